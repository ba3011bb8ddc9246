// The routines that run when a page of the return is entered and whenever
// the cursor moves on it (phase 5): which fields are open for input (a
// field's word negative: inhibited), and where the cursor starts.
//
// R5901 runs first or last in each of them: a printed or transmitted form
// is read only, a page open only on the first activity is closed on the
// others, and a form opened from the list starts after its last filled
// field.
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// What the routines keep for the run.
struct PageEntryState {
  std::int16_t field51Word = 0;    // R5007: the word of field 51 at the previous call
  bool settlementShown = false;    // R5021: message 281 was shown
};

// R5901; false when it closed the page (every field inhibited, no field
// current): the routines that run it first then do nothing more.
bool OpenFormPage(FormsProgram& program, FormState& state, FormText& text);

void R5901(FormsProgram& program, FormState& state, FormText& text);
void R5002(FormsProgram& program, FormState& state, FormText& text);
void R5003(FormsProgram& program, FormState& state, FormText& text);
void R5004(FormsProgram& program, FormState& state, FormText& text);
void R5007(FormsProgram& program, FormState& state, FormText& text);
void R5008(FormsProgram& program, FormState& state, FormText& text);
void R5009(FormsProgram& program, FormState& state, FormText& text);
void R5010(FormsProgram& program, FormState& state, FormText& text);
void R5011(FormsProgram& program, FormState& state, FormText& text);
void R5013(FormsProgram& program, FormState& state, FormText& text);
void R5017(FormsProgram& program, FormState& state, FormText& text);
void R5018(FormsProgram& program, FormState& state, FormText& text);
void R5019(FormsProgram& program, FormState& state, FormText& text);
void R5021(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
