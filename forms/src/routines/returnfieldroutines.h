// The check-and-compute routines of the return pages.
#pragma once

#include "forms/returnfieldroutines.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

// Row 8040 calls no function: its lambda leaves its three parameters unnamed and returns at once,
// so program, state and text stay as they were. It still counts as one of the 13 rows and keeps
// its number in the joined table. Of the numbers skipped in between, 8012 belongs to kQuadroRules
// and 8021, 8024 and 8025 to kPaymentForms.
inline constexpr Group<13> kReturnFieldRoutines{{
    {8005, [](FormsProgram& p, FormState& s, FormText& t) { R8005(p, s, t); }},
    {8007, [](FormsProgram& p, FormState& s, FormText& t) { R8007(p, s, t); }},
    {8008, [](FormsProgram& p, FormState& s, FormText& t) { R8008(p, s, t); }},
    {8009, [](FormsProgram& p, FormState& s, FormText& t) { R8009(p, s, t); }},
    {8010, [](FormsProgram& p, FormState& s, FormText& t) { R8010(p, s, t); }},
    {8011, [](FormsProgram& p, FormState& s, FormText& t) { R8011(p, s, t); }},
    {8013, [](FormsProgram& p, FormState& s, FormText& t) { R8013(p, s, t); }},
    {8020, [](FormsProgram& p, FormState& s, FormText& t) { R8020(p, s, t); }},
    {8028, [](FormsProgram& p, FormState& s, FormText& t) { R8028(p, s, t); }},
    {8033, [](FormsProgram& p, FormState& s, FormText& t) { R8033(p, s, t); }},
    {8034, [](FormsProgram& p, FormState& s, FormText& t) { R8034(p, s, t); }},
    {8036, [](FormsProgram& p, FormState& s, FormText& t) { R8036(p, s, t); }},
    // A field that asks nothing after its input.
    {8040, [](FormsProgram&, FormState&, FormText&) {}},
}};

}  // namespace kevul::routines
