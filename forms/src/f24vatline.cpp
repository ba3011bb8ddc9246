/*
 * Copies the amounts of a VAT payment from the F24 into the VAT return. The first line in rows 4
 * to 9 of table 60 with a VAT code, dated in the tax year or the next, is chosen; its code gives a
 * period, and period and year give the row of table 20 to rewrite. F24PaymentYear and
 * F24DebitChanged report the outcome and both stay 0 when no line fits.
 */
#include "forms/f24vatline.h"

#include <cmath>
#include <string>

#include "common/base/textutil.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/archive.h"
#include "payment/tablerows.h"

namespace kevul {

namespace {

constexpr int kF24Table = 60, kReturnTable = 20;
constexpr int kFirstTaxRow = 4, kLastTaxRow = 9;
constexpr int kCodeColumn = 14, kCodeLength = 4;
constexpr int kYearColumn = 18, kYearLength = 4;
constexpr int kDebitColumn = 26, kCreditColumn = 37, kAmountLength = 11;
constexpr int kFirstVatCode = 6001, kLastVatCode = 6035;
// Rows of the return's months: the tax year's from 30, the next year's
// from 86.
constexpr int kTaxYearRowBase = 29, kNextYearRowBase = 85;
constexpr int kDecemberPeriod = 13, kAdvancePeriod = 12;
// These are the advance rows, 29 + 12 and 85 + 12, and column 36 is their debit.
constexpr int kExtraRowTaxYear = 41, kExtraRowNextYear = 97, kExtraColumn = 36;
constexpr int kReturnCreditColumn = 14, kReturnDebitColumn = 36;
constexpr int kKeptMarkColumn = 80;
constexpr std::int16_t kElevenDigits = 111;

// The return's period of a VAT code: 0 for a code that has none.
int PeriodOfCode(int code) {
  if (code >= 6001 && code <= 6011) return code % 100;
  if (code == 6012 || code == 6034) return kDecemberPeriod;
  if (code == 6013 || code == 6035) return kAdvancePeriod;
  // Quarterly codes give the quarter's last month: 6032 becomes 3 * 2 = 6, the same period as
  // 6006.
  if (code >= 6031 && code <= 6033) return 3 * (code % 10);
  return 0;
}

std::string ElevenDigits(double v) {
  std::int16_t code = kElevenDigits;
  return FixedWidthNumber(v, code);
}

// An amount with a decimal point becomes its value rounded to units.
void RoundAmount(std::string& amount) {
  // Halves go up, so 1234.50 becomes 1235; an amount without a point keeps its text.
  if (amount.find('.') == std::string::npos) return;
  amount = ElevenDigits(std::trunc(ReadDecimal(amount) + 0.5));
}

}  // namespace

void FindVatF24Line(Library& lib, FormState& state, FormText& text) {
  state[F24PaymentYear] = 0;
  state[F24DebitChanged] = 0;
  const int taxYear = state[TaxYear];
  std::string line;
  bool current = false;
  for (int row = kFirstTaxRow; row <= kLastTaxRow && line.empty(); ++row) {
    if (!payment::ReadRow(lib, state, text, kF24Table, row)) return;
    const std::string& rec = text[RecordText];
    // A blank code sorts below "0" and ends the whole search, not just this row.
    if (text::Mid(rec, kCodeColumn) < "0") return;
    const int code = static_cast<int>(ReadDecimal(text::FieldOf(rec, kCodeColumn, kCodeLength)));
    const int year = text::TwoDigitValue(text::FieldOf(rec, kYearColumn + 2, 2));
    if (code < kFirstVatCode || code > kLastVatCode) continue;
    // Only the last two digits of the year are compared, and % 100 lets 00 follow 99.
    if (year != taxYear && year != (taxYear + 1) % 100) continue;
    // A copy is needed, because later reads replace the RecordText that rec refers to.
    line = rec;
    current = year == taxYear;
  }
  if (line.empty()) return;
  std::string credit = text::FieldOf(line, kCreditColumn, kAmountLength);
  std::string debit = text::FieldOf(line, kDebitColumn, kAmountLength);
  const int code = static_cast<int>(ReadDecimal(text::FieldOf(line, kCodeColumn, kCodeLength)));
  const int n = PeriodOfCode(code);
  if (n == 0) return;
  state[F24PaymentYear] = static_cast<std::int16_t>(ReadDecimal(text::FieldOf(line, kYearColumn, kYearLength)));

  double extra = 0;
  if (n == kDecemberPeriod) {
    // Read before the period's row, which must be the one in RecordText when WriteRow is called.
    if (!payment::ReadRow(lib, state, text, kReturnTable, current ? kExtraRowTaxYear : kExtraRowNextYear)) return;
    extra = ReadDecimal(text::FieldOf(text[RecordText], kExtraColumn, kAmountLength));
  }
  if (!payment::ReadRow(lib, state, text, kReturnTable, (current ? kTaxYearRowBase : kNextYearRowBase) + n)) return;
  RoundAmount(credit);
  RoundAmount(debit);
  if (extra > 0) {
    if (ReadDecimal(debit) > 0)
      debit = ElevenDigits(ReadDecimal(debit) + extra);
    else if (ReadDecimal(credit) > 0)
      credit = ElevenDigits(ReadDecimal(credit) + extra);
  }
  std::string& rec = text[RecordText];
  rec = text::LeftIn(rec, kArchiveRecordLength);
  // Compared now, as the overlay below wipes the old debit.
  if (current && ReadDecimal(debit) != ReadDecimal(text::FieldOf(rec, kReturnDebitColumn, kAmountLength)))
    state[F24DebitChanged] = -1;
  // Blanks 80 - 14 = 66 characters, columns 14 to 79, and so leaves column 80 as it was.
  text::Overlay(rec, kReturnCreditColumn, std::string(kKeptMarkColumn - kReturnCreditColumn, ' '));
  text::Overlay(rec, kReturnCreditColumn, credit);
  text::Overlay(rec, kReturnDebitColumn, debit);
  payment::WriteRow(lib, state, text);
}

}  // namespace kevul
