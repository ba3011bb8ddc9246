/*
 * Prints the list of VAT payments and credits found in the companies' F24 forms for one period.
 * The first call asks for the options page; the next turns the period typed there into tax codes,
 * year and title, then walks the company directory. For each company PeriodRow looks for a
 * matching tax row and PaymentLine lays it out, with a new header after 50 lines. For the annual
 * balance it also notes the payment on the line and may mark the company's list record. The
 * directory is released and the print job finished however the loop ended.
 */
#include "telematic/vatpaymentslist.h"

#include <algorithm>
#include <string>

#include "archiverows.h"
#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/printing/printer.h"
#include "common/text/dates.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/archive.h"
#include "forms/companydirectory.h"
#include "forms/f24vatline.h"
#include "forms/keyboardpoll.h"
#include "forms/places.h"
#include "listprint.h"
#include "telematic/companieslist.h"
#include "telematic/linkoperation.h"
#include "telematic/otheroperations.h"
#include "telematic/places.h"
#include "telematic/printrequests.h"
#include "vatlinesrun.h"

namespace kevul {

using listprint::Print;
using listprint::PrinterStopped;
using listprint::Put;

namespace {

constexpr int kPaymentsRoutine = 8706;
constexpr const char* kPageTitle = "VERSAMENTI IVA";
constexpr const char* kJobTitle = "LISTA VERS.IVA";
constexpr int kPeriodColumn = 117;
constexpr std::string_view kBalance = "DA", kAdvance = "AC";
constexpr int kBalanceCode = 6099, kAdvanceCode = 6013, kAdvanceCodeNew = 6035;
constexpr int kMonthCodeBase = 6000, kQuarterCodeBase = 6030, kMonthsAQuarter = 3;

// The F24's tax rows in table 60.
constexpr int kF24Table = 60, kFirstTaxRow = 4, kLastTaxRow = 9;
constexpr int kCodeColumn = 14, kCodeLength = 4, kYearColumn = 20, kYearLength = 2;
constexpr int kDebitColumn = 26, kCreditColumn = 37, kAmountLength = 11;

// Both pictures are 14 characters wide, so amounts fill columns 29 to 42 or 44 to 57 and leave the
// note its place at 59.
constexpr const char* kLirePicture = "ZZ.ZZZ.ZZZ.ZZ9";
constexpr const char* kEuroPicture = "ZZZ.ZZZ.ZZ9,99";
constexpr std::int16_t kEuro = -2;

constexpr int kLineWidth = 77, kPageLines = 50;
constexpr std::int16_t kEntryNumberCode = 303;  // three columns, blank-filled
constexpr std::int16_t kPageNumberCode = 302;   // two columns, blank-filled
constexpr int kNameColumn = 5, kDebitAt = 29, kCreditAt = 44, kNoteAt = 59;
constexpr const char* kCarriedDebit = "Debito da riportare";
constexpr const char* kReturnUpdated = "aggiornato VH";
constexpr int kListMarkColumn = 32;  // the return's letter in the company list
constexpr char kDebitChangedMark = 'q';
constexpr char kFormFeed = '\x0c', kReturn = '\x0d';
constexpr int kYearAt = 22, kTitleAt = 66, kDateAt = 42, kTimeAt = 56, kPageAt = 76;

std::string Header(Library& lib, const FormState& s, const std::string& title, int page) {
  // The texts are templates of 77 columns whose "xx" and blanks Put overwrites by column, so
  // changing a word here shifts the positions set above. The title has the last 12 columns, 66 to
  // 77.
  std::string line1 = "KEVUL moduli fiscali xx - Lista versamenti e crediti Iva periodo             ";
  Put(line1, kYearAt, text::TwoDigits(s[TaxYear] % 100));
  Put(line1, kTitleAt, title);
  std::string line2 = "                          emessa in data xx.xx.xx, ore xx.xx           pag.  ";
  Put(line2, kDateAt, listprint::TodayShown(lib));
  Put(line2, kTimeAt, listprint::TimeShown(lib));
  std::int16_t pageCode = kPageNumberCode;
  Put(line2, kPageAt, FixedWidthNumber(page, pageCode));
  const std::string lines[] = {
      line1,
      line2,
      std::string(kLineWidth, '-'),
      "n.  n.KEDRO Ditta           Iva da versare  Iva a credito        Note        ",
      "--- ----------------------- -------------- -------------- -------------------",
      "",
  };
  std::string out;
  // Lines end in a carriage return alone, as do the list lines printed later.
  for (const std::string& l : lines) out += l + kReturn;
  return out;
}

// The company's first F24 tax row of the period, "" when it has none.
std::string PeriodRow(Library& lib, FormState& s, FormText& t, const VatPaymentsPeriod& period) {
  for (int row = kFirstTaxRow; row <= kLastTaxRow; ++row) {
    // A row that cannot be read, or that is blank from column 14 on, ends the search, so rows
    // after a gap are not seen.
    if (!ReadOperationRow(lib, s, t, kF24Table, row)) return {};
    const std::string rec = t[RecordText];
    if (text::AllBlank(text::Mid(rec, kCodeColumn))) return {};
    const int code = static_cast<int>(ReadDecimal(text::FieldOf(rec, kCodeColumn, kCodeLength)));
    // Code and year must both match; a row with the right code for another year is passed over and
    // the search goes on.
    if (std::find(period.codes.begin(), period.codes.end(), code) == period.codes.end()) continue;
    if (text::FieldOf(rec, kYearColumn, kYearLength) == period.year) return rec;
  }
  return {};
}

std::string Amount(double value, const FormState& s) {
  std::string picture = s[Currency] == kEuro ? kEuroPicture : kLirePicture;
  return FormatNumber(value, picture);
}

// The list line of a company's row: its debit, else its credit, else the
// debit of zero.
std::string PaymentLine(const FormState& s, int entry, const std::string& row) {
  std::string line(kLineWidth, ' ');
  std::int16_t code = kEntryNumberCode;
  Put(line, 1, FixedWidthNumber(entry, code));
  const double debit = ReadDecimal(text::FieldOf(row, kDebitColumn, kAmountLength));
  std::string credit(text::Trim(text::FieldOf(row, kCreditColumn, kAmountLength)));
  // A minus in front of the credit marks a debit carried forward. It is taken off so that the
  // amount prints without a sign in the credit column, and the note tells the difference.
  const bool carried = !credit.empty() && credit.front() == '-';
  if (carried) credit.erase(0, 1);
  const double creditValue = ReadDecimal(credit);
  // A debit above zero wins over a credit. With neither, the debit column shows zero rather than
  // staying blank.
  if (debit <= 0 && creditValue != 0) {
    Put(line, kCreditAt, Amount(creditValue, s));
    if (carried) Put(line, kNoteAt, kCarriedDebit);
  } else {
    Put(line, kDebitAt, Amount(debit, s));
  }
  return line;
}

// The return's letter of the company's list record marked: its F24 changed
// the debit the return held.
void MarkDebitChanged(Library& lib, FormState& s, FormText& t, std::int16_t table, std::int16_t row) {
  const std::int16_t company = s[CurrentActivity];
  s[CurrentActivity] = 0;  // the list's tables lie outside the company blocks
  if (ReadOperationRow(lib, s, t, table, row)) {
    // Filled to the full record length, so column 32 exists even when the stored text is shorter.
    std::string record = text::LeftIn(t[RecordText], kArchiveRecordLength);
    record[kListMarkColumn - 1] = kDebitChangedMark;
    t[RecordText] = record;
    // No table or row is given here: the write relies on the position left by the read just above,
    // so nothing may come between them.
    WriteOperationRow(lib, s, t);
  }
  // Put back even when the row could not be read, since the caller is still working on this
  // company.
  s[CurrentActivity] = company;
}

}  // namespace

VatPaymentsPeriod VatPaymentsPeriodOf(const std::string& period) {
  VatPaymentsPeriod p;
  const std::string mm(text::Mid(period, 1, 2));
  // The year is the last two characters, so it does not depend on what stands between it and the
  // first two.
  p.year = period.size() >= 2 ? period.substr(period.size() - 2) : period;
  if (mm == kBalance) {
    p.codes = {kBalanceCode};
    p.title = "IVA/11";
  } else if (mm == kAdvance) {
    // The advance may stand under either of two codes, and a row with one of them counts.
    p.codes = {kAdvanceCode, kAdvanceCodeNew};
    p.title = "ACCONTO";
  } else {
    const int m = text::TwoDigitValue(mm);
    p.codes = {kMonthCodeBase + m};
    // The last month of a quarter also takes the quarter's code: "0911" gives 6009 and 6033,
    // "0511" only 6005.
    if (m > 0 && m % kMonthsAQuarter == 0) p.codes.push_back(kQuarterCodeBase + m / kMonthsAQuarter);
    p.title = MonthName(std::to_string(m));
  }
  p.title += " " + p.year;
  return p;
}

void PrintVatPaymentsList(Library& lib, FormState& s, FormText& t) {
  SharedBlock& sh = lib.shared;
  // With another page on screen this only asks for the options page; the list is printed when the
  // routine is called with that page shown.
  if (s[MapNumber] != kVatPaymentsOptionsMap)
    return RequestListOptionsPage(s, t, kVatPaymentsOptionsMap, kPaymentsRoutine, kPageTitle);
  const std::string periodText = t[VatPeriodText];
  text::Overlay(sh.ParameterRecord, kPeriodColumn, periodText,
                kPeriodColumn + static_cast<std::ptrdiff_t>(periodText.size()) - 1);
  const VatPaymentsPeriod period = VatPaymentsPeriodOf(periodText);
  const bool balance = text::Mid(periodText, 1, 2) == kBalance;

  lib.editor.FieldAuxText = kJobTitle;
  sh.PrintCommand = printcmd::kJobStart;
  PrintLine(lib);
  CompanyDirectoryState& directory = lib.ProgramModule<CompanyDirectoryState>();
  // Starting at a full page makes the first company found print the header. The count then
  // restarts at 1 for that company's line, so a page takes 50 lines, not counting the header.
  int lines = kPageLines, page = 0, result = linkresult::kDone;
  bool begun = false, listed = false, stopped = false;
  // The list has no count here: the loop ends when the directory answers 0 for the entry.
  for (int n = 1; !stopped; ++n) {
    s[FieldSelector] = directory::kEntry;
    s[OperationSubKind] = ClampInt16(n);
    CompanyDirectory(directory, lib, s, t);
    if (s[FieldSelector] == 0) break;
    // The place of the company's list record, saved before the calls below work on the same state;
    // MarkDebitChanged needs it.
    const std::int16_t listTable = s[DescTable], listRow = s[DescRecord];
    s[CurrentActivity] = s[FieldSelector];
    sh.CurrentCompany = s[FieldSelector];
    const std::string row = PeriodRow(lib, s, t, period);
    if (row.empty()) continue;
    listed = true;
    if (++lines > kPageLines) {
      ++page;
      // The form feed goes before the second and later headers, so the first page does not start
      // with an empty sheet.
      Print(lib, (page > 1 ? std::string(1, kFormFeed) : std::string()) + Header(lib, s, period.title, page));
      begun = true;
      // Esc is looked for only at the top of a page, so the page in progress is printed to its
      // end.
      if (EscPressed(lib)) {
        result = linkresult::kInterrupted;
        break;
      }
      if (PrinterStopped(lib)) {
        result = sh.StatusCode;
        break;
      }
      lines = 1;
    }
    std::string line = PaymentLine(s, n, row);
    FormatListField(lib, s, t);
    Put(line, kNameColumn, t[ListCodeText] + " " + t[ListNameText]);
    if (balance) {
      // Leaves its answer in two places of the state: a nonzero year puts the note on the line,
      // and a nonzero change mark alters the company's list record.
      FindVatF24Line(lib, s, t);
      if (s[F24PaymentYear] != 0) Put(line, kNoteAt, kReturnUpdated + vatlinesrun::SignedNumber(s[F24PaymentYear]));
      if (s[F24DebitChanged] != 0) MarkDebitChanged(lib, s, t, listTable, listRow);
    }
    Print(lib, line + kReturn);
    begun = true;
    if (PrinterStopped(lib)) {
      result = sh.StatusCode;
      stopped = true;
    }
  }
  // Tells that no company had a row for the period, but not after an interruption or a printer
  // error, when the search was cut short.
  if (!listed && result == linkresult::kDone) {
    Print(lib, "Nessun mod.F24 con versamento IVA per il periodo " + period.title + kReturn);
    begun = true;
    if (PrinterStopped(lib)) result = sh.StatusCode;
  }
  s[FieldSelector] = directory::kRelease;
  CompanyDirectory(directory, lib, s, t);
  // The result tells how the list ended, and begun whether anything was sent to the printer.
  FinishPrintedList(lib, s, result, begun);
  s[CurrentActivity] = 0;
  sh.CurrentCompany = 0;
}

}  // namespace kevul
