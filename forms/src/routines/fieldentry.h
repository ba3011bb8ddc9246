// The routines before input of the return's pages.
#pragma once

#include "forms/fieldentry.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

inline constexpr Group<1> kFieldEntry{{
    {6901, [](FormsProgram& p, FormState& s, FormText& t) { R6901(p, s, t); }},
}};

}  // namespace kevul::routines
