// The checks of the return pages that compare a field with others.
#pragma once

#include "forms/crossfieldchecks.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

// The numbers rise with gaps that other groups fill: 7019, 7023 and 7024 lie in
// kSingleFieldChecks, 7022 and 7030 in kPaymentForms, 7080 to 7082 in kPrintRequest. Look through
// those groups before numbering a new check, so that one number keeps meaning one routine.
inline constexpr Group<9> kCrossFieldChecks{{
    {7003, [](FormsProgram& p, FormState& s, FormText& t) { R7003(p, s, t); }},
    {7018, [](FormsProgram& p, FormState& s, FormText& t) { R7018(p, s, t); }},
    {7020, [](FormsProgram& p, FormState& s, FormText& t) { R7020(p, s, t); }},
    {7021, [](FormsProgram& p, FormState& s, FormText& t) { R7021(p, s, t); }},
    {7025, [](FormsProgram& p, FormState& s, FormText& t) { R7025(p, s, t); }},
    {7026, [](FormsProgram& p, FormState& s, FormText& t) { R7026(p, s, t); }},
    {7031, [](FormsProgram& p, FormState& s, FormText& t) { R7031(p, s, t); }},
    {7033, [](FormsProgram& p, FormState& s, FormText& t) { R7033(p, s, t); }},
    {7903, [](FormsProgram& p, FormState& s, FormText& t) { R7903(p, s, t); }},
}};

}  // namespace kevul::routines
