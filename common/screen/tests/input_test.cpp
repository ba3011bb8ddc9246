/*
 * Drives the key and mouse reader through a headless library: keys and clicks are queued with
 * Type, Key is called with a number, and the result is read from KeyText, KeyCode and the grid of
 * cell codes. Zero waits for a key or click, while negative numbers set up maps or carry out
 * commands such as -10 and -30000. KeyText works in both directions: it hands packed hot spots to
 * a map call and brings typed characters back. State such as the current map, the remembered map
 * and the row-25 codes lasts from call to call, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "common/screen/input.h"
#include "library_fixture.h"
#include "platform/keys.h"

using namespace kevul;
using testsupport::HeadlessLibrary;
using testsupport::MachineSettings;

namespace {

// Starts the mouse without a map, as the operations program does.
void StartMouse(HeadlessLibrary& h) { h.Key(9); }

}  // namespace

// The queued "a" is not consumed by the first call, which returns empty and leaves the mouse off;
// the second zero call delivers it. Tests that need a zero call to wait therefore start the mouse
// first.
TEST(GetKey, FirstCallWithZeroReturnsAtOnceWithoutMouse) {
  HeadlessLibrary h("a");
  h.Key(0);
  EXPECT_EQ(h.editor.KeyText, "");
  EXPECT_FALSE(h.lib->input->mouseOn);
  h.Key(0);
  EXPECT_EQ(h.editor.KeyText, "a");
  EXPECT_EQ(h.shared.KeyCode, 0);
}

// Extended keys give their scan code less 58, so F1 (59) becomes 1 and Home (71) becomes 13. Codes
// under 59 turn negative: Alt+Q is 16 - 58 = -42. Plain characters and an empty string both give
// 0.
TEST(GetKey, KeyCodesOfKeyStrings) {
  struct Case { std::string key; int code; };
  const Case cases[] = {
      {"\r", -1}, {"\x1b", 11}, {"\t", 16}, {"\b", 18}, {"a", 0}, {"", 0},
      {keys::Extended(keys::kF1), 1}, {keys::Extended(keys::kF10), 10},
      {keys::Extended(keys::kHome), 13}, {keys::Extended(keys::kDel), 25},
      {keys::Extended(keys::kShiftF1), 26}, {keys::Extended(keys::kAltF12), 82},
      {keys::Extended(keys::kAltQ), 16 - 58},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCodeOf(c.key), c.code) << c.code;
}

// Each case names a map, a cell and the code expected there. In list maps the code grows by 100
// per row: on map 204, column 1 starts at 10002 in row 6, so row 23 gives 10002 + 17 * 100 =
// 11702. A 0 marks a cell without a hot spot.
TEST(GetKey, BuiltInMapsGiveTheirCodes) {
  struct Case { int map, row, col, code; };
  const Case cases[] = {
      {9999, 25, 1, 1},      {9999, 25, 8, 2},      {9999, 25, 80, 10},    {9999, 24, 8, 0},
      {114, 25, 50, 5},      {114, 25, 70, 10},     {114, 25, 65, 0},
      {203, 1, 6, 10001},    {203, 1, 40, 10002},   {203, 2, 31, 10003},   {203, 25, 35, 5},
      {9908, 1, 17, 10001},
      {204, 6, 1, 10002},    {204, 7, 61, 10102},   {204, 23, 1, 11702},   {204, 6, 62, 10009},
      {204, 6, 63, 0},       {204, 6, 78, 10017},   {204, 24, 1, 0},       {204, 25, 72, 10},
      {9901, 1, 20, 116},    {9901, 1, 28, 117},    {9901, 3, 1, 101},     {9901, 4, 2, 201},
      {9901, 22, 80, 2012},  {9901, 3, 3, 0},       {9901, 23, 43, 2613},  {9901, 23, 66, 2614},
      {9903, 1, 1, 5},       {9903, 1, 40, 0},      {9903, 2, 34, 101},    {9903, 21, 75, 2001},
      {9903, 22, 70, 2},     {9903, 22, 64, 1},     {9903, 23, 40, 5},     {9903, 24, 1, 5},
      {9904, 1, 32, 13},     {9904, 6, 5, 101},     {9904, 23, 61, 1805},
      {9905, 1, 28, 13},     {9905, 2, 28, 0},
      {9907, 2, 65, -1},     {9907, 4, 2, -1},      {9907, 12, 78, -1},    {9907, 13, 10, 0},
      {9907, 16, 40, -1},    {9907, 24, 40, -1},
      {30001, 1, 35, 101},   {30001, 3, 1, 5},      {30001, 24, 80, 5},    {30001, 2, 1, 0},
      {30002, 1, 60, 102},   {30003, 1, 33, -1},    {30003, 5, 5, 11},     {30004, 1, 33, -88},
      {30004, 1, 70, -1},    {30005, 1, 50, -1},    {30099, 1, 1, 5},      {30099, 25, 60, 0},
      {30099, 25, 79, 14},   {30099, 25, 80, 22},
      {500, 1, 1, 5},        {500, 24, 80, 5},      {500, 25, 8, 0},
  };
  // A new library per case keeps maps apart. The function key codes of map 9999 would otherwise
  // stay in row 25 and break the case that expects 0 at 25,8 on map 500.
  for (const auto& c : cases) {
    HeadlessLibrary h;
    StartMouse(h);
    // Text left here would be read as packed hot spots and could alter the built-in map.
    h.editor.KeyText.clear();
    h.Key(-c.map);
    EXPECT_EQ(h.lib->input->grid.At(c.row, c.col), c.code) << "map " << c.map << " at " << c.row << "," << c.col;
  }
}

// A held button on the bar gives its code twice at once, then after 0.4 seconds, then about every
// 0.01 seconds. Press leaves the button down until Release, so the zero calls need no further
// clicks.
TEST(GetKey, ClickOnTheFunctionKeyBarRepeatsWhileHeld) {
  HeadlessLibrary h;
  StartMouse(h);
  h.Key(-9999);
  h.Type("{Press 25,8}");
  h.Key(0);
  EXPECT_EQ(h.shared.KeyCode, 2);
  const double t0 = h.Seconds();
  h.Key(0);
  EXPECT_EQ(h.shared.KeyCode, 2);
  EXPECT_LT(h.Seconds() - t0, 0.05);  // again at once
  const double t1 = h.Seconds();
  h.Key(0);
  EXPECT_EQ(h.shared.KeyCode, 2);
  EXPECT_NEAR(h.Seconds() - t1, 0.4, 0.03);
  const double t2 = h.Seconds();
  h.Key(0);
  EXPECT_EQ(h.shared.KeyCode, 2);
  // The tolerance accepts up to 0.025 seconds, far below the 0.4 of the wait before.
  EXPECT_NEAR(h.Seconds() - t2, 0.01, 0.015);
  // Released and pressed again: the repetition starts over.
  h.Type("{Release}{Wait 0.1}a");
  h.Key(0);
  EXPECT_EQ(h.editor.KeyText, "a");
  EXPECT_EQ(h.lib->input->repeatDelay, 0);
}

// Unlike the function key codes, code 10001 comes once per press, even though the button stays
// down.
TEST(GetKey, OtherCodesNeedTheButtonReleased) {
  HeadlessLibrary h;
  StartMouse(h);
  const HotSpotRecord recs[] = {{3, 1, 10, 10001}};
  h.editor.KeyText = PackHotSpots({3, 1, 3, 10}, recs);
  h.Key(-500);
  h.Type("{Press 3,7}");
  h.Key(0);
  EXPECT_EQ(h.shared.KeyCode, 10001);
  // -10 reports the mouse cell as 100 * row + column, here 3 * 100 + 7.
  h.Key(-10);
  EXPECT_EQ(h.shared.KeyCode, 307);
  // Half a second is longer than the 0.4 second repeat delay, so a repeated click would arrive
  // before the "b" and fail the test.
  h.Type("{Wait 0.5}b");
  h.Key(0);  // the held button gives nothing more
  EXPECT_EQ(h.editor.KeyText, "b");
  EXPECT_EQ(h.shared.KeyCode, 0);
}

// The mouse starts at 13,41, so the first click gives nothing and the same call goes on to the
// second, where map 500 has code 5. The 404 from -10 confirms that the mouse has moved to 4,4.
TEST(GetKey, ClicksCountOnlyOnceTheMouseLeftItsStartCell) {
  HeadlessLibrary h;
  StartMouse(h);
  h.Key(-500);
  h.Type("{Click 13,41}{Click 4,4}");
  h.Key(0);
  EXPECT_EQ(h.shared.KeyCode, 5);
  h.Key(-10);
  EXPECT_EQ(h.shared.KeyCode, 404);
}

TEST(GetKey, ClickCodesOfCellsFieldsAndTypedCharacters) {
  HeadlessLibrary h;
  StartMouse(h);
  // A record holds row, first column, last column and code. The rectangle covers rows 5 to 8 and
  // columns 1 to 40.
  const HotSpotRecord recs[] = {{5, 10, 20, 10001}, {6, 10, 20, 10002}, {7, 1, 5, 100}, {8, 1, 5, -65}, {8, 6, 9, -20}};
  h.editor.KeyText = PackHotSpots({5, 1, 8, 40}, recs);
  h.Key(-500);
  // Column 12 lies within the record for columns 10 to 20 of row 5, which makes that record the
  // field being edited. A click at 5,15 then gives -1 instead of 10001.
  h.shared.FieldRow = 5;
  h.shared.FieldColumn = 12;
  struct Case { int row, col, code; std::string text; bool nothingThere; };
  const Case cases[] = {
      {5, 15, -1, "", false},     // the field being edited acts as Enter
      {6, 15, 10002, "", false},  // another field
      {7, 3, 703, "", false},     // code 100: the cell itself
      {8, 2, 0, "A", false},      // types a character
      {8, 7, 0, "", false},       // other codes below -1 come back as 0
      {5, 30, 0, "z", true},      // the rectangle is cleared before the records
      {4, 30, 5, "", false},
  };
  for (const auto& c : cases) {
    h.Type("{Click " + std::to_string(c.row) + "," + std::to_string(c.col) + "}");
    if (c.nothingThere) h.Type("z");  // the click gives nothing: the key ends the wait
    h.Key(0);
    EXPECT_EQ(h.shared.KeyCode, c.code) << c.row << "," << c.col;
    EXPECT_EQ(h.editor.KeyText, c.text) << c.row << "," << c.col;
  }
}

// Palette entry 11 serves as the witness: building map 500 resets it to the default, so a planted
// 38 that survives shows that no rebuild took place.
TEST(GetKey, MapsAreRebuiltOnlyWhenNumberOrTextChange) {
  HeadlessLibrary h;
  StartMouse(h);
  HeadlessDisplay& d = *h.p().headlessDisplay();
  const HotSpotRecord recs[] = {{5, 10, 20, 10001}};
  h.editor.KeyText = PackHotSpots({5, 1, 5, 40}, recs);
  h.Key(-500);
  d.palette[11] = 38;
  h.Key(-500);  // same number, same text: not rebuilt, palette untouched
  EXPECT_EQ(d.palette[11], 38);
  // The bottom row alone changes from 5 to 6, which is enough to make the text differ.
  h.editor.KeyText = PackHotSpots({5, 1, 6, 40}, recs);
  h.Key(-500);
  EXPECT_EQ(d.palette[11], HeadlessDisplay::DefaultPalette()[11]);
  // A record with a negative row keeps the palette.
  d.palette[11] = 38;
  h.Key(-203);
  EXPECT_EQ(d.palette[11], 38);
}

TEST(GetKey, TemporaryMapIsUndoneByRestore) {
  HeadlessLibrary h;
  StartMouse(h);
  const HotSpotRecord recs[] = {{5, 10, 20, 10001}};
  h.editor.KeyText = PackHotSpots({5, 1, 5, 40}, recs);
  h.Key(-500);
  // Emptied so that the records of map 500 are not handed over with the temporary map. The restore
  // must still bring back 10001 at 5,12.
  h.editor.KeyText.clear();
  h.Key(-30003);
  EXPECT_EQ(h.lib->input->grid.At(5, 12), 11);
  EXPECT_EQ(h.lib->input->grid.At(1, 40), -1);
  h.Key(-30000);
  EXPECT_EQ(h.lib->input->grid.At(5, 12), 10001);
  EXPECT_EQ(h.lib->input->grid.At(1, 40), 5);
  EXPECT_EQ(h.lib->input->mapNumber, 500);
  // The remembered map handed over again while a temporary one stands is
  // built again, though its number and text did not change.
  h.editor.KeyText.clear();
  h.Key(-30003);
  h.editor.KeyText = PackHotSpots({5, 1, 5, 40}, recs);
  h.Key(-500);
  EXPECT_EQ(h.lib->input->grid.At(5, 12), 10001);
  EXPECT_EQ(h.lib->input->grid.At(1, 40), 5);
  // Without a remembered map the restore leaves no hot spots at all.
  HeadlessLibrary none;
  StartMouse(none);
  none.Key(-30003);
  EXPECT_EQ(none.lib->input->grid.At(5, 12), 11);
  none.Key(-30000);
  EXPECT_EQ(none.lib->input->grid.At(5, 12), 0);
  EXPECT_EQ(none.lib->input->grid.At(1, 40), 0);
}

// Map 500 has no codes of its own for row 25, so those set by map 9999 remain and 25,8 still gives
// 2.
TEST(GetKey, RowOfTheFunctionKeyBarSurvivesAChangeOfMap) {
  HeadlessLibrary h;
  StartMouse(h);
  h.Key(-9999);
  h.Key(-500);
  EXPECT_EQ(h.lib->input->grid.At(25, 8), 2);
  h.Key(-114);  // its own row-25 records clear the row first
  EXPECT_EQ(h.lib->input->grid.At(25, 8), 0);
  EXPECT_EQ(h.lib->input->grid.At(25, 40), 5);
  // A screen whose row 25 begins with "1" gets the bar added.
  h.screen().PrintAt(25, 1, "1Aiuto");
  h.Key(-501);
  EXPECT_EQ(h.lib->input->grid.At(25, 8), 2);
}

// The record's second value, 3, limits map 204 to three rows from row 6. Row 8 is the last with a
// code, 10002 + 2 * 100 = 10202, and row 9 gives 0.
TEST(GetKey, PackedTextChangesTheRepeatCountOfABuiltInMap) {
  HeadlessLibrary h;
  StartMouse(h);
  const HotSpotRecord recs[] = {{6, 3, 0, 0}};
  h.editor.KeyText = PackHotSpots({6, 1, 23, 80}, recs);
  h.Key(-204);
  EXPECT_EQ(h.lib->input->grid.At(8, 1), 10202);
  EXPECT_EQ(h.lib->input->grid.At(9, 1), 0);
}

// The number is -7309: the final 9 leads to map 9909, and the 730 before it is the cell, 7 * 100 +
// 30. No earlier call is needed, as this one starts the mouse itself.
TEST(GetKey, PositionCommandAtTheFirstCallMovesTheMouse) {
  HeadlessLibrary h;
  // The form program restarts the mouse at row 7, column 30 with map 9909.
  h.Key(-(10 * 730 + 9));
  EXPECT_TRUE(h.lib->input->mouseOn);
  EXPECT_TRUE(h.lib->input->cursorShown);
  EXPECT_EQ(h.lib->input->mapNumber, 9909);
  EXPECT_EQ(h.p().input()->MouseRow(), 7);
  EXPECT_EQ(h.p().input()->MouseCol(), 30);
  h.Key(-10);
  EXPECT_EQ(h.shared.KeyCode, 730);
}

TEST(GetKey, WithoutMouseMapCommandsLeaveTypedKeys) {
  HeadlessLibrary h("q", MachineSettings().Set("headless", "mouse", "no"));
  // Still needed without a mouse: it uses up the first call, so the zero call below reads the "q"
  // instead of returning at once.
  StartMouse(h);
  EXPECT_FALSE(h.lib->input->mouseOn);
  h.Key(-500);
  h.Key(-30003);
  h.Key(0);
  EXPECT_EQ(h.editor.KeyText, "q");
}

// A 5 looks once and returns. The "x" is due after a second, so text and code are still empty.
TEST(GetKey, SinglePollDoesNotWait) {
  HeadlessLibrary h;
  StartMouse(h);
  h.Type("{Wait 1}x");
  h.Key(5);
  EXPECT_EQ(h.editor.KeyText, "");
  EXPECT_EQ(h.shared.KeyCode, 0);
}

// The first call may already ask for a temporary map. The mouse then starts at MessageRow and
// MessageColumn, and map 9909 stands behind the temporary one, so the restore gives 5 at 10,10
// where the temporary map had 11.
TEST(GetKey, TemporaryMapAtTheFirstCallStartsTheMouseAtTheMessagePlace) {
  HeadlessLibrary h;
  h.shared.MessageRow = 24;
  h.shared.MessageColumn = 5;
  h.Key(-30003);
  EXPECT_EQ(h.p().input()->MouseRow(), 24);
  EXPECT_EQ(h.p().input()->MouseCol(), 5);
  EXPECT_EQ(h.lib->input->grid.At(10, 10), 11);  // the temporary map is built
  EXPECT_EQ(h.lib->input->mapNumber, 9909);      // and undone to map 9909
  h.Key(-30000);
  EXPECT_EQ(h.lib->input->grid.At(10, 10), 5);
}
