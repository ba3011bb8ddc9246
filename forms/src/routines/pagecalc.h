// The page calculator.
#pragma once

#include "forms/pagecalc.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

// Number 8004 leads to RunPageCalc, a function without the number in its name.
inline constexpr Group<1> kPageCalc{{
    {8004, [](FormsProgram& p, FormState& s, FormText& t) { RunPageCalc(p, s, t); }},
}};

}  // namespace kevul::routines
