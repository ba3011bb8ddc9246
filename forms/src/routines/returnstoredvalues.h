// The routines of the return's pages that turn a stored value into the value drawn.
#pragma once

#include "forms/storedvalues.h"
#include "forms/activitytotals.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

// The lambdas give the rows one call shape, whatever the routine behind them takes. Here the three
// arguments go straight through, whereas in kArchive the row of R2001 passes p.lib in place of p
// and adds p.fields.bookkeeping. If a routine's parameters change, its row can absorb the
// difference, provided that the new values can be reached from the program, the state or the text.
inline constexpr Group<14> kReturnStoredValues{{
    {3003, [](FormsProgram& p, FormState& s, FormText& t) { R3003(p, s, t); }},
    {3004, [](FormsProgram& p, FormState& s, FormText& t) { R3004(p, s, t); }},
    {3008, [](FormsProgram& p, FormState& s, FormText& t) { R3008(p, s, t); }},
    {3009, [](FormsProgram& p, FormState& s, FormText& t) { R3009(p, s, t); }},
    {3011, [](FormsProgram& p, FormState& s, FormText& t) { R3011(p, s, t); }},
    {3012, [](FormsProgram& p, FormState& s, FormText& t) { R3012(p, s, t); }},
    {3014, [](FormsProgram& p, FormState& s, FormText& t) { R3014(p, s, t); }},
    {3015, [](FormsProgram& p, FormState& s, FormText& t) { R3015(p, s, t); }},
    {3016, [](FormsProgram& p, FormState& s, FormText& t) { R3016(p, s, t); }},
    {3017, [](FormsProgram& p, FormState& s, FormText& t) { R3017(p, s, t); }},
    {3019, [](FormsProgram& p, FormState& s, FormText& t) { R3019(p, s, t); }},
    {3021, [](FormsProgram& p, FormState& s, FormText& t) { R3021(p, s, t); }},
    {3023, [](FormsProgram& p, FormState& s, FormText& t) { R3023(p, s, t); }},
    {3024, [](FormsProgram& p, FormState& s, FormText& t) { R3024(p, s, t); }},
}};

}  // namespace kevul::routines
