/*
 * Checks where NavigateKey takes the cursor for a key, both among the fields of a map and through
 * the rows and pages of a list. The tests build the page by hand in a FormState: field words give
 * the positions, the group table says which fields form the list, and the list places say which
 * page is shown. A key then changes the current field, the row, the first entry or the target map,
 * and the tests read these back. One overload works on the state and text alone; the other takes a
 * whole engine and also updates the screen.
 */
#include <gtest/gtest.h>

#include "common/engine/formengine.h"
#include "common/engine/navigation.h"
#include "common/screen/input.h"
#include "library_fixture.h"
#include "platform/cp437.h"

using namespace kevul;
using namespace kevul::literals;
using testsupport::HeadlessLibrary;

namespace {

// Fields 1 and 2 on line 3; a list of fields 3 and 4 on line 5 (four rows,
// five entries, scrolled by four); field 5 on line 12; field 6 display only
// and field 7 on line 14.
FormState Page() {
  FormState s;
  const int words[] = {0, 3010, 3040, 5112, 5030, 12038, -14010, 14050};
  for (int f = 1; f <= 7; ++f) s[FieldWord(f)] = static_cast<std::int16_t>(words[f]);
  s[FieldCount] = 7;
  s[GroupCount] = 1;
  s[GroupTable(1, grouptable::kFirstField)] = 3;
  s[GroupTable(1, grouptable::kLastField)] = 4;
  s[ScrollingGroup] = -1;
  s[MapPos] = 2;
  s[TargetMapPos] = 2;
  return s;
}

// The row under the cursor shows entry firstEntry + offset, so {3, 3, 1} is field 3 on the fourth
// row with entry 4.
struct Where {
  int field, offset, firstEntry;
};

}  // namespace

TEST(NavigateKey, FieldsRowsAndPagesOfAList) {
  struct Case {
    const char* name;
    Where from;
    int key;
    Where to;
    int nextStep = 0;
  };
  using namespace keycode;
  // With five entries and four rows, page one holds entries 1 to 4 and page two just entry 5. Down
  // from {3, 3, 1} therefore scrolls to {3, 0, 5}, while Down from there would need entry 6 and
  // leaves the list. Moving between lines goes by the nearest column: from field 2 at column 40,
  // field 4 at 30 is closer than field 3 at 12. A change of page also sets NextStep to 4.
  const Case cases[] = {
      {"Home", {5, 0, 1}, kHome, {1, 0, 1}},
      {"End", {1, 0, 1}, kEnd, {7, 0, 1}},
      {"Right into the list", {2, 0, 1}, kRight, {3, 0, 1}},
      {"Right from the list's last field: next row", {4, 0, 1}, kRight, {3, 1, 1}},
      {"Right from the last row leaves the list", {4, 3, 1}, kRight, {5, 0, 1}},
      {"Right past the last entry leaves the list", {4, 0, 5}, kRight, {5, 0, 5}},
      {"Right on the last field stays", {7, 0, 1}, kRight, {7, 0, 1}},
      {"Left from the list's first field: row above", {3, 1, 1}, kLeft, {4, 0, 1}},
      {"Left passes a display-only field", {7, 0, 1}, kLeft, {5, 0, 1}},
      {"Left on the first field stays", {1, 0, 1}, kLeft, {1, 0, 1}},
      {"Down to the nearest column", {2, 0, 1}, kDown, {4, 0, 1}},
      {"Down from the line above the list", {1, 0, 1}, kDown, {3, 0, 1}},
      {"Up passes a display-only field", {7, 0, 1}, kUp, {5, 0, 1}},
      {"Up out of the list's top row", {3, 0, 1}, kUp, {1, 0, 1}},
      {"Down in the list", {3, 0, 1}, kDown, {3, 1, 1}},
      {"Down on the last row scrolls and lands on the first", {3, 3, 1}, kDown, {3, 0, 5}, 4},
      {"Down past the last entry leaves the list", {3, 0, 5}, kDown, {5, 0, 5}},
      {"Up on the top row of a later page scrolls back", {3, 0, 5}, kUp, {3, 3, 1}, 4},
      {"PgDn", {3, 1, 1}, kPgDn, {3, 0, 5}, 4},
      {"PgDn on the last page does nothing", {3, 0, 5}, kPgDn, {3, 0, 5}},
      {"PgUp", {4, 0, 5}, kPgUp, {4, 0, 1}, 4},
      {"PgUp on the first page does nothing", {4, 0, 1}, kPgUp, {4, 0, 1}},
      {"last field on the line", {1, 0, 1}, 20, {2, 0, 1}},
      {"other keys do not move", {2, 0, 1}, kF5, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormState s = Page();
    s[CurrentField] = static_cast<std::int16_t>(c.from.field);
    s[ListOffset] = static_cast<std::int16_t>(c.from.offset);
    // The list places describe the current group, so they stay 0 when the cursor starts outside
    // the list.
    const bool inList = c.from.field == 3 || c.from.field == 4;
    s[CurrentGroup] = inList ? 1 : 0;
    s[ListRows] = inList ? 4 : 0;
    s[ScrollStep] = inList ? 4 : 0;
    s[EntryCount] = inList ? 5 : 0;
    s[FirstEntry] = static_cast<std::int16_t>(c.from.firstEntry);
    NavigateKey(s, FormText{}, c.key);
    EXPECT_EQ(s[CurrentField], c.to.field);
    EXPECT_EQ(s[ListOffset], c.to.offset);
    EXPECT_EQ(s[FirstEntry], c.to.firstEntry);
    EXPECT_EQ(s[NextStep], c.nextStep);
    EXPECT_EQ(s[TargetMapPos], 2) << "the map stays";
  }
}

TEST(NavigateKey, TheCursorGoesToTheEndOrTheStart) {
  FormState s = Page();
  s[CurrentField] = 2;
  NavigateKey(s, FormText{}, keycode::kLeft);
  EXPECT_EQ(s[CursorStart], -1);
  // Left has already moved the cursor to field 1, and CursorStart still holds -1, so Backspace has
  // to clear it and not merely leave it alone.
  s[CurrentField] = 2;
  NavigateKey(s, FormText{}, keycode::kBackspace);
  EXPECT_EQ(s[CurrentField], 1);
  EXPECT_EQ(s[CursorStart], 0);
}

TEST(NavigateKey, PageKeysOfAMapWithoutAListFollowItsKind) {
  struct Case {
    int kind, mapPos, key, target;
  };
  using namespace keycode;
  // Kinds 1 and 6 move forward on PgDn, kind 3 moves back on PgUp, kind 2 does both, and kinds 0
  // and 4 stay. The last case shows that PgUp does not go below map 1.
  const Case cases[] = {
      {1, 2, kPgDn, 3}, {1, 2, kPgUp, 2}, {2, 2, kPgDn, 3}, {2, 2, kPgUp, 1}, {3, 2, kPgUp, 1},
      {3, 2, kPgDn, 2}, {0, 2, kPgDn, 2}, {4, 2, kPgUp, 2}, {6, 2, kPgDn, 3}, {2, 1, kPgUp, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " key " << c.key);
    FormState s = Page();
    s[ScrollingGroup] = 0;
    s[MapKind] = static_cast<std::int16_t>(c.kind);
    s[MapPos] = s[TargetMapPos] = static_cast<std::int16_t>(c.mapPos);
    s[CurrentField] = 0;  // with no field only the page keys act
    NavigateKey(s, FormText{}, c.key);
    EXPECT_EQ(s[TargetMapPos], c.target);
    NavigateKey(s, FormText{}, keycode::kHome);
    EXPECT_EQ(s[CurrentField], 0);
  }
}

TEST(NavigateKey, AScrollShowsTheListMarker) {
  HeadlessLibrary h;
  struct None final : RoutineTable {
    bool Run(int, FormState&, FormText&) override { return false; }
  } routines;
  FormEngine e{*h.lib, routines};
  e.state = Page();
  e.state[CurrentField] = 3;
  e.state[CurrentGroup] = 1;
  e.state[ListRows] = 4;
  e.state[ScrollStep] = 4;
  e.state[EntryCount] = 5;
  e.state[FirstEntry] = 1;
  e.state[LineCount] = 2;
  e.state[ListMarkerPos] = 61 * 10 + 1;
  NavigateKey(e, keycode::kPgDn);
  EXPECT_EQ(e.state[FirstEntry], 5);
  EXPECT_EQ(h.Text(2, 61, 9), std::string("──<<<<<──"_cp)) << "the last page";
}

TEST(NavigateKey, EndFromOutsideTheListThatEndsTheMapLandsOnItsLastEntryRow) {
  // Field 1 on line 3; a list of fields 2 and 3 from line 5 ends the map:
  // four rows, entries from the table's first entry to the G item's count.
  struct Case {
    const char* name;
    int firstEntry, entries;
    int offset;  // the row End lands on
  };
  const Case cases[] = {
      {"a full page", 1, 9, 3},
      {"the last page with two entries", 5, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormState s;
    FormText t;
    // Pads the count to the four digits the G item needs: 9 becomes 0009. The text always names
    // first entry 0001, so the second case can reach its result only through the 5 in the group
    // table: entry 6 is on row 6 - 5 = 1. In the first case entry 9 lies beyond the page, and the
    // last row, 3, is the limit.
    t[MapLines(1)] = std::string(80, ' ') + "M01000,G02030404110000" + (c.entries < 10 ? "000" : "00") +
                     std::to_string(c.entries) + "0001";
    s[FieldWord(1)] = 3010;
    s[FieldWord(2)] = 5010;
    s[FieldWord(3)] = 5030;
    s[FieldCount] = 3;
    s[GroupCount] = 1;
    s[GroupTable(1, grouptable::kFirstField)] = 2;
    s[GroupTable(1, grouptable::kLastField)] = 3;
    s[GroupTable(1, grouptable::kFirstEntry)] = static_cast<std::int16_t>(c.firstEntry);
    s[CurrentField] = 1;
    NavigateKey(s, t, keycode::kEnd);
    EXPECT_EQ(s[CurrentField], 2) << "the list's first field";
    EXPECT_EQ(s[ListOffset], c.offset);
    EXPECT_EQ(s[GroupTable(1, grouptable::kListOffset)], c.offset) << "where the group switch takes it from";
  }
}
