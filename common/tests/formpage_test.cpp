/*
 * Checks the list marker and the hot spots on a form page built by hand. A test sets state numbers
 * and lines in a Page, calls the functions and compares the state, the screen and the kept text.
 * FindListMarker has to run before ShowListMarker, which takes its place from ListMarkerPos.
 * BuildHotSpots works from the same state and the screen lines, and HandOverHotSpots passes its
 * records on to GetKey.
 */
#include <gtest/gtest.h>

#include "common/formengine.h"
#include "common/formpage.h"
#include "library_fixture.h"
#include "platform/cp437.h"

using namespace kevul;
using namespace kevul::literals;
using testsupport::HeadlessLibrary;

namespace {

class NoRoutines final : public RoutineTable {
 public:
  bool Run(int, FormState&, FormText&) override { return false; }
};

// The order of the members matters: e is built from h and routines, so both must exist before it.
struct Page {
  HeadlessLibrary h;
  NoRoutines routines;
  FormEngine e{*h.lib, routines};
  // FindListMarker reads the map lines and BuildHotSpots the screen lines, so both get the text.
  void Line(int row, std::string_view text) {
    std::string l(text);
    l.resize(80, ' ');
    e.text[MapLines(row)] = l;
    e.text[ScreenLines(row)] = l;
  }
};

}  // namespace

TEST(ListMarker, FoundOnTheLastLineAndShownForThePage) {
  struct Case {
    const char* name;
    std::string line;
    int first, rows, step, count;
    int pos;
    int column;
    std::string shown;  // printed there after a page key
  };
  const std::string arrowOnly = std::string(61, ' ') + std::string(">>─"_cp);
  const std::string segue = std::string(54, ' ') + std::string("──segue>>─"_cp);
  // In the first row 5 + 4 is past the 5 entries, so the last-page text is due; drawn from its 8th
  // character on, it leaves "──".
  const Case cases[] = {
      {"arrow alone, last page", arrowOnly, 5, 4, 4, 5, 62 * 10 + 8, 62, std::string("──"_cp)},
      {"segue text, first page", segue, 1, 4, 4, 20, 55 * 10 + 1, 55, std::string("──segue>>"_cp)},
      {"segue text, a middle page", segue, 5, 4, 4, 20, 55 * 10 + 1, 55, "<<segue>>"},
      {"segue text, last page", segue, 17, 4, 4, 20, 55 * 10 + 1, 55, std::string("──<<<<<──"_cp)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page p;
    p.e.state[LineCount] = 3;
    p.Line(3, c.line);
    FindListMarker(p.e.state, p.e.text);
    EXPECT_EQ(p.e.state[ListMarkerPos], c.pos);
    p.e.state[FirstEntry] = static_cast<std::int16_t>(c.first);
    p.e.state[ListRows] = static_cast<std::int16_t>(c.rows);
    p.e.state[ScrollStep] = static_cast<std::int16_t>(c.step);
    p.e.state[EntryCount] = static_cast<std::int16_t>(c.count);
    ShowListMarker(p.e, false);
    EXPECT_EQ(p.h.Text(3, c.column, static_cast<int>(c.shown.size())), c.shown);
    EXPECT_EQ(p.e.text[ScreenLines(3)].substr(static_cast<std::size_t>(c.column - 1), c.shown.size()), c.shown)
        << "kept as shown";
    EXPECT_EQ(p.e.text[ScreenLines(3)].size(), 80u);
  }
  Page p;
  p.e.state[LineCount] = 3;
  p.Line(3, segue);
  FindListMarker(p.e.state, p.e.text);
  p.e.state[FirstEntry] = 5;
  p.e.state[ListRows] = 4;
  p.e.state[EntryCount] = 20;
  p.e.state[ScrollStep] = 4;
  p.e.state[ColorSet(MapColorSets, 0)] = 14;
  p.e.state[ColorSet(MapColorSets, 0, colorset::kBackground)] = 1;
  const double before = p.h.Seconds();
  ShowListMarker(p.e, true);
  EXPECT_GE(p.h.Seconds() - before, 0.19) << "PgDn waits before the marker";
  EXPECT_EQ(p.h.Text(3, 55, 9), "<<segue>>");
  EXPECT_EQ(p.h.Attr(3, 55), MakeAttribute(14, 1));
}

TEST(ListMarker, NoneOnTheLastLine) {
  Page p;
  p.e.state[LineCount] = 2;
  // The >> here has no line character right behind it and so is no marker. With the place at 0,
  // ShowListMarker returns before it waits or draws.
  p.Line(2, "nothing to see >> here");
  FindListMarker(p.e.state, p.e.text);
  EXPECT_EQ(p.e.state[ListMarkerPos], 0);
  const auto before = p.h.screen().AllCells();
  ShowListMarker(p.e, true);
  EXPECT_EQ(p.h.screen().AllCells(), before);
}

TEST(HotSpots, FieldsListsAndKeyLabels) {
  Page p;
  FormState& s = p.e.state;
  s[WindowTop] = 1;
  s[WindowLeft] = 1;
  s[WindowBottom] = 24;
  s[WindowWidth] = 80;
  s[LineCount] = 24;
  s[FieldCount] = 4;
  s[FieldWord(1)] = 3 * 1000 + 100 + 10;  // row 3, column 10
  s[FieldWord(2)] = 3 * 1000 + 40;        // same row: cuts field 1 at 39
  s[FieldWord(3)] = -(5 * 1000 + 10);     // display only
  s[FieldWord(4)] = 6 * 1000 + 12;        // first field of a list of 4 rows
  s[GroupCount] = 1;
  s[GroupTable(1, grouptable::kFirstField)] = 4;
  s[ListRows] = 4;
  p.Line(23, "Invio conferma");
  // Esc starts at column 23, F0 yields no record, and the >> at columns 41-42 gets a spot from 40.
  p.Line(24, "F1 Aiuto  F10 Stampa  Esc Fine  F0  <<  >>");
  HotSpotRect window;
  const auto records = BuildHotSpots(s, p.e.text, window);
  EXPECT_EQ(window.top, 1);
  EXPECT_EQ(window.right, 80);
  // The order is part of the comparison: the fields, then the F keys, then Invio and Esc row by
  // row, then the arrows. {6, 4, 0, 0} announces the list of field 4 and carries its 4 rows, not a
  // column.
  const std::vector<HotSpotRecord> want = {
      {3, 10, 39, 10001}, {3, 40, 79, 10002}, {6, 4, 0, 0}, {6, 12, 79, 10004},
      {24, 1, 9, 1},      {24, 11, 19, 10},   {23, 1, 20, -1}, {24, 23, 31, 11},
      {24, 37, 41, 15},   {24, 40, 42, 23},
  };
  EXPECT_EQ(records, want);

  // Handed to GetKey as the map's own: KeyCode comes back as it was.
  s[MapNumber] = 1234;
  p.h.Key(getkey::kReinitialise);
  // A value other than 0 shows that the request sent through KeyCode leaves no trace.
  p.h.shared.KeyCode = 7;
  HandOverHotSpots(p.e);
  EXPECT_EQ(p.h.shared.KeyCode, 7);
  EXPECT_EQ(p.e.text[HotSpotText], PackHotSpots(window, want));
  // The number is positive again although KeyCode carried -1234 into GetKey.
  EXPECT_EQ(p.h.lib->input.mapNumber, 1234);
}
