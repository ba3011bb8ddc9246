// The search of a form: a quadro ("VA" to "VX"), a row code or a word
// typed on the search pop-up, and the jump to the page and field found.
#include <string_view>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/formengine.h"
#include "common/engine/mapfile.h"
#include "common/frame/program.h"
#include "common/engine/viewline.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "forms/calclists.h"
#include "forms/pagekeys.h"
#include "forms/programplaces.h"

namespace kevul {

namespace {

constexpr int kSearchLength = 30;
constexpr char kSearchBlank = '_';
constexpr int kQuadroLetters = 26;
constexpr std::int16_t kTableEnd = 99;
constexpr std::int16_t kRefused = 99;
constexpr std::int16_t kKeepMessage = -2;
constexpr int kEmptyField = 2;               // FieldError of a field left empty
constexpr int kCallerGoesOn = 15;            // PopupState: the caller goes on at its step 15
constexpr int kMapNumberColumn = 82, kMapNumberLength = 4, kGroupFrom = 86;
constexpr int kItemColumnFrom = 81;
constexpr int kDItemColumnAt = 4, kDItemModeAt = 8;  // item characters: screen column, display mode
constexpr int kHiddenMode = 0, kDisplayOnlyMode = 5;
constexpr std::string_view kQuadro = "QUADRO V";

std::string Padded(const std::string& text) {
  std::string out = text.substr(0, kSearchLength);
  out.resize(kSearchLength, kSearchBlank);
  return out;
}

// The page of each quadro: list 7 of the form's first page, one item a
// read, up to an item 99.
void ReadQuadroTable(FormsProgram& p, FormState& s, FormText& t, SearchState& search) {
  const int form = s[FormNumber];
  search.tableForm = form;
  search.quadroPages.fill(0);
  const std::int16_t map = s[MapNumber];
  s[MapNumber] = ClampInt16(form * 100 + 1);
  for (int n = 0; n < static_cast<int>(search.quadroPages.size()); ++n) {
    s[FieldSelector] = calclist::Request(calclist::kQuadroLetters, 1, n == 0);
    ReadCalcList(p.lists, p.lib, s, t);
    const std::int16_t item = s[FieldSelector + 1];
    if (item == kTableEnd || item == kEndOfList) break;
    search.quadroPages[static_cast<std::size_t>(n)] = item;
  }
  search.quadroPages[0] = ClampInt16(form * 100);
  s[MapNumber] = map;
}

// The field of a D item of the line at or right of `column` that the
// operator can reach; 0 when there is none.
int FieldAtOrRight(const std::string& line, int column) {
  for (std::size_t at = line.find('D', kItemColumnFrom - 1); at != std::string::npos; at = line.find('D', at + 1)) {
    const int field = static_cast<int>(ReadDecimal(text::Mid(line, static_cast<int>(at) + 2, 2)));
    const int col = static_cast<int>(ReadDecimal(text::Mid(line, static_cast<int>(at) + kDItemColumnAt, 2)));
    const int mode = static_cast<int>(ReadDecimal(text::Mid(line, static_cast<int>(at) + kDItemModeAt, 1)));
    if (field >= 1 && col >= column && mode != kHiddenMode && mode != kDisplayOnlyMode) return field;
  }
  return 0;
}

bool IsMapLine(const std::string& line) {
  return line.size() >= static_cast<std::size_t>(kItemColumnFrom) && line[kItemColumnFrom - 1] == 'M';
}

// Searches the text on the pages of the open form: the map file is read
// from the form's first map up to the first map of another form.
bool SearchPages(FormsProgram& p, FormState& s, SearchState& search, const std::string& wanted) {
  if (p.engine == nullptr) return false;
  const std::vector<double>& index = p.engine->map.index;
  const int form = s[FormNumber];
  const bool again = wanted == search.lastText;
  const int first = s[FormStartIndex.first] >= 1 ? s[FormStartIndex.first] : s[MapPos];
  if (first < 1 || first >= static_cast<int>(index.size())) return false;
  std::int16_t count = kMapFileNumber;
  double position = -MapIndexEntry::Decode(index[static_cast<std::size_t>(first)]).linePosition;
  std::string line;
  ReadViewLine(p.lib, count, position, line);
  int map = 0, lineNo = 0;
  bool groupMap = false;
  for (;;) {
    std::int16_t one = 1;
    line.clear();
    ReadViewLine(p.lib, one, position, line);
    if (line.size() == 1 && line[0] == kEndOfFileMark) break;
    if (IsMapLine(line)) {
      map = static_cast<int>(ReadDecimal(text::Mid(line, kMapNumberColumn, kMapNumberLength)));
      if (map / 100 != form) break;
      groupMap = line.find('G', kGroupFrom - 1) != std::string::npos;
      lineNo = 0;
      continue;
    }
    ++lineNo;
    const std::size_t hit = text::UpperCase(text::LeftIn(line, TextScreen::kCols)).find(wanted);
    if (hit == std::string::npos) continue;
    if (again && map == search.lastMap && lineNo <= search.lastLine) continue;
    search.lastText = wanted;
    search.lastMap = map;
    search.lastLine = lineNo;
    s[TargetMap] = ClampInt16(map);
    if (!groupMap) {
      const int field = FieldAtOrRight(line, static_cast<int>(hit) + 1);
      s.Clear(GotoTarget);
      s[GotoMap] = ClampInt16(map);
      s[GotoField] = ClampInt16(field);
      s[TargetField] = ClampInt16(field);
    }
    return true;
  }
  // Searched to the end: a repeated search starts again from the top.
  search.lastText.clear();
  search.lastMap = search.lastLine = 0;
  return false;
}

void NotFound(FormsProgram& p, FormState& s, const std::string& wanted) {
  p.lib.shared.MessageText = "* " + wanted + " non trovato";
  ShowMessage(p.lib);
  s[FieldError] = kRefused;
}

}  // namespace

void R8016(FormsProgram& p, FormState& s, FormText& t) {
  SearchState& search = p.lib.ProgramModule<SearchState>();
  if (s[PopupMode] == popupmode::kInside) {
    if (s[FieldError] == kEmptyField || s[FieldKey] == keycode::kF5 || s[FieldKey] == keycode::kEsc) {
      s[PopupState] = popupstate::kThroughMapChange;
      s[RequestCode] = 0;
      return;
    }
    std::string typed = t[EntryText];
    while (!typed.empty() && (typed.back() == kSearchBlank || typed.back() == ' ')) typed.pop_back();
    std::string wanted = text::UpperCase(text::Trim(typed));
    if (wanted.rfind("VOLUME", 0) == 0) wanted = "AFFARI";
    s[PopupState] = kCallerGoesOn;
    t[SearchText] = wanted;
    if (wanted.size() == 1) return NotFound(p, s, wanted);
    if (wanted.size() == 2 && wanted[0] == 'V' && wanted[1] >= 'A' && wanted[1] <= 'X') {
      t[SearchText] = std::string(kQuadro.substr(0, kQuadro.size() - 1)) + wanted;
      p.lib.platform.screen.PrintAt(s[InputRow], s[InputCol], Padded(t[SearchText]));
    }
    s[RequestCode] = kSearchMap;
    return;
  }
  if (s[RequestCode] != kSearchMap) {
    if (search.tableForm != s[FormNumber]) ReadQuadroTable(p, s, t, search);
    t[SearchField] = std::string(kSearchLength, kSearchBlank);
    s[PopupMap] = kSearchMap;
    s[PopupKey] = keycode::kEnter;
    s[FieldError] = kKeepMessage;
    return;
  }
  s[RequestCode] = 0;
  const std::string wanted = t[SearchText];
  p.lib.shared.MessageText = "Ricerca " + wanted + " in corso..";
  ShowMessage(p.lib);
  if (wanted.size() == kQuadro.size() + 1 && wanted.rfind(kQuadro, 0) == 0 && wanted.back() >= 'A' &&
      wanted.back() <= 'U') {
    const std::int16_t page = search.quadroPages[static_cast<std::size_t>(wanted.back() - 'A' + 1)];
    if (page != 0) {
      s[TargetMap] = ClampInt16(s[FormNumber] * 100 + page);
      return;
    }
  }
  if (!SearchPages(p, s, search, wanted)) NotFound(p, s, wanted);
}

}  // namespace kevul
