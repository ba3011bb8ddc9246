// The display masks of the return's pages and of the pick lists.
#pragma once

#include "forms/displaymasks.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

inline constexpr Group<4> kReturnMasks{{
    {4001, [](FormsProgram& p, FormState& s, FormText& t) { R4001(p, s, t); }},
    {4002, [](FormsProgram& p, FormState& s, FormText& t) { R4002(p, s, t); }},
    {4003, [](FormsProgram& p, FormState& s, FormText& t) { R4003(p, s, t); }},
    {4004, [](FormsProgram& p, FormState& s, FormText& t) { R4004(p, s, t); }},
}};

}  // namespace kevul::routines
