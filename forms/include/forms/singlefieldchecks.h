// The checks of one field of the return pages, run after the operator has
// typed into it: EntryText holds the typed text, TypedValue its value and
// FieldKey the key that ended the input. They answer through FieldError
// (above 2 keeps the field in edit), FieldKey, TargetField, FieldChanged and
// StoreFlag, and may rewrite EntryText and EntryDisplay.
//
//   R7001, R7002  left and right box of an exclusive pair (SetBoxPair)
//   R7004         tax identifier typed into a routing field
//   R7006         a value 1 to 5
//   R7007         a percentage 0 to 100 (CheckPercentLimit)
//   R7008         an eight-digit date stored as "00" + six digits
//   R7009, R7010  province code and postcode of one line
//   R7011, R7013  nothing
//   R7014         a year required after a value
//   R7015         an empty next field skipped
//   R7019         Up, Left and Backspace act as Right
//   R7023, R7024  e-mail and web address
//   R7028         a month 01 to 12
//   R7029         percentage box against the accounting product
//   R7032         activity code "XX.XX.X"
//   R7035         a text field's conversion
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// The two boxes of a pair are two adjacent record characters, shown as
// "M│F" (both empty), "X│_" (left ticked) or "_│X" (right ticked).
// side 0 is the left box, 1 the right one; the current field is the box
// being edited.
void SetBoxPair(FormsProgram& program, FormState& state, FormText& text, int side);
void R7001(FormsProgram& program, FormState& state, FormText& text);
void R7002(FormsProgram& program, FormState& state, FormText& text);

// The pending mark of R7004 (set when a short identifier was routed to its
// target) lives as long as the program.
struct TaxIdRoutingState {
  bool pending = false;
};
void R7004(FormsProgram& program, FormState& state, FormText& text);

void R7006(FormsProgram& program, FormState& state, FormText& text);
// A percentage from 0 to the limit in FieldSelector.
void CheckPercentLimit(FormsProgram& program, FormState& state, FormText& text);
void R7007(FormsProgram& program, FormState& state, FormText& text);
void R7008(FormsProgram& program, FormState& state, FormText& text);
void R7009(FormsProgram& program, FormState& state, FormText& text);
void R7010(FormsProgram& program, FormState& state, FormText& text);
void R7014(FormsProgram& program, FormState& state, FormText& text);
void R7015(FormsProgram& program, FormState& state, FormText& text);
void R7019(FormsProgram& program, FormState& state, FormText& text);
void R7023(FormsProgram& program, FormState& state, FormText& text);
void R7024(FormsProgram& program, FormState& state, FormText& text);
void R7028(FormsProgram& program, FormState& state, FormText& text);
void R7029(FormsProgram& program, FormState& state, FormText& text);
void R7032(FormsProgram& program, FormState& state, FormText& text);
void R7035(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
