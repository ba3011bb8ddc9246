// The routines of the return's pages before input: proposed values and hints.
#pragma once

#include "forms/entryhelp.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

// The numbers from 6901 to 6904 are shared out over four groups: 6901 is in kFieldEntry, 6902 in
// kCompanyList, 6903 in kPaymentForms and 6904 here. A neighbouring number is thus no sign that
// two routines serve the same pages; look for the number, not for the group.
inline constexpr Group<9> kReturnEntryHelp{{
    {6003, [](FormsProgram& p, FormState& s, FormText& t) { R6003(p, s, t); }},
    {6005, [](FormsProgram& p, FormState& s, FormText& t) { R6005(p, s, t); }},
    {6008, [](FormsProgram& p, FormState& s, FormText& t) { R6008(p, s, t); }},
    {6010, [](FormsProgram& p, FormState& s, FormText& t) { R6010(p, s, t); }},
    {6012, [](FormsProgram& p, FormState& s, FormText& t) { R6012(p, s, t); }},
    {6013, [](FormsProgram& p, FormState& s, FormText& t) { R6013(p, s, t); }},
    {6016, [](FormsProgram& p, FormState& s, FormText& t) { R6016(p, s, t); }},
    {6017, [](FormsProgram& p, FormState& s, FormText& t) { R6017(p, s, t); }},
    {6904, [](FormsProgram& p, FormState& s, FormText& t) { R6904(p, s, t); }},
}};

}  // namespace kevul::routines
