// Page handling pieces of the form engine.
#include "common/formpage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "common/formengine.h"
#include "common/library.h"
#include "platform/cp437.h"

namespace kevul {

using namespace kevul::literals;

namespace {

constexpr std::string_view kMarkerArrow = ">>─"_cp;
constexpr std::string_view kMarkerSegue = "──segue"_cp;
// The three page texts are nine characters long, so each fully covers the one shown before it, and
// a start offset from 0 to 8 lies inside all of them.
constexpr std::string_view kLastPage = "──<<<<<──"_cp;
constexpr std::string_view kFirstPage = "──segue>>"_cp;
constexpr std::string_view kMiddlePage = "<<segue>>";

// The 80 screen columns of a map line.
std::string ScreenText(const FormText& t, int row) {
  std::string s = row >= 1 && row <= kMapLines ? t[ScreenLines(row)] : std::string();
  s.resize(TextScreen::kCols, ' ');
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

}  // namespace

// Packs two values into one number: column * 10 + the character of the page text to begin with.
// Where "──segue" stands before the arrow the whole text is drawn (column 55 gives 551); a lone
// arrow at column 62 has its place taken by the last two characters and gives 628. 0 means no
// marker.
void FindListMarker(FormState& s, const FormText& t) {
  s[ListMarkerPos] = 0;
  const int last = s[LineCount];
  if (last < 1 || last > kMapLines) return;
  std::string line = t[MapLines(last)];
  line.resize(std::min<std::size_t>(line.size(), TextScreen::kCols));
  const std::size_t arrow = line.find(kMarkerArrow);
  if (arrow == std::string::npos) return;
  // The size test has to come first: the subtraction is unsigned and would wrap round for an arrow
  // near the left edge.
  if (arrow >= kMarkerSegue.size() && line.compare(arrow - kMarkerSegue.size(), kMarkerSegue.size(), kMarkerSegue) == 0)
    s[ListMarkerPos] = I16(static_cast<int>(arrow - kMarkerSegue.size() + 1) * 10 + 1);
  else
    s[ListMarkerPos] = I16(static_cast<int>(arrow + 1) * 10 + 8);
}

// The last-page test goes first, so a list that fits on one page gets that text even at entry 1.
// With 20 entries in steps of 4, entry 17 is on the last page (17 + 4 >= 20) and entry 5 on a
// middle one.
std::string_view ListMarkerText(const FormState& s) {
  const int first = s[FirstEntry], count = s[EntryCount];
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
  const int column = place / 10;
  // 628 splits into column 62 and offset 7. The clamp keeps the offset within the nine characters,
  // because substr throws past the end.
  const std::size_t from = static_cast<std::size_t>(std::clamp(place % 10, 1, 9) - 1);
  const std::string_view text = ListMarkerText(s).substr(from);
  if (column < 1 || column > TextScreen::kCols) return;
  TextScreen& screen = e.lib.platform.screen;
  screen.SetColor(s[ColorSet(MapColorSets, 0, colorset::kForeground)], s[ColorSet(MapColorSets, 0, colorset::kBackground)]);
  screen.PrintAt(row, column, text);
  // The marker also goes into the screen text, where BuildHotSpots looks for << and >>. The line
  // is widened first because replace throws if the column lies beyond its end.
  std::string& kept = e.text[ScreenLines(row)];
  kept.resize(std::max<std::size_t>(kept.size(), TextScreen::kCols), ' ');
  kept.replace(static_cast<std::size_t>(column - 1),
               std::min(text.size(), static_cast<std::size_t>(TextScreen::kCols - column + 1)),
               text.substr(0, static_cast<std::size_t>(TextScreen::kCols - column + 1)));
  kept.resize(TextScreen::kCols);
}

std::vector<HotSpotRecord> BuildHotSpots(const FormState& s, const FormText& t, HotSpotRect& window) {
  const int top = std::max<int>(s[WindowTop], 1);
  const int left = std::max<int>(s[WindowLeft], 1);
  const int bottom = s[WindowBottom] > 0 ? s[WindowBottom] : s[LineCount];
  const int lastColumn = s[WindowWidth] > 0 ? left + s[WindowWidth] - 1 : TextScreen::kCols;
  window = {I16(top), I16(left), I16(bottom), I16(lastColumn)};
  std::vector<HotSpotRecord> out;
  const int fields = std::min<int>(s[FieldCount], 99);
  for (int f = 1; f <= fields; ++f) {
    const int word = s[FieldWord(f)];
    if (word < 1000) continue;  // no such field, or not reachable
    // A field word is row * 1000 + column, with a hundreds digit that is dropped here: 3110 is row
    // 3, column 10.
    const int row = word / 1000, column = word % 1000 % 100;
    // The first field of a list gets an extra record in front of its own, with the row count in
    // the second place and code 0; the search below passes over it because of that code.
    for (int g = 1; g <= std::min<int>(s[GroupCount], grouptable::kGroups); ++g)
      if (s[GroupTable(g, grouptable::kFirstField)] == f) out.push_back({I16(row), s[ListRows], 0, 0});
    // A field at first runs to the window's right side, and the next one on its row cuts it off:
    // fields at columns 10 and 40 end up as 10-39 and 40-79.
    for (auto it = out.rbegin(); it != out.rend(); ++it)
      if (it->row == row && it->code != 0) {
        it->last = I16(std::max<int>(it->first, column - 1));
        break;
      }
    out.push_back({I16(row), I16(column), I16(lastColumn - 1), I16(10000 + f)});
  }
  if (bottom >= 1 && bottom <= kMapLines) {
    const std::string line = ScreenText(t, bottom);
    for (std::size_t c = 0; c < line.size(); ++c) {
      // At most two digits count, and the F must be a capital. F0 and a word like "Fine" give 0
      // and so no record.
      if (line[c] != 'F') continue;
      std::size_t d = c + 1;
      int nn = 0;
      while (d < line.size() && d < c + 3 && std::isdigit(static_cast<unsigned char>(line[d]))) nn = nn * 10 + (line[d++] - '0');
      if (nn != 0) out.push_back({I16(bottom), I16(static_cast<int>(c) + 1), I16(static_cast<int>(c) + 9), I16(nn)});
    }
  }
  for (int row = std::max(bottom - 1, 1); row <= bottom && row <= kMapLines; ++row) {
    const std::string line = Upper(ScreenText(t, row));
    for (std::size_t c = line.find("INVIO"); c != std::string::npos; c = line.find("INVIO", c + 1))
      out.push_back({I16(row), I16(static_cast<int>(c) + 1), I16(static_cast<int>(c) + 20), -1});
    for (std::size_t c = line.find("ESC"); c != std::string::npos; c = line.find("ESC", c + 1))
      out.push_back({I16(row), I16(static_cast<int>(c) + 1), I16(static_cast<int>(c) + 9), 11});
  }
  if (bottom < TextScreen::kRows && bottom >= 1) {
    const std::string line = ScreenText(t, bottom);
    for (std::size_t c = line.find("<<"); c != std::string::npos; c = line.find("<<", c + 2))
      out.push_back({I16(bottom), I16(static_cast<int>(c) + 1), I16(static_cast<int>(c) + 5), 15});
    // This spot begins one column before the arrows: a pair at columns 41-42 covers 40-42.
    for (std::size_t c = line.find(">>"); c != std::string::npos; c = line.find(">>", c + 2))
      out.push_back({I16(bottom), I16(static_cast<int>(c)), I16(static_cast<int>(c) + 2), 23});
  }
  if (s[MapKind] == 9 && !out.empty()) out[0].row = I16(-out[0].row);
  return out;
}

void HandOverHotSpots(FormEngine& e) {
  HotSpotRect window;
  const std::vector<HotSpotRecord> records = BuildHotSpots(e.state, e.text, window);
  std::string packed = PackHotSpots(window, records);
  e.text[HotSpotText] = packed;
  e.lib.editor.KeyText = std::move(packed);
  // KeyCode carries the request into GetKey, so the caller's value is put aside here and restored
  // after the call.
  const std::int16_t kept = e.lib.shared.KeyCode;
  const bool popupOfForm2 = e.state[PopupMode] == 2 && e.state[FormNumber] == 2;
  e.lib.shared.KeyCode = popupOfForm2 ? std::int16_t{-9998} : I16(-e.state[MapNumber]);
  GetKey(e.lib);
  e.lib.shared.KeyCode = kept;
}

}  // namespace kevul
