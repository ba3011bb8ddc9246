// The routines before input of the return's pages that propose a value or
// show a hint (phase 6); most run R6901 first.
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// The default year of an F24 row: the tax year, raised to the current year
// for the tax codes paid in the year itself, the next year on other pages.
void R6003(FormsProgram& program, FormState& state, FormText& text);
// Message 357 (422 on the form-print options page).
void R6005(FormsProgram& program, FormState& state, FormText& text);
// The hint that F10 shows how the pro-rata percentage is computed.
void R6008(FormsProgram& program, FormState& state, FormText& text);
// The periodic table: the month of the row, debit or credit, the quarterly
// payers' interest rows, and the regime window on entering.
void R6010(FormsProgram& program, FormState& state, FormText& text);
// The cursor on the second character of a nine-character field.
void R6012(FormsProgram& program, FormState& state, FormText& text);
// The box 20/09/24 shown at row 24, column 59.
void R6013(FormsProgram& program, FormState& state, FormText& text);
// Messages 582 (field 18) and 624 (field 20).
void R6016(FormsProgram& program, FormState& state, FormText& text);
// Messages 654 (fewer than four of fields 71 to 77 filled) and 660 (field
// 72).
void R6017(FormsProgram& program, FormState& state, FormText& text);
// The amount limits of the page on entering, then the pending message.
void R6904(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
