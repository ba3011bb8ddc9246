/*
 * Runs the help routines R6003, R6010 and R6017 on a small archive and a hand-made page, with
 * CurrentField naming the field the cursor is on. Their effect is read back from the archive,
 * where the year is filled in, or from the screen, where the month, the warning or a numbered
 * message appears.
 */
#include "forms/entryhelp.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/returnplaces.h"
#include "returnpage_fixture.h"

namespace kevul {
namespace {

class EntryHelpTest : public testsupport::ReturnPageFixture {
 protected:
  EntryHelpTest() {
    Messages(700);
    state[VatRegime] = 0;
    for (int line = 1; line <= kMapLines; ++line) text[MapLines(line)] = std::string(80, ' ');
  }
};

TEST_F(EntryHelpTest, TheYearOfAnF24RowByItsTaxCode) {
  // Tax year 24 in the year 2026 (the platform's clock).
  struct Case {
    const char* code;
    const char* year;
  };
  // Code 6012 takes the tax year, 24; the next three take the clock's year, 26, and 0000 leaves
  // two blanks.
  for (const Case c : {Case{"6012", "24"}, Case{"6013", "26"}, Case{"6001", "26"}, Case{"6035", "26"}, Case{"0000", "  "}}) {
    platform->files.CloseAll();
    Archive(std::string("table 60 41\ncompany A\nfield 60/002/59:4 ") + c.code + "\n");
    state[TaxYear] = 24;
    state[MapNumber] = 6002;
    state[CurrentField] = 3;
    state[InputRow] = 6;
    state[InputCol] = 20;
    // The screen row is 19 + 2 + 59 = 80 characters, its two places at column 20. The item after
    // it names table 60, row 002, column 030, 2 long, which is where Stored looks below.
    text[MapLines(6)] = std::string(19, ' ') + "__" + std::string(59, ' ') + "D03200222126000203002";
    text[ScreenLines(6)] = text[MapLines(6)].substr(0, 80);
    state[FieldWord(3)] = 6020;
    R6003(program, state, text);
    EXPECT_EQ(Stored(60, 2, 30, 2), c.year) << c.code;
    EXPECT_EQ(text[EntryMask], "__");
  }
}

TEST_F(EntryHelpTest, ThePeriodicTableNamesTheMonthAndWarnsOfTheAdvanceInDecember) {
  Archive("company A\nfield 20/079/14:6 0.0000\n");
  state[MapNumber] = 2021;
  state[PreviousField] = 3;
  state[InputLength] = 12;
  struct Case {
    int field;
    const char* month;
    bool advance;
  };
  for (const Case c : {Case{1, "GENNAIO", false}, Case{4, "FEBBRAIO", false}, Case{23, "DICEMBRE", true}}) {
    platform->screen.Clear();
    shared.MessageText.clear();
    state[CurrentField] = static_cast<std::int16_t>(c.field);
    R6010(program, state, text);
    EXPECT_TRUE(ScreenShows(c.month)) << c.field << "\n" << platform->screen.RowText(1);
    EXPECT_EQ(ScreenShows("al lordo dell'Acconto!"), c.advance) << c.field;
  }
}

TEST_F(EntryHelpTest, TheFilledFieldsOfTheSectionAndField72AskForTheirHints) {
  Archive("company A\n");
  state[ListOffset] = 0;
  state[CurrentField] = 71;
  R6017(program, state, text);
  EXPECT_TRUE(ScreenShows("MSG 654"));
  // 5140 marks a field as holding a value, which silences message 654 on field 71; field 72 asks
  // for message 660 all the same.
  for (int f = 71; f <= 74; ++f) state[FieldWord(f)] = 5140;
  platform->screen.Clear();
  R6017(program, state, text);
  EXPECT_FALSE(ScreenShows("MSG")) << "four of them hold a value";
  state[CurrentField] = 72;
  R6017(program, state, text);
  EXPECT_TRUE(ScreenShows("MSG 660"));
}

}  // namespace
}  // namespace kevul
