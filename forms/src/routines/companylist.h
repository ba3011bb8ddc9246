// The routines of the company list: the program's set-up, the map lines,
// the row painter, the help before input, the edits and the keys.
#pragma once

#include "forms/companylist.h"
#include "forms/programstart.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

inline constexpr Group<11> kCompanyList{{
    {1, [](FormsProgram& p, FormState& s, FormText& t) { R0001(p, s, t); }},
    {2, [](FormsProgram& p, FormState& s, FormText& t) { R0002(p, s, t); }},
    {3, [](FormsProgram& p, FormState& s, FormText& t) { R0003(p, s, t); }},
    {4, [](FormsProgram& p, FormState& s, FormText& t) { R0004(p, s, t); }},
    {5, [](FormsProgram& p, FormState& s, FormText& t) { R0005(p, s, t); }},
    {6, [](FormsProgram& p, FormState& s, FormText& t) { R0006(p, s, t); }},
    {7, [](FormsProgram& p, FormState& s, FormText& t) { R0007(p, s, t); }},
    {3001, [](FormsProgram& p, FormState& s, FormText& t) { R3001(p, s, t); }},
    {6902, [](FormsProgram& p, FormState& s, FormText& t) { R6902(p, s, t); }},
    {8017, [](FormsProgram& p, FormState& s, FormText& t) { R8017(p, s, t); }},
    {9001, [](FormsProgram& p, FormState& s, FormText& t) { R9001(p, s, t); }},
}};

}  // namespace kevul::routines
