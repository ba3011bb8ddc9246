// The checks of the return pages that compare a field with others.
#pragma once

#include "forms/crossfieldchecks.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

inline constexpr Group<5> kCrossFieldChecks{{
    {7003, [](FormsProgram& p, FormState& s, FormText& t) { R7003(p, s, t); }},
    {7018, [](FormsProgram& p, FormState& s, FormText& t) { R7018(p, s, t); }},
    {7020, [](FormsProgram& p, FormState& s, FormText& t) { R7020(p, s, t); }},
    {7021, [](FormsProgram& p, FormState& s, FormText& t) { R7021(p, s, t); }},
    {7025, [](FormsProgram& p, FormState& s, FormText& t) { R7025(p, s, t); }},
}};

}  // namespace kevul::routines
