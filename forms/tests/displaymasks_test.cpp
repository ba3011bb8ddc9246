/*
 * Calls the display routines R4004, R4002 and R4003 directly on a prepared state and text. Each
 * takes the typed value from EntryText and leaves what the screen should show in EntryDisplay;
 * R4003 can blank EntryText as well. The choice of a mask by map and field is also checked on its
 * own, through MaskKindOf and MaskOfKind.
 */
#include "forms/displaymasks.h"

#include <gtest/gtest.h>

#include "returnpage_fixture.h"

namespace kevul {
namespace {

class DisplayMaskTest : public testsupport::ReturnPageFixture {};

TEST_F(DisplayMaskTest, TheLeadingZerosOfACodeShowAsBlanks) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  // One zero stays in front of the first other digit: the three leading zeros of 000123 become two
  // blanks and 0123, while 0123 has none to lose.
  for (const Case c : {Case{"000123", "  0123"}, Case{"00123", " 0123"}, Case{"0001", "  01"}, Case{"0123", "0123"},
                       Case{"A00", "A00"}}) {
    text[EntryText] = c.stored;
    R4004(program, state, text);
    EXPECT_EQ(text[EntryDisplay], c.shown) << c.stored;
    EXPECT_EQ(state[RoutineResult], 3);
  }
}

TEST_F(DisplayMaskTest, ACodeIsSpreadOverTheMaskOfItsMap) {
  struct Case {
    int map;
    const char* entry;
    const char* blank;
    int length;
    const char* shown;
  };
  const Case cases[] = {
      {302, "AB12CD", "______", 6, "AB12CD"},
      {327, "ABCDEF", "____", 6, "ABCD EF"},     // the rest after a blank
      {2004, "A1", "______", 2, "A1    "},       // a short code: the mask's places stay blank
      {341, "12345", "_____", 5, "12345"},
  };
  for (const Case& c : cases) {
    state[MapNumber] = static_cast<std::int16_t>(c.map);
    // Cleared so that the 3 expected below has to come from this call.
    state[RoutineResult] = 0;
    state[ItemFieldNo] = 1;
    state[ItemLength] = static_cast<std::int16_t>(c.length);
    text[EntryText] = c.entry;
    text[EntryBlank] = c.blank;
    R4002(program, state, text);
    EXPECT_EQ(text[EntryDisplay], c.shown) << c.map;
    EXPECT_EQ(state[RoutineResult], 3);
  }
  EXPECT_EQ(MaskOfKind(3), "ZZ9,99") << "the percentage window's mask";
  EXPECT_EQ(MaskKindOf(321, 4), 3);
  EXPECT_EQ(MaskKindOf(2001, 1), 0);
}

TEST_F(DisplayMaskTest, AZeroTypedShowsBlankAndTheFieldHoldsNothing) {
  state[EngineStep] = 13;
  state[ItemSubType] = 1;
  state[InputRow] = 5;
  state[InputCol] = 10;
  state[InputLength] = 4;
  // Columns count from 1, so nine blanks put the four places at InputCol 10, and 9 + 4 + 67 fills
  // the 80-column row.
  text[ScreenLines(5)] = std::string(9, ' ') + "____" + std::string(67, ' ');
  text[EntryText] = "0";
  R4003(program, state, text);
  EXPECT_EQ(text[EntryText], "    ");
  EXPECT_EQ(text[EntryDisplay], "____");
  EXPECT_EQ(state[LastEditError], 2);
  text[EntryText] = "5";
  // The zero typed before left 2 here; a plain 5 must not raise it again.
  state[LastEditError] = 0;
  R4003(program, state, text);
  EXPECT_EQ(text[EntryText], "5");
  EXPECT_EQ(state[LastEditError], 0);
}

}  // namespace
}  // namespace kevul
