// The refund page of the annual return (table 21): which of the legal
// conditions for a VAT refund the company meets, for the operator to
// confirm or override, and the checks of the refund rows.
//
// The reason string (FormText(90), 18 characters) has a position for each
// field 1 to 16 of the page: 1 "N" no VAT credit; 2 and 3 "U" the rate box
// and the non-taxable-share box are the operator's, "a" set by the
// evaluation; 4 to 16 the operator's "U" marks or the digits of the
// evaluation; 16 and 17 the reason (17 a digit 1 to 6, 16 "*" when a
// refund reason holds, or a digit that overrides 17); 18 "U" the
// conditions were set by the operator.
//
// Rates and percentages are worked in exact hundredths: the average rate
// of purchases R1 and of sales R2 to two decimals rounded half up, the
// limit L = 110 % of R2 rounded up from .51, the non-taxable share P in
// whole percent rounded up.
#pragma once

#include <cstdint>
#include <string>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// The figures of the evaluation, in hundredths.
struct RefundRates {
  std::int64_t r1 = 0, r2 = 0, limit = 0;  // percent, in hundredths
  bool rateCondition = false;              // R1 above L
};
RefundRates AverageRates(std::int64_t purchasesBaseCents, std::int64_t purchasesVatCents, std::int64_t salesBaseCents,
                         std::int64_t salesVatCents);
// The non-taxable share in whole percent, rounded up (0 when the total is
// not above 0).
std::int64_t NonTaxableShare(std::int64_t nonTaxableCents, std::int64_t totalCents);

// Evaluates the conditions (phase 5).
void R5005(FormsProgram& program, FormState& state, FormText& text);
// The help text of the condition under the cursor (phase 6).
void R6007(FormsProgram& program, FormState& state, FormText& text);
// The checks of fields 17 to 22 of the refund rows (phase 7).
void R7017(FormsProgram& program, FormState& state, FormText& text);
// R7017, then the credit used against the VAT due.
void R7016(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
