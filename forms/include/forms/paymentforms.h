// The routines of the payment forms' pages: the F24 (form 60), the F23
// (form 61) and the in-year refund request (form 68). The F24's row
// validator R7034 has its own header (f24rowcheck.h), and so has
// FindVatF24Line (f24vatline.h).
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// Phase 3, the stored values of a field as it is drawn.
// R3005: a date at columns 59-66 completed to eight digits: "00" + ddmmyy
// becomes ddmm + the century + yy, the century of a birth date (20yy when
// that is not after today, else 19yy); the record written.
void R3005(FormsProgram& program, FormState& state, FormText& text);
// R3006: rows 7, 8 and 9 of the F24 brought to the current layout.
void R3006(FormsProgram& program, FormState& state, FormText& text);
// R3010: the refund request's period from the accounting product (once a
// company): the pro-rata into 68/11/25 and, while the period is blank, the
// year and quarter of the product's last month.
void R3010(FormsProgram& program, FormState& state, FormText& text);
// R3013: a code field at position 22 (four characters) shown with "__" for
// a blank half; fields 90 and up are not drawn.
void R3013(FormsProgram& program, FormState& state, FormText& text);
// R3018: the F24's personal data taken into its empty fields 9, 11, 13 and
// 15 from the annual return (or from the F24's own rows).
void R3018(FormsProgram& program, FormState& state, FormText& text);
// R3022: a row with data gets its use mark "1" in column 30.
void R3022(FormsProgram& program, FormState& state, FormText& text);

// Phase 4: R4005, the mask of an amount; after a change a zero shows ",__".
void R4005(FormsProgram& program, FormState& state, FormText& text);

// Phase 5, the page and the field entered.
// R5006: field 31 on a list row after the first becomes field 32.
void R5006(FormsProgram& program, FormState& state, FormText& text);
// R5012: on entering the page, the cursor near the end of a filled first
// line (its last field in FirstLineField for R6903).
void R5012(FormsProgram& program, FormState& state, FormText& text);
// R5014: on entering the page, the first empty field from field 8 (the
// F23: field 2).
void R5014(FormsProgram& program, FormState& state, FormText& text);

// Phase 6, before input.
// R6014: "Indicare solo se non gia' prestampato sul modulo".
void R6014(FormsProgram& program, FormState& state, FormText& text);
// R6903: the field entry of the three forms: the F24's code window, the
// amount masks, the F23's office fields, the once-only notes.
void R6903(FormsProgram& program, FormState& state, FormText& text);

// Phase 7, after input.
// R7012: a sex typed M or F becomes the box pair "X " or " X".
void R7012(FormsProgram& program, FormState& state, FormText& text);
// R7022: the refund request's year and quarter (map 6801).
void R7022(FormsProgram& program, FormState& state, FormText& text);
// R7030: the code columns 19, 20 and 22.
void R7030(FormsProgram& program, FormState& state, FormText& text);

// Phase 8, computations.
// R8021: the page computed after a column changed.
void R8021(FormsProgram& program, FormState& state, FormText& text);
// R8024: the F24's rows, balance and payment date.
void R8024(FormsProgram& program, FormState& state, FormText& text);
// R8025: the F23's amount in words.
void R8025(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
