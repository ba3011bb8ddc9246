// The instructions window and the guide's print.
#pragma once

#include "forms/guide.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

inline constexpr Group<2> kGuide{{
    {6001, [](FormsProgram& p, FormState& s, FormText& t) { R6001(p, s, t); }},
    {6011, [](FormsProgram& p, FormState& s, FormText& t) { R6011(p, s, t); }},
}};

}  // namespace kevul::routines
