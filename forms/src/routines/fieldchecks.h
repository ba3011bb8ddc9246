// The checks shared by the fields of every form.
#pragma once

#include "forms/fieldchecks.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

inline constexpr Group<2> kFieldChecks{{
    {7901, [](FormsProgram& p, FormState& s, FormText& t) { R7901(p, s, t); }},
    {8001, [](FormsProgram& p, FormState& s, FormText& t) { R8001(p, s, t); }},
}};

}  // namespace kevul::routines
