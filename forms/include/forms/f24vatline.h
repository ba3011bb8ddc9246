// The VAT payment of a company's F24 carried back into the monthly rows of
// its annual return. The print program runs it before it prints the forms
// and the operations program for its list of VAT payments; it needs only
// the library context and the engine's two arrays.
#pragma once

#include "common/engine/formstate.h"
#include "forms/places.h"

namespace kevul {

struct Library;

// The answers, in the programs' places.
inline constexpr StatePlace F24PaymentYear{478};   // four-digit year of the payment found, 0 none
inline constexpr StatePlace F24DebitChanged{479};  // -1: the tax year's debit written differs from the one held
inline constexpr std::array kF24VatLinePlaces{PlaceSpan{F24PaymentYear.index, 2}};
static_assert(AllIn(kF24VatLinePlaces, InStateRange) && Disjoint(kF24VatLinePlaces, kSharedStatePlaces));

// For the company of block CurrentActivity and the two-digit TaxYear:
// takes the first of rows 4 to 9 of table 60 (the F24's tax lines; a row
// whose text from column 14 sorts below "0" ends the search) with a VAT
// code 6001 to 6035 of the tax year or the next, and writes its credit and
// debit into the return's row for that period: table 20 row 29 + n for the
// tax year, row 85 + n for the next, n the month 1 to 11, 12 the advance,
// 13 December or the fourth quarter. The row keeps its column 80 (the mark
// of interest separated); columns 14 to 79 take the credit at 14 and the
// debit at 36, an amount with a decimal point rounded to whole units in
// eleven digits. For n = 13 the amount of 20/41/36 (tax year) or 20/97/36
// (next year) is added to the debit, or to the credit when there is no
// debit.
void FindVatF24Line(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
