// The rules of the quadri of the annual return that the calculation lists
// cannot express (R8012), and the totals of a company's activities in its
// first activity (R8901, run by the page calculation).
//
// R8012 stores the edited amount at once, recalculates the page, keeps the
// deduction percentage (pro-rata) and the VAT it allows up to date, keeps a
// grid of eight marks that tells which of eight amounts is filled, warns
// when a quadro changed that another depends on, and moves the cursor on
// quadro 16 (VF).
#pragma once

#include <array>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

struct QuadroRulesState {
  int activity = -1;      // the activity whose base A was read last
  double base = 0;        // A: the base of the pro-rata as last seen
  int vf27Warnings = 0;   // of this activity
  bool f10Shown = false;  // the F10 message was shown by the last call
};

void R8012(FormsProgram& program, FormState& state, FormText& text);

// R8901's two calls: the first sums the activities into the first one
// (the run then in progress), the second writes three more fields and
// switches back.
struct ActivityTotalsState {
  int savedActivity = 0;  // 0: no run in progress
  std::array<std::array<double, 2>, 4> sums{};
};

void R8901(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
