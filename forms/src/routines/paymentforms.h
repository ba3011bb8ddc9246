// The routines of the payment forms: the F24 (form 60), the F23 (form 61)
// and the in-year refund request (form 68).
#pragma once

#include "forms/f24rowcheck.h"
#include "forms/paymentforms.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

// These routines are grouped by form and not by the moment they serve, so their numbers spread
// from 3005 to 8025 and interleave with those of other groups: 3005 and 3006 fall between 3004 and
// 3008 of kReturnStoredValues. Setting the groups end to end would therefore not give rising
// numbers, which is why the joined table needs its sort. Join takes the size of a group from its
// type, so a twentieth row also means raising Group<19> to Group<20>.
inline constexpr Group<19> kPaymentForms{{
    {3005, [](FormsProgram& p, FormState& s, FormText& t) { R3005(p, s, t); }},
    {3006, [](FormsProgram& p, FormState& s, FormText& t) { R3006(p, s, t); }},
    {3010, [](FormsProgram& p, FormState& s, FormText& t) { R3010(p, s, t); }},
    {3013, [](FormsProgram& p, FormState& s, FormText& t) { R3013(p, s, t); }},
    {3018, [](FormsProgram& p, FormState& s, FormText& t) { R3018(p, s, t); }},
    {3022, [](FormsProgram& p, FormState& s, FormText& t) { R3022(p, s, t); }},
    {4005, [](FormsProgram& p, FormState& s, FormText& t) { R4005(p, s, t); }},
    {5006, [](FormsProgram& p, FormState& s, FormText& t) { R5006(p, s, t); }},
    {5012, [](FormsProgram& p, FormState& s, FormText& t) { R5012(p, s, t); }},
    {5014, [](FormsProgram& p, FormState& s, FormText& t) { R5014(p, s, t); }},
    {6014, [](FormsProgram& p, FormState& s, FormText& t) { R6014(p, s, t); }},
    {6903, [](FormsProgram& p, FormState& s, FormText& t) { R6903(p, s, t); }},
    {7012, [](FormsProgram& p, FormState& s, FormText& t) { R7012(p, s, t); }},
    {7022, [](FormsProgram& p, FormState& s, FormText& t) { R7022(p, s, t); }},
    {7030, [](FormsProgram& p, FormState& s, FormText& t) { R7030(p, s, t); }},
    {7034, [](FormsProgram& p, FormState& s, FormText& t) { R7034(p, s, t); }},
    {8021, [](FormsProgram& p, FormState& s, FormText& t) { R8021(p, s, t); }},
    {8024, [](FormsProgram& p, FormState& s, FormText& t) { R8024(p, s, t); }},
    {8025, [](FormsProgram& p, FormState& s, FormText& t) { R8025(p, s, t); }},
}};

}  // namespace kevul::routines
