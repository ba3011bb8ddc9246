// The short field routines of the return pages: boxes, ranges, groups of
// boxes, fields that open the fields after them, amounts not above field 1,
// the totals and their limits, and the quarterly data page.
#include <gtest/gtest.h>

#include <string>

#include "common/screen/input.h"
#include "forms/fieldanswers.h"
#include "returnfield_fixture.h"

namespace kevul {
namespace {

// The second company is needed by ArchiveWithFields, which inserts its field lines just before the
// next line starting with "company". With one company the search would fail and the lines would
// land at the start of the description. Table 20 needs its 160 rows because the totals' test
// reaches row 157.
constexpr const char* kArchive = R"(
table 20 160
table 21 10
list 3
company "ROSSI SPA"
company "BIANCHI SRL"
)";

// Every test starts from the plain archive. With builds the archive anew from that same
// description, so a second call replaces the fields of the first instead of adding to them.
class FieldRoutineTest : public testsupport::ReturnFieldFixture {
 protected:
  FieldRoutineTest() { Archive(kArchive); }
  // The archive with the given fields of the first company.
  void With(std::initializer_list<const char*> lines) { ArchiveWithFields(kArchive, lines); }
};

TEST_F(FieldRoutineTest, ABoxTakesAnXOrABlank) {
  ShowPage(2016, {{5, 8, 30, 1, 1, 21, 3, 40, 1, "R8008"}});
  struct Case {
    const char* typed;
    int error;
  } cases[] = {{"X", 0}, {" ", 0}, {"_", 0}, {"", 0}, {"x", 99}, {"1", 99}};
  // The underscore is the empty form's character and counts as a blank, while the empty string
  // reaches the routine as one space because Type pads the entry to the field's width. A small x
  // is refused.
  for (const Case& c : cases) {
    Type(5, c.typed);
    Run(8008);
    EXPECT_EQ(state[FieldError], c.error) << c.typed;
    if (c.error != 0) {
      EXPECT_TRUE(ScreenShows("* Indicare una X oppure spazio")) << c.typed;
      EXPECT_EQ(platform->screen.RowText(8)[29], '_') << "the map's character printed back";
    }
  }
  for (const char* blank : {"_", ""}) {
    Type(5, blank);
    Run(8008);
    EXPECT_EQ(text[EntryText], " ") << "[" << blank << "]";
  }
}

TEST_F(FieldRoutineTest, ACodeWithinTheRangeOfItsQuadro) {
  // The limits depend on the page and on the field's length: on page 2005 a two-digit field takes
  // 22, 98 and 99, while a one-digit field takes 4 but not 5.
  struct Case {
    int map;
    int length;
    const char* typed;
    bool accepted;
  } cases[] = {
      {2005, 2, "22", true},  {2005, 2, "98", true},  {2005, 2, "99", true}, {2005, 2, "23", false},
      {2005, 2, "97", false}, {2005, 1, "4", true},   {2005, 1, "5", false}, {2001, 1, "2", true},
      {2001, 1, "3", false},  {2001, 1, "7", true},   {2002, 2, "15", true}, {2002, 2, "16", false},
      {2101, 1, "4", true},   {2101, 1, "5", false},  {2003, 1, "0", false}, {2005, 2, "  ", true},
  };
  for (const Case& c : cases) {
    ShowPage(c.map, {{1, 5, 30, c.length, 5, 21, 3, 40, c.length, "R8009"}});
    Type(1, c.typed);
    text[PreviousValue] = "__";
    Run(8009);
    EXPECT_EQ(state[FieldError], c.accepted ? 0 : 99) << c.map << " " << c.typed;
  }
  ShowPage(2005, {{1, 5, 30, 2, 5, 21, 3, 40, 2, "R8009"}});
  Type(1, "23");
  Run(8009);
  EXPECT_TRUE(ScreenShows("*Valore ammesso: da 1 a 22 e da 98 a 99")) << platform->screen.RowText(1);

  // A quadro without limits of its own takes those of the last call.
  ShowPage(2012, {{1, 5, 30, 2, 5, 21, 3, 40, 2, "R8009"}});
  // 22 passes only because the call just before was for page 2005. A call for page 2002 in
  // between, where 16 is already refused, would leave other limits behind.
  Type(1, "22");
  Run(8009);
  EXPECT_EQ(state[FieldError], 0);
}

TEST_F(FieldRoutineTest, TheBoxesOfAGroupExcludeEachOther) {
  // Fields 5, 6 and 7 form one group with an exit, fields 8 and 9 another without one. The lists
  // must be written before the routine runs.
  Lists("list 4 pages 2016\n2016 5 6 7 110 2016 8 9\n");
  ShowPage(2016, {{5, 8, 30, 1, 1, 21, 3, 40, 1, "R8011"}, {6, 9, 30, 1, 1, 21, 3, 41, 1, "R8011"},
                  {7, 10, 30, 1, 1, 21, 3, 42, 1, "R8011"}, {8, 11, 30, 1, 1, 21, 3, 43, 1, "R8011"},
                  {9, 12, 30, 1, 1, 21, 3, 44, 1, "R8011"}});
  // Columns 40 to 44 belong to fields 5 to 9 in order, so every box but field 6 starts with an X.
  With({"21/003/40:5 X XXX"});
  ShowPage(2016, fields);
  Type(6, "X", 0);
  Run(8011);
  EXPECT_EQ(Stored(21, 3, 40, 5), "   XX") << "the first and third are emptied (the engine stores the second), the other group left";
  EXPECT_EQ(state[TargetField], 10) << "the group's exit";

  // Field 9's X in column 44 goes, but field 8's own X in column 43 is still in the file: the
  // routine clears the other boxes, and storing the typed field is the engine's work, which
  // doesn't run here.
  Type(8, " ");
  Run(8011);
  EXPECT_EQ(Stored(21, 3, 40, 5), "   X ") << "emptying a box empties its group";
}

TEST_F(FieldRoutineTest, AFieldOpensOrClosesTheFieldsAfterIt) {
  ShowPage(2016, {{5, 8, 30, 1, 1, 21, 3, 40, 1, "R8034"}, {6, 9, 30, 5, 1, 21, 3, 41, 5},
                  {7, 10, 30, 5, 1, 21, 3, 46, 5}, {8, 11, 30, 5, 1, 21, 3, 51, 5}});
  // The ten letters cover fields 6 and 7, five each, so the check after closing shows both emptied
  // in the archive.
  With({"21/003/41:10 ABCDEFGHIJ"});
  ShowPage(2016, fields);
  Type(5, "X");
  Run(8034);
  EXPECT_FALSE(FieldWordCode::Of(state, 6).barred);
  EXPECT_FALSE(FieldWordCode::Of(state, 7).barred);
  EXPECT_EQ(state[FieldKey], keycode::kEnter);
  Type(5, " ");
  Run(8034);
  EXPECT_TRUE(FieldWordCode::Of(state, 6).barred);
  EXPECT_TRUE(FieldWordCode::Of(state, 7).barred);
  EXPECT_FALSE(FieldWordCode::Of(state, 8).barred) << "two fields after a box";
  EXPECT_EQ(Stored(21, 3, 41, 10), "          ");
  EXPECT_EQ(state[FieldKey], 0);
}

TEST_F(FieldRoutineTest, AmountsNotAboveField1AndTheirDifference) {
  // Row 49 holds the 500 that serves as field 1's amount and limit, row 50 the 200 used for field
  // 12's difference. Type doesn't store entries, so both stay the same through all the steps.
  With({"20/049/69:11 00000000500", "20/050/69:11 00000000200"});
  ShowPage(2021, {{11, 5, 30, 12, 5, 20, 49, 69, 11, "R8036"}, {12, 6, 30, 12, 5, 20, 50, 69, 11, "R8036"},
                  {13, 7, 30, 12, 5, 20, 51, 69, 11, "R8036"}});
  Type(12, "600");
  Run(8036);
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_TRUE(ScreenShows("*Valore superiore a quello del campo 1"));
  Type(12, "300");
  Run(8036);
  EXPECT_EQ(state[FieldError], 0);
  EXPECT_EQ(Stored(20, 55, 69, 11), "00000000100") << "300 less 200";
  // The same 300 gives another result here: field 12 takes the stored 200 away from the entry,
  // field 13 takes the entry away from the stored 500.
  Type(13, "300");
  Run(8036);
  EXPECT_EQ(Stored(20, 55, 69, 11), "00000000200") << "field 1's 500 less 300";
  Type(13, "500");
  Run(8036);
  EXPECT_EQ(Stored(20, 55, 69, 11), "           ") << "no difference: blank";
}

TEST_F(FieldRoutineTest, TheTotalsAreCopiedAndANegativeLimitAsksForItsMessage) {
  // The two amounts of row 156 are the totals to be copied to row 18; the -5 in row 157 is the
  // negative limit that brings up the message.
  With({"20/156/36:11 00000000123", "20/156/47:11 00000000000", "20/157/36:11 -0000000005"});
  ShowPage(2016, {{1, 5, 30, 12, 5, 20, 40, 14, 11, "R8010"}});
  Type(1, "10");
  Run(8010);
  EXPECT_EQ(Stored(20, 18, 47, 11), "00000000123");
  EXPECT_EQ(Stored(20, 18, 58, 11), "           ") << "0 written blank";
  EXPECT_EQ(shared.MessageText, "09CKEVULMSG@@490");
  EXPECT_EQ(state[TargetField], 1) << "the cursor stays";
  EXPECT_EQ(text[EntryText], "10          ") << "the entry put back";
}

TEST_F(FieldRoutineTest, ABoxClearsTheTextItExcludes) {
  // The box lies in row 3 and the text it excludes in row 4, so the routine has to empty a place
  // other than its own field's.
  With({"21/004/14:38 FIRMATARIO"});
  ShowPage(2016, {{1, 5, 30, 1, 1, 21, 3, 40, 1, "R8005"}});
  Type(1, "X");
  Run(8005);
  EXPECT_EQ(Stored(21, 4, 14, 38), std::string(38, ' '));
  EXPECT_EQ(state[NextStep], 4) << "the fields are drawn again";
}

TEST_F(FieldRoutineTest, TheInterestFieldWarnsARegimeWithoutInterest) {
  ShowPage(2021, {{5, 8, 30, 12, 5, 20, 79, 69, 11, "R8013"}});
  state[VatRegime] = 3;
  Type(5, "10");
  Run(8013);
  EXPECT_TRUE(ScreenShows("-Attenzione: il regime Iva 3 non prevede"));
  EXPECT_EQ(state[FieldError], 10);
  state[VatRegime] = 1;
  // Type sets the error back to 0 before each run, so the entry has to be typed again for the last
  // check to tell the new regime's result from the old warning.
  Type(5, "10");
  Run(8013);
  EXPECT_EQ(state[FieldError], 0);
}

TEST_F(FieldRoutineTest, AVatAmountIsRatedAgainstTheAmountToItsLeft) {
  With({"20/040/14:11 00000000100"});
  ShowPage(2016, {{2, 5, 40, 12, 5, 20, 40, 25, 11, "R8020"}, {3, 5, 60, 12, 5, 20, 40, 36, 11, "R8020"}});
  // 30 on an amount of 100 is too high a share and gives error 10, the value the interest warning
  // also uses, not the 99 of a refused entry; 20 on 100 passes.
  Type(2, "30");
  Run(8020);
  EXPECT_EQ(state[FieldError], 10);
  EXPECT_TRUE(ScreenShows("-Attenzione: Iva incompatibile"));
  Type(2, "20");
  Run(8020);
  EXPECT_EQ(state[FieldError], 0);
  Type(3, "5", keycode::kTab);
  Run(8020);
  EXPECT_EQ(state[FieldKey], keycode::kRight) << "an odd field moves on";
}

// Page 2022: the quarter code (field 29) and the two columns of amounts.
TEST_F(FieldRoutineTest, TheQuarterlyPageChecksItsCodeAndLeadsTheCursor) {
  ShowPage(2022, {{2, 5, 20, 12, 5, 20, 30, 14, 11, "R8028"}, {13, 6, 20, 12, 5, 20, 31, 14, 11, "R8028"},
                  {23, 7, 20, 12, 5, 20, 32, 14, 11, "R8028"}, {28, 8, 20, 12, 5, 20, 33, 14, 11, "R8028"},
                  {29, 9, 20, 1, 1, 20, 33, 30, 1, "R8028"},   {42, 10, 20, 1, 1, 20, 34, 14, 1, "R8028"},
                  {45, 11, 20, 1, 1, 20, 34, 15, 1, "R8028"},  {64, 12, 20, 12, 5, 20, 35, 14, 11, "R8028"},
                  {71, 13, 20, 12, 5, 20, 36, 14, 11, "R8028"}});
  // Type doesn't set the previous field, so the test has to do it before the routine runs.
  state[PreviousField] = 1;
  struct Code {
    const char* typed;
    int error;
  } codes[] = {{"1", 0}, {"4", 0}, {" ", 0}, {"5", 99}};
  for (const Code& c : codes) {
    Type(29, c.typed);
    Run(8028);
    EXPECT_EQ(state[FieldError], c.error) << c.typed;
  }
  // With an amount stored at 20/041/36 the blank quarter code, accepted in the loop above, is now
  // an error.
  With({"20/041/36:11 00000000010"});
  ShowPage(2022, fields);
  state[PreviousField] = 1;
  Type(29, " ");
  Run(8028);
  EXPECT_TRUE(ScreenShows("*Indicare da 1 a 4 o lascire in bianco") || state[FieldError] == 99);

  // Each row gives a field, its entry, the key that left it and the field the cursor must go to.
  // The order follows the page's two columns, not the numbers: Enter leads from field 2 to 42, and
  // Tab from 42 to 13. Type clears the target first, so the number found was set by this run.
  struct Move {
    int field;
    const char* typed;
    int key;
    int target;
  } moves[] = {
      {2, "1", keycode::kEnter, 42},  {13, "1", keycode::kLeft, 42}, {29, "1", keycode::kEnter, 71},
      {29, "1", keycode::kLeft, 64},  {42, "X", keycode::kTab, 13},  {45, "X", keycode::kEnter, 6},
      {71, "1", keycode::kUp, 28},    {71, "1", keycode::kLeft, 29}, {45, "X", keycode::kLeft, 5},
  };
  for (const Move& m : moves) {
    state[PreviousField] = 1;
    Type(m.field, m.typed, m.key);
    Run(8028);
    EXPECT_EQ(state[TargetField], m.target) << "field " << m.field << " key " << m.key;
  }
  state[PreviousField] = 1;
  Type(64, "1", keycode::kEnter);
  Run(8028);
  EXPECT_EQ(state[FieldError], 99) << "field 64 keeps the cursor";
}

}  // namespace
}  // namespace kevul
