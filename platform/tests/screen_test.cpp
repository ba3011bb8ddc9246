/*
 * Checks that a text screen keeps characters with their colours, cuts or wraps text at column 80
 * and scrolls at row 25.
 */
#include <gtest/gtest.h>

#include "platform/screen.h"

using namespace kevul;

TEST(TextScreen, ReadsBackCharactersAndAttributes) {
  TextScreen s;
  s.SetColor(14, 1);
  s.PrintAt(3, 78, "ABCDE");  // cut at column 80
  // Background times 16 plus foreground: 1 * 16 + 14 = 0x1E.
  EXPECT_EQ(s.At(3, 78), (Cell{'A', 0x1E}));
  EXPECT_EQ(s.At(3, 80), (Cell{'C', 0x1E}));
  EXPECT_EQ(s.At(4, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(s.At(0, 5), (Cell{' ', 0x07}));  // outside the screen
  s.SetColor(30, 1);  // 16 and up blink
  s.PrintAt(1, 1, "x");
  EXPECT_EQ(s.At(1, 1).attr, 0x9E);
}

TEST(TextScreen, TeletypeWrapsAndScrolls) {
  TextScreen s;
  s.Locate(25, 1);
  s.Teletype("line one\r\n");
  EXPECT_EQ(s.RowText(24).substr(0, 8), "line one");
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(s.CursorCol(), 1);
  s.Teletype(std::string(85, 'x'));
  EXPECT_EQ(s.RowText(23).substr(0, 8), "line one");
  EXPECT_EQ(s.RowText(24), std::string(80, 'x'));
  EXPECT_EQ(s.RowText(25).substr(0, 6), "xxxxx ");
  // The bell leaves the cursor at column 6; backspace moves it to 5, so Y replaces the fifth x.
  s.Teletype("\a\bY");
  EXPECT_EQ(s.BellsRung(), 1);
  EXPECT_EQ(s.RowText(25).substr(0, 6), "xxxxY ");
}
