// The checks that the field routines of every form share.
#pragma once

#include <string>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;
struct Library;
struct TaxIdState;

// Prints a text at the field being edited (InputRow, InputCol) in the
// current field's colours, leaving the screen's colour as it was.
void PrintField(Library& lib, const FormState& s, const std::string& shown);

// R7901, the first check of a form's field after input (forms 2 and up):
// keeps FieldError and FieldKey of the input; handles Esc (the first puts
// the previous value back, the next empties the field, one on an empty
// field moves on to the next field, or back when it cannot); tells a
// changed value from one that only looks changed (a tax identifier turned
// round, an amount of the same value); marks a field left blank as empty.
void R7901(FormsProgram& program, FormState& state, FormText& text);

// R8001, the check of a VAT number or tax code field: the checked text
// and display shown, a wrong one refused with its message and the cursor
// on the character at fault.
void R8001(FormsProgram& program, FormState& state, FormText& text);
// The check of R8001 for a program that keeps the check's memory itself.
void CheckTaxIdField(Library& lib, TaxIdState& taxId, FormState& state, FormText& text);

}  // namespace kevul
