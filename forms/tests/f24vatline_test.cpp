/*
 * Runs FindVatF24Line on archive records prepared by each test and checks which month row of table
 * 20 receives the tax line and what the state reports afterwards. TaxLine and Put fill the
 * records, Run opens the files and makes the call, and ReturnRow reads a row back. The filling has
 * to come before Run, because the files are opened there. Put counts positions from 1 and substr
 * from 0, so position 36 is checked at offset 35.
 */
#include "forms/f24vatline.h"

#include <gtest/gtest.h>

#include <string>

#include "common/base/textutil.h"
#include "formpage_fixture.h"

namespace kevul {
namespace {

using testsupport::FixtureRecord;

class F24VatLineTest : public testsupport::FormPageFixture {
 protected:
  F24VatLineTest() { state[TaxYear] = 5; }
  // A tax line of the F24: code, year, month, debit, credit.
  void TaxLine(int row, const std::string& code, const std::string& year, const std::string& debit,
               const std::string& credit = "") {
    // Code, year, four zeros for the month and two 11-character amounts make 34 characters, which
    // fill positions 14 to 47 of the record.
    std::string data = code + year + "0000" + kevul::text::LeftIn(debit, 11) + kevul::text::LeftIn(credit, 11);
    Put(FixtureRecord(60, row), 14, data);
  }
  std::string ReturnRow(int row) { return FileRecord(FixtureRecord(20, row)); }
  void Run() {
    Open();
    FindVatF24Line(*lib, state, text);
  }
};

TEST_F(F24VatLineTest, TheFourthQuarterOfTheTaxYearTakesTheInterestRowAndKeepsItsMark) {
  TaxLine(4, "1668", "2005", "00000000099");
  TaxLine(5, "6034", "2005", "00000000500");
  // The amount of row 41 is added to the tax line: 500 + 12 = 512 in row 42. The 99 under code
  // 1668 stays out of the sum, and the 300 and "OLD" already in row 42 are replaced.
  Put(FixtureRecord(20, 41), 36, "00000000012");
  Put(FixtureRecord(20, 42), 14, "00000000007");
  Put(FixtureRecord(20, 42), 36, "00000000300");
  Put(FixtureRecord(20, 42), 50, "OLD");
  Put(FixtureRecord(20, 42), 80, "1");
  Run();
  const std::string row = ReturnRow(42);
  EXPECT_EQ(row.substr(13, 11), std::string(11, ' ')) << "no credit on the line";
  EXPECT_EQ(row.substr(35, 11), "00000000512");
  EXPECT_EQ(row.substr(46, 33), std::string(33, ' '));
  EXPECT_EQ(row[79], '1') << "the interest-separated mark stays";
  EXPECT_EQ(state[F24PaymentYear], 2005);
  EXPECT_EQ(state[F24DebitChanged], -1);
  EXPECT_EQ(ReturnRow(43).substr(13), std::string(67, ' ')) << "no other month written";
}

TEST_F(F24VatLineTest, EachCodeFindsItsMonthRowOfTheTaxYearOrOfTheNext) {
  struct Case {
    const char* code;
    const char* year;
    const char* debit;
    const char* credit;
    int row;
    const char* debitWritten;
    const char* creditWritten;
    int changed;
  };
  // Month 1 falls on row 30 in the tax year and on row 86 in the next, so 6002 of 2006 lands on
  // 87. Codes 6013 and 6035 sit at offset 11 (30 + 11 = 41, 86 + 11 = 97), which pushes 6012 to
  // row 42. The debit 250.6 is rounded to 251. The lines of 2006 and the line with only a credit
  // leave the change mark at 0.
  const Case cases[] = {
      {"6001", "2005", "00000000100", "", 30, "00000000100", "           ", -1},
      {"6011", "2005", "00000000100", "", 40, "00000000100", "           ", -1},
      {"6012", "2005", "", "00000000040", 42, "           ", "00000000040", 0},
      {"6013", "2005", "00000000100", "", 41, "00000000100", "           ", -1},
      {"6031", "2005", "00000000100", "", 32, "00000000100", "           ", -1},
      {"6033", "2005", "00000000100", "", 38, "00000000100", "           ", -1},
      {"6035", "2006", "00000000100", "", 97, "00000000100", "           ", 0},
      {"6002", "2006", "250.6", "", 87, "00000000251", "           ", 0},
      {"6031", "2005", "00000000300", "", 32, "00000000300", "           ", 0},  // the same debit as held
  };
  const auto original = records;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + std::string(" ") + c.year);
    // Records and open files start afresh for each case, but the state does not: the 0 expected
    // for 6012 straight after the -1 of 6011 needs the mark to be set anew on each call.
    records = original;
    platform->files.CloseAll();
    TaxLine(4, c.code, c.year, c.debit, c.credit);
    Put(FixtureRecord(20, 32), 36, "00000000300");
    Run();
    const std::string row = ReturnRow(c.row);
    EXPECT_EQ(row.substr(35, 11), c.debitWritten);
    EXPECT_EQ(row.substr(13, 11), c.creditWritten);
    EXPECT_EQ(state[F24PaymentYear], std::stoi(c.year));
    EXPECT_EQ(state[F24DebitChanged], c.changed);
  }
}

TEST_F(F24VatLineTest, NoVatLineOfTheYearsLeavesTheReturnAsItWas) {
  struct Case {
    const char* what;
    const char* code;
    const char* year;
  };
  const Case cases[] = {
      {"annual balance", "6099", "2005"},
      {"another year", "6001", "2004"},
      {"a code of the range without a period", "6020", "2005"},
      {"a blank first row ends the search", "    ", "    "},
  };
  const auto original = records;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    records = original;
    platform->files.CloseAll();
    TaxLine(4, c.code, c.year, "00000000100");
    // Row 5 is not filled, so this valid line lies behind a gap and must not be found.
    TaxLine(6, "6001", "2005", "00000000100");
    // TaxLine has also written the month zeros and the debit, so the row is blank only once all 67
    // characters after the key are overwritten.
    if (std::string(c.code) == "    ") Put(FixtureRecord(60, 4), 14, std::string(67, ' '));
    if (std::string(c.code) == "6099") Put(FixtureRecord(60, 6), 14, std::string(67, ' '));
    Run();
    EXPECT_EQ(state[F24PaymentYear], 0);
    EXPECT_EQ(state[F24DebitChanged], 0);
    const std::string archive = FileText();
    // Records of 80 characters follow one another without separators and are numbered from 1;
    // offset 13 skips the key.
    for (int row = 30; row <= 98; ++row)
      EXPECT_EQ(archive.substr(static_cast<std::size_t>(FixtureRecord(20, row) - 1) * 80 + 13, 67), std::string(67, ' '))
          << row;
  }
}

}  // namespace
}  // namespace kevul
