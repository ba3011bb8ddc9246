// The routines that run while a map of the return, its frontispiece, the
// data communication or a code-table list is read (phase 0): the list
// geometry of a pick list over an open code table, the arrow glyphs of a
// map line, the key bars, the company's VAT type code once per company,
// the currency and the form year.
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// Nothing.
void R0008(FormsProgram& program, FormState& state, FormText& text);
// EntryCount = the records of file 3; the list geometry copied for the pick
// list; with a marker of a failed installation (KEVULERI, KEVULERN) or
// media preparation (KEVULDPE) the list opens on the row that tells of it.
void R0009(FormsProgram& program, FormState& state, FormText& text);
// The first placeholder of each kind on the map line becomes its arrow
// glyph ("£" ►, "¥" ◄, "₧" ↕, "ñ" ↑, "Ñ" ↓, "ª" →, "º" ←).
void R0010(FormsProgram& program, FormState& state, FormText& text);
// The key bar of a pick list: "TAB." with the arrows and "CERCA".
void R0011(FormsProgram& program, FormState& state, FormText& text);
// The key bar of the instructions: "GUIDA" with the arrows.
void R0012(FormsProgram& program, FormState& state, FormText& text);
// A list over an 82-byte file 3 (KEVULMOD): R0009 with that length.
void R0013(FormsProgram& program, FormState& state, FormText& text);
// The company's type and VAT type code, once per company.
void R0014(FormsProgram& program, FormState& state, FormText& text);
// The key labels of the map (six characters at columns 2, 10, 42, 50, 66
// and 75 of FormText(80)) on row 25.
void R0015(FormsProgram& program, FormState& state, FormText& text);
// Euro, and the form's two-digit year at column 23 of the map line.
void R0016(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
