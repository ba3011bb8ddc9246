/*
 * Finds the VAT kind that belongs to the company's accounting code and stores it.
 * LookupActivityCode reads the list row named by the state, lets LinkedAccountingCode take the
 * code from it and opens the accounting archive, with arguments and answers passed through state
 * and text. Where the row gives no usable code or the archive cannot be read, AskVatTypeCode
 * supplies the kind instead. Both ways end in SetVatTypeCode, which takes the kind from
 * FieldSelector.
 */
#include "forms/activitycode.h"

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "forms/accountingarchive.h"
#include "forms/archive.h"
#include "forms/formsprogram.h"
#include "forms/recordblock.h"
#include "forms/returnplaces.h"
#include "forms/vattype.h"

namespace kevul {

namespace {

constexpr int kCodeColumn = 16, kCodeText = 7, kCodeDigits = 6, kNameColumn = 23, kNameLength = 8;
constexpr int kYearNoMessage = 100;  // a year above 99: no message for a missing closing
constexpr std::int16_t kKindCurrent = 0, kKindEarlierYears = 1;
// The company types of the flat-rate regimes, and the first that is no
// regime of a company (a type from it on keeps the rows).
constexpr int kFlatRateA = 1, kFlatRateB = 3, kFirstOtherType = 9;
constexpr int kFlatRateTable = 21, kFlatRateFirstRow = 3, kFlatRateLastRow = 4;
constexpr int kFirstColumn = 14, kLastColumn = 80;
constexpr std::int16_t kLastUnreadable = accounting::kNoAccess;  // 1 to 114: the archive could not be read
constexpr std::int16_t kCodeGivenUp = -2;

}  // namespace

// Seven columns are taken so that both spellings fit: "123.456" loses its point and "123456 " its
// last column, and both give 123456. Another character among the six gives an empty code, which
// the caller treats as no link.
std::string LinkedAccountingCode(std::string_view listRow) {
  const std::string code = text::FieldOf(listRow, kCodeColumn, kCodeText);
  std::string digits = code[3] == '.' ? code.substr(0, 3) + code.substr(4, 3) : code.substr(0, kCodeDigits);
  for (const char c : digits)
    if (!text::IsDigit(c)) return {};
  return digits;
}

void LookupActivityCode(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  state[RecordFileNo] = kArchiveFile;
  RecordNumberCode{state[ListRecordHigh], state[ListRecordLow]}.Into(state);
  R1001(lib, state, text);
  const std::string row = text[RecordText];
  const std::string code = LinkedAccountingCode(row);

  bool determined = false;
  std::int16_t vatCode = -1;
  if (!code.empty()) {
    const std::int16_t currency = state[Currency];
    const std::int16_t restriction = state[ActivityRestriction];
    state[ActivityRestriction] = 0;  // the archive would read -1 as a request for the office letter
    // Runs at most twice: the second pass, for earlier years, comes only when the first ends in
    // kNotFound.
    for (std::int16_t kind = kKindCurrent;; kind = kKindEarlierYears) {
      state[FieldSelector] = kind;
      state[DescColumn] = ClampInt16(state[TaxYear] + kYearNoMessage);
      state[DescWidth] = 0;
      text[AccountingCode] = code;
      text[DirectoryName] = std::string(text::TrimLeft(text::FieldOf(row, kNameColumn, kNameLength)));
      // The archive is opened with Currency at 0. The value saved before the loop goes back at
      // once, so a second pass does not lose it.
      state[Currency] = 0;
      OpenAccountingArchive(program.accounting, lib, state, text);
      state[Currency] = currency;
      lib.platform.files.Close(kProductFile);
      if (state[FieldError] != accounting::kNotFound || kind != kKindCurrent) break;
    }
    state[ActivityRestriction] = restriction;
    const std::int16_t error = state[FieldError];
    if (error >= 1 && error <= kLastUnreadable) {
      // Nothing was read: the stored rows stay as they are.
      state[FieldError] = kCodeGivenUp;
    } else {
      // A negative letter means none was given; the company type then stays as it was.
      if (state[VatPeriodLetter] >= 0) state[CompanyTypeCode] = state[VatPeriodLetter];
      const int type = state[CompanyTypeCode];
      if (type < kFirstOtherType && type != kFlatRateA && type != kFlatRateB)
        ClearRecordBlock(program, state, text, recordblock::kBlank, kFlatRateTable, kFlatRateFirstRow, kFirstColumn,
                         kFlatRateTable, kFlatRateLastRow, kLastColumn);
      determined = true;
      vatCode = state[VatPeriodKind];
    }
  }
  // vatCode is still -1 here, as it is set only together with determined.
  if (!determined) {
    state[FieldSelector] = vatCode;
    AskVatTypeCode(program, state, text);
    state[VatTypeAsked] = -1;
    vatCode = state[FieldSelector];
  }
  state[FieldSelector] = vatCode;
  SetVatTypeCode(program, state, text);
}

}  // namespace kevul
