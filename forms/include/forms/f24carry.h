// The VAT payment of a complete annual return carried into the company's
// F24: its payment lines written and the F24's status letter updated.
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// Called when the annual return's letter becomes complete, with the
// company-list record in RecordText; changes column 39 (the F24's letter)
// of that text and writes the F24's lines, not the list record.
//
// Nothing is carried when the F24 is open (an upper-case letter), printed
// ("s") or transmitted ("t": the operator is told and its lines stay), when
// the F24 has no annual payment line (tax code 6099 in rows 4 to 9 of table
// 60), or when the operator gives up the question of the company's VAT type
// (Esc or F5): the F24 stays as it was. The VAT type is asked before any
// line is written, so that the payment lines find it stored.
void CarryVatPaymentToF24(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
