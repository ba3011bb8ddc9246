// The check of the F24's section rows (form 60): each row holds a tax code
// of KETAB10 followed by its period, its year and a debit and a credit
// amount. R7034 checks the field just typed by what its column accepts,
// decides from the code what the next columns accept, moves the cursor
// along the row, and shows the code's description in a window; before
// input it shows the window of the code already stored.
#pragma once

#include <string>

#include "common/engine/formstate.h"
#include "forms/paymentplaces.h"

namespace kevul {

struct FormsProgram;

// R7034, a routine of the F24's fields after input, and before input (at
// the engine's step 10, through R6903). Leaves FieldError, FieldKey,
// TargetField, LastEditError, the field's word, MessageText, and in
// OfficeCodeRequired and ActCodeRequired -1 when the code asks for an
// office, respectively an act code.
//
// The column kinds of the page are kept between calls; they are built
// afresh when the map changes and released by F5, F9, the function keys 1
// to 5, Esc and the paging keys.
void R7034(FormsProgram& program, FormState& state, FormText& text);

// The message-archive request of the code window of a part (message 391
// for part 3, else 378) for a description of `lines` lines: its last row
// lines + 2, and no shadow when the window reaches down to the row above
// the field (inputRow - 2 below its rows).
std::string CodeWindowRequest(int part, int lines, int inputRow, bool mono);

}  // namespace kevul
