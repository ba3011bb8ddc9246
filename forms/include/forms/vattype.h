// The company's VAT type code: 0 a monthly payer, 1 to 4 the quarterly
// kinds. It is kept in the annual return at 20/79/14, six characters, with
// the quarterly interest: "0.0000", "1.0100", "2.0000", "3.0000", "4.0000".
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// The code of the field; -1 while it is blank.
inline constexpr double kVatTypeField = -2079141;
inline constexpr int kVatTypeTable = 20, kVatTypeRow = 79, kVatTypeColumn = 14;

// Stores the code in FieldSelector (six blanks for one outside 0 to 4);
// VatRegime = the code, InterestRate = the last four digits of its text.
void SetVatTypeCode(FormsProgram& program, FormState& state, FormText& text);

// The company's code in FieldSelector: the stored one, else asked of the
// operator (message 40; a digit 0 to 4 at row 3, column 71, the last digit
// of the code proposed in FieldSelector shown first) and stored. -1 when
// none was given: F5 or Esc leave KeyCode -4.
void AskVatTypeCode(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
