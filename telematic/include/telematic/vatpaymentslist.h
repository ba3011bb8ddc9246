// The printed list of the VAT payments and credits of the companies' F24
// forms for a period (operation 6, print routine R8706).
#pragma once

#include <string>
#include <vector>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

// The VAT codes of a period of the options page and the title the list
// prints: "DA" the annual balance, "AC" the advance, a month "mm"; the
// title ends with a blank and the period's two-digit year.
struct VatPaymentsPeriod {
  std::vector<int> codes;
  std::string year;   // two digits, compared with the F24 row's year
  std::string title;
};
VatPaymentsPeriod VatPaymentsPeriodOf(const std::string& period);

// Away from its options page it opens the page; on the page's confirmation
// it prints, for each company of the list, the first F24 tax row of the
// period's codes and year: the debit, or the credit ("Debito da riportare"
// for a credit carried as a debit). For the annual balance it carries the
// payment back into the company's return and marks the return "q" in the
// company list when its debit changed.
void PrintVatPaymentsList(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
