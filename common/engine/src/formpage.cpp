// Page handling pieces of the form engine.
#include "common/engine/formpage.h"

#include <algorithm>
#include <cstdlib>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/formengine.h"
#include "common/engine/mapitem.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/regions.h"
#include "common/screen/wait.h"
#include "platform/cp437.h"

namespace kevul {

using namespace kevul::literals;

namespace {

// The _cp literals hold one byte for each screen character, so their sizes count columns:
// kMarkerSegue is 7 long, which makes the arrow the eighth character of the marker.
constexpr std::string_view kMarkerArrow = ">>─"_cp;
constexpr std::string_view kMarkerSegue = "──segue"_cp;
// The three page texts are nine characters long, so one printed over another leaves nothing of it
// behind.
constexpr std::string_view kLastPage = "──<<<<<──"_cp;
constexpr std::string_view kFirstPage = "──segue>>"_cp;
constexpr std::string_view kMiddlePage = "<<segue>>";

// What a routine chained to a C0 item answers in RoutineResult (1 to 3 draw
// the stretch).
constexpr int kSkipStretch = 4, kSkipStretchToo = 5, kEndLine = 6, kEndPageText = 7;
// C0 items that reach down over the following lines, at most.
constexpr std::size_t kMostCarried = 40;
// A window gets a shadow only when it ends above this row.
constexpr int kShadowRowLimit = 24;

// The pop-up maps of form 2 hand over their hot spots as one map.
constexpr int kSharedHotSpotsForm = 2;
constexpr std::int16_t kSharedHotSpotsMap = 9998;

// The 80 screen columns of a map line.
std::string ScreenText(const FormText& t, int row) {
  // A row outside the map gives 80 blanks, so callers may scan the result without checking the row
  // first.
  std::string s = row >= 1 && row <= kMapLines ? t[ScreenLines(row)] : std::string();
  s.resize(TextScreen::kCols, ' ');
  return s;
}

// Colour stretches of one page: the window and the group's C0 stretch.
class PageText {
 public:
  explicit PageText(FormEngine& e) : e_(e), s_(e.state), t_(e.text), screen_(e.lib.platform.screen) {}

  // Gives false only when a routine ended the program; the rows below and the shadow are then left
  // undrawn.
  bool Draw() {
    // A top of 0 means that no window was given: the whole map is the window. The defaults are
    // written to the state, where BuildHotSpots reads them later.
    if (s_[WindowTop] == 0) {
      s_[WindowTop] = 1;
      s_[WindowBottom] = s_[LineCount];
    }
    if (s_[WindowLeft] == 0) {
      s_[WindowLeft] = 1;
      s_[WindowWidth] = TextScreen::kCols;
    }
    // The group's stretch falls back on the window, so this must follow the window's own defaults.
    if (s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kFirstColumn)] == 0) {
      s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kFirstColumn)] = s_[WindowLeft];
      s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kLength)] = s_[WindowWidth];
    }
    // -1 asks for the shown text to be taken back into the map lines; it is reset at once, so one
    // request serves one drawing.
    const bool redraw = s_[PageDrawn] == -1;
    s_[PageDrawn] = 0;
    top_ = std::max<int>(s_[WindowTop], 1);
    bottom_ = std::min<int>(s_[WindowBottom], kMapLines);
    left_ = std::max<int>(s_[WindowLeft], 1);
    // The edges are clipped to map and screen: left 61 with width 30 would end at column 90 and is
    // held at 80.
    right_ = std::min(left_ + s_[WindowWidth] - 1, TextScreen::kCols);
    const int kind = s_[MapKind];
    const bool window = kind == mapkind::kOneFieldWindow || kind == mapkind::kWindow;
    const std::string& topLine = t_[MapLines(top_)];
    // A one-field window whose top row already has a vertical bar in its left column gets no
    // shadow. The size test comes first because a map line may be shorter than that column.
    const bool framedTop = kind == mapkind::kOneFieldWindow && static_cast<std::size_t>(left_) <= topLine.size() &&
                           topLine[static_cast<std::size_t>(left_ - 1)] == "│"_cp[0];
    // The shadow needs a free column at the right: left 51 with width 29 ends at column 79 and has
    // its shadow in 80, while width 30 leaves no room.
    const bool shadow = window && s_[WindowBottom] < kShadowRowLimit &&
                        s_[WindowLeft] + s_[WindowWidth] <= TextScreen::kCols && !framedTop;
    // What lies under the window is saved before anything is drawn, and once for a map: saving
    // again on a redraw would keep the window itself as its own background. The nonzero
    // PopupWindowSaved tells AfterPopup that there is a region to put back.
    if (window && s_[PopupWindowMap] != s_[MapNumber]) {
      s_[PopupWindowMap] = s_[MapNumber];
      s_[PopupWindowSaved] = -1;
      // The region takes in the shadow's extra row and column, so that they are put back with the
      // window.
      std::int16_t t = ClampInt16(top_), l = ClampInt16(left_), b = ClampInt16(bottom_ + (shadow ? 1 : 0)),
                   r = ClampInt16(right_ + (shadow ? 1 : 0));
      SaveRestoreRegion(e_.lib, t, l, b, r);
    }
    // A C0 item stands on one map line only, so a stretch reaching further down is remembered
    // here, with its colours already replaced.
    struct Carried {
      int fg, bg, column, length, firstRow, lastRow;
    };
    std::vector<Carried> carried;
    bool metC0 = false;
    for (int row = top_; row <= bottom_; ++row) {
      std::string& line = t_[MapLines(row)];
      // Only the 80 screen columns are replaced; the items behind them stay on the line for the
      // parse below.
      if (redraw) {
        std::string screenText = t_[ScreenLines(row)];
        screenText.resize(TextScreen::kCols, ' ');
        if (line.size() < TextScreen::kCols) line.resize(TextScreen::kCols, ' ');
        line.replace(0, TextScreen::kCols, screenText);
      }
      // Stretch prints from this copy, so what a routine changes in CurrentMapLine is shown
      // without being written to MapLines here.
      t_[CurrentMapLine] = line;
      // Decoding a C0 item overwrites the field-level page-text set. Later rows start again from
      // the group's set, so the item's colours don't run on; rows before the first C0 item use the
      // field-level set as it came.
      if (metC0)
        for (int v = 0; v < colorset::kSize; ++v) s_[ColorSet(FieldColorSets, colorset::kPageText, v)] = s_[ColorSet(GroupColorSets, colorset::kPageText, v)];
      bool anyItem = false, drawn = false, endPage = false;
      t_[ParseKey] = "C0";
      t_[ParseText] = t_[CurrentMapLine];
      s_[ItemScanPos] = kFirstItemColumn;
      while (s_[ItemScanPos] != 0) {
        // Cleared for each item, so that one without a phase-0 routine doesn't inherit the verdict
        // of the item before it.
        s_[RoutineResult] = 0;
        s_[TemplateBase] = 0;
        s_[ParseMode] = kParseDecode;
        ParseMapItem(s_, t_);
        if (s_[ItemFound] == 0) break;
        anyItem = metC0 = true;
        const int routine = s_[RoutineCode];
        if (RoutineNumber::IsPhaseZero(routine) && !CallRoutine(e_)) return false;
        const int verdict = s_[RoutineResult];
        // Both skip verdicts act alike here. anyItem is already set, so a line whose items are all
        // skipped gets no plain stretch either. Ending the line or the page text still lets
        // stretches carried from earlier rows be drawn on this row.
        if (verdict == kSkipStretch || verdict == kSkipStretchToo) continue;
        if (verdict == kEndLine) break;
        if (verdict == kEndPageText) {
          endPage = true;
          break;
        }
        int fg = s_[ColorSet(FieldColorSets, colorset::kPageText, colorset::kForeground)];
        int bg = s_[ColorSet(FieldColorSets, colorset::kPageText, colorset::kBackground)];
        int column = s_[ColorSet(FieldColorSets, colorset::kPageText, colorset::kFirstColumn)];
        int length = s_[ColorSet(FieldColorSets, colorset::kPageText, colorset::kLength)];
        if (column == 0) {
          column = GroupColumn();
          length = GroupLength();
        }
        // Only colours taken from a C0 item are replaced; the group's stretch and the plain
        // stretch of a line without items keep theirs.
        Replace(fg);
        Replace(bg);
        // A stretch that differs from the group's is laid over it: with the group at columns 1 to
        // 80 and an item at column 10 for 20, the row is printed in group colours and then columns
        // 10 to 29 again. Doing this for the first item only keeps a second one from wiping out
        // the first.
        if (!drawn && (column != GroupColumn() || length != GroupLength()))
          Stretch(row, GroupColumn(), GroupLength(), s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kForeground)],
                  s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kBackground)]);
        Stretch(row, column, length, fg, bg);
        drawn = true;
        const int firstRow = s_[ColorSet(FieldColorSets, colorset::kPageText, colorset::kFirstRow)];
        const int lastRow = s_[ColorSet(FieldColorSets, colorset::kPageText, colorset::kLastRow)];
        // An item on row 5 with rows 5 to 8 is drawn here for row 5 and repeated on 6, 7 and 8.
        // One whose first row is not the current row isn't carried.
        if (firstRow == row && lastRow > row && carried.size() < kMostCarried) carried.push_back({fg, bg, column, length, firstRow, lastRow});
      }
      if (!anyItem) {
        int column = s_[ColorSet(FieldColorSets, colorset::kPageText, colorset::kFirstColumn)];
        int length = s_[ColorSet(FieldColorSets, colorset::kPageText, colorset::kLength)];
        if (column == 0) {
          column = GroupColumn();
          length = GroupLength();
        }
        Stretch(row, column, length, s_[ColorSet(FieldColorSets, colorset::kPageText, colorset::kForeground)],
                s_[ColorSet(FieldColorSets, colorset::kPageText, colorset::kBackground)]);
      }
      // Stretches of earlier lines that reach down to this one.
      for (const Carried& c : carried)
        if (c.firstRow < row && c.lastRow >= row) Stretch(row, c.column, c.length, c.fg, c.bg);
      if (endPage) break;
    }
    // The shadow comes last because it recolours cells already on the screen, outside the window's
    // own columns and rows.
    if (shadow) Shadow();
    return true;
  }

 private:
  int GroupColumn() const { return s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kFirstColumn)]; }
  int GroupLength() const { return s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kLength)]; }

  // Swaps one colour and its bright partner, 8 higher, unless a pop-up is in play: with 1 to be
  // replaced by 4, 1 becomes 4 and 9 becomes 12. A ColorToReplace of 0 turns this off, so black
  // can't be replaced.
  void Replace(int& color) const {
    const int from = s_[ColorToReplace];
    if (from == 0 || s_[PopupMode] != popupmode::kNone) return;
    if (color == from)
      color = s_[ReplacementColor];
    else if (color == from + 8)
      color = s_[ReplacementColor] + 8;
  }

  // Columns column to column + length - 1 of the current map line, inside
  // the window, in fg on bg.
  void Stretch(int row, int column, int length, int fg, int bg) {
    // With a window from column 11 to 50, a stretch at column 5 for 10 keeps only columns 11 to
    // 14.
    const int first = std::max(column, left_);
    const int last = std::min(column + length - 1, right_);
    if (length < 1 || first > right_ || last < first) return;
    // The clearing waits for the first stretch that is really visible; if none is, the screen
    // stays and the flag remains set.
    if (s_[ClearScreenFlag] != 0) {
      screen_.SetColor(s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kForeground)],
                       s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kBackground)]);
      screen_.Clear();
      s_[ClearScreenFlag] = 0;
    }
    // Padding keeps the cut below inside the text when the map line is shorter than the stretch.
    std::string text = t_[CurrentMapLine];
    text.resize(TextScreen::kCols, ' ');
    screen_.SetColor(fg, bg);
    screen_.PrintAt(row, first,
                    std::string_view(text).substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
  }

  // One column right of the window below its top row, and the row below it.
  void Shadow() {
    const bool mono = s_[MonoFlag] != 0;
    // In colour the character underneath stays readable in dark grey on black; in monochrome it is
    // blanked.
    const auto again = [&](int row, int col) {
      Cell c = screen_.At(row, col);
      c.ch = mono ? ' ' : c.ch;
      c.attr = mono ? MakeAttribute(7, 0) : MakeAttribute(8, 0);
      screen_.Set(row, col, c);
    };
    // For a window at rows 5 to 10 and columns 20 to 40 this darkens column 41 on rows 6 to 11,
    // corner included, then row 11 from column 21 to 40.
    for (int row = top_ + 1; row <= bottom_ + 1; ++row) again(row, right_ + 1);
    for (int col = left_ + 1; col <= right_; ++col) again(bottom_ + 1, col);
  }

  FormEngine& e_;
  FormState& s_;
  FormText& t_;
  TextScreen& screen_;
  int top_ = 1, bottom_ = 1, left_ = 1, right_ = 80;
};

}  // namespace

bool DrawPageText(FormEngine& engine) { return PageText(engine).Draw(); }

namespace {

// Black on black counts as a set not given.
bool InForce(const FormState& s, int set) {
  return s[ColorSet(FieldColorSets, set, colorset::kForeground)] != 0 ||
         s[ColorSet(FieldColorSets, set, colorset::kBackground)] != 0;
}

// A last field of 0 means no limit, whatever the first field says.
bool InFieldRange(const FormState& s, int set, int field) {
  const int last = s[ColorSet(FieldColorSets, set, colorset::kLastField)];
  return last == 0 || (field >= s[ColorSet(FieldColorSets, set, colorset::kFirstField)] && field <= last);
}

// Prints columns of a map line (as shown) at its row in a colour set.
void PrintFromMapLine(FormEngine& e, int row, int column, int length, int set) {
  // A place off the map or screen prints nothing, so callers can pass values from the items
  // unchecked.
  if (row < 1 || row > kMapLines || column < 1 || column > TextScreen::kCols || length < 1) return;
  std::string text = e.text[MapLines(row)];
  text.resize(TextScreen::kCols, ' ');
  // Cut at the right edge: column 75 with length 10 prints 6 characters.
  const int n = std::min(length, TextScreen::kCols - column + 1);
  TextScreen& screen = e.lib.platform.screen;
  screen.SetColor(e.state[ColorSet(FieldColorSets, set, colorset::kForeground)],
                  e.state[ColorSet(FieldColorSets, set, colorset::kBackground)]);
  screen.PrintAt(row, column,
                 std::string_view(text).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(n)));
}


}  // namespace

void PaintPromptZone(FormEngine& e) {
  const FormState& s = e.state;
  // On the same row as the previous field the zone is still painted, since RepaintLeft takes it
  // back only when the row changes.
  if (!InForce(s, colorset::kPromptZone) || !InFieldRange(s, colorset::kPromptZone, s[CurrentField]) || s[InputRow] == s[PreviousRow]) return;
  int first = s[ColorSet(FieldColorSets, colorset::kPromptZone, colorset::kFirstRow)];
  int last = s[ColorSet(FieldColorSets, colorset::kPromptZone, colorset::kLastRow)];
  // Without rows of its own the zone is the field's input row; a last row above the first is taken
  // as one row.
  if (first == 0) first = last = s[InputRow];
  if (last < first) last = first;
  int column = s[ColorSet(FieldColorSets, colorset::kPromptZone, colorset::kFirstColumn)];
  int length = s[ColorSet(FieldColorSets, colorset::kPromptZone, colorset::kLength)];
  // Column 0 makes the zone just the input itself.
  if (column == 0) {
    column = s[InputCol];
    length = ItemInputWidth(s);
  }
  for (int row = first; row <= last; ++row) PrintFromMapLine(e, row, column, length, colorset::kPromptZone);
}

void PaintInputField(FormEngine& e) {
  const FormState& s = e.state;
  if (!InForce(s, colorset::kInputField) || !InFieldRange(s, colorset::kInputField, s[CurrentField])) return;
  int column = s[ColorSet(FieldColorSets, colorset::kInputField, colorset::kFirstColumn)];
  int length = s[ColorSet(FieldColorSets, colorset::kInputField, colorset::kLength)];
  // Column 0 takes the field's own place and input width; a column given without a length takes
  // the item's record width instead.
  if (column == 0) {
    column = s[InputCol];
    length = ItemInputWidth(s);
  } else if (length == 0) {
    length = ItemRecordWidth(s);
  }
  PrintFromMapLine(e, s[InputRow], column, length, colorset::kInputField);
}

// Looks for the marker on the map's last line and stores its column together with the character of
// the nine-character text that falls there; 0 means no marker.
void FindListMarker(FormState& s, const FormText& t) {
  s[ListMarkerPos] = 0;
  const int last = s[LineCount];
  if (last < 1 || last > kMapLines) return;
  std::string line = t[MapLines(last)];
  // The items behind column 80 are cut off, so an arrow among them can't pass for a marker.
  line.resize(std::min<std::size_t>(line.size(), TextScreen::kCols));
  // If the full text starts at column 60, the arrow is found at index 66 and 66 - 7 + 1 gives
  // column 60, character 1. A bare arrow at that index gives column 67, character 8.
  const std::size_t arrow = line.find(kMarkerArrow);
  if (arrow == std::string::npos) return;
  // The marker text starts with the "segue" text shown (its first character)
  // or with the arrow (its eighth).
  if (arrow >= kMarkerSegue.size() && line.compare(arrow - kMarkerSegue.size(), kMarkerSegue.size(), kMarkerSegue) == 0)
    s[ListMarkerPos] = ListMarkerPlace{static_cast<int>(arrow - kMarkerSegue.size() + 1), 1}.Code();
  else
    s[ListMarkerPos] = ListMarkerPlace{static_cast<int>(arrow + 1), 8}.Code();
}

std::string_view ListMarkerText(const FormState& s) {
  const int first = s[FirstEntry], count = s[EntryCount];
  // With 10 rows, a scroll step of 10 and 35 entries, first entry 1 gives the first-page text, 11
  // the middle one and 31 the last. This test comes first, so a list that fits on one page shows
  // the last-page text.
  if (first + s[ListRows] >= count || first + s[ScrollStep] >= count) return kLastPage;
  if (first <= 1) return kFirstPage;
  return kMiddlePage;
}

void ShowListMarker(FormEngine& e, bool pageDown) {
  FormState& s = e.state;
  const int place = s[ListMarkerPos];
  const int row = s[LineCount];
  if (place <= 0 || row < 1 || row > kMapLines) return;
  if (pageDown) WaitSeconds(e.lib, 0.2f);
  const ListMarkerPlace marker = ListMarkerPlace::Decode(place);
  const int column = marker.column;
  // The clamp keeps the offset at 0 to 8, inside the nine characters. A marker that starts at
  // character 8 shows only the last two: the arrows, or plain dashes on the last page.
  const std::size_t from = static_cast<std::size_t>(std::clamp(marker.firstCharacter, 1, 9) - 1);
  const std::string_view text = ListMarkerText(s).substr(from);
  if (column < 1 || column > TextScreen::kCols) return;
  TextScreen& screen = e.lib.platform.screen;
  screen.SetColor(s[ColorSet(MapColorSets, colorset::kPageText, colorset::kForeground)], s[ColorSet(MapColorSets, colorset::kPageText, colorset::kBackground)]);
  screen.PrintAt(row, column, text);
  // The marker is also kept in the shown line, because BuildHotSpots looks for its arrows there
  // and a redraw takes its text from there.
  std::string& kept = e.text[ScreenLines(row)];
  kept.resize(std::max<std::size_t>(kept.size(), TextScreen::kCols), ' ');
  // Both lengths are cut at column 80: a marker at column 76 keeps 5 characters.
  kept.replace(static_cast<std::size_t>(column - 1),
               std::min(text.size(), static_cast<std::size_t>(TextScreen::kCols - column + 1)),
               text.substr(0, static_cast<std::size_t>(TextScreen::kCols - column + 1)));
  kept.resize(TextScreen::kCols);
}

namespace {

// The rows of the current list that hold an entry (all its rows when its
// entry count is open).
int ListRowsHeld(const FormState& s) {
  const int rows = s[ListRows];
  if (s[EntryCount] <= 0) return rows;
  // 35 entries with 31 on the first row fill 5 of 10 rows; a first entry past the end gives 0.
  return std::clamp(s[EntryCount] - s[FirstEntry] + 1, 0, rows);
}

// The row of the rows record of the current list (its first field's line),
// 0 when no list is current.
int CurrentListRow(const FormState& s) {
  const int g = s[CurrentGroup];
  // Fewer than two rows don't count as a list.
  if (g < 1 || g > grouptable::kGroups || s[ListRows] < 2) return 0;
  const int first = s[GroupTable(g, grouptable::kFirstField)];
  return IsFieldNumber(first) ? FieldWordCode::Of(s, first).line : 0;
}

// BuildHotSpots gives field and key records a nonzero code, which sets them apart from the rows
// records.
bool IsRowsRecord(const HotSpotRecord& r) { return r.last == 0 && r.code == 0; }

void HandOver(FormEngine& e, std::string packed) {
  // Kept even when the map is refused below, since RefreshListHotSpots unpacks this text later.
  e.text[HotSpotText] = packed;
  const bool sharedMap = e.state[PopupMode] == popupmode::kInside && e.state[FormNumber] == kSharedHotSpotsForm;
  const int map = sharedMap ? kSharedHotSpotsMap : e.state[MapNumber];
  // GetKey takes minus a number from 101 on as a map to make current; a
  // smaller number would be another of its commands (a wait, a poll, the
  // mouse position): such a map has no hot spots of its own.
  if (-map > getkey::kFirstMap || -map < getkey::kLastMap) return;
  e.lib.editor.KeyText = std::move(packed);
  // GetKey takes its command from the shared KeyCode, so the caller's key is set aside and put
  // back afterwards.
  const std::int16_t kept = e.lib.shared.KeyCode;
  e.lib.shared.KeyCode = ClampInt16(-map);
  GetKey(e.lib);
  e.lib.shared.KeyCode = kept;
}

}  // namespace

// Collects the clickable places as row, first column, last column and code: the fields first, then
// the key names and page arrows read from the bottom of the shown text. The window is filled in
// even when no record results.
std::vector<HotSpotRecord> BuildHotSpots(const FormState& s, const FormText& t, HotSpotRect& window) {
  const int top = std::max<int>(s[WindowTop], 1);
  const int left = std::max<int>(s[WindowLeft], 1);
  const int bottom = s[WindowBottom] > 0 ? s[WindowBottom] : s[LineCount];
  const int lastColumn = s[WindowWidth] > 0 ? left + s[WindowWidth] - 1 : TextScreen::kCols;
  window = {ClampInt16(top), ClampInt16(left), ClampInt16(bottom), ClampInt16(lastColumn)};
  std::vector<HotSpotRecord> out;
  const int fields = std::min<int>(s[FieldCount], kMaxField);
  const int listRow = CurrentListRow(s);
  for (int f = 1; f <= fields; ++f) {
    const FieldWordCode word = FieldWordCode::Of(s, f);
    if (!word.Reachable()) continue;  // no such field, or not reachable
    const int row = word.line, column = word.column;
    // A group's rows record goes in just before the record of its first field, with the number of
    // rows where other records hold their first column. The current list counts only rows that
    // hold an entry.
    for (int g = 1; g <= std::min<int>(s[GroupCount], grouptable::kGroups); ++g)
      if (s[GroupTable(g, grouptable::kFirstField)] == f)
        out.push_back({ClampInt16(row), ClampInt16(row == listRow ? ListRowsHeld(s) : s[ListRows]), 0, 0});
    // A field's spot first runs to the window's edge and is cut when the next field on its row
    // turns up: fields at columns 10 and 30 in an 80-column window give 10 to 29 and 30 to 79.
    // Rows records have code 0 and are passed over.
    for (auto it = out.rbegin(); it != out.rend(); ++it)
      if (it->row == row && it->code != 0) {
        // The spot keeps at least one column even if the next field starts at or before it.
        it->last = ClampInt16(std::max<int>(it->first, column - 1));
        break;
      }
    out.push_back({ClampInt16(row), ClampInt16(column), ClampInt16(lastColumn - 1), FieldJumpCode{0, f}.Code()});
  }
  if (bottom >= 1 && bottom <= kMapLines) {
    const std::string line = ScreenText(t, bottom);
    for (std::size_t c = 0; c < line.size(); ++c) {
      // At most two digits are read, so F10 gives code 10 over nine columns; an F without a digit,
      // or with zero, gives nothing.
      if (line[c] != 'F') continue;
      std::size_t d = c + 1;
      int nn = 0;
      while (d < line.size() && d < c + 3 && text::IsDigit(line[d])) nn = nn * 10 + (line[d++] - '0');
      if (nn != 0)
        out.push_back({ClampInt16(bottom), ClampInt16(static_cast<int>(c) + 1), ClampInt16(static_cast<int>(c) + 9), ClampInt16(nn)});
    }
  }
  // Key names are looked for on the last two rows of the window, in upper or lower case.
  for (int row = std::max(bottom - 1, 1); row <= bottom && row <= kMapLines; ++row) {
    const std::string line = text::UpperCase(ScreenText(t, row));
    for (std::size_t c = line.find("INVIO"); c != std::string::npos; c = line.find("INVIO", c + 1))
      out.push_back({ClampInt16(row), ClampInt16(static_cast<int>(c) + 1), ClampInt16(static_cast<int>(c) + 20), keycode::kEnter});
    for (std::size_t c = line.find("ESC"); c != std::string::npos; c = line.find("ESC", c + 1))
      out.push_back({ClampInt16(row), ClampInt16(static_cast<int>(c) + 1), ClampInt16(static_cast<int>(c) + 9), keycode::kEsc});
  }
  if (bottom < TextScreen::kRows && bottom >= 1) {
    const std::string line = ScreenText(t, bottom);
    // Stepping by two makes the five arrows of the last-page text give two overlapping page-up
    // spots.
    for (std::size_t c = line.find("<<"); c != std::string::npos; c = line.find("<<", c + 2))
      out.push_back({ClampInt16(bottom), ClampInt16(static_cast<int>(c) + 1), ClampInt16(static_cast<int>(c) + 5), keycode::kPgUp});
    // This spot starts one column left of the arrows and ends on the second.
    for (std::size_t c = line.find(">>"); c != std::string::npos; c = line.find(">>", c + 2))
      out.push_back({ClampInt16(bottom), ClampInt16(static_cast<int>(c)), ClampInt16(static_cast<int>(c) + 2), keycode::kPgDn});
  }
  // A negative row on the first record marks a window map, which is why RefreshListHotSpots
  // compares rows without their sign.
  if (s[MapKind] == mapkind::kWindow && !out.empty()) out[0].row = ClampInt16(-out[0].row);
  return out;
}

void HandOverHotSpots(FormEngine& e) {
  HotSpotRect window;
  const std::vector<HotSpotRecord> records = BuildHotSpots(e.state, e.text, window);
  HandOver(e, PackHotSpots(window, records));
}

// Updates the records handed over last instead of building them anew, as scrolling a list changes
// only how many of its rows hold an entry; due hands them over even when nothing changed.
void RefreshListHotSpots(FormEngine& e, bool due) {
  HotSpotRect window;
  std::vector<HotSpotRecord> records = UnpackHotSpots(e.text[HotSpotText], &window);
  bool changed = false;
  if (const int row = CurrentListRow(e.state); row != 0) {
    const std::int16_t held = ClampInt16(ListRowsHeld(e.state));
    for (HotSpotRecord& r : records)
      if (IsRowsRecord(r) && std::abs(r.row) == row && r.first != held) {
        // In a rows record this is the row count: it goes from 10 to 5 when the last page holds
        // five entries.
        r.first = held;
        changed = true;
      }
  }
  if (changed || due) HandOver(e, PackHotSpots(window, records));
}

}  // namespace kevul
