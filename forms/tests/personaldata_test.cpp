// The declarant's personal data filled from the fiscal code, and the
// fields typed by hand checked against it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/codetables.h"
#include "common/text/taxid.h"
#include "forms/personaldata.h"
#include "platform/cp437.h"
#include "returnfield_fixture.h"

namespace kevul {
namespace {

using namespace kevul::literals;

constexpr const char* kArchive = R"(
table 20 160
table 60 41
list 3
company "ROSSI MARIO"
company "BIANCHI SRL"
)";

// Appends the check letter computed from the first fifteen characters, so a test spells out just
// the meaningful part and still types a valid code of 16 characters, the full width of field 1.
std::string Code(const std::string& first15) { return first15 + PersonalCodeCheckLetter(first15); }

class PersonalDataTest : public testsupport::ReturnFieldFixture {
 protected:
  PersonalDataTest() {
    Archive(kArchive);
    // The key is the place code in characters 12 to 15 of the fiscal code, H501 in
    // RSSMRA80A01H501. The text packs a five-digit postcode, a two-letter province, a blank and
    // the municipality, which the rule must split over fields 8, 9 and 10.
    const std::vector<PlaceEntry> places{{"H501", "00184RM ROMA"}, {"F205", "20100MI MILANO"}};
    folder.Write("KETAB01", BuildPlaceTable(places));
    // The fiscal code in field 1; the sex as two boxes (5, 6), the date
    // with its century (7), postcode, province, municipality (8 to 10).
    Lists("list 3 pages 2001\n2001 1 0 0 -5 -7 8 9 10\n");
    // An entry gives the field number, its screen row, column and width, then a kind, and after it
    // the table, record, column and length in the archive, with the routines last. Field 7 is 10
    // wide on the screen but 8 in the archive, because the date is shown with blanks between its
    // parts.
    ShowPage(2001, {{1, 4, 40, 16, 9, 20, 1, 42, 16, "R8001R8002"}, {5, 6, 40, 1, 1, 20, 5, 14, 1, "R8002"},
                    {6, 6, 42, 1, 1, 20, 5, 15, 1, "R8002"},         {7, 7, 40, 10, 6, 20, 5, 20, 8, "R8002"},
                    {8, 8, 40, 5, 1, 20, 5, 30, 5, "R8002"},         {9, 8, 50, 2, 1, 20, 5, 40, 2, "R8002"},
                    {10, 9, 40, 24, 1, 20, 6, 14, 24, "R8002"}});
    state[FormNumber] = 20;
  }
};

TEST_F(PersonalDataTest, AFiscalCodeFillsTheDeclarantsDataAndThePaymentForm) {
  Type(1, Code("RSSMRA80A01H501"));
  Run(8002);
  ASSERT_LT(state[FieldError], 3) << platform->screen.RowText(1);
  EXPECT_EQ(Stored(20, 5, 14, 2), "X ") << "a man: the left box";
  // Counting from zero, 39 is screen column 40: the left box, the separator and the right box of
  // fields 5 and 6.
  EXPECT_EQ(platform->screen.RowText(6).substr(39, 3), "X│_"_cp);
  EXPECT_EQ(Stored(20, 5, 20, 8), "01011980") << "the date with its century";
  EXPECT_EQ(platform->screen.RowText(7).substr(39, 10), "01 01 1980");
  EXPECT_EQ(Stored(20, 5, 30, 5), "00184");
  EXPECT_EQ(Stored(20, 5, 40, 2), "RM");
  EXPECT_EQ(text::TrimRight(Stored(20, 6, 14, 24)), "ROMA");
  EXPECT_EQ(Stored(60, 1, 59, 8), "01011980");
  EXPECT_EQ(Stored(60, 9, 48, 2), "RM");
  EXPECT_EQ(text::TrimRight(Stored(60, 8, 48, 24)), "ROMA");
  EXPECT_EQ(Stored(60, 8, 72, 9), std::string(9, ' ')) << "nothing past the municipality's 24 characters";
  EXPECT_EQ(text[ExpectedContent + 5], "3X");
  EXPECT_EQ(text[ExpectedContent + 6], "3 ");
  EXPECT_EQ(text[ExpectedContent + 9], "6RM");
}

// A woman's day of birth is coded with 40 added, so A41 is the first of January.
TEST_F(PersonalDataTest, AWomanBornThisCenturyGetsTheRightBoxAndTheCenturyOfHerBirth) {
  Type(1, Code("RSSMRA05A41F205"));
  Run(8002);
  ASSERT_LT(state[FieldError], 3) << platform->screen.RowText(1) << "|" << text[SearchText];
  EXPECT_EQ(Stored(20, 5, 14, 2), " X");
  EXPECT_EQ(platform->screen.RowText(6).substr(39, 3), "_│X"_cp);
  EXPECT_EQ(Stored(20, 5, 20, 8), "01012005") << "born in 2005, not in 1905";
  EXPECT_EQ(Stored(60, 9, 48, 2), "MI");
}

// The two-digit year is put in the latest century that does not pass today. With today at 26
// December 2026, 261226 is today itself and gives 20, while 271226 is tomorrow and gives 19.
TEST_F(PersonalDataTest, ABirthDatesCenturyIsNeverInTheFuture) {
  struct Case {
    const char* date;
    const char* today;
    const char* century;
  } cases[] = {
      {"010180", "20261226", "19"}, {"010105", "20261226", "20"}, {"261226", "20261226", "20"},
      {"271226", "20261226", "19"}, {"010127", "20261226", "19"}, {"010100", "20261226", "20"},
  };
  for (const Case& c : cases) EXPECT_EQ(BirthCentury(c.date, c.today), c.century) << c.date;
}

TEST_F(PersonalDataTest, DataTypedByHandAreCheckedAgainstTheCode) {
  Type(1, Code("RSSMRA80A01H501"));
  Run(8002);
  struct Case {
    int field;
    const char* typed;
    const char* warning;  // "" passes
  } cases[] = {
      {9, "RM", ""},
      {9, "MI", "- Provincia incompatibile con cod.fiscale"},
      {8, "00184", ""},
      {7, "01011980", ""},
      {7, "02011980", "- Data nascita incompatibile con cod.fiscale"},
      {10, "ROMA", ""},
      {10, "MILANO", "- Comune nascita incompatibile con cod.fi"},
  };
  for (const Case& c : cases) {
    Type(c.field, c.typed);
    // Set to a value other than 0, so that the 0 expected after a refusal must come from the
    // routine.
    state[PreviousField] = 3;
    Run(8002);
    if (*c.warning) {
      EXPECT_EQ(state[FieldError], 10) << c.field << " " << c.typed;
      EXPECT_TRUE(ScreenShows(c.warning)) << platform->screen.RowText(1);
      EXPECT_EQ(state[PreviousField], 0);
    } else {
      EXPECT_EQ(state[FieldError], 0) << c.field << " " << c.typed;
    }
  }
}

TEST_F(PersonalDataTest, AWrongCodeFillsNothing) {
  // The check letter for these fifteen characters is U, so the X makes the code invalid.
  Type(1, "RSSMRA80A01H501X");
  Run(8002);
  EXPECT_GT(state[FieldError], 2);
  EXPECT_EQ(Stored(20, 5, 14, 2), "  ");
  EXPECT_TRUE(text[ExpectedContent + 5].empty());
}

}  // namespace
}  // namespace kevul
