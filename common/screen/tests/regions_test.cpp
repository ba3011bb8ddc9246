/*
 * Checks SaveRestoreRegion, one routine that works in both directions on the stack in
 * regions->levels. A rectangle saves that part of the screen as a new level; four zeros put the
 * top level back and remove it. The rectangle then on top comes back through the arguments, or
 * zeros if the stack is empty.
 */
#include <gtest/gtest.h>

#include "common/screen/regions.h"
#include "library_fixture.h"

using namespace kevul;
using testsupport::HeadlessLibrary;

namespace {

struct Rect {
  std::int16_t t, l, b, r;
};

// The rectangle is a copy of the caller's, and the routine writes its answer into that copy.
Rect Call(HeadlessLibrary& h, Rect in) {
  SaveRestoreRegion(*h.lib, in.t, in.l, in.b, in.r);
  return in;
}

void Fill(TextScreen& s, char ch, int fg, int bg) {
  s.SetColor(fg, bg);
  for (int r = 1; r <= 25; ++r) s.PrintAt(r, 1, std::string(80, ch));
}

}  // namespace

TEST(SaveRestoreRegion, RestoresCharactersAndColoursRowByRow) {
  HeadlessLibrary h;
  Fill(h.screen(), 'a', 2, 1);
  // The two letters split row 11 into runs over columns 20-21, 22-23 and 24-29.
  h.screen().SetColor(14, 4);
  h.screen().PrintAt(11, 22, "XY");
  const auto before = h.screen().AllCells();
  Call(h, {10, 20, 12, 29});
  ASSERT_EQ(h.lib->regions->levels.size(), 1u);
  EXPECT_EQ(h.lib->regions->levels[0].runs.size(), 5u);  // rows 10 and 12 one run, row 11 three
  Fill(h.screen(), ' ', 7, 0);
  const Rect after = Call(h, {0, 0, 0, 0});
  EXPECT_EQ(after.t + after.l + after.b + after.r, 0);
  // AllCells holds row after row, counted from 0, so row 10, column 20 is cell 9 * 80 + 19 = 739.
  for (int r = 10; r <= 12; ++r)
    for (int c = 20; c <= 29; ++c)
      EXPECT_EQ(h.screen().At(r, c), before[static_cast<std::size_t>((r - 1) * 80 + c - 1)]) << r << "," << c;
  EXPECT_EQ(h.screen().At(9, 20).ch, ' ');
  EXPECT_TRUE(h.lib->regions->levels.empty());
}

TEST(SaveRestoreRegion, OneColourGivesOneRunPerRow) {
  HeadlessLibrary h;
  Fill(h.screen(), 'q', 7, 0);
  Call(h, {10, 20, 12, 29});
  EXPECT_EQ(h.lib->regions->levels[0].runs.size(), 3u);
  EXPECT_EQ(h.lib->regions->levels[0].text, std::string(30, 'q'));
}

TEST(SaveRestoreRegion, NestedSavesComeBackInReverseOrder) {
  HeadlessLibrary h;
  Fill(h.screen(), '1', 7, 0);
  const auto original = h.screen().AllCells();
  Call(h, {2, 2, 5, 20});
  h.screen().PrintAt(3, 3, "first window");
  const auto withFirst = h.screen().AllCells();
  // The rectangles overlap in rows 4-5, columns 10-20, so this level holds a piece of the first
  // window and has to go back before it.
  Call(h, {4, 10, 8, 40});
  h.screen().PrintAt(6, 12, "second window");
  const Rect top = Call(h, {0, 0, 0, 0});
  EXPECT_EQ(top.t, 2);
  EXPECT_EQ(top.r, 20);
  EXPECT_EQ(h.screen().AllCells(), withFirst);
  const Rect none = Call(h, {0, 0, 0, 0});
  EXPECT_EQ(none.t, 0);
  EXPECT_EQ(h.screen().AllCells(), original);
  Call(h, {0, 0, 0, 0});  // nothing left to restore: no effect
  EXPECT_EQ(h.screen().AllCells(), original);
}

TEST(SaveRestoreRegion, FifthSaveIsIgnored) {
  HeadlessLibrary h;
  for (int i = 1; i <= 5; ++i) {
    h.screen().PrintAt(i, 1, std::string(1, static_cast<char>('0' + i)));
    Call(h, {static_cast<std::int16_t>(i), 1, static_cast<std::int16_t>(i), 10});
  }
  EXPECT_EQ(h.lib->regions->levels.size(), 4u);
  const Rect top = Call(h, {0, 0, 0, 0});
  EXPECT_EQ(top.t, 3);  // the fourth was restored, the third is on top
}

TEST(SaveRestoreRegion, TooManyColourRunsStopsTheSaveWithAMessage) {
  HeadlessLibrary h;
  // Neighbouring cells differ in colour, so each cell is a run of its own. The limit of 700 is
  // reached after 8 rows of 80 and 60 cells of row 9, which is why (9, 60) is looked at below.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) h.screen().Set(r, c, Cell{'x', static_cast<std::uint8_t>((r + c) % 2 ? 0x1E : 0x07)});
  Call(h, {1, 1, 25, 80});
  ASSERT_EQ(h.lib->regions->levels.size(), 1u);
  EXPECT_EQ(h.lib->regions->levels[0].runs.size(), 700u);
  EXPECT_EQ(h.Text(1, 31, 32), "*Tabella NTQED608 insufficiente!");
  EXPECT_EQ(h.Tones().size(), 1u);
  Call(h, {0, 0, 0, 0});  // puts back the 700 runs saved, nothing more
  EXPECT_EQ(h.screen().At(9, 60).ch, 'x');
  EXPECT_TRUE(h.lib->regions->levels.empty());
}

TEST(SaveRestoreRegion, RectangleIsKeptInsideTheScreen) {
  HeadlessLibrary h;
  // Cut to the screen, this leaves rows 24-25 and columns 70-80, which is 22 characters.
  Call(h, {24, 70, 30, 95});
  const SavedRegion& level = h.lib->regions->levels[0];
  EXPECT_EQ(level.bottom, 25);
  EXPECT_EQ(level.right, 80);
  EXPECT_EQ(level.text.size(), 2u * 11u);
  Call(h, {0, 0, 0, 0});
}
