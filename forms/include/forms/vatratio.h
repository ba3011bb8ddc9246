// The check of a VAT amount against its taxable base: VAT / base from 0.04
// to 0.222 is accepted; outside, a warning that the operator confirms by
// leaving the field again. A ratio other than the one warned about last
// warns again even when the text is the same.
#pragma once

#include "common/engine/formstate.h"
#include "forms/exactdecimal.h"

namespace kevul {

struct FormsProgram;

// The ratio warned about last (0 at the start, and after an accepted one).
struct VatRatioMemory {
  exact::Ratio warned;
};

// The VAT in FieldRef, the base in FieldValue (a base of 0 gives the ratio
// 0). FieldError = StatusCode after the message.
void CheckVatRatio(FormsProgram& program, FormState& state);

}  // namespace kevul
