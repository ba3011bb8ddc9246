// The personal data of the declarant and the fields of code tables.
#pragma once

#include "forms/codetablefield.h"
#include "forms/personaldata.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

inline constexpr Group<2> kPersonalData{{
    {8002, [](FormsProgram& p, FormState& s, FormText& t) { R8002(p, s, t); }},
    {8003, [](FormsProgram& p, FormState& s, FormText& t) { R8003(p, s, t); }},
}};

}  // namespace kevul::routines
