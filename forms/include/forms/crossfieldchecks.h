// The checks of the return pages that compare the value just typed with
// other fields of the forms archive: columns of one row, totals against
// their parts, VAT against its taxable base, amounts against reference
// lines of other quadri. Two of them also compute: R7033 separates the
// interest surcharge of quarterly payers, and R7025 copies a line of the
// annual data communication to every company of the archive.
//
//   R7003  an amount against the previous column of its row; the table's
//          method; the row's calculation
//   R7018  an amount not above line VD54 nor the line's own total
//   R7020  an amount not above a reference field
//   R7021  an amount against a reference line, by field
//   R7025  the annual data communication
//   R7026  VAT against its base
//   R7031  quadro VE filled before this field
//   R7033  the interest surcharge of quarterly payers (F7)
//   R7903  a change of quadro VF clears the refund quadro VX
#pragma once

#include <string>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

void R7003(FormsProgram& program, FormState& state, FormText& text);
void R7018(FormsProgram& program, FormState& state, FormText& text);
void R7020(FormsProgram& program, FormState& state, FormText& text);
void R7021(FormsProgram& program, FormState& state, FormText& text);
void R7025(FormsProgram& program, FormState& state, FormText& text);
void R7026(FormsProgram& program, FormState& state, FormText& text);
void R7031(FormsProgram& program, FormState& state, FormText& text);
void R7033(FormsProgram& program, FormState& state, FormText& text);
void R7903(FormsProgram& program, FormState& state, FormText& text);

// What the checks keep while the program runs: R7003's map mark, R7025's
// page-changed flag and the page it belongs to, R7903's two marks.
struct CrossFieldState {
  int methodAskedMap = 0;  // the map on which the method was asked for
  bool communicationChanged = false;
  int communicationActivity = 0, communicationPart = 0;
  bool refundDone = false, refundPending = false;
};

}  // namespace kevul
