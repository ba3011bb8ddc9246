// The company's type and VAT type code when a form of it is first edited:
// from the accounting product's archive for a company linked to it (its
// company-list row begins with the product's code "ddd.ddd"), else asked
// of the operator; stored with SetVatTypeCode.
#pragma once

#include <string>
#include <string_view>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// The six digits of the accounting product's code in characters 16-22 of a
// company-list row ("ddd.ddd", or six digits), or empty when the company is
// not linked.
std::string LinkedAccountingCode(std::string_view listRow);

// Reads the company's list row (ListRecordHigh, ListRecordLow); for a
// linked company opens its archive of the tax year (the current folder, then
// once more the earlier years' one when the company is not found) and takes
// the company type (CompanyTypeCode; a company other than a flat-rate one
// has its flat-rate rows 21/3 and 21/4 blanked) and the VAT period kind as
// the code. An archive that cannot be read leaves FieldError -2 and the
// code is asked, as for a company not linked (VatTypeAsked -1). The code is
// then stored (SetVatTypeCode).
void LookupActivityCode(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
