// The operations program's wiring: the hooks through which one concern of
// the operations reaches the procedures of another, set once when the
// program's context is made, so the operations share one forms program.
#include <string>
#include <string_view>

#include "common/engine/formengine.h"
#include "common/frame/library.h"
#include "forms/places.h"
#include "telematic/accountinglink.h"
#include "telematic/archivequery.h"
#include "telematic/f24file.h"
#include "telematic/formsservices.h"
#include "telematic/operationsprogram.h"
#include "telematic/telematicregisters.h"
#include "telematic/vatpaymentlines.h"

namespace kevul {

OperationsProgram::OperationsProgram(Library& library) : lib(library), forms(library) {
  UseFormsServices(lib, forms);
  // The F24 file's build is logged in its register.
  F24FileServicesOf(lib).logBuild = [this](Library& l, std::string_view name, int written, int discarded) {
    const int taxYear = engine != nullptr ? engine->state[TaxYear] : 0;
    AppendRegisterLogLine(l, NamingOf(TelematicKind::F24, taxYear),
                          RegisterLogLine(name, LogDateTime(l.platform.clock()), written, discarded));
  };
  // The VAT payment lines ask the accounting link.
  VatPaymentServices& payments = VatPaymentServicesOf(lib);
  payments.checkAccountingLink = [&l = lib](FormState& s, FormText& t) { CheckAccountingLink(l, s, t); };
  payments.readAccountingVatPeriod = [&l = lib](FormState& s, FormText& t) { ReadAccountingVatPeriod(l, s, t); };
  // ... and the archive of the year before.
  payments.readArchiveField = [](Library& l, std::string& query) { return ReadArchiveField(l, query); };
}

}  // namespace kevul
