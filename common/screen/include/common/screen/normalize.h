// Typed-value normalisers and checks: what the operator typed into a field
// becomes a clean value and a display text.
//
//   CleanTextField       texts of kinds 0, 1, 2 (upper case, blanks squeezed)
//   NormalizeNumberDate  amounts and dates of kinds 5 and up against the
//                        field's picture (FieldMask)
//   CheckDateField       a full date typed with free separators
//
// All three work on FieldText, FieldDisplay, FieldMask and the field
// geometry of the shared and editor blocks, and take no arguments.
#pragma once

#include <string>
#include <string_view>

namespace kevul {

struct Library;

// StatusCode 2 when the field is all blank.
void CleanTextField(Library& lib);

// Leaves StatusCode as it was on success; on a bad number or date it holds
// the kind of the field (5 bad number, 6-8 bad date, 9 bad value), and for
// a bad character CursorColumn holds its position in the field (from 1).
void NormalizeNumberDate(Library& lib);

// StatusCode 0 when good or empty; otherwise "*Data non valida" is shown
// and FieldText and FieldDisplay are given back as typed.
void CheckDateField(Library& lib);

}  // namespace kevul
