// R3023, the annual return's per-letter amounts (table 20, rows 155 to 175,
// one a VAT office letter A to U): the activities' amounts summed onto the
// first activity after a recalculation or an extraction, the totals of
// rows 155 to 157 made to agree, and the amounts of the year moved onto the
// row of the letter of the company's VAT office.
//
// The rows of a letter stay as they are when the letter cannot be known
// (the code table missing or held by another operator, a short VAT number,
// an office without a letter): the operator is told why. The sums onto the
// first activity are written only when every activity's rows could be
// locked; another operator holding one of them is told, and nothing is
// written.
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

inline constexpr int kLetterRowsTable = 20;
inline constexpr int kFirstLetterRow = 155;
inline constexpr int kLetterRows = 21;

void R3023(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
