/*
 * Checks routines that convert, blank or redisplay the stored value of a field. Field puts a value
 * into a newly built archive, reads its record and sets the item state; the test then calls a
 * routine on that same state and text. Outcomes show in the record's bytes, in EntryText or
 * EntryDisplay, and in RoutineResult, so Field has to run before the first routine call.
 */
#include "forms/storedvalues.h"

#include <gtest/gtest.h>

#include <string>

#include "common/engine/packedcodes.h"
#include "forms/returnplaces.h"
#include "returnpage_fixture.h"

namespace kevul {
namespace {

// A field of row 10 of table 20 of company 1, its record read as the engine
// reads it for drawing.
class StoredValueTest : public testsupport::ReturnPageFixture {
 protected:
  void Field(const std::string& stored, int position, int length) {
    platform->files.CloseAll();
    Archive("company A\nfield 20/010/" + std::to_string(position) + ":" + std::to_string(length) + " \"" + stored + "\"\n");
    RecordNumberCode::Decode(RecordOf(20, 10, 1)).Into(state);
    state[RecordFileNo] = 2;
    R1001(*lib, state, text);
    state[ItemRecordNo] = 10;
    state[ItemPosition] = static_cast<std::int16_t>(position);
    state[ItemLength] = static_cast<std::int16_t>(length);
    state[ItemInputLength] = static_cast<std::int16_t>(length);
    state[RoutineResult] = 0;
    // Positions count from 1 while substr counts from 0: position 14 with length 8 takes offsets
    // 13 to 20.
    text[EntryText] = text[RecordText].substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(length));
  }
};

TEST_F(StoredValueTest, DatesOfSixDigitsTakeTheirCentury) {
  Field("311205  ", 14, 8);
  R3016(program, state, text);
  EXPECT_EQ(Stored(20, 10, 14, 8), "31122005");
  EXPECT_EQ(state[RoutineResult], 1);
  Field("        ", 14, 8);
  const std::string before = FileText();
  R3016(program, state, text);
  EXPECT_EQ(FileText(), before) << "eight blanks: nothing written";
  EXPECT_EQ(state[RoutineResult], 0);
  // The leading blank sorts before '0', so the text is blanked even though it holds a digit.
  Field(" 1", 14, 8);
  R3016(program, state, text);
  EXPECT_EQ(Stored(20, 10, 14, 8), "        ") << "a text below 0 is blanked";
  Field("010280", 14, 6);
  R3015(program, state, text);
  EXPECT_EQ(text[EntryText], "01021980") << "shown as eight digits, a date of the past";
}

TEST_F(StoredValueTest, TheEuroBoxFollowsTheCurrency) {
  // Each currency starts from the opposite box, so a routine that wrote nothing would fail.
  for (const int currency : {-2, -1}) {
    Field(currency == -2 ? " " : "X", 25, 1);
    state[Currency] = static_cast<std::int16_t>(currency);
    R3017(program, state, text);
    EXPECT_EQ(Stored(20, 10, 25, 1), currency == -2 ? "X" : " ");
    EXPECT_EQ(state[RoutineResult], 1) << "re-taken from the record";
  }
}

TEST_F(StoredValueTest, BoxesCodesAndClearedFields) {
  struct Case {
    const char* stored;
    int length;
    void (*routine)(FormsProgram&, FormState&, FormText&);
    const char* after;
  };
  const Case cases[] = {
      {"Q", 1, R3009, " "}, {"X", 1, R3009, "X"}, {"000000", 6, R3024, "      "}, {"000100", 6, R3024, "000100"},
  };
  for (const Case& c : cases) {
    Field(c.stored, 30, c.length);
    c.routine(program, state, text);
    EXPECT_EQ(Stored(20, 10, 30, c.length), c.after) << c.stored;
  }
  // The four characters are blanked and an asterisk lands at position 34, one past the field,
  // hence the read of five.
  Field("NOTE", 30, 4);
  R3021(program, state, text);
  EXPECT_EQ(Stored(20, 10, 30, 5), "    *");
  Field("X ", 30, 2);
  text[EntryText] = "X";
  R3004(program, state, text);
  EXPECT_EQ(text[EntryDisplay], "M");
  // The record still holds the X in its first place, so the F shows that the choice follows
  // EntryText.
  text[EntryText] = " X";
  R3004(program, state, text);
  EXPECT_EQ(text[EntryDisplay], "F");
}

TEST_F(StoredValueTest, SecondaryActivitiesSkipTheirFields) {
  Field("", 30, 4);
  state[ActivityCount] = 2;
  R3011(program, state, text);
  EXPECT_EQ(state[RoutineResult], 4);
  EXPECT_EQ(state[ActivityRestriction], -1);
  state[ActivityCount] = 1;
  // Cleared by hand so that the earlier 4 can't pass for a new result; ActivityRestriction stays
  // at -1, so its 0 below must come from R3011.
  state[RoutineResult] = 0;
  R3011(program, state, text);
  EXPECT_EQ(state[RoutineResult], 0);
  EXPECT_EQ(state[ActivityRestriction], 0);
}

TEST_F(StoredValueTest, TheCommunicationsDateShowsWithItsSlashes) {
  Field("01032006", 40, 8);
  state[PartNumber] = 3;
  R3019(program, state, text);
  EXPECT_EQ(text[EntryDisplay], " 1/03/2006");
  EXPECT_EQ(state[RoutineResult], 3);
}

}  // namespace
}  // namespace kevul
