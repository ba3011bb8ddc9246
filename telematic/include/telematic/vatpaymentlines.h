// The VAT payment lines of the F24 for one company or for every company of
// the forms archive (operation 4 of the operations list), for a period the
// operator gives on the period page: "DA" the balance of the annual return,
// "AC" + two digits of the year the December advance (from the previous
// year's archive), MMYY the periodic payment of a month (from the
// accounting product's last VAT settlement). The builders compute the
// amounts; the forms program's WritePaymentLines writes each company's
// line. The dispatcher shows the result (operation -9).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/engine/formstate.h"
#include "forms/archive.h"

namespace kevul {

struct Library;

// The pop-ups that tell the result of a run (the result itself is one of
// the dispatcher's codes, linkoperation.h, in LinkResultCode), and the page
// of the period.
namespace vatlines {
inline constexpr std::int16_t kAdvanceWrittenPopup = -318;
inline constexpr std::int16_t kPeriodicWrittenPopup = -319;
inline constexpr std::int16_t kNothingWrittenPopup = -323;
inline constexpr int kPeriodMap = 208;
inline constexpr std::int16_t kOperationRoutine = 8704;
}  // namespace vatlines

// What the builders ask of the other parts of the operations program; the
// program wires them (an unwired one is shown, and the run ends as "not
// operating yet").
struct VatPaymentServices {
  // FieldError 106 the link is off, 107 the product is not installed, else 0.
  FormStatusHook checkAccountingLink;
  // The VAT period kind in the accounting product of the company whose code
  // is in FormText(71), for TaxYear: FormState(460), -1 when not known.
  FormStatusHook readAccountingVatPeriod;
  // A query of another year's forms archive: 14 characters open it (the
  // name, 12, and the file number, 2), 16 characters read a field (company
  // code, table, row, column, length), empty closes it; the field's text
  // comes back, StatusCode tells a failure.
  std::function<std::string(Library&, std::string&)> readArchiveField;
};
VatPaymentServices& VatPaymentServicesOf(Library& lib);

// Operation 4 (routine 8704): from the operations list it asks the period on
// its page, with this routine to run on confirmation and the chosen line of
// the list kept; run from the page it keeps the period in ParameterRecord
// from column 117, runs the builder of the period and has the result shown.
void Operation4(Library& lib, FormState& state, FormText& text);

// The December advance of "AC" + yy, for the companies of the operations
// line chosen (FormText(83)): all of them with "[T" at its characters 54-55,
// else the one of the saved list position. Result in LinkResultCode, the
// result's pop-up in PopupMap, PopupKey and PopupState.
void WriteVatAdvanceLines(Library& lib, FormState& state, FormText& text);

// The periodic payment of the month MMYY in FormText(71), for the same
// companies, from the accounting product's last VAT settlement.
void WriteVatPeriodicLines(Library& lib, FormState& state, FormText& text);

// The previous year's VAT type of the company whose code is in FormText(71):
// FormState(460) = the first digit of its stored type, -1 when the code or
// the stored text is not six characters long. The previous year's archive
// is open in the archive field query.
void ReadPreviousVatType(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
