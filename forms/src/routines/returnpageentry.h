// The routines of the return's pages on entering a page and moving on it.
#pragma once

#include "forms/pageentry.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

// The lambdas capture nothing, which lets the table be a compile-time constant: a row keeps no
// data of its own between calls and passes on just the program, state and text it is called with.
// The skipped numbers are in use elsewhere: 5005 in kRefundConditions, 5006, 5012 and 5014 in
// kPaymentForms. The last row, 5901, has its neighbour 5902 in kPrintRequest.
inline constexpr Group<14> kReturnPageEntry{{
    {5002, [](FormsProgram& p, FormState& s, FormText& t) { R5002(p, s, t); }},
    {5003, [](FormsProgram& p, FormState& s, FormText& t) { R5003(p, s, t); }},
    {5004, [](FormsProgram& p, FormState& s, FormText& t) { R5004(p, s, t); }},
    {5007, [](FormsProgram& p, FormState& s, FormText& t) { R5007(p, s, t); }},
    {5008, [](FormsProgram& p, FormState& s, FormText& t) { R5008(p, s, t); }},
    {5009, [](FormsProgram& p, FormState& s, FormText& t) { R5009(p, s, t); }},
    {5010, [](FormsProgram& p, FormState& s, FormText& t) { R5010(p, s, t); }},
    {5011, [](FormsProgram& p, FormState& s, FormText& t) { R5011(p, s, t); }},
    {5013, [](FormsProgram& p, FormState& s, FormText& t) { R5013(p, s, t); }},
    {5017, [](FormsProgram& p, FormState& s, FormText& t) { R5017(p, s, t); }},
    {5018, [](FormsProgram& p, FormState& s, FormText& t) { R5018(p, s, t); }},
    {5019, [](FormsProgram& p, FormState& s, FormText& t) { R5019(p, s, t); }},
    {5021, [](FormsProgram& p, FormState& s, FormText& t) { R5021(p, s, t); }},
    {5901, [](FormsProgram& p, FormState& s, FormText& t) { R5901(p, s, t); }},
}};

}  // namespace kevul::routines
