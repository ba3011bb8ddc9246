/*
 * Checks which fields of a page are open and where the cursor lands when a page is entered or a
 * field is left. A test builds the field words with Page, sets the status, regime, key or rules,
 * calls one of the routines R5901 and R5002 to R5021, and reads the words and the cursor back. The
 * sign of a field word carries the open or closed state, and its hundreds tell whether the field
 * holds a value, so the small helpers below work on the same number.
 */
#include "forms/pageentry.h"

#include <gtest/gtest.h>

#include <string>

#include "common/screen/input.h"
#include "forms/calclistwriter.h"
#include "forms/fieldaccess.h"
#include "forms/programplaces.h"
#include "forms/returnplaces.h"
#include "returnpage_fixture.h"

namespace kevul {
namespace {

// A page of form 20 with fields 1 to `count` (twenty a column), none
// holding a value.
class PageEntryTest : public testsupport::ReturnPageFixture {
 protected:
  // Map 2013 splits into form 20 and part 13. A field word is row * 1000 + 40: field 1 is 4040,
  // field 20 is 23040, and field 21 starts again at 4040. The first entry is marked as done, so
  // that the cursor is not moved to the last filled field unless a test asks for it.
  void Page(int map, int count) {
    Archive("company A\n");
    state[MapNumber] = static_cast<std::int16_t>(map);
    state[FormNumber] = static_cast<std::int16_t>(map / 100);
    state[PartNumber] = static_cast<std::int16_t>(map % 100);
    state[FieldCount] = static_cast<std::int16_t>(count);
    state[FirstEntryDone] = -1;
    for (int f = 1; f <= count; ++f) state[FieldWord(f)] = static_cast<std::int16_t>(((f - 1) % 20 + 4) * 1000 + 40);
  }
  // Adding 100 marks a value: 4040 becomes 4140. A closed field is opened by this as well, because
  // the sign is dropped.
  void Fill(int f) { state[FieldWord(f)] = static_cast<std::int16_t>(std::abs(state[FieldWord(f)]) + 100); }
  // A filled field loses its 100 and is left open; one without a value keeps its word, sign
  // included.
  void Empty(int f) { state[FieldWord(f)] = static_cast<std::int16_t>(std::abs(state[FieldWord(f)]) % 1000 >= 100 ? std::abs(state[FieldWord(f)]) - 100 : state[FieldWord(f)]); }
  bool Open(int f) { return state[FieldWord(f)] > 0; }
  void Rules(const std::string& description) {
    const CalcListFileResult r = WriteCalcListFile(description);
    ASSERT_TRUE(r.ok()) << r.problems.front();
    folder.Write("KEVULDAT", r.bytes);
  }
  // The routine compares the field left with the field aimed at, so both and the key must be set
  // before the call.
  void Move(int from, int to, std::int16_t key) {
    state[PreviousField] = static_cast<std::int16_t>(from);
    state[CurrentField] = static_cast<std::int16_t>(to);
    state[LastEditKey] = key;
    R5003(program, state, text);
  }
};

TEST_F(PageEntryTest, APrintedOrTransmittedFormIsReadOnly) {
  for (const int status : {formstatus::kPrinted, formstatus::kTransmitted}) {
    Page(2013, 6);
    Fill(2);
    state[FormStatusCode] = static_cast<std::int16_t>(status);
    state[CurrentField] = 3;
    R5901(program, state, text);
    for (int f = 1; f <= 6; ++f) EXPECT_FALSE(Open(f)) << status << " field " << f;
    EXPECT_EQ(state[CurrentField], 0);
    platform->files.CloseAll();
  }
}

TEST_F(PageEntryTest, ASecondaryActivityFindsThePageClosedAndIsTold) {
  Page(2013, 3);
  // The routine must use up this request: it is 0 afterwards, and only the message remains.
  state[ActivityRestriction] = -1;
  R5901(program, state, text);
  EXPECT_FALSE(Open(1));
  EXPECT_EQ(state[ActivityRestriction], 0);
  EXPECT_EQ(shared.MessageText, "Quadro disponibile solo su Attivit\x85 1") << "left for the field-entry routine";
}

TEST_F(PageEntryTest, TheFirstEntryOfAFormStartsAfterItsLastFilledField) {
  struct Case {
    int filled;
    int inhibitedNext;  // 0 none
    int expected;
  };
  // The cursor goes to the field after the last filled one, 3 to 4. It stays on the filled one
  // when the next is inhibited or, as with 6 of 6, does not exist.
  for (const Case c : {Case{3, 0, 4}, Case{3, 4, 3}, Case{0, 0, 0}, Case{6, 0, 6}}) {
    Page(2013, 6);
    // Page has marked the first entry as done, which would keep the cursor where it is.
    state[FirstEntryDone] = 0;
    if (c.filled) Fill(c.filled);
    if (c.inhibitedNext) Inhibit(state, c.inhibitedNext);
    R5901(program, state, text);
    EXPECT_EQ(state[CurrentField], c.expected) << "filled " << c.filled;
    EXPECT_EQ(state[FirstEntryDone], -1);
    platform->files.CloseAll();
  }
}

TEST_F(PageEntryTest, RowRulesKeepTwoRangesApartAndJumpOverTheOther) {
  Page(2013, 8);
  // The four numbers are two ranges, 3 to 4 and 5 to 6. The steps below build on each other, as
  // the field words are not reset between them.
  Rules("list 1 pages 2013\n2013 3 4 5 6\n");
  // A value in field 3 and none in 5-6: 5 and 6 closed.
  Fill(3);
  Move(3, 4, keycode::kTab);
  EXPECT_TRUE(Open(3));
  EXPECT_TRUE(Open(4));
  EXPECT_FALSE(Open(5));
  EXPECT_FALSE(Open(6));
  // Field 3 emptied: all four open again.
  Empty(3);
  Move(3, 4, keycode::kTab);
  for (int f = 3; f <= 6; ++f) EXPECT_TRUE(Open(f)) << f;
  // Enter on an empty field 3 with 4 next: the cursor goes on to 5.
  Move(3, 4, keycode::kEnter);
  EXPECT_EQ(state[CurrentField], 5);
  // Field 5 with a value closes 3 and 4.
  Fill(5);
  Move(5, 6, keycode::kTab);
  EXPECT_FALSE(Open(3));
  EXPECT_FALSE(Open(4));
  EXPECT_TRUE(Open(5));
}

TEST_F(PageEntryTest, QuarterlyPayersLandOnTheQuarterRows) {
  struct Case {
    std::int16_t regime;
    int offset;
    std::int16_t key;
    int expected;
  };
  // For regime 2 the cursor may rest on offsets 2, 5, 8 and 11, the last row of each three: down
  // from 3 gives 5, up from 4 gives 2. Regime 1 is only held back from 12 to 11, and regime 0 is
  // left alone.
  const Case cases[] = {{2, 3, keycode::kDown, 5}, {2, 4, keycode::kUp, 2}, {2, 5, keycode::kDown, 5},
                        {1, 12, keycode::kDown, 11}, {2, 0, keycode::kDown, 2}, {0, 3, keycode::kDown, 3}};
  for (const Case& c : cases) {
    Page(2025, 4);
    state[PreviousField] = 1;
    state[VatRegime] = c.regime;
    state[ListOffset] = static_cast<std::int16_t>(c.offset);
    state[FieldKey] = c.key;
    R5004(program, state, text);
    EXPECT_EQ(state[ListOffset], c.expected) << "regime " << c.regime << " from " << c.offset;
    platform->files.CloseAll();
  }
}

TEST_F(PageEntryTest, ThePeriodicSettlementKeepsOnlyTheQuartersOfAQuarterlyPayer) {
  for (const int regime : {1, 2}) {
    Page(2021, 64);
    state[PreviousField] = 0;
    state[VatRegime] = static_cast<std::int16_t>(regime);
    R5021(program, state, text);
    EXPECT_EQ(state[CurrentField], 6) << regime;
    EXPECT_FALSE(Open(1));
    for (const int f : {5, 6, 11, 12, 17, 18, 25, 29, 46, 52, 58}) EXPECT_TRUE(Open(f)) << regime << " field " << f;
    // Fields 23 and 64 are the difference between the two regimes: regime 1 closes them.
    EXPECT_EQ(Open(23), regime != 1);
    EXPECT_EQ(Open(64), regime != 1);
    platform->files.CloseAll();
  }
}

TEST_F(PageEntryTest, TheProRataPageClearsItsOperationsWhenThereAreNone) {
  // The messages must reach at least 276, the one looked for at the end.
  Messages(300);
  Page(2015, 14);
  R5002(program, state, text);  // entering: 20/28/58 is 0, 21/04 blank
  EXPECT_EQ(state[CurrentField], 5);
  for (int f = 11; f <= 14; ++f) EXPECT_FALSE(Open(f)) << f;
  EXPECT_TRUE(ScreenShows("MSG 276"));
}

}  // namespace
}  // namespace kevul
