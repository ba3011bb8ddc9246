// The routines that turn the stored value of a field of the return's pages
// into the value drawn (phase 3), answering in RoutineResult: 1 the value is
// taken again from the record, 2 and 3 the routine gave EntryText or
// EntryDisplay, 4 the field is skipped, 8 the field pass is done again.
#pragma once

#include <string>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// What the routines keep for the run: the percentage text of the data
// communication's year field for its part-2 line.
struct StoredValuesState {
  std::string percentage;
};

// The search text typed on a pick list looks the code up in the table.
void R3003(FormsProgram& program, FormState& state, FormText& text);
// Sex boxes shown "M", "F" or blank.
void R3004(FormsProgram& program, FormState& state, FormText& text);
// A field that holds "\" in red.
void R3008(FormsProgram& program, FormState& state, FormText& text);
// A box keeps only " " or "X".
void R3009(FormsProgram& program, FormState& state, FormText& text);
// Secondary activities skip the field (ActivityRestriction -1).
void R3011(FormsProgram& program, FormState& state, FormText& text);
// R3011, then 20/47/14 prefilled with eleven zeros and eleven blanks.
void R3012(FormsProgram& program, FormState& state, FormText& text);
// The rows of quarterly payers coloured by the record's column 80.
void R3014(FormsProgram& program, FormState& state, FormText& text);
// A six-digit date shown as eight digits.
void R3015(FormsProgram& program, FormState& state, FormText& text);
// A six-digit date stored as eight digits.
void R3016(FormsProgram& program, FormState& state, FormText& text);
// The euro box follows the currency.
void R3017(FormsProgram& program, FormState& state, FormText& text);
// The year, percentage and date fields of the data communication.
void R3019(FormsProgram& program, FormState& state, FormText& text);
// A field cleared once, the "*" after it keeping it from being cleared again.
void R3021(FormsProgram& program, FormState& state, FormText& text);
// A value of zeros only is stored as blanks.
void R3024(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
