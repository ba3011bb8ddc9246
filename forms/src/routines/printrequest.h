// The routines of the print request page and of the options pages' starting
// values.
#pragma once

#include "forms/printrequest.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

inline constexpr Group<7> kPrintRequest{{
    {3007, [](FormsProgram& p, FormState& s, FormText& t) { R3007(p, s, t); }},
    {5902, [](FormsProgram& p, FormState& s, FormText& t) { R5902(p, s, t); }},
    {6002, [](FormsProgram& p, FormState& s, FormText& t) { R6002(p, s, t); }},
    {7005, [](FormsProgram& p, FormState& s, FormText& t) { R7005(p, s, t); }},
    {7080, [](FormsProgram& p, FormState& s, FormText& t) { R7080(p, s, t); }},
    {7081, [](FormsProgram& p, FormState& s, FormText& t) { R7081(p, s, t); }},
    {7082, [](FormsProgram& p, FormState& s, FormText& t) { R7082(p, s, t); }},
}};

}  // namespace kevul::routines
