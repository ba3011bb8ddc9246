// The link with the accounting product: the test that the link is on and
// the product installed, the VAT period kind of a company as the product
// keeps it, the extraction of companies and VAT figures from its journal
// into the forms archive (operation 3), and the VAT credit of the printed
// annual return handed to its next year's archive (operation 5).
//
// The operations take the engine's two arrays and keep their state in the
// library context, as every operation of the operations list does; they
// answer in LinkResultCode (FieldError) with the codes below, and may leave
// a pop-up request and MessageText.
#pragma once

#include <cstdint>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

// The map of the extraction's result, opened as a pop-up after it (the
// result codes are the dispatcher's, linkoperation.h).
inline constexpr std::int16_t kExtractionResultMap = 317;

// FieldError = 106 when AccountingLinkOn is 0, 107 when ProgramDir +
// "\KEDRO\KEDROCOD" is not there, else 0.
void CheckAccountingLink(Library& lib, FormState& state, FormText& text);

// With the company's code in AccountingCode (six characters): FieldSelector
// = its VAT period kind in the accounting product for TaxYear, or -1 when
// the code is shorter or the company cannot be opened (an open error of 1
// to 114). After an open Currency is -2 (euro); file 4 is closed.
void ReadAccountingVatPeriod(Library& lib, FormState& state, FormText& text);

// Operation 3: the companies (the one of the saved list position, or all
// when the operation line's box reads "[T]") and their VAT figures taken
// from the accounting product's journal through the extraction rules. The
// list status letters of a company become "e" (extraction interrupted)
// while it is worked, then "r" and "i" (data from the accounting product,
// return started) with the currency "EE".
void ExtractFromAccounting(Library& lib, FormState& state, FormText& text);

// Operation 5: the VAT credit of each printed annual return (status "s")
// handed over in record 3 of the company's archive of the next year.
void HandOverVatCredit(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
