// The rules of the quadri and the totals over the activities.
#pragma once

#include "forms/quadrorules.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

inline constexpr Group<2> kQuadroRules{{
    {8012, [](FormsProgram& p, FormState& s, FormText& t) { R8012(p, s, t); }},
    {8901, [](FormsProgram& p, FormState& s, FormText& t) { R8901(p, s, t); }},
}};

}  // namespace kevul::routines
