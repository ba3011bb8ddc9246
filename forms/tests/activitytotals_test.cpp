/*
 * Runs R3023 on row 155 of table 20 and checks how it makes two sets of amounts agree: the year's
 * totals in columns 36 to 57 of rows 155 to 157, and the amounts by letter in columns 14 to 35 of
 * rows 155 to 175. A test writes its archive, with or without the table of offices, then calls
 * Run(), which loads the record before the routine starts. Year() and Letter() read back what was
 * stored. Row 157 of the totals is row 155 less row 156.
 */
#include "forms/activitytotals.h"

#include <gtest/gtest.h>

#include <string>

#include "common/engine/packedcodes.h"
#include "common/text/taxid.h"
#include "forms/programplaces.h"
#include "forms/returnplaces.h"
#include "returnpage_fixture.h"

namespace kevul {
namespace {

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Zero-filled to the 11 places of an amount field: 40 gives 00000000040. The value must take no
// more than 11 characters, because the subtraction is unsigned.
std::string Amount(long long v) {
  std::string s = std::to_string(v);
  return std::string(11 - s.size(), '0') + s;
}

// A VAT number of office 001 (letter C in the table below).
std::string OfficeOneVat() {
  // Digits 8 to 10, here 001, name the office; the check digit makes the eleventh.
  std::string vat = "1234567001";
  return vat + VatCheckDigit(vat);
}

class ActivityTotalsTest : public testsupport::ReturnPageFixture {
 protected:
  // R3023 on the first field of a page whose record is row 155 of `block`.
  void Run(int block = 1) {
    shared.CurrentCompany = static_cast<std::int16_t>(block);
    state[CurrentActivity] = static_cast<std::int16_t>(block);
    // R1001 takes the file and the record number from state, so both are set before it is called.
    RecordNumberCode::Decode(RecordOf(20, 155, block)).Into(state);
    state[RecordFileNo] = 2;
    R1001(*lib, state, text);
    state[CurrentField] = 1;
    R3023(program, state, text);
  }
  std::string Year(int row, int block = 1) { return Stored(20, row, 36, 22, block); }
  std::string Letter(int row, int block = 1) { return Stored(20, row, 14, 22, block); }
};

TEST_F(ActivityTotalsTest, TheYearsTotalsAgreeAndTheLettersAmountsMoveOntoTheOfficesRow) {
  Offices({{1, "UFFICIO UNO", 'C'}});
  Messages(500);
  struct Case {
    const char* what;
    std::string rows;  // the archive's rows 155 to 175
    std::string year155, year156, year157;
    int letterRow;           // the row the letters' amounts end on (0: as they were)
    std::string letterAmounts;
    std::string shown;       // a message shown, "" none
  };
  const std::string vat = "field 20/001/58:11 " + OfficeOneVat() + "\n";
  // The letters run from A in row 155, so C is row 157. In the second case row 160 holds 40 and 4
  // against 50 and 5 in row 156: row 160 is blanked and row 157 gets 50 and 5. In the third the
  // letters' 40 equals row 156, so it stays on row 163 although that is not the office's row.
  const Case cases[] = {
      {"A2 taken from the letters, A3 the difference; the letters agree: only rows 155-157 rewritten",
       "field 20/155/36:11 " + Amount(100) + "\nfield 20/157/14:11 " + Amount(40) + "\n",
       Amount(100) + Amount(0), Amount(40) + Amount(0), Amount(60) + Amount(0), 157,
       Amount(40) + std::string(11, ' '), ""},
      {"the letters disagree with A2: their total moves onto the office's letter C, row 157",
       "field 20/155/36:22 " + Amount(100) + Amount(10) + "\nfield 20/156/36:22 " + Amount(50) + Amount(5) +
           "\nfield 20/157/36:22 " + Amount(50) + Amount(5) + "\nfield 20/160/14:22 " + Amount(40) + Amount(4) + "\n",
       Amount(100) + Amount(10), Amount(50) + Amount(5), Amount(50) + Amount(5), 157, Amount(50) + Amount(5), ""},
      {"the totals agree already: nothing changes",
       "field 20/155/36:22 " + Amount(100) + Amount(0) + "\nfield 20/156/36:22 " + Amount(40) + Amount(0) +
           "\nfield 20/157/36:22 " + Amount(60) + Amount(0) + "\nfield 20/163/14:11 " + Amount(40) + "\n",
       Amount(100) + Amount(0), Amount(40) + Amount(0), Amount(60) + Amount(0), 163, Amount(40) + "           ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Closes what the previous case left open before its archive is replaced.
    platform->files.CloseAll();
    Archive("company A\n" + vat + c.rows);
    Run();
    EXPECT_EQ(Year(155), c.year155);
    EXPECT_EQ(Year(156), c.year156);
    EXPECT_EQ(Year(157), c.year157);
    EXPECT_EQ(Letter(c.letterRow), c.letterAmounts);
    // The other letter rows must be blank, which tells a move from a copy.
    for (int row = 155; row <= 175; ++row)
      if (row != c.letterRow) {
        EXPECT_TRUE(Blank(Letter(row))) << "row " << row;
      }
    EXPECT_EQ(state[RoutineResult], 1);
  }
}

TEST_F(ActivityTotalsTest, WithoutTheOfficesLetterTheLettersRowsStayAsTheyAreAndTheOperatorIsTold) {
  Messages(500);
  // No KETAB02: the letter cannot be known.
  Archive("company A\nfield 20/001/58:11 " + OfficeOneVat() + "\nfield 20/155/36:11 " + Amount(100) +
          "\nfield 20/160/14:11 " + Amount(40) + "\nfield 20/156/36:11 " + Amount(70) + "\n");
  Run();
  EXPECT_EQ(Letter(160), Amount(40) + std::string(11, ' ')) << "never blanked for want of the table";
  // 100 - 70 = 30. The letters' 40 disagrees with the 70 of row 156, but without the office's
  // letter there is no row to move it to.
  EXPECT_EQ(Year(157), Amount(30) + Amount(0)) << "the year's totals are still made to agree";
  EXPECT_TRUE(ScreenShows("MSG 476")) << "KETAB02 cannot be read";
}

TEST_F(ActivityTotalsTest, TheYearsAmountsOfTheFlatRateRowFillABlankRecord) {
  Offices({{1, "UFFICIO UNO", 'C'}});
  Archive("company A\nfield 20/001/58:11 " + OfficeOneVat() + "\nfield 21/004/14:22 " + Amount(7) + Amount(8) + "\n");
  Run();
  EXPECT_EQ(Year(155), Amount(7) + Amount(8));
}

TEST_F(ActivityTotalsTest, AfterAnExtractionTheActivitiesLettersAreSummedOntoTheFirst) {
  Offices({{1, "UFFICIO UNO", 'C'}});
  Archive("company A\n"
          "company B\nactivity\nfield 20/001/58:11 " + OfficeOneVat() + "\nfield 20/160/14:11 " + Amount(10) +
          "\nactivity\nfield 20/160/14:11 " + Amount(30) + "\n");
  // The form opened on the first activity (list row 3, block 3).
  const RecordNumberCode list = RecordNumberCode::Decode(RecordOf(2, 3, 1));
  // Company A is list row 1, B row 2 and the activities rows 3 and 4, so the 10 and 30 in their
  // rows 160 add up to 40 in block 3.
  state[ListRecordHigh] = static_cast<std::int16_t>(list.high);
  state[ListRecordLow] = static_cast<std::int16_t>(list.low);
  state[FormStatusCode] = formstatus::kFromAccounting;
  state[ActivityCount] = 1;
  Run(3);
  EXPECT_TRUE(Blank(Letter(160, 4))) << "the second activity's amounts are moved";
  EXPECT_EQ(state[CurrentActivity], 3);
  // The first activity holds the sum, which its year's total then takes.
  EXPECT_EQ(Letter(160, 3), Amount(40) + Amount(0)) << "both sums written";
  EXPECT_EQ(Year(156, 3), Amount(40) + Amount(0));
}

}  // namespace
}  // namespace kevul
