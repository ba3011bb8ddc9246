/*
 * Carries the annual VAT payment into the F24 that belongs to the current list record. The
 * record's text is kept aside first, because the row reads and the hook work in the same record
 * place, and each way out restores it. The letter in column 39 decides whether the F24 may be
 * updated; after an update it is changed to show whether the section is complete, and it reaches
 * the caller through RecordText.
 */
#include "forms/f24carry.h"

#include <string>
#include <string_view>

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "forms/archive.h"
#include "forms/formsprogram.h"
#include "forms/formstatus.h"
#include "forms/vattype.h"

namespace kevul {

namespace {

constexpr int kF24LetterColumn = 39;
constexpr int kF24Table = 60;
constexpr int kFirstPaymentRow = 4, kLastPaymentRow = 9;
constexpr int kTaxCodeColumn = 14, kTaxCodeLength = 4;
constexpr std::string_view kAnnualBalanceCode = "6099";
constexpr int kF24List = 5;
constexpr std::int16_t kWarnOnNextField = -2;
constexpr char kPrinted = 's';
constexpr char kTransmitted = 't';
constexpr char kComplete = 'c';
constexpr char kStarted = 'i';

// Whether a row of table 60 from 4 to 9 is the annual payment line.
bool HasAnnualPaymentLine(Library& lib, FormState& state, FormText& text) {
  for (int row = kFirstPaymentRow; row <= kLastPaymentRow; ++row) {
    state[RecordTypeArg] = kF24Table;
    state[RecordNoArg] = static_cast<std::int16_t>(row);
    state[RecordFileNo] = kArchiveFile;
    state[RoutineResult] = 0;
    // A row that cannot be read ends the search, so the rows after it are not tried.
    if (!ReadTableRow(lib, state, text)) return false;
    if (text::FieldOf(text[RecordText], kTaxCodeColumn, kTaxCodeLength) == kAnnualBalanceCode) return true;
  }
  return false;
}

}  // namespace

void CarryVatPaymentToF24(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  const std::int16_t perEntry = state[RecordsPerEntry], typeArg = state[RecordTypeArg], noArg = state[RecordNoArg];
  const std::int16_t activity = state[CurrentActivity];
  state[RecordsPerEntry] = 0;
  state[FieldSelector] = 0;
  text[KeptListRecord] = text::LeftIn(text[RecordText], kArchiveRecordLength);
  const auto finish = [&] {
    text[RecordText] = text[KeptListRecord];
    state[RecordHigh] = state[ListRecordHigh];
    state[RecordLow] = state[ListRecordLow];
    state[RecordsPerEntry] = perEntry;
    state[RecordTypeArg] = typeArg;
    state[RecordNoArg] = noArg;
    state[CurrentActivity] = activity;
  };
  // Columns count from 1, so the letter of column 39 is at index 38.
  const auto at = static_cast<std::size_t>(kF24LetterColumn - 1);
  const char letter = text[KeptListRecord][at];
  if (text::IsUpper(letter) || letter == kPrinted) return finish();
  if (letter == kTransmitted) {
    lib.shared.MessageText = "-Mod.F24 gia' trasmesso: non aggiornato";
    state[FieldError] = kWarnOnNextField;
    return finish();
  }
  if (!HasAnnualPaymentLine(lib, state, text)) return finish();
  // Set below 0 before the question, so that a selector still negative afterwards means no code
  // was chosen.
  state[FieldSelector] = -1;
  AskVatTypeCode(program, state, text);
  if (state[FieldSelector] < 0) return finish();  // given up: the F24 stays as it was
  text[OneCompanyMark] = "*";
  if (!RunProgramHook(lib, program.paymentLines, "righe F24", state, text)) return finish();
  // The section check must run with the caller's activity, whatever the hook left there.
  state[CurrentActivity] = activity;
  state[SectionList] = kF24List;
  CheckSectionFilled(program.fields, state, text);
  const bool complete = state[SectionResult] == 2;
  // Changed in the kept copy, since finish() copies that over RecordText and a letter set there
  // directly would be lost.
  text[KeptListRecord][at] = complete ? kComplete : kStarted;
  if (complete) {
    state[FieldError] = kWarnOnNextField;
    lib.shared.MessageText = "Aggiornato mod.F24 con versamento IVA      ";
  }
  finish();
}

}  // namespace kevul
