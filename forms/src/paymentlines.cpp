/*
 * Fills the F24 payment rows of the archive for one payment, or for a run of companies one after
 * the other. The company loop gathers stored amounts, puts them with the period, payer kind and
 * codes into shared state and text slots, and calls the writer, which copies them, clears the old
 * rows, writes the new fields and marks the company's list row. The amount travels in
 * shared.FieldValue, which the field writers overwrite, so it has to be read before the first
 * number is written. Giving up the date question comes back as Esc in KeyCode.
 */
#include "forms/paymentlines.h"

#include <string>
#include <string_view>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/editor.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/archive.h"
#include "forms/companydirectory.h"
#include "forms/fieldvalues.h"
#include "forms/formsprogram.h"
#include "forms/formstatus.h"
#include "forms/keyboardpoll.h"
#include "forms/messagerequest.h"
#include "forms/paymentdate.h"
#include "forms/recordblock.h"
#include "forms/vattype.h"
#include "payment/f24layout.h"
#include "payment/tablerows.h"

namespace kevul {

namespace {

constexpr int kF24Table = 60, kReturnTable = 20, kListTable = 2;
constexpr int kFirstClearedRow = 3, kLastClearedRow = 11;
constexpr int kKeyTableColumn = 9, kRowCodeColumn = 11;
constexpr int kFirstDataColumn = 14;
constexpr int kF24LetterColumn = 39, kCurrencyColumn = 80;
constexpr int kF24List = 5;
constexpr std::int16_t kComplete = 2, kStarted = 1;
// The date question: message 564, a ten-character field at row 3, column
// 67, shown DD MM YYYY (the picture's digit places are "9": a "0" would be
// copied to the display as it stands).
constexpr int kDateMessage = 564;
constexpr int kDateRow = 3, kDateColumn = 67, kDateLength = 10;
constexpr int kDateForeground = 14, kDateBackground = 0;
constexpr std::int16_t kDateAttributes = 336;
constexpr std::string_view kDateMask = "99 99 9999_";
constexpr std::size_t kDateDigits = 8;
constexpr int kAnnualBalanceRow = 41;
// The result pop-up goes back to the page's text step.
constexpr std::int16_t kDrawPageAgain = 3;

// The F24 fields the payment writes, in order.
constexpr double kPeriodField = 60046412, kDueField = 60026409, kReturnField = 60036516, kNetField = 60027308;
constexpr double kPartField = 60037405, kDebitField = 60042611, kCreditField = 60043711;
constexpr double kTotalDebitField = 60172611, kTotalCreditField = 60173711, kBalanceField = 60174811;
constexpr double kFormBalanceField = 60414611, kYearField = 60041808, kCodeField = 60041404;
constexpr double kDateField = 60413808;
// The place of kDateField, whose digits 60413808 carry the same row 41 and column 38; a change to
// one has to be made in both.
constexpr int kDateFieldRow = 41, kDateFieldColumn = 38;

std::string Digits(double v, std::int16_t code) { return FixedWidthNumber(v, code); }

// The target goes in through shared.FieldRef and the text through FieldValueText; selector 0 makes
// PutFieldValue take the place from the reference. The calls leave all three changed, so a caller
// keeps its own copies.
void PutText(FormsProgram& program, FormState& state, FormText& text, double ref, const std::string& value) {
  program.lib.shared.FieldRef = ref;
  state[FieldSelector] = 0;
  text[FieldValueText] = value;
  PutFieldValue(program.fields, state, text);
}

// The number goes in through shared.FieldValue, so FieldValueText is emptied first to keep a text
// left by PutText out of the way. After this call the caller's former FieldValue is gone.
void PutNumber(FormsProgram& program, FormState& state, FormText& text, double ref, double value) {
  program.lib.shared.FieldRef = ref;
  program.lib.shared.FieldValue = value;
  state[FieldSelector] = 0;
  state[SignMode] = 1;
  text[FieldValueText].clear();
  PutFieldValue(program.fields, state, text);
}

// A column of the company's list row, by its list entry.
void PutListColumn(FormsProgram& program, FormState& state, FormText& text, int entry, int column, char c) {
  // The list row is read into the same record slot the caller works in, so the record and its
  // number are saved here and put back below, whether or not the row was found.
  const std::string record = text[RecordText];
  const std::int16_t high = state[RecordHigh], low = state[RecordLow];
  // A list row that cannot be read is skipped quietly: the letter is not written and the caller is
  // not told.
  if (payment::ReadRow(program.lib, state, text, kListTable, entry)) {
    text::Overlay(text[RecordText], column, std::string(1, c));
    payment::WriteRow(program.lib, state, text);
  }
  text[RecordText] = record;
  state[RecordHigh] = high;
  state[RecordLow] = low;
}

// The payment date asked of the operator into PaymentDate; false when he
// gave it up (Esc or F5 on an empty date).
bool AskPaymentDate(Library& lib, FormState& state, FormText& text) {
  // A date is taken when Enter finds the same text that the pass before had accepted. Typing
  // 05032001 and pressing Enter stores it in accepted and shows the field again; a second Enter
  // with the text unchanged leaves the loop. Any edit in between needs a new confirmation.
  SharedBlock& shared = lib.shared;
  EditorBlock& editor = lib.editor;
  shared.MessageText = ArchiveMessage(kDateMessage);
  ShowMessage(lib);
  std::string typed, accepted;
  for (;;) {
    shared.FieldRow = kDateRow;
    shared.FieldColumn = kDateColumn;
    shared.FieldLength = kDateLength;
    shared.FieldColors = ClampInt16(kDateForeground * 100 + kDateBackground);
    shared.FieldAttributes = kDateAttributes;
    shared.CursorColumn = 0;
    editor.FieldMask = std::string(kDateMask);
    editor.FieldBlank.clear();
    editor.FieldAuxText.clear();
    // The editor's fields are set anew on every pass, so the text typed so far has to be handed
    // back here or the field would reopen empty.
    editor.FieldText = typed;
    shared.KeyCode = editcmd::kClearLineOn;
    EditField(lib);
    std::int16_t key = shared.KeyCode;
    shared.MessageText = "@";
    ShowMessage(lib);
    // F5 follows the Esc path: it wipes a date that is there, and leaves when the field is empty.
    if (key == keycode::kF5) key = keycode::kEsc;
    const std::string now = editor.FieldText;
    const bool given = ReadDecimal(now) > 0;
    if (key == keycode::kEsc) {
      if (!given) {
        // KeyCode may still hold F5, as only the local key was changed. The company loop looks for
        // Esc to stop, so it is set before leaving.
        shared.KeyCode = keycode::kEsc;
        return false;
      }
      TextScreen& screen = lib.platform.screen;
      screen.SetColor(kDateForeground, kDateBackground);
      screen.PrintAt(kDateRow, kDateColumn, std::string(kDateLength, '_'));
      typed.clear();
      accepted.clear();
      continue;
    }
    // Function keys reopen the field before typed is updated, so an edit ended with one of them
    // falls back to the text of the pass before.
    if (key >= keycode::kF1 && key <= keycode::kF10) continue;
    typed = std::string(text::Right(now, kDateDigits));
    if (given) {
      // A date that fails the check stays in the field for correction, but accepted is emptied so
      // that it cannot be confirmed by one more Enter.
      CheckPaymentDate(lib, state, text);
      if (shared.StatusCode != 0) {
        accepted.clear();
        continue;
      }
    }
    // Enter on an empty date does not leave the loop, since given is false; the way out without a
    // date is Esc or F5.
    if (key == keycode::kEnter && given && typed == accepted) break;
    accepted = typed;
  }
  text[PaymentDate] = std::string(text::Right(typed, kDateDigits));
  shared.MessageText.clear();
  ShowMessage(lib);
  return true;
}

}  // namespace

// Period counts from 1 and each table has 14 entries, so kAdvance must not go above 14. Kind 0
// takes the monthly table and a greater kind the quarterly one, where months that do not end a
// quarter have no code: kind 1 gives "6031" for period 3 and "" for period 4. An empty result
// makes the writer treat the amount as zero.
const char* PaymentTaxCode(int kind, int period) {
  static constexpr const char* kMonthly[] = {"6001", "6002", "6003", "6004", "6005", "6006", "6007",
                                             "6008", "6009", "6010", "6011", "6012", "6099", "6013"};
  static constexpr const char* kQuarterly[] = {"", "", "6031", "", "", "6032", "", "", "6033", "", "", "6034",
                                               "6099", "6035"};
  if (kind < 0 || period < 1 || period > paymentlines::kAdvance) return "";
  return (kind == 0 ? kMonthly : kQuarterly)[period - 1];
}

// Blanks the data columns of the payment rows but keeps their keys. What to blank is decided by
// the three-digit code inside the row, not by the row number, and rows whose key does not name
// table 60 are left alone.
void ClearPaymentRecords(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  bool marked = false;
  for (int row = kFirstClearedRow; row <= kLastClearedRow; ++row) {
    if (!payment::ReadRowUnchecked(lib, state, text, kF24Table, row)) continue;
    std::string& r = text[RecordText];
    if (text::FieldOf(r, kKeyTableColumn, 2) != "60") continue;
    const std::string code = text::FieldOf(r, kRowCodeColumn, 3);
    // Both ends are included: blank(14, 63) writes 50 spaces.
    const auto blank = [&](int from, int to) { text::Overlay(r, from, std::string(static_cast<std::size_t>(to - from + 1), ' ')); };
    if (code == "003") {
      // The star itself stays, as blanking starts one column after it. It also says that the
      // return table holds matching rows, which are cleared after the loop.
      if (text::FieldOf(r, kFirstDataColumn, 1) == "*") {
        marked = true;
        blank(kFirstDataColumn + 1, kArchiveRecordLength);
      }
    } else if (code == "004") {
      blank(kFirstDataColumn, 63);
    } else if (code == "005" || code == "006" || code == "010" || code == "011") {
      blank(kFirstDataColumn, kArchiveRecordLength);
    } else if (code == "007") {
      // The columns blanked next are those of the current layout, so an older record has to be
      // converted first or the wrong characters would be wiped.
      payment::BringToCurrentLayout(r);
      blank(kFirstDataColumn, 53);
    } else if (code == "008" || code == "009") {
      payment::BringToCurrentLayout(r);
      blank(kFirstDataColumn, 47);
    }
    payment::WriteRow(lib, state, text);
  }
  if (marked)
    ClearRecordBlock(program, state, text, recordblock::kBlank, kReturnTable, 86, kFirstDataColumn, kReturnTable, 98,
                     kArchiveRecordLength);
}

// Expects PayerKind, PaymentPeriod, PaymentYear, PaymentListEntry, the payment texts and the
// amount in shared.FieldValue. PaymentDate chooses how the date is handled: "*" keeps the one in
// the archive, empty asks for it, and other text is used as given.
void WritePaymentLines(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  SharedBlock& shared = lib.shared;
  bool keepDate = false;
  if (text[PaymentDate] == "*") {
    keepDate = true;
    // The star is replaced by eight blanks, so a caller that wants the stored date kept again has
    // to set it before each call.
    text[PaymentDate] = std::string(kDateDigits, ' ');
  } else if (text[PaymentDate].empty() && !AskPaymentDate(lib, state, text)) {
    return;  // KeyCode 11: nothing written
  }
  const std::string date = text[PaymentDate];
  const int kind = state[PayerKind], period = state[PaymentPeriod], entry = state[PaymentListEntry];
  // The inputs are copied to locals from here on because the clearing and writing below reuse the
  // shared slots.
  const std::string yy = text::LeftIn(text::Right(text::TwoDigits(state[PaymentYear]), 2), 2);
  // Years below 50 belong to the 2000s: "01" gives "2001", while "50" and "98" give "1950" and
  // "1998".
  const std::string year = (yy < "50" ? "20" : "19") + yy;
  const std::string code = PaymentTaxCode(kind, period);
  // Without a tax code nothing is due: a quarterly payer's period 4 counts as amount 0 whatever
  // FieldValue holds.
  const double amount = code.empty() ? 0 : shared.FieldValue;
  const std::string companyCode = amount == 0 ? std::string() : text[PaymentCompanyCode];
  // PaymentPeriodText carries two values: the first four characters name the period, and what
  // follows from column 5 is the credit carried over, zero when nothing was appended.
  const std::string periodText = text::LeftIn(text[PaymentPeriodText], 4);
  const double carried = ReadDecimal(text::Mid(text[PaymentPeriodText], 5));
  const std::string due = text[PaymentDueText], fromReturn = text[PaymentReturnText], part = text[PaymentPartText];
  const std::string instalment = text[PaymentInstalment].empty() ? std::string(4, ' ') : text::LeftIn(text[PaymentInstalment], 4);

  ClearPaymentRecords(program, state, text);
  ClearRecordBlock(program, state, text, recordblock::kBlank, kF24Table, 12, kFirstDataColumn, kF24Table, 40,
                   kArchiveRecordLength);
  ClearRecordBlock(program, state, text, recordblock::kBlank, kF24Table, kAnnualBalanceRow, 46, kF24Table,
                   kAnnualBalanceRow, 70);
  // The old lines are already cleared here, so an annual balance with nothing to pay leaves the
  // page empty. The return comes before the list row is touched, which keeps its letter.
  if (period == paymentlines::kAnnualBalance && amount <= 0) return;

  // The letter is blanked before any field is written, and gets its new value after the section
  // has been examined.
  PutListColumn(program, state, text, entry, kF24LetterColumn, ' ');
  PutText(program, state, text, kPeriodField, text::LeftIn(periodText, 12));
  if (amount == 0 && carried == 0) return;  // the period alone: the letter stays blank
  {
    const auto tenDigits = [](double v) { return std::string(text::Right(Digits(v, 111), 10)); };
    PutText(program, state, text, kDueField, text::RightIn(due, 9));
    PutText(program, state, text, kReturnField, text::RightIn(fromReturn, 16));
    // What is due less the part already covered: with an amount of 500 and a part of 120 the field
    // gets 380.
    PutNumber(program, state, text, kNetField, amount - ReadDecimal(part));
    PutText(program, state, text, kPartField, text::RightIn(part, 5));
    PutNumber(program, state, text, kDebitField, amount);
    PutNumber(program, state, text, kCreditField, carried);
    // Totals go in as text so that a zero shows as 11 blanks instead of digits.
    PutText(program, state, text, kTotalDebitField, amount > 0 ? Digits(amount, 111) : std::string(11, ' '));
    PutText(program, state, text, kTotalCreditField, carried > 0 ? Digits(carried, 111) : std::string(11, ' '));
    // A sign and ten digits fill the same 11 characters as the blanks. An amount to pay wins over
    // a carried credit, which appears here with a minus when nothing is due; the form balance
    // below takes the amount alone.
    PutText(program, state, text, kBalanceField,
            amount > 0 ? "+" + tenDigits(amount) : carried > 0 ? "-" + tenDigits(carried) : std::string(11, ' '));
    PutText(program, state, text, kFormBalanceField, amount > 0 ? "+" + tenDigits(amount) : std::string(11, ' '));
    PutText(program, state, text, kYearField, year + instalment);
    PutText(program, state, text, kCodeField, text::LeftIn(code, 4));
    if (keepDate) {
      // The stored date is read from its row and passed through the same field writer. If the row
      // cannot be read, the date field is left as it is.
      if (payment::ReadRow(lib, state, text, kF24Table, kDateFieldRow))
        PutText(program, state, text, kDateField, text::FieldOf(text[RecordText], kDateFieldColumn, kDateDigits));
    } else if (date.size() == kDateDigits) {
      PutText(program, state, text, kDateField, date);
    }
  }
  state[SectionList] = kF24List;
  CheckSectionFilled(program.fields, state, text);
  // Taken out of the shared state at once, before the list row is read and written.
  const std::int16_t filled = state[SectionResult];
  PutListColumn(program, state, text, entry, kF24LetterColumn, filled == kComplete ? 'c' : filled == kStarted ? 'i' : ' ');
  // With amount 0 companyCode is empty, so a line that has a credit alone leaves the currency
  // column unchanged. Currency -2 gives E, another value except zero gives L.
  if (state[Currency] != 0 && !companyCode.empty())
    PutListColumn(program, state, text, entry, kCurrencyColumn, state[Currency] == -2 ? 'E' : 'L');
}

// The mark picks the range: "*" means the current company with its date kept, "[T" at column 54
// means the whole list, and anything else the current company with the date asked. The mark is
// cleared once read, so it does not act on a later call.
void PaymentLinesAllCompanies(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  SharedBlock& shared = lib.shared;
  const std::string mark = text[OneCompanyMark];
  text[OneCompanyMark].clear();
  const bool one = mark == "*";
  const bool all = text::Mid(mark, 54, 2) == "[T";
  // The current list row is the sum of these two saved values, the same sum R3010 uses.
  int firstEntry = state[SavedListPosition + 4] + state[SavedListPosition + 5];
  int lastEntry = firstEntry;
  if (all) {
    firstEntry = 1;
    lastEntry = shared.CompanyCount;
  }
  const std::string periodText = "DA" + text::TwoDigits(state[TaxYear]);
  // Emptied once, before the loop: the first company that reaches the writer asks for the date,
  // and the following ones find it filled and are not asked again.
  text[PaymentDate].clear();
  bool interrupted = false;
  int written = 0;
  for (int entry = firstEntry; entry <= lastEntry && !interrupted; ++entry) {
    // The keyboard is polled when there are several companies, between two of them, so a company
    // already begun is finished.
    if (!one && firstEntry != lastEntry && EscPressed(lib)) {
      interrupted = true;
      break;
    }
    state[FieldSelector] = directory::kEntry;
    state[DescColumn] = ClampInt16(entry);
    CompanyDirectory(program.directory, lib, state, text);
    // CompanyDirectory returns the block number in the selector that carried the request; it is
    // copied before other calls reuse the selector.
    const int block = state[FieldSelector];
    std::string code = text[DirectoryCode];
    const std::string name = text[DirectoryName];
    // No code and no name means an unused list entry.
    if (code.empty() && text::AllBlank(name)) continue;
    const bool accountingCode = code.size() == 6;
    // Six characters are an accounting code, shown with a dot as in 123.456; otherwise the block
    // number stands in for it.
    if (!accountingCode) {
      std::int16_t six = 106;
      code = Digits(block, six);
    }
    if (!one) {
      shared.MessageText = "Ditta n." + std::to_string(entry) + " " +
                           (accountingCode ? code.substr(0, 3) + "." + code.substr(3) : code) + " " + name;
      ShowMessage(lib);
    }
    // The company is made current before its four archive numbers are read.
    state[CurrentActivity] = ClampInt16(block);
    shared.CurrentCompany = ClampInt16(block);

    const double part = ReadArchiveNumber(lib, 206351);
    const double amount = ReadArchiveNumber(lib, 207847);
    const double credit = ReadArchiveNumber(lib, 205150);
    const double fromReturn = ReadArchiveNumber(lib, 207925);
    text[PaymentPeriodText] = periodText;
    // Emptied for each company, or the texts of the one before would be written again when this
    // one has no amount.
    text[PaymentDueText].clear();
    text[PaymentReturnText].clear();
    text[PaymentPartText].clear();
    if (amount > 0) {
      text[PaymentDueText] = Digits(amount, 109);
      if (fromReturn > 0) text[PaymentReturnText] = Digits(fromReturn, 109);
      if (part > 0) text[PaymentPartText] = Digits(part, 105);
      ++written;
    }
    // Appended straight after the four period characters, where the writer looks for it from
    // column 5.
    if (credit > 0) text[PaymentPeriodText] += Digits(credit, 108);

    state[FieldSelector] = -1;
    AskVatTypeCode(program, state, text);
    // The F24 is written only for a known payer kind: a question left with
    // Esc keeps the lines it has.
    if (state[FieldSelector] < 0) continue;
    state[PayerKind] = state[FieldSelector];
    text[PaymentCompanyCode] = code;
    state[PaymentYear] = state[TaxYear];
    state[PaymentPeriod] = paymentlines::kAnnualBalance;
    state[PaymentListEntry] = ClampInt16(entry);
    text[PaymentInstalment] = "0101";
    if (one) text[PaymentDate] = "*";
    shared.FieldValue = amount;
    // Zeroed so that an Esc found after the call comes from the date question and not from an
    // earlier key.
    shared.KeyCode = 0;
    WritePaymentLines(program, state, text);
    // Giving up the date stops the whole run, since the next company would ask the same question.
    if (shared.KeyCode == keycode::kEsc) interrupted = true;
  }
  // The directory is released after the loop, whether it ran to its end or was interrupted.
  state[FieldSelector] = directory::kRelease;
  CompanyDirectory(program.directory, lib, state, text);
  // A single marked company ends without a message. Otherwise an interruption comes first, even if
  // lines were already written, then success, then one of two errors depending on whether one or
  // several companies were covered.
  if (one) {
    state[FieldError] = 0;
  } else if (interrupted) {
    state[FieldError] = paymentlines::kInterrupted;
  } else if (written > 0) {
    state[PopupMap] = paymentlines::kLinesWrittenPopup;
    state[PopupKey] = popupkey::kAfterField;
    state[PopupState] = kDrawPageAgain;
  } else {
    state[FieldError] = firstEntry == lastEntry ? paymentlines::kNoLineOfOne : paymentlines::kNoLines;
    state[PopupMap] = paymentlines::kNoLinesPopup;
    state[PopupKey] = popupkey::kAfterField;
    state[PopupState] = kDrawPageAgain;
  }
}

}  // namespace kevul
