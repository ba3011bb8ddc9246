/*
 * Checks the lines that a company's VAT payment leaves in the F24: carried over from the annual
 * return, written directly for a period, cleared, or written for all companies in one run. A test
 * first fills the return and an F24 with old rows while the files are closed, then opens the
 * archive, queues the operator's keys where a question will come, and calls the routine. The
 * results are mostly read back from the archive's records, among them the F24's letter in the
 * company list.
 */
#include "forms/paymentlines.h"

#include <gtest/gtest.h>

#include <string>

#include "common/screen/input.h"
#include "common/text/dates.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/f24carry.h"
#include "platform/headless.h"
#include "sample_fixture.h"

namespace kevul {
namespace {

constexpr int kMonthlyEntry = 1, kQuarterlyEntry = 2;  // 000.101 CAFFE, 000.102 BIANCHI

class PaymentLinesTest : public testsupport::SampleInstallationFixture {
 protected:
  // A return of the company of `entry` that asks `amount` to be paid, with
  // an F24 that held an annual line and other rows.
  void CompleteReturn(int entry, double amount, double part = 0) {
    platform->files.CloseAll();
    OpenArchive();
    UseEntry(entry);
    block = state[CurrentActivity];
    // The company is released through the directory while the archive is still open; after that
    // the files are closed for the Puts below.
    state[FieldSelector] = directory::kRelease;
    CompanyDirectory(program.directory, *lib, state, text);
    platform->files.CloseAll();
    const auto eleven = [](double v) {
      std::int16_t code = 111;
      return FixedWidthNumber(v, code);
    };
    Put(20, 78, block, 47, eleven(amount));
    Put(20, 63, block, 51, eleven(part));
    // The old annual line lies in row 6 while the new line goes to row 4, so a 6099 still found in
    // row 6 afterwards means that the F24 was not cleared.
    Put(60, 6, block, 14, "6099200501010000000090000000000000");
    Put(60, 12, block, 14, "OLD ROW");
    Put(60, 41, block, 38, "15062005");
  }
  void Script(const std::string& keys) { platform->input()->Append(ParseKeyScript(keys)); }
  std::string F24(int row, int column, int length) {
    return Record(60, row, block).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
  char ListLetter(int entry, int column = 39) {
    return Record(2, entry, 1)[static_cast<std::size_t>(column - 1)];
  }
  // WritePaymentLines for the company of `entry` as its callers prepare it.
  void Write(int entry, int kind, int period, double amount, const std::string& date = "*") {
    // Needs the archive open. The date decides whether the operator is asked: with * no keys are
    // needed, with an empty text the question comes up. KeyCode is cleared before the call, so
    // that an Esc found afterwards comes from that question.
    UseEntry(entry);
    block = state[CurrentActivity];
    state[PayerKind] = static_cast<std::int16_t>(kind);
    state[PaymentYear] = 5;
    state[PaymentPeriod] = static_cast<std::int16_t>(period);
    state[PaymentListEntry] = static_cast<std::int16_t>(entry);
    shared.FieldValue = amount;
    text[PaymentCompanyCode] = "000101";
    text[PaymentPeriodText] = "0405";
    text[PaymentDueText].clear();
    text[PaymentReturnText].clear();
    text[PaymentPartText].clear();
    text[PaymentInstalment].clear();
    text[PaymentDate] = date;
    shared.KeyCode = 0;
    WritePaymentLines(program, state, text);
  }
  // Ten days on lies within the span that the payment date check takes without a warning, so the
  // queued keys need no extra Enter to confirm it.
  std::string InTenDays() { return Date6To8(AddDays(platform->clock().DateText(), 10)); }
  int block = 0;
};

TEST_F(PaymentLinesTest, TheVatPaymentOfACompleteReturnIsCarriedIntoTheF24OfAMonthlyAndOfAQuarterlyCompany) {
  for (int entry : {kMonthlyEntry, kQuarterlyEntry}) {
    SCOPED_TRACE(entry);
    platform->files.CloseAll();
    CompleteReturn(entry, 1500, 15);
    OpenArchive();
    UseEntry(entry);
    state[SavedListPosition + 4] = static_cast<std::int16_t>(entry);
    state[SavedListPosition + 5] = 0;
    text[RecordText] = Record(2, entry, 1);
    // The list row has to show the return as complete; column 32 is changed only in this loaded
    // copy, not in the archive.
    text[RecordText][31] = 'c';
    CarryVatPaymentToF24(program, state, text);
    EXPECT_EQ(F24(4, 14, 12), "609920050101");
    EXPECT_EQ(ReadDecimal(F24(4, 26, 11)), 1500);
    EXPECT_EQ(F24(4, 64, 12), "DA05        ");
    EXPECT_EQ(F24(2, 64, 9), "000001500");
    EXPECT_EQ(F24(3, 74, 5), "00015");
    // The amount less the part: 1500 - 15 = 1485.
    EXPECT_EQ(ReadDecimal(F24(2, 73, 8)), 1485);
    EXPECT_EQ(F24(17, 26, 11), "00000001500");
    EXPECT_EQ(F24(17, 48, 11), "+0000001500");
    EXPECT_EQ(F24(41, 46, 11), "+0000001500");
    EXPECT_EQ(F24(41, 38, 8), "15062005") << "the stored payment date is kept";
    EXPECT_EQ(F24(6, 14, 4), "    ") << "the old annual line is cleared";
    EXPECT_EQ(F24(12, 14, 7), "       ");
    const char letter = text[RecordText][38];
    EXPECT_TRUE(letter == 'c' || letter == 'i') << letter;
    EXPECT_EQ(ListLetter(entry), letter) << "the list row holds the letter the lines gave";
  }
}

TEST_F(PaymentLinesTest, TheCodeAndTheAmountFollowThePayerAndThePeriod) {
  struct Case {
    const char* what;
    int kind, period;
    const char* code;
    bool amountWritten;
  };
  // A monthly payer has a code for April, while a quarterly one has a code for June, where a
  // quarter ends, and none for April. Period 14 is the advance. Period 15 and a negative kind have
  // no code, and then no amount is written either.
  const Case cases[] = {
      {"monthly April", 0, 4, "6004", true},       {"monthly advance", 0, 14, "6013", true},
      {"quarterly June", 1, 6, "6032", true},      {"quarterly advance", 3, 14, "6035", true},
      {"quarterly April", 2, 4, "    ", false},    {"period 15", 0, 15, "    ", false},
      {"negative kind", -1, 4, "    ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform->files.CloseAll();
    // Puts the old rows back for each case, so that the blank row 12 checked below is the work of
    // this case's call.
    CompleteReturn(kMonthlyEntry, 0);
    OpenArchive();
    Write(kMonthlyEntry, c.kind, c.period, 700);
    EXPECT_EQ(F24(4, 14, 4), c.code);
    EXPECT_EQ(F24(4, 64, 4), "0405") << "the period text is written in every case";
    EXPECT_EQ(ReadDecimal(F24(4, 26, 11)), c.amountWritten ? 700 : 0);
    EXPECT_EQ(F24(12, 14, 7), "       ");
    if (!c.amountWritten) {
      EXPECT_EQ(ListLetter(kMonthlyEntry), ' ') << "the F24's letter blanked";
    }
  }
}

TEST_F(PaymentLinesTest, AnAnnualBalanceOfNothingClearsTheF24AndItsLetterAndWritesNothingElse) {
  CompleteReturn(kMonthlyEntry, 0);
  OpenArchive();
  Write(kMonthlyEntry, 0, paymentlines::kAnnualBalance, 0);
  EXPECT_EQ(F24(4, 14, 67), std::string(67, ' '));
  EXPECT_EQ(F24(6, 14, 4), "    ");
  // Column 46 is the first one after the payment date, so this check says nothing of the date in
  // columns 38 to 45.
  EXPECT_EQ(F24(41, 46, 25), std::string(25, ' '));
}

TEST_F(PaymentLinesTest, AnEuroCompanyWithAnAmountIsMarkedInItsListRow) {
  CompleteReturn(kMonthlyEntry, 0);
  OpenArchive();
  state[Currency] = -2;
  Write(kMonthlyEntry, 0, 4, 700);
  EXPECT_EQ(ListLetter(kMonthlyEntry, 80), 'E');
}

TEST_F(PaymentLinesTest, ThePaymentDateIsAskedAndTakenOnASecondEnterAndEscGivesUpWithNothingWritten) {
  CompleteReturn(kMonthlyEntry, 0);
  OpenArchive();
  const std::string date = InTenDays();
  Script(date + "{Enter}{Enter}");
  Write(kMonthlyEntry, 0, 4, 700, "");
  EXPECT_EQ(text[PaymentDate], date);
  EXPECT_EQ(F24(41, 38, 8), date);

  platform->files.CloseAll();
  CompleteReturn(kMonthlyEntry, 0);
  OpenArchive();
  // The question comes before the clearing: after Esc the old annual line is still in row 6.
  Script("{Esc}");
  Write(kMonthlyEntry, 0, 4, 700, "");
  EXPECT_EQ(shared.KeyCode, keycode::kEsc);
  EXPECT_EQ(F24(6, 14, 4), "6099") << "nothing written";
}

TEST_F(PaymentLinesTest, AnImplausibleDateIsWarnedAndTakenWhenConfirmed) {
  CompleteReturn(kMonthlyEntry, 0);
  OpenArchive();
  const std::string today = Date6To8(AddDays(platform->clock().DateText(), 0));
  Script(today + "{Enter}");
  // One Enter more than a plausible date takes, because today's date brings up the warning and has
  // to be confirmed.
  Script("{Enter}{Enter}");
  Write(kMonthlyEntry, 0, 4, 700, "");
  EXPECT_EQ(F24(41, 38, 8), today);
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

TEST_F(PaymentLinesTest, ClearingTheF24KeepsItsMarksAndBringsOldRowsToTheCurrentLayout) {
  CompleteReturn(kMonthlyEntry, 0);
  // The * in column 14 is both kept and acted on: with it set, the clearing also empties row 90 of
  // the return.
  Put(60, 3, block, 14, "*SOMETHING");
  Put(60, 4, block, 14, "6001");
  Put(60, 4, block, 64, "KEEP");
  Put(60, 7, block, 46, "OLD   0");  // column 52 a digit, 56 blank: the earlier layout
  Put(60, 7, block, 60, "TAIL");
  Put(60, 8, block, 46, "ABC");
  Put(60, 9, block, 14, "NOTMOVED");
  Put(20, 90, block, 14, "NEXT YEAR");
  OpenArchive();
  UseEntry(kMonthlyEntry);
  ClearPaymentRecords(program, state, text);
  EXPECT_EQ(F24(3, 14, 67), "*" + std::string(66, ' '));
  EXPECT_EQ(F24(4, 14, 50), std::string(50, ' '));
  EXPECT_EQ(F24(4, 64, 4), "KEEP");
  EXPECT_EQ(F24(7, 14, 40), std::string(40, ' '));
  EXPECT_EQ(F24(7, 62, 4), "TAIL") << "moved two columns right";
  EXPECT_EQ(F24(8, 48, 3), "ABC");
  EXPECT_EQ(F24(9, 14, 8), "        ");
  EXPECT_EQ(Record(20, 90, block).substr(13, 9), "         ") << "the F24's mark clears the next year's months";
}

TEST_F(PaymentLinesTest, ForAllCompaniesTheDateIsAskedOnceAndThePopupTellsTheResult) {
  CompleteReturn(kMonthlyEntry, 1500);
  // CompleteReturn sets block anew, so the block of each company is saved here for the checks
  // after the run.
  const int first = block;
  CompleteReturn(kQuarterlyEntry, 800);
  const int second = block;
  // Entry 5 (ALFA SRL) has no VAT type stored: its question is left with
  // F5, and its F24 keeps the lines it had.
  CompleteReturn(5, 300);
  const int unasked = block;
  OpenArchive();
  text[OneCompanyMark] = std::string(53, ' ') + "[T]";
  // The keyboard is looked at before each company: the operator's keys
  // come while a question waits.
  Script("{Wait 1}" + InTenDays() + "{Enter}{Enter}");
  // Entries without a VAT type stored are asked it: F5 passes them.
  for (int i = 0; i < 30; ++i) Script("{Wait 1}{F5}");
  PaymentLinesAllCompanies(program, state, text);
  EXPECT_EQ(state[PopupMap], paymentlines::kLinesWrittenPopup);
  EXPECT_EQ(state[PopupKey], -2);
  EXPECT_EQ(ReadDecimal(Record(60, 4, first).substr(25, 11)), 1500);
  EXPECT_EQ(ReadDecimal(Record(60, 4, second).substr(25, 11)), 800);
  EXPECT_EQ(Record(60, 41, first).substr(37, 8), Record(60, 41, second).substr(37, 8)) << "one date for all";
  EXPECT_EQ(text[OneCompanyMark], "") << "the mark is consumed";
  EXPECT_EQ(Record(60, 6, unasked).substr(13, 4), "6099") << "a question given up leaves the F24 as it was";
  EXPECT_EQ(Record(60, 12, unasked).substr(13, 7), "OLD ROW");
}

}  // namespace
}  // namespace kevul
