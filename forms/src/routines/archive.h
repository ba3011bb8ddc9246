// The record routines of the forms archive.
#pragma once

#include "forms/archive.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

inline constexpr Group<3> kArchive{{
    {1001, [](FormsProgram& p, FormState& s, FormText& t) { R1001(p.lib, s, t); }},
    {1002, [](FormsProgram& p, FormState& s, FormText& t) { R1002(p.lib, s, t); }},
    {2001, [](FormsProgram& p, FormState& s, FormText& t) { R2001(p.lib, s, t, p.fields.bookkeeping); }},
}};

}  // namespace kevul::routines
