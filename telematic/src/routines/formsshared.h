// The forms program's routines that the operations program holds as they
// stand: the archive read, the glyphs of a map line, the print options'
// values, the entry help, the address check, the tax identifier check and
// the box of "X" or blank.
#pragma once

#include "forms/archive.h"
#include "forms/entryhelp.h"
#include "forms/fieldchecks.h"
#include "forms/mapstart.h"
#include "forms/printrequest.h"
#include "forms/returnfieldroutines.h"
#include "forms/singlefieldchecks.h"
#include "routines/routinegroup.h"

namespace kevul::oproutines {

inline constexpr Group<7> kFormsShared{{
    {10, [](OperationsProgram& p, FormState& s, FormText& t) { R0010(p.forms, s, t); }},
    {1001, [](OperationsProgram& p, FormState& s, FormText& t) { R1001(p.lib, s, t); }},
    {3007, [](OperationsProgram& p, FormState& s, FormText& t) { R3007(p.forms, s, t); }},
    {6005, [](OperationsProgram& p, FormState& s, FormText& t) { R6005(p.forms, s, t); }},
    {7023, [](OperationsProgram& p, FormState& s, FormText& t) { R7023(p.forms, s, t); }},
    {8001, [](OperationsProgram& p, FormState& s, FormText& t) { R8001(p.forms, s, t); }},
    {8008, [](OperationsProgram& p, FormState& s, FormText& t) { R8008(p.forms, s, t); }},
}};

}  // namespace kevul::oproutines
