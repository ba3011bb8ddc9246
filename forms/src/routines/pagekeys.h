// The routines of the form pages' end keys, the search and the print
// options.
#pragma once

#include "forms/pagekeys.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

inline constexpr Group<4> kPageKeys{{
    {8016, [](FormsProgram& p, FormState& s, FormText& t) { R8016(p, s, t); }},
    {8031, [](FormsProgram& p, FormState& s, FormText& t) { R8031(p, s, t); }},
    {9004, [](FormsProgram& p, FormState& s, FormText& t) { R9004(p, s, t); }},
    {9901, [](FormsProgram& p, FormState& s, FormText& t) { R9901(p, s, t); }},
}};

}  // namespace kevul::routines
