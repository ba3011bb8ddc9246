// The routines of the payment forms: the F24 (form 60), the F23 (form 61)
// and the in-year refund request (form 68).
#pragma once

#include "forms/f24rowcheck.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

inline constexpr Group<1> kPaymentForms{{
    {7034, [](FormsProgram& p, FormState& s, FormText& t) { R7034(p, s, t); }},
}};

}  // namespace kevul::routines
