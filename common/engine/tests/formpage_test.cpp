/*
 * Drives the page-drawing functions one or two at a time: a test puts state words and line text
 * straight into a FormEngine on a headless library, makes the call, and reads back the screen, the
 * hot-spot records or the words the call leaves. A line of text exists twice in the engine, as a
 * map line, which may carry items from column 81, and as the 80 columns to be shown, so the
 * helpers fill both. Order matters where one call leaves a word for the next, as FindListMarker
 * does for ShowListMarker.
 */
#include <gtest/gtest.h>

#include "common/engine/formengine.h"
#include "common/engine/formpage.h"
#include "common/screen/regions.h"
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

struct Page {
  // Members are built in the order they stand, so the library and the routine table must stay
  // above the engine that is given them.
  HeadlessLibrary h;
  NoRoutines routines;
  FormEngine e{*h.lib, routines};
  void Line(int row, std::string_view text) {
    std::string l(text);
    l.resize(80, ' ');
    e.text[MapLines(row)] = l;
    e.text[ScreenLines(row)] = l;
  }
};

// Takes a width, not a right column: left 10 and width 40 cover columns 10 to 49.
void SetWindow(FormState& s, int top, int bottom, int left, int width) {
  s[WindowTop] = static_cast<std::int16_t>(top);
  s[WindowBottom] = static_cast<std::int16_t>(bottom);
  s[WindowLeft] = static_cast<std::int16_t>(left);
  s[WindowWidth] = static_cast<std::int16_t>(width);
}

}  // namespace

TEST(ListMarker, FoundOnTheLastLineAndShownForThePage) {
  struct Case {
    const char* name;
    std::string line;
    int first, rows, step, count;
    // Ten times the column where the marker text starts, plus a last digit for its form: 62 * 10 +
    // 8 = 628 for the arrow alone, 55 * 10 + 1 = 551 for the segue text, which starts seven
    // columns before its arrow.
    int pos;
    int column;
    std::string shown;  // printed there after a page key
  };
  const std::string arrowOnly = std::string(61, ' ') + std::string(">>─"_cp);
  const std::string segue = std::string(54, ' ') + std::string("──segue>>─"_cp);
  // Rows and step are both 4 here, so a page is the last when first + 4 passes count: 17 + 4 = 21
  // is over 20, while 5 + 4 = 9 leaves entries to come. A page starting at entry 1 has nothing
  // before it and gets no <<.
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
  // Yellow on blue differs from the screen's starting colours, so the attribute check below proves
  // that the marker is printed in the map's colour set 0.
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
  // Arrows amid words, here in columns 16 and 17, do not count as a marker. Position 0 then makes
  // ShowListMarker leave the screen as it was.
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
  SetWindow(s, 1, 24, 1, 80);
  s[LineCount] = 24;
  s[FieldCount] = 4;
  // A field word is row * 1000 with the column in its last two digits: 3110 gives row 3, column
  // 10, and the hundreds digit has no part in either.
  s[FieldWord(1)] = 3 * 1000 + 100 + 10;  // row 3, column 10
  s[FieldWord(2)] = 3 * 1000 + 40;        // same row: cuts field 1 at 39
  s[FieldWord(3)] = -(5 * 1000 + 10);     // display only
  s[FieldWord(4)] = 6 * 1000 + 12;        // first field of a list of 4 rows
  s[GroupCount] = 1;
  s[GroupTable(1, grouptable::kFirstField)] = 4;
  s[ListRows] = 4;
  p.Line(23, "Invio conferma");
  p.Line(24, "F1 Aiuto  F10 Stampa  Esc Fine  F0  <<  >>");
  HotSpotRect window;
  const auto records = BuildHotSpots(s, p.e.text, window);
  EXPECT_EQ(window.top, 1);
  EXPECT_EQ(window.right, 80);
  // Row, left, right and code, compared in this order. A field's code is 10000 plus its number,
  // and its area runs to the column before the next field of the row, or to 79. Field 3 is
  // negative and gets no record; the list puts one of its own, with its 4 rows as second value,
  // before field 4. F1, F10 and Esc take nine columns from where they start, and F0 yields
  // nothing.
  const std::vector<HotSpotRecord> want = {
      {3, 10, 39, 10001}, {3, 40, 79, 10002}, {6, 4, 0, 0}, {6, 12, 79, 10004},
      {24, 1, 9, 1},      {24, 11, 19, 10},   {23, 1, 20, -1}, {24, 23, 31, 11},
      {24, 37, 41, 15},   {24, 40, 42, 23},
  };
  EXPECT_EQ(records, want);

  // Handed to GetKey as the map's own: KeyCode comes back as it was.
  s[MapNumber] = 1234;
  p.h.Key(getkey::kReinitialise);
  p.h.shared.KeyCode = 7;
  HandOverHotSpots(p.e);
  EXPECT_EQ(p.h.shared.KeyCode, 7);
  EXPECT_EQ(p.e.text[HotSpotText], PackHotSpots(window, want));
  EXPECT_EQ(p.h.lib->input->mapNumber, 1234);
}

TEST(HotSpots, AMapNumberGetKeyWouldTakeForAnotherCommandIsNotHandedOver) {
  // GetKey reads minus 0 as a wait, minus 10 as the mouse position, minus 1
  // to minus 100 as a mouse position to go to or a poll.
  for (const int map : {0, 10, 55, 100}) {
    SCOPED_TRACE(map);
    Page p;
    p.h.Type("x");
    FormState& s = p.e.state;
    SetWindow(s, 1, 24, 1, 80);
    s[LineCount] = 24;
    s[MapNumber] = static_cast<std::int16_t>(map);
    p.h.Key(getkey::kReinitialise);
    p.h.shared.KeyCode = 7;
    HandOverHotSpots(p.e);
    EXPECT_EQ(p.h.shared.KeyCode, 7);
    EXPECT_EQ(p.h.lib->input->mapNumber, 0) << "no map made current";
    EXPECT_FALSE(p.h.p().input()->Exhausted()) << "no key read";
  }
}

namespace {

// A program whose routine 5 asks, by RoutineResult, for what a test sets.
struct Verdicts {
  // 0 lets the stretch be drawn, 4 skips it and 7 ends the page text, as the tests below show.
  int verdict = 0;
  int calls = 0;
};
void Decide(Verdicts& v, FormState& s, FormText&) {
  ++v.calls;
  s[RoutineResult] = static_cast<std::int16_t>(v.verdict);
}
constexpr RoutineEntry<Verdicts> kVerdictTable[] = {{5, Decide}};

struct Drawn {
  HeadlessLibrary h;
  Verdicts program;
  ProgramRoutines<Verdicts> routines{program, kVerdictTable};
  FormEngine e{*h.lib, routines};
  explicit Drawn(int lines) {
    e.state[LineCount] = static_cast<std::int16_t>(lines);
    // The group's page colours: light grey on blue over the whole width.
    e.state[ColorSet(GroupColorSets, 0)] = 7;
    e.state[ColorSet(GroupColorSets, 0, colorset::kBackground)] = 1;
    // Field set 0 gets the same values as group set 0, so a line without items comes out light
    // grey on blue whichever of the two is used.
    for (int v = 0; v < colorset::kSize; ++v)
      e.state[ColorSet(FieldColorSets, 0, v)] = e.state[ColorSet(GroupColorSets, 0, v)];
  }
  void Line(int row, std::string_view screen, std::string_view items = {}) {
    std::string l(screen);
    l.resize(80, ' ');
    e.text[ScreenLines(row)] = l;
    e.text[MapLines(row)] = l + std::string(items);
  }
};

}  // namespace

TEST(DrawPageText, LinesInTheirStretchesAndRoutineVerdicts) {
  Drawn d(4);
  d.h.screen().SetColor(7, 0);
  d.h.screen().Clear();
  d.Line(1, "plain line");
  // After C0 come foreground 14, background 04, column 10 and length 05. Columns 9 and 15 are the
  // neighbours that must keep the group's colours.
  d.Line(2, "0123456789abcdefghij", "C01404" "1005");  // columns 10-14 yellow on red
  d.Line(3, "skipped stretch", "C01404,C01202R0005");
  d.Line(4, "a line that a routine ends", "C01505R0005,C01404");
  d.program.verdict = 0;
  ASSERT_TRUE(DrawPageText(d.e));
  EXPECT_EQ(d.e.state[WindowBottom], 4) << "window defaults";
  EXPECT_EQ(d.e.state[WindowWidth], 80);
  EXPECT_EQ(d.h.Text(1, 1, 10), "plain line");
  EXPECT_EQ(d.h.Attr(1, 1), MakeAttribute(7, 1));
  EXPECT_EQ(d.h.Attr(2, 9), MakeAttribute(7, 1)) << "the group stretch first";
  EXPECT_EQ(d.h.Attr(2, 10), MakeAttribute(14, 4));
  EXPECT_EQ(d.h.Attr(2, 15), MakeAttribute(7, 1));
  EXPECT_EQ(d.h.Text(2, 10, 5), "9abcd");

  Drawn skip(1);
  skip.Line(1, "text", "C01202R0005");
  skip.program.verdict = 4;
  ASSERT_TRUE(DrawPageText(skip.e));
  EXPECT_EQ(skip.program.calls, 1);
  EXPECT_EQ(skip.h.Attr(1, 1), MakeAttribute(7, 0)) << "skipped: nothing drawn";

  Drawn end(2);
  end.Line(1, "first", "C01202R0005");
  end.Line(2, "second");
  end.program.verdict = 7;
  ASSERT_TRUE(DrawPageText(end.e));
  EXPECT_EQ(end.h.Text(2, 1, 6), "      ") << "the page text ends at verdict 7";
}

TEST(DrawPageText, ARoutineNumberWithoutARoutineStops) {
  Drawn d(1);
  d.Line(1, "text", "C01202R0009");
  EXPECT_FALSE(DrawPageText(d.e));
  EXPECT_TRUE(d.e.ended);
}

TEST(DrawPageText, AStretchOverSeveralRowsAndTheFirstClear) {
  Drawn d(3);
  // -1 asks for a clear in the page's colours before the lines are drawn; the flag must be 0
  // afterwards, or the next page would be cleared again.
  d.e.state[ClearScreenFlag] = -1;
  d.h.screen().PrintAt(20, 1, "left from before");
  d.Line(1, "one", "C01404010500000103");  // rows 1 to 3, columns 1-5
  d.Line(2, "two");
  d.Line(3, "three");
  ASSERT_TRUE(DrawPageText(d.e));
  EXPECT_EQ(d.h.Text(20, 1, 4), "    ") << "the screen was cleared";
  EXPECT_EQ(d.h.Attr(20, 1), MakeAttribute(7, 1));
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(d.h.Attr(row, 1), MakeAttribute(14, 4)) << row;
  EXPECT_EQ(d.h.Attr(2, 6), MakeAttribute(7, 1));
  EXPECT_EQ(d.e.state[ClearScreenFlag], 0);
}

TEST(DrawPageText, AWindowMapSavesTheScreenAndGetsAShadow) {
  Drawn d(20);
  FormState& s = d.e.state;
  s[MapKind] = 4;
  s[MapNumber] = 305;
  // The window covers columns 10 to 49. Its shadow lies in row 21 and column 50 and begins one
  // cell late on both sides, at row 16 on the right and column 11 below, so the saved region has
  // to reach one row and one column further than the window.
  SetWindow(s, 15, 20, 10, 40);
  d.h.screen().SetColor(2, 0);
  for (int r = 1; r <= 25; ++r) d.h.screen().PrintAt(r, 1, std::string(80, '.'));
  for (int r = 15; r <= 20; ++r) d.Line(r, std::string(9, ' ') + "window row " + std::to_string(r));
  ASSERT_TRUE(DrawPageText(d.e));
  EXPECT_EQ(s[PopupWindowMap], 305);
  EXPECT_EQ(s[PopupWindowSaved], -1);
  ASSERT_EQ(d.h.lib->regions->levels.size(), 1u);
  EXPECT_EQ(d.h.lib->regions->levels[0].bottom, 21) << "the shadow is saved too";
  EXPECT_EQ(d.h.lib->regions->levels[0].right, 50);
  EXPECT_EQ(d.h.Attr(15, 50), MakeAttribute(2, 0)) << "no shadow beside the top row";
  EXPECT_EQ(d.h.Attr(16, 50), MakeAttribute(8, 0));
  EXPECT_EQ(d.h.Attr(21, 50), MakeAttribute(8, 0));
  EXPECT_EQ(d.h.Attr(21, 11), MakeAttribute(8, 0));
  EXPECT_EQ(d.h.Attr(21, 10), MakeAttribute(2, 0));
  EXPECT_EQ(d.h.Text(21, 11, 3), "...") << "the characters stay, darker";
  EXPECT_EQ(d.h.Attr(17, 9), MakeAttribute(2, 0)) << "nothing drawn outside the window";
  EXPECT_EQ(d.h.Text(17, 10, 10), "window row");
}

TEST(PromptAndInputColours, PaintedOnlyWhereTheirSetsApply) {
  struct Case {
    const char* name;
    // Foreground and background come first, then the columns covered; the prompt set can end with
    // the first and last field it serves, so 3, 9 leaves out field 2.
    std::vector<int> c2, c3;  // colour sets (8 values; empty = not in force)
    int field, previousRow;
    // Attributes expected at row 5, columns 10 (the field), 3 and 30.
    std::uint8_t atField, atColumn3, atColumn30;
  };
  const std::uint8_t page = MakeAttribute(7, 0), prompt = MakeAttribute(0, 7), input = MakeAttribute(15, 4);
  const Case cases[] = {
      {"neither set", {}, {}, 2, 0, page, page, page},
      {"prompt zone of the field alone", {0, 7}, {}, 2, 0, prompt, page, page},
      {"prompt zone over columns 1-40", {0, 7, 1, 40}, {}, 2, 0, prompt, prompt, prompt},
      {"prompt zone: not again on the same row", {0, 7, 1, 40}, {}, 2, 5, page, page, page},
      {"prompt zone: field outside its range", {0, 7, 1, 40, 3, 9}, {}, 2, 0, page, page, page},
      {"input colours on the field", {}, {15, 4}, 2, 0, input, page, page},
      {"input colours over columns 1-3, record length 0", {}, {15, 4, 3, 0}, 2, 0, input, input, page},
      {"both: the field ends in the input colours", {0, 7, 1, 40}, {15, 4}, 2, 0, input, prompt, prompt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page p;
    FormState& s = p.e.state;
    p.Line(5, "  label  value       other");
    s[CurrentField] = static_cast<std::int16_t>(c.field);
    s[InputRow] = 5;
    s[InputCol] = 10;
    s[ItemInputLength] = 5;
    s[ItemLength] = 8;
    s[PreviousRow] = static_cast<std::int16_t>(c.previousRow);
    for (std::size_t v = 0; v < c.c2.size(); ++v) s[ColorSet(FieldColorSets, 2, static_cast<int>(v))] = static_cast<std::int16_t>(c.c2[v]);
    for (std::size_t v = 0; v < c.c3.size(); ++v) s[ColorSet(FieldColorSets, 3, static_cast<int>(v))] = static_cast<std::int16_t>(c.c3[v]);
    // The order counts: where both sets apply, both painters cover column 10, and the input
    // colours must end on top of the prompt zone.
    PaintPromptZone(p.e);
    PaintInputField(p.e);
    EXPECT_EQ(p.h.Attr(5, 10), c.atField);
    EXPECT_EQ(p.h.Attr(5, 3), c.atColumn3);
    EXPECT_EQ(p.h.Attr(5, 30), c.atColumn30);
    if (c.atField != page) {
      EXPECT_EQ(p.h.Text(5, 10, 1), "v") << "printed from the map line";
    }
  }
}
