// Operation 4, the services the builders ask for, and the previous year's
// VAT type.
#include "telematic/vatpaymentlines.h"

#include <string>

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "forms/formsprogram.h"
#include "forms/paymentlines.h"
#include "forms/places.h"
#include "telematic/formsservices.h"
#include "telematic/linkoperation.h"
#include "telematic/operations.h"
#include "telematic/places.h"

namespace kevul {

namespace {
constexpr int kPeriodColumn = 117;
constexpr std::int16_t kPopupKeyPage = 5;
constexpr std::int16_t kRunOnConfirmation = -5;
constexpr std::string_view kBalance = "DA", kAdvance = "AC";
constexpr std::size_t kTypeLength = 6;
constexpr std::string_view kPreviousTypeField = "2007901406";
}  // namespace

VatPaymentServices& VatPaymentServicesOf(Library& lib) { return lib.ProgramModule<VatPaymentServices>(); }

// Runs twice. The first time it asks for the period page, names itself as the routine to come back
// to and returns; with the page on screen it takes the period typed there, writes the lines and
// shows the result.
void Operation4(Library& lib, FormState& state, FormText& text) {
  if (state[MapNumber] != vatlines::kPeriodMap) {
    state[PopupMap] = -vatlines::kPeriodMap;
    state[PopupKey] = kPopupKeyPage;
    state[PrintRoutine] = vatlines::kOperationRoutine;
    state[OptionsListFile] = 0;
    state[DescriptionOff] = kRunOnConfirmation;
    text[VatPeriodText].clear();
    // Kept because the period page comes between: RangeOf later looks in this line for the mark of
    // a run over the whole list.
    text[KeptOperationLine] = text[OperationLineText];
    return;
  }
  const std::string period = text[VatPeriodText];
  // The period is laid over the parameter record from column 117 for exactly its own length, so
  // the columns after it keep their content.
  text::Overlay(lib.shared.ParameterRecord, kPeriodColumn, period,
                kPeriodColumn + static_cast<std::ptrdiff_t>(period.size()) - 1);
  // The first two characters choose the work: "DA" the balance, "AC" the advance, anything else a
  // periodic payment.
  if (text::Mid(period, 1, 2) == kBalance) {
    PaymentLinesAllCompanies(FormsServicesOf(lib), state, text);
  } else if (text::Mid(period, 1, 2) == kAdvance) {
    WriteVatAdvanceLines(lib, state, text);
  } else {
    WriteVatPeriodicLines(lib, state, text);
  }
  state[OperationNumber] = operation::kShowResult;
  RunLinkOperation(lib, state, text);
}

// Takes the code from FieldValueText and answers in FieldSelector. The previous year's archive has
// to be open already, as WriteVatAdvanceLines sees to.
void ReadPreviousVatType(Library& lib, FormState& state, FormText& text) {
  const std::string code = text[FieldValueText];
  // Set first, so a code not of six characters, a service not there or a stored value of another
  // length all answer -1.
  state[FieldSelector] = -1;
  const auto& query = VatPaymentServicesOf(lib).readArchiveField;
  if (code.size() != kTypeLength || !query) return;
  std::string field = code + std::string(kPreviousTypeField);
  const std::string stored = query(lib, field);
  if (stored.size() != kTypeLength) return;
  // The first character is the type: "200000" gives 2, and a value that does not start with a
  // digit gives 0.
  state[FieldSelector] = text::IsDigit(stored[0]) ? static_cast<std::int16_t>(stored[0] - '0') : 0;
}

}  // namespace kevul
