// The VAT payment line of a company's F24 (table 60): written for a period
// from values its caller prepares, or prepared from the annual return for
// the annual balance, for one company or for all. The forms program runs
// them when an annual return becomes complete; the operations program for
// its payment lines of all companies.
#pragma once

#include <cstdint>

#include "common/engine/formstate.h"
#include "forms/paymentplaces.h"

namespace kevul {

struct FormsProgram;

namespace paymentlines {
inline constexpr std::int16_t kAnnualBalance = 13;
inline constexpr std::int16_t kAdvance = 14;
inline constexpr std::int16_t kInterrupted = 103;  // FieldError: Esc stopped the run
inline constexpr std::int16_t kNoLineOfOne = 95;   // FieldError: the one company had nothing to pay
inline constexpr std::int16_t kNoLines = 97;       // FieldError: no company had anything to pay
inline constexpr std::int16_t kLinesWrittenPopup = -320;
inline constexpr std::int16_t kNoLinesPopup = -323;
}  // namespace paymentlines

// The tax code of a payment: by payer kind (0 monthly, above 0 quarterly)
// and period; empty when the period takes no payment (a quarterly payer's
// month other than 3, 6, 9, 12, a period outside 1 to 14, a negative kind).
const char* PaymentTaxCode(int kind, int period);

// Empties the current company's F24 before its lines are written again:
// rows 3 to 11 of table 60 by their row codes; the old layout of rows 7 to
// 9 is brought to the current one first. A "*" in row 3 also clears the
// next year's month rows of the return (20/86 to 20/98).
void ClearPaymentRecords(FormsProgram& program, FormState& state, FormText& text);

// Writes the VAT line of the current company's F24 from PayerKind,
// PaymentYear, PaymentPeriod, PaymentListEntry, FieldValue (the amount)
// and the payment texts; the payment date is asked first when PaymentDate
// is empty (KeyCode 11: the operator gave up and nothing is written). The
// F24's status letter in the company list follows the lines written.
void WritePaymentLines(FormsProgram& program, FormState& state, FormText& text);

// The annual balance ("DA") from the annual return: for the company of the
// open list row when OneCompanyMark holds "*" (the mark is consumed), for
// every company when it holds an operations-list line with "[T" at
// characters 54-55, else for the company of the saved list position.
// Leaves FieldError and, for more than the one company of the open row,
// the pop-up that tells the result.
void PaymentLinesAllCompanies(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
