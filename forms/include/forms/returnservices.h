// The services of other groups of routines that the routines of the return's
// pages run: the code-table look-up of a code field's search, and the
// amount limits of a page. The program wires them; one it did not wire is
// shown as a missing service, never skipped in silence.
#pragma once

#include <functional>
#include <string_view>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

using ReturnService = std::function<void(FormsProgram&, FormState&, FormText&)>;

struct ReturnServices {
  ReturnService lookupCodeTable;
  ReturnService checkAmountLimits;
};

ReturnServices& ReturnServicesOf(FormsProgram& program);
// Runs a service; false when it is not wired (shown).
bool RunReturnService(FormsProgram& program, const ReturnService& service, std::string_view what, FormState& state,
                      FormText& text);

}  // namespace kevul
