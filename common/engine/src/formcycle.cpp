// The form engine's cycle.
#include "common/engine/formcycle.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/base/colors.h"
#include "common/engine/formengine.h"
#include "common/engine/formpage.h"
#include "common/engine/mapfile.h"
#include "common/engine/mapitem.h"
#include "common/engine/navigation.h"
#include "common/engine/viewline.h"
#include "common/frame/library.h"
#include "common/screen/editor.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/regions.h"
#include "common/text/picture.h"

namespace kevul {

namespace {

std::int16_t I16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

std::string Digits(int value, int width) {
  std::string s = std::to_string(std::abs(value));
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

// A number as the message texts show it: a leading blank, or its minus sign.
std::string NumberText(int value) { return (value >= 0 ? " " : "") + std::to_string(value); }

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string Fit(std::string s, int length) {
  s.resize(static_cast<std::size_t>(std::max(length, 0)), ' ');
  return s;
}

// Puts `value` into `line` at column `column` (from 1), growing the line.
void PutAt(std::string& line, int column, const std::string& value) {
  if (column < 1) return;
  const std::size_t at = static_cast<std::size_t>(column - 1);
  if (line.size() < at + value.size()) line.resize(at + value.size(), ' ');
  line.replace(at, value.size(), value);
}

std::string Columns(const std::string& text, int from, int length) {
  if (from < 1 || length < 1 || static_cast<std::size_t>(from - 1) >= text.size()) return std::string(static_cast<std::size_t>(std::max(length, 0)), ' ');
  return Fit(text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(length)), length);
}

// The four colour sets of a level turned to their monochrome pairs.
void ToMonochrome(FormState& s, StatePlace level) {
  for (int c = 0; c < colorset::kSets; ++c) {
    int fg = s[ColorSet(level, c, colorset::kForeground)], bg = s[ColorSet(level, c, colorset::kBackground)];
    if (fg == 0 && bg == 0) continue;  // a set not in force stays so
    MonoColors(fg, bg);
    s[ColorSet(level, c, colorset::kForeground)] = static_cast<std::int16_t>(fg);
    s[ColorSet(level, c, colorset::kBackground)] = static_cast<std::int16_t>(bg);
  }
}

// Step numbers of the cycle; 0 leaves the engine.
constexpr int kLeave = 0;
constexpr int kInputAttributeDigits[5] = {330, 110, 220, 230, 330};

class Cycle {
 public:
  explicit Cycle(FormEngine& e) : e_(e), s_(e.state), t_(e.text), lib_(e.lib) {}

  void Run() {
    int step = 1;
    while (step != kLeave && !e_.ended) {
      s_[EngineStep] = I16(step);
      step = Step(step);
    }
  }

 private:
  int Step(int step) {
    switch (step) {
      case 1: return Locate();
      case 2: return ReadLines();
      case 3: return DrawText();
      case 4: return DrawFields();
      case 5: return PageEntry();
      case 6: return FindField();
      case 7:
      case 8: return Paint();
      case 9: return Prepare();
      case 10: return BeforeInput();
      case 11: return Edit();
      case 12: return AfterInput();
      case 13: return ShowChanged();
      case 14: return Store();
      case 15: return LeaveField();
      case 16: return MapChange();
      case 17: return Navigate();
      default: return EndOfField();  // 18 and 19, then the end of the cycle
    }
  }

  // ---- routines

  bool Call(int code) {
    s_[RoutineCode] = I16(code);
    return CallRoutine(e_);
  }

  // The routines of phase p: the row group's first (when it differs from the
  // field's and is a p9nn routine), then the field's.
  bool RunPhase(int phase) {
    const int group = s_[Routine(GroupRoutines, phase)];
    const int own = s_[Routine(FieldRoutines, phase)];
    const int low = phase * 1000 + 900;
    if (group != own && group >= low && group <= low + 99 && !Call(group)) return false;
    if (own != 0 && !Call(own)) return false;
    return true;
  }

  bool TargetsZero() const { return s_[TargetMap] == 0 && s_[TargetMapPos] == 0; }
  bool SamePlace() const { return s_[TargetMap] == s_[MapNumber] && s_[TargetMapPos] == s_[MapPos]; }

  // ---- step 1

  int Locate() {
    const int fileNo = e_.map.fileNo;
    if (s_[FileRecordLength(fileNo)] == 0) {
      s_[FileRecordLength(fileNo)] = -1;
      std::int16_t file = I16(fileNo);
      double at = -1;
      std::string none;
      ReadViewLine(lib_, file, at, none);
    }
    const int popup = s_[PopupMode];
    bool returning = false;
    if (popup == 1) {
      s_[PopupMode] = 2;
      s_[MainField] = s_[CurrentField];
      for (int i = 1; i <= 449; ++i) e_.cycle.callerState[static_cast<std::size_t>(i - 1)] = s_.At(i);
      for (int i = 1; i <= 60; ++i) e_.cycle.callerText[static_cast<std::size_t>(i - 1)] = t_.At(i);
    } else if (popup == 2 || popup == 3) {
      for (int i = 1; i <= 449; ++i) {
        if (i >= PopupMode.index && i <= PopupCalled.index) continue;  // the pop-up's answers reach the caller
        s_.At(i) = e_.cycle.callerState[static_cast<std::size_t>(i - 1)];
      }
      for (int i = 1; i <= 60; ++i) t_.At(i) = e_.cycle.callerText[static_cast<std::size_t>(i - 1)];
      s_[PopupMode] = 3;
      s_[TargetMap] = s_[MapNumber];
      s_[TargetMapPos] = s_[MapPos];
      returning = true;
    } else {
      if (s_[GotoMap] == 0)
        for (int v = 0; v < 5; ++v) s_[GotoTarget + v] = s_[SavedPosition + v];
      s_[SavedPosition] = s_[MapNumber];
      s_[SavedPosition + 1] = s_[CurrentGroup];
      s_[SavedPosition + 2] = s_[FirstEntry];
      s_[SavedPosition + 3] = s_[ListOffset];
      s_[SavedPosition + 4] = s_[CurrentField];
    }
    if (!returning) {
      const std::optional<FoundMap> found = FindMap(e_);
      if (!found) {
        StopWithMessage(e_, 3, 6, "*Errore fase 1 : mappa" + NumberText(s_[TargetMap]) + " non trovata");
        return kLeave;
      }
      s_[PreviousMap] = s_[MapNumber];
      s_[MapNumber] = s_[TargetMap] = I16(found->number);
      s_[MapPos] = s_[TargetMapPos] = I16(found->indexPos);
      linePosition_ = found->linePosition;
      if (s_[PopupMode] == 0) {
        s_[MainMap] = s_[MapNumber];
        s_[MainField] = s_[CurrentField];
      }
    }
    s_[FieldKey] = 0;
    t_[PreviousValue].clear();
    if (s_[FieldError] > -2) s_[FieldError] = 0;
    if (s_[GotoMap] != 0 && s_[GotoMap] != s_[MapNumber])
      for (int v = 0; v < 5; ++v) s_[GotoTarget + v] = 0;
    if (s_[PopupMode] == 3) return s_[PopupMap] != 0 || s_[PopupState] > 1 ? 16 : 11;
    s_[PageDrawn] = s_[GroupSwitched] = 0;
    s_[FieldRowRange] = s_[FieldRowRange + 1] = 0;
    for (int p = 41; p <= 55; ++p) s_.At(p) = 0;
    for (int f = 0; f <= 99; ++f) s_[FieldWord(f)] = 0;
    return 2;
  }

  // ---- step 2

  int ReadLines() {
    std::vector<std::string> lines = ReadMapLines(e_, linePosition_);
    if (lines.empty()) {
      StopWithMessage(e_, 3, 6, "*Errore fase 1 : mappa" + NumberText(s_[MapNumber]) + " non trovata");
      return kLeave;
    }
    lib_.editor.MapLineBuffer = lines.front();
    DecodeItem("M", lines.front());
    s_[LineCount] = s_[CurrentLine] = 0;
    for (std::string& line : lines) {
      const int row = s_[LineCount] + 1;
      s_[LineCount] = s_[CurrentLine] = I16(row);
      t_[CurrentMapLine] = line;
      // The line's R0 items, in order.
      for (int at = kFirstItemColumn; at != 0;) {
        t_[ParseKey] = "R0";
        t_[ParseText] = line;
        s_[ItemScanPos] = I16(at);
        s_[TemplateBase] = 0;
        s_[ParseMode] = kParseFindNext;
        ParseMapItem(e_);
        if (s_[ItemFound] == 0) break;
        at = s_[ItemScanPos];
        if (!Call(s_[RoutineCode])) return kLeave;
      }
      if (s_[LineRoutine] != 0 && !Call(s_[LineRoutine])) return kLeave;
      t_[MapLines(row)] = t_[CurrentMapLine];
      t_[ScreenLines(row)] = t_[CurrentMapLine].substr(0, std::min<std::size_t>(t_[CurrentMapLine].size(), 80));
    }
    FindListMarker(s_, t_);
    for (int r = s_[LineCount] + 1; r <= kMapLines; ++r) {
      t_[MapLines(r)].clear();
      t_[ScreenLines(r)].clear();
    }
    if (s_[MonoFlag] != 0)
      for (StatePlace level : {GroupColorSets, FieldColorSets, MapColorSets, FileColorSets}) ToMonochrome(s_, level);
    return 3;
  }

  // Decodes the first `key` item of a line.
  void DecodeItem(const char* key, const std::string& line) {
    t_[ParseKey] = key;
    t_[ParseText] = line;
    s_[ItemScanPos] = kFirstItemColumn;
    s_[TemplateBase] = 0;
    s_[ParseMode] = kParseDecode;
    ParseMapItem(e_);
  }

  // ---- step 3

  int DrawText() {
    if (!DrawPageText(e_)) return kLeave;
    if (s_[PopupMode] == 2 && s_[PopupKey] < -3) return 1;
    return 4;
  }

  // ---- step 4

  int DrawFields() {
    TakeGoTo();
    for (;;) {
      const int verdict = DrawAllFields();
      if (e_.ended) return kLeave;
      if (verdict == 9) return 1;
      if (verdict == 8) continue;
      break;
    }
    if (s_[TargetField] != 0) {
      s_[PreviousField] = s_[TargetField];
      s_[TargetField] = 0;
    }
    s_[ListOffset] = s_[PreviousListOffset];
    s_[CurrentField] = s_[PreviousField];
    s_[PreviousListOffset] = s_[PreviousField] = s_[PreviousRow] = 0;
    if (s_[MapNumber] == e_.cycle.hotSpotsMap) e_.cycle.hotSpotsMap = 0;
    s_[CursorStart] = 0;
    s_[FieldHasColors] = s_[FieldHasRoutines] = -1;
    lib_.shared.MessageRow = s_[MessageRowDefault];
    lib_.shared.MessageColumn = s_[MessageColDefault];
    pageEntry_ = true;
    return 5;
  }

  // A valid go-to picks the group, list offset and field to start on; the
  // go-to is cleared either way.
  void TakeGoTo() {
    const int g = s_[GotoGroup], first = s_[GotoFirstEntry], offset = s_[GotoListOffset], field = s_[GotoField];
    if (s_[GotoMap] != 0 && g >= 1 && g <= grouptable::kGroups && first > 0 && offset >= 0 && offset <= 24 && field >= 1 &&
        field <= 99) {
      s_[GroupTable(g, grouptable::kFirstEntry)] = I16(first);
      s_[GroupTable(g, grouptable::kListOffset)] = I16(offset);
      s_[FirstEntry] = I16(first);
      s_[PreviousListOffset] = I16(offset);
      s_[PreviousField] = I16(field);
    }
    for (int v = 0; v < 5; ++v) s_[GotoTarget + v] = 0;
  }

  // Each row of the list area gets its screen text back (in the map lines
  // and on the screen, in the group's page colours). Every row must reach
  // the area's first column: a map whose lines are too short for it is
  // reported, and the rows from there on are left as they are.
  void RestoreListArea() {
    const int g = s_[CurrentGroup];
    const int first = s_[ListArea], column = s_[ListArea + 1], lastRow = s_[ListArea + 2], lastColumn = s_[ListArea + 3];
    const int bottom = lastRow + (s_[ListRows] - 1) * s_[RowSpacing];
    TextScreen& screen = lib_.platform.screen;
    for (int row = first; row <= bottom && row <= kMapLines; ++row) {
      const int length = static_cast<int>(t_[ScreenLines(row)].size());
      if (column >= 1 && length >= column) {
        const std::string blank = Columns(t_[ScreenLines(row)], column, lastColumn - column + 1);
        PutAt(t_[MapLines(row)], column, blank);
        screen.SetColor(s_[ColorSet(GroupColorSets, 0, colorset::kForeground)], s_[ColorSet(GroupColorSets, 0, colorset::kBackground)]);
        screen.PrintAt(row, column, blank);
        continue;
      }
      const auto part = NumberText;
      lib_.shared.MessageText = "*Errore n.801," + part(g) + "," + part(column) + "," + part(lastColumn - column + 1) + "," +
                                part(row + 10) + "," + part(length) + " segnalare al serv.assistenza";
      ShowMessage(lib_);
      lib_.shared.KeyCode = getkey::kWait;
      GetKey(lib_);
      return;
    }
  }

  // Draws the fields of the window's lines; the field verdict that ends the
  // drawing (8 or 9), else 0.
  int DrawAllFields() {
    s_[FieldHasColors] = s_[FieldHasRoutines] = -1;
    const bool first = s_[PageDrawn] != -1;
    int top = std::max<int>(s_[WindowTop], 1);
    int bottom = std::min<int>(s_[WindowBottom] > 0 ? s_[WindowBottom] : s_[LineCount], s_[LineCount]);
    int firstField = 1, lastField = 99;
    const int g = s_[CurrentGroup];
    if (first) {
      s_[FieldCount] = 0;
      s_[ListArea] = s_[ListArea + 1] = s_[ListArea + 2] = s_[ListArea + 3] = 0;
    } else if (g >= 1 && g <= grouptable::kGroups && s_[ListRows] >= 2 && s_[ListArea] >= 1) {
      // A list scrolled: only its area is drawn again, from its blank form.
      top = s_[ListArea];
      bottom = std::min<int>(s_[ListArea + 2], bottom);
      firstField = s_[GroupTable(g, grouptable::kFirstField)];
      lastField = s_[GroupTable(g, grouptable::kLastField)];
      RestoreListArea();
    }
    for (int line = top; line <= bottom; ++line) {
      const std::string text = t_[MapLines(line)];
      if (text.size() <= 80 || text.find('D', 80) == std::string::npos) continue;
      for (int at = kFirstItemColumn; at != 0;) {
        DecodeItemAt("D", text, at);
        if (s_[ItemFound] == 0) break;
        at = s_[ItemScanPos];
        const int field = s_[ItemFieldNo];
        if (field < 1 || field > 99 || s_[ItemCol] <= 0) continue;
        if (s_[GroupCount] > 0) {
          // The row group of the field becomes current (its list places with it).
          DecodeItemAt(("D" + Digits(field, 2)).c_str(), text, kFirstItemColumn);
          s_[ItemScanPos] = I16(at);
        }
        if (field < std::max<int>(s_[FirstShownField], 1) || (s_[LastShownField] > 0 && field > s_[LastShownField]) ||
            field < firstField || field > lastField)
          continue;
        const int verdict = DrawEntries(line, field, first);
        if (e_.ended) return 9;
        if (verdict == 6) break;
        if (verdict == 7) return 0;
        if (verdict >= 8) return verdict;
      }
    }
    if (first) {
      s_[GroupFirstField] = s_[GroupLastField] = 0;
      s_[PageDrawn] = -1;
      s_[GroupSwitched] = 0;
    }
    return 0;
  }

  // One field, once for each visible entry of its list; rows past the last
  // entry are cleared.
  int DrawEntries(int line, int field, bool first) {
    if (s_[CurrentGroup] == 0 || s_[ListRows] < 2) {
      s_[ListOffset] = 0;
      const int verdict = DrawField(line, field, first);
      if (e_.ended || verdict >= 6) return verdict;
      const int restart = TypeAhead(first, false);
      return restart != 0 ? restart : verdict;
    }
    const int count = s_[EntryCount] != 0 ? s_[EntryCount] : 32767;
    const int lastShown = std::min(count, s_[FirstEntry] + s_[ListRows] - 1);
    const int kept = s_[ListOffset];
    int verdict = 0;
    for (int offset = 0; offset < s_[ListRows]; ++offset) {
      s_[ListOffset] = I16(offset);
      if (s_[FirstEntry] + offset > lastShown) {
        ClearPastEnd(line + offset * s_[RowSpacing]);
        continue;
      }
      verdict = DrawField(line, field, first);
      if (e_.ended || verdict >= 6) break;
      if (const int restart = TypeAhead(first, true); restart != 0) return restart;
      if (verdict == 5) verdict = 0;
    }
    s_[ListOffset] = I16(kept);
    return verdict;
  }

  // A page key typed while the page is drawn acts at once: the drawing
  // restarts (8), on another map when the key changed it (9). Other keys
  // typed ahead are dropped.
  int TypeAhead(bool first, bool inList) {
    if (s_[TypeAheadOff] != 0 || (first && inList && s_[ScrollStep] != 0)) return 0;
    Keyboard& keyboard = lib_.platform.keyboard();
    const std::string key = keyboard.Poll();
    if (key.empty()) return 0;
    keyboard.Flush();
    if (key.size() != 2 || key[0] != '\0') return 0;
    const int scan = static_cast<unsigned char>(key[1]);
    const int pageKey = scan == 73 || scan == s_[PageUpScan] ? keycode::kPgUp : scan == 81 || scan == s_[PageDownScan] ? keycode::kPgDn : 0;
    if (pageKey == 0) return 0;
    NavigateKey(e_, pageKey);
    s_[NextStep] = 0;
    return SamePlace() ? 8 : 9;
  }

  // A field's place in a list row past the last entry: blanks in the group's
  // page colours, kept in the map line as shown.
  void ClearPastEnd(int row) {
    if (row < 1 || row > kMapLines) return;
    const int column = s_[ItemCol];
    const std::string blanks(static_cast<std::size_t>(std::max(InputLengthOfItem(), 1)), ' ');
    PutAt(t_[MapLines(row)], column, blanks);
    TextScreen& screen = lib_.platform.screen;
    screen.SetColor(s_[ColorSet(GroupColorSets, 0, colorset::kForeground)], s_[ColorSet(GroupColorSets, 0, colorset::kBackground)]);
    screen.PrintAt(row, column, blanks);
  }

  void DecodeItemAt(const char* key, const std::string& line, int at) {
    t_[ParseKey] = key;
    t_[ParseText] = line;
    s_[ItemScanPos] = I16(at);
    s_[TemplateBase] = 0;
    s_[ParseMode] = kParseDecode;
    ParseMapItem(e_);
  }

  int InputLengthOfItem() const { return s_[ItemInputLength] != 0 ? s_[ItemInputLength] : s_[ItemLength]; }

  // Reads the field's record into RecordText: from the file the engine
  // opened, or through the phase-1 routine of a declared file.
  bool FetchRecord() {
    const int d = s_[ItemFile];
    if (d < 1 || d > 9) return true;
    const int length = s_[FileRecordLength(d)];
    if (length > 0) {
      const int r = RecordNumber();
      s_[RecordHigh] = I16(r / 1000);
      s_[RecordLow] = I16(r % 1000);
      if (r >= 1 && lib_.platform.files.Get(d, r) == DosError::None)
        t_[RecordText] = t_[FileBuffers(d)];
      else
        t_[RecordText] = std::string(static_cast<std::size_t>(length), ' ');
      return true;
    }
    if (s_[Routine(FieldRoutines, 1)] != 0) {
      s_[RecordFileNo] = I16(d);
      s_[RecordTypeArg] = s_[ItemRecordType];
      s_[RecordNoArg] = s_[ItemRecordNo];
      return Call(s_[Routine(FieldRoutines, 1)]);
    }
    return true;
  }

  int RecordNumber() const {
    return s_[ItemRecordType] * 1000 + s_[ItemRecordNo] + (s_[FirstEntry] + s_[ListOffset] - 1) * s_[RecordsPerEntry];
  }

  void Picture(int code) {
    FormatPicture(I16(code), PictureBlock(&t_.At(EntryText.index), 5), lib_.platform.clock());
  }

  int DrawField(int line, int field, bool first) {
    const int row = line + s_[ListOffset] * s_[RowSpacing];
    const int column = s_[ItemCol];
    s_[InputRow] = I16(row);
    s_[InputCol] = I16(column);
    t_[EntryText].clear();
    t_[EntryMask].clear();
    t_[EntryDisplay].clear();
    const int type = s_[ItemValueType];
    int blankLength = s_[ItemInputLength] != 0 ? s_[ItemInputLength] : s_[ItemLength];
    if (type < 3 && s_[ItemInputLength] != 0) blankLength = std::min<int>(blankLength, s_[ItemInputLength]);
    t_[EntryBlank] = Columns(t_[ScreenLines(row)], column, blankLength);
    s_[RoutineResult] = 0;
    if (!FetchRecord()) return 9;
    const int position = s_[ItemPosition];
    if (position > 0) t_[EntryText] = Columns(t_[RecordText], position + s_[ListOffset] * s_[ColumnsPerEntry], s_[ItemLength]);
    for (int phase : {3, 4}) {
      const int routine = s_[Routine(FieldRoutines, phase)];
      if (routine > 0 && !Call(routine)) return 9;
    }
    int verdict = s_[RoutineResult];
    if (verdict == 1 && position > 0) t_[EntryText] = Columns(t_[RecordText], position, s_[ItemLength]);
    const int length = InputLengthOfItem();
    if (verdict <= 2) {
      std::string value = t_[EntryText];
      if (field == s_[EntryNumberField] && s_[EntryNumberField] != 0) {
        std::string n = std::to_string(s_[FirstEntry] + s_[ListOffset]);
        t_[EntryDisplay] = std::string(static_cast<std::size_t>(std::max<int>(length - static_cast<int>(n.size()), 0)), ' ') + n;
        verdict = 3;
      } else if (Blank(value)) {
        verdict = first ? 4 : 3;
        t_[EntryDisplay] = t_[EntryBlank];
      } else if (type < 3 && t_[EntryMask].empty()) {
        while (!value.empty() && value.back() == ' ') value.pop_back();
        t_[EntryDisplay] = value;
        verdict = 3;
      } else {
        Picture(type * 10 + s_[ItemSubType]);
        std::string shown = t_[EntryDisplay];
        if (static_cast<int>(shown.size()) > length)
          shown = type < 3 ? shown.substr(0, static_cast<std::size_t>(length)) : shown.substr(shown.size() - static_cast<std::size_t>(length));
        t_[EntryDisplay] = shown;
        verdict = 3;
      }
    }
    if (first && s_[ListOffset] == 0) {
      const bool displayOnly = s_[ItemDisplayMode] % 5 == 0 && s_[ItemSubType] < 9;
      const int word = line * 1000 + (Blank(t_[EntryText]) ? 0 : 100) + column;
      s_[FieldWord(field)] = I16(displayOnly ? -word : word);
      s_[FieldCount] = I16(std::max<int>(s_[FieldCount], field));
      if (s_[FieldRowRange] == 0 || row < s_[FieldRowRange]) s_[FieldRowRange] = I16(row);
      s_[FieldRowRange + 1] = I16(std::max<int>(s_[FieldRowRange + 1], row));
    }
    if (s_[CurrentGroup] != 0 && s_[ListOffset] == 0) GrowListArea(row, column, InputLengthOfItem());
    if (verdict >= 1 && verdict <= 3) {
      PutAt(t_[MapLines(row)], column, t_[EntryDisplay]);
      const bool outsideC1 = s_[ColorSet(FieldColorSets, 1, colorset::kLastField)] != 0 &&
                             (field < s_[ColorSet(FieldColorSets, 1, colorset::kFirstField)] ||
                              field > s_[ColorSet(FieldColorSets, 1, colorset::kLastField)]);
      const int set = outsideC1 ? 0 : 1;
      TextScreen& screen = lib_.platform.screen;
      screen.SetColor(s_[ColorSet(FieldColorSets, set, colorset::kForeground)], s_[ColorSet(FieldColorSets, set, colorset::kBackground)]);
      screen.PrintAt(row, column, t_[EntryDisplay]);
    }
    return verdict;
  }

  // The list area of the current group holds the field (first row, first
  // column, last row, last column); the group's table entry keeps its columns.
  void GrowListArea(int row, int column, int length) {
    const int last = column + std::max(length, 1) - 1;
    if (s_[ListArea] == 0 || row < s_[ListArea]) s_[ListArea] = I16(row);
    if (s_[ListArea + 1] == 0 || column < s_[ListArea + 1]) s_[ListArea + 1] = I16(column);
    s_[ListArea + 2] = I16(std::max<int>(s_[ListArea + 2], row));
    s_[ListArea + 3] = I16(std::max<int>(s_[ListArea + 3], last));
    const int g = s_[CurrentGroup];
    if (g >= 1 && g <= grouptable::kGroups) {
      s_[GroupTable(g, grouptable::kFirstColumn)] = s_[ListArea + 1];
      s_[GroupTable(g, grouptable::kLastColumn)] = s_[ListArea + 3];
    }
  }

  // ---- steps 5 to 10

  int PageEntry() {
    if (pageEntry_) {
      pageEntry_ = false;
      if (!RunPhase(5)) return kLeave;
    }
    const int count = s_[FieldCount];
    if (s_[CurrentField] > count) s_[CurrentField] = I16(count);
    if (s_[CurrentField] < 0) s_[CurrentField] = 0;
    if (count > 0 && s_[FieldWord(s_[CurrentField])] < 1000) {
      int next = 0;
      for (int f = std::max<int>(s_[CurrentField], 1); f <= count && next == 0; ++f)
        if (s_[FieldWord(f)] >= 1000) next = f;
      s_[CurrentField] = I16(next);
    }
    if (count == 0) s_[CurrentField] = 0;
    if (s_[CurrentField] == 0) {
      s_[InputRow] = s_[InputCol] = 1;
      return 9;
    }
    if (s_[CurrentField] == s_[PreviousField] && s_[ListOffset] == s_[PreviousListOffset] && s_[InputCol] != 0) return 9;
    return 6;
  }

  int FindField() {
    const int field = s_[CurrentField];
    const int line = std::abs(static_cast<int>(s_[FieldWord(field)])) / 1000;
    const std::string key = "D" + Digits(field, 2);
    if (line >= 1 && line <= kMapLines) DecodeItem(key.c_str(), t_[MapLines(line)]);
    if (line < 1 || line > kMapLines || s_[ItemFound] == 0 || s_[ItemFieldNo] != field) {
      StopWithMessage(e_, 3, 5, "*Errore fase 5 : campo" + NumberText(field) + " non trovato");
      return kLeave;
    }
    const int row = line + s_[ListOffset] * s_[RowSpacing];
    s_[InputRow] = I16(row);
    s_[InputCol] = s_[ItemCol];
    t_[CurrentMapLine] = t_[MapLines(std::clamp(row, 1, kMapLines))];
    const bool inC1 = s_[ColorSet(FieldColorSets, 1, colorset::kLastField)] == 0 ||
                      (field >= s_[ColorSet(FieldColorSets, 1, colorset::kFirstField)] &&
                       field <= s_[ColorSet(FieldColorSets, 1, colorset::kLastField)]);
    const int set = inC1 ? 1 : 0;
    s_[CurrentFieldColors] = s_[ColorSet(FieldColorSets, set, colorset::kForeground)];
    s_[CurrentFieldColors + 1] = s_[ColorSet(FieldColorSets, set, colorset::kBackground)];
    return 7;
  }

  int Paint() {
    PaintPromptZone(e_);
    PaintInputField(e_);
    if (s_[PopupMode] == 2 && s_[PopupKey] < -2 && s_[PopupKey] >= -3) return 1;
    return 9;
  }

  int Prepare() {
    const Cell cell = lib_.platform.screen.At(s_[InputRow], s_[InputCol]);
    const int fg = (cell.attr & 15) | ((cell.attr & 0x80) != 0 ? 16 : 0);
    s_[InputColor] = I16(fg * 100 + ((cell.attr >> 4) & 7));
    if (s_[CurrentField] == 0) {
      s_[InputLength] = 0;
      s_[InputAttributes] = 9;
      subType_ = 9;
      t_[EntryBlank].clear();
      t_[EntryMask].clear();
      t_[EntryAux].clear();
      t_[PreviousValue].clear();
      return 10;
    }
    const int mode = ((s_[ItemDisplayMode] % 5) + 5) % 5;
    const int type = s_[ItemValueType] == 9 ? 1 : s_[ItemValueType];
    const int sub = s_[ItemSubType] == 0 ? type : s_[ItemSubType];
    subType_ = sub;
    const int length = InputLengthOfItem();
    s_[InputLength] = I16(sub < 9 ? length : 0);
    s_[InputAttributes] = I16(kInputAttributeDigits[mode] + type);
    t_[EntryBlank] = Columns(t_[ScreenLines(std::clamp<int>(s_[InputRow], 1, kMapLines))], s_[InputCol], length);
    t_[EntryMask].clear();
    t_[EntryAux].clear();
    t_[PreviousValue].clear();
    if (type > 4) {
      t_[EntryText].clear();
      Picture(sub);
      t_[EntryText].clear();
      t_[EntryDisplay].clear();
    }
    const std::string& blank = t_[EntryBlank];
    std::string& mask = t_[EntryMask];
    if (blank.size() > 1 && blank[1] == '_' && (mask.empty() || mask.back() != '_')) mask = mask.empty() ? blank : mask + "_";
    return 10;
  }

  int BeforeInput() {
    if (s_[CurrentField] != 0 && !RunPhase(6)) return kLeave;
    if (s_[CurrentField] == 0 && s_[Routine(FieldRoutines, 6)] != 0 && !RunPhase(6)) return kLeave;
    // A window map or one-shot mode leaves after this field: the targets are
    // cleared only once the routines' own answer was looked at, so that the
    // field is still edited.
    const bool elsewhere = !SamePlace() || s_[PopupMap] != 0;
    if (s_[MapKind] == 4 || e_.cycle.oneShot) s_[TargetMapPos] = s_[TargetMap] = 0;
    if (elsewhere) return 16;
    if (s_[PendingField] != 0) {
      s_[CurrentField] = s_[PendingField];
      s_[PendingField] = 0;
      return 5;
    }
    return 11;
  }

  // ---- step 11

  int Edit() {
    SharedBlock& sh = lib_.shared;
    EditorBlock& ed = lib_.editor;
    if (sh.MousePosition != 0 && e_.cycle.hotSpotsMap != s_[MapNumber]) {
      HandOverHotSpots(e_);
      e_.cycle.hotSpotsMap = s_[MapNumber];
    }
    if (s_[InputLength] == 0) s_[CursorStart] = I16(subType_ < 9 ? -1 : 0);
    sh.FieldColors = s_[InputColor];
    sh.FieldRow = s_[InputRow];
    sh.FieldColumn = s_[InputCol];
    sh.FieldLength = s_[InputLength];
    sh.FieldAttributes = s_[InputAttributes];
    sh.CursorColumn = s_[CursorStart];
    ed.FieldBlank = t_[EntryBlank];
    ed.FieldMask = t_[EntryMask];
    ed.FieldAuxText = t_[EntryAux];
    if (e_.cycle.signEntry && sh.KeyCode > -2) sh.KeyCode = I16(s_[ItemLength] == 12 ? editcmd::kSignedPlus : editcmd::kSignedMinus);
    if (e_.cycle.showMapField) {
      std::string text = "Mappa-Campo: " + Digits(s_[MapNumber], 4) + "-" + Digits(s_[CurrentField], 2);
      if (s_[CurrentGroup] != 0) text += "-" + Digits(s_[ListOffset], 2);
      text += "  Utente:" + NumberText(sh.UserNumber);
      const std::int16_t status = sh.StatusCode, last = sh.LastMessageCode;
      s_[FieldError] = 99;
      sh.MessageText = std::move(text);
      ShowMessage(lib_);
      sh.StatusCode = status;
      sh.LastMessageCode = last;
    }
    EditField(lib_);
    if (sh.KeyCode == 80) {
      e_.cycle.showMapField = !e_.cycle.showMapField;
      sh.StatusCode = 99;
    }
    KeepEmptyCents();
    if (t_[PreviousValue].empty()) t_[PreviousValue] = ed.FieldBefore;
    if (sh.KeyCode == keycode::kTab) sh.KeyCode = keycode::kRight;
    s_[CursorStart] = 0;
    s_[FieldChanged] = I16(t_[PreviousValue] != ed.FieldDisplay ? -1 : 0);
    s_[FieldError] = sh.StatusCode;
    s_[FieldKey] = sh.KeyCode;
    s_[LastMessageShown] = sh.LastMessageCode;
    s_[StoreFlag] = s_[FieldChanged];
    t_[EntryText] = ed.FieldText;
    t_[EntryDisplay] = ed.FieldDisplay;
    if (sh.KeyCode > 99) {
      s_[JumpCode] = sh.KeyCode;
      s_[FieldKey] = sh.KeyCode = 0;
    }
    if (s_[FieldKey] == keycode::kEsc) {
      s_[TargetMapPos] = s_[TargetMap] = 0;
      s_[FieldChanged] = s_[StoreFlag] = 0;
    }
    return 12;
  }

  // An amount left empty in its cents keeps them empty.
  void KeepEmptyCents() {
    EditorBlock& ed = lib_.editor;
    std::string& shown = ed.FieldDisplay;
    const std::string& before = ed.FieldBefore;
    const std::string cents = "_,00", empty = "_,__";
    if (shown.size() < cents.size() || before.size() != shown.size()) return;
    const std::size_t head = shown.size() - cents.size();
    if (shown.compare(head, cents.size(), cents) == 0 && before.compare(head, empty.size(), empty) == 0 &&
        shown.compare(0, head, before, 0, head) == 0)
      shown.replace(shown.size() - 2, 2, "__");
  }

  // ---- steps 12 to 15

  int AfterInput() {
    if (s_[CurrentField] == 0) return 15;
    if (!RunPhase(7) || !RunPhase(8)) return kLeave;
    if (s_[FieldError] > 2) return 11;
    std::string& text = t_[EntryText];
    const int length = s_[ItemLength];
    if (s_[ItemValueType] >= 3 && !Blank(text) && length > 0) {
      std::string number = text;
      std::replace(number.begin(), number.end(), ',', '.');
      std::int16_t code = I16(400 + length);
      const bool hadMinus = !text.empty() && text.front() == '-';
      text = FixedWidthNumber(std::strtod(number.c_str(), nullptr), code);
      if (e_.cycle.signEntry && length == 12 && !hadMinus && !text.empty()) text[0] = '+';
    } else {
      text = Fit(text, length);
    }
    if (s_[TargetMap] != s_[MapNumber]) s_[StoreFlag] = 0;
    if (s_[GotoMap] == s_[MapNumber] && s_[GotoGroup] != 0) {
      s_[StoreFlag] = 0;
      s_[NextStep] = 4;
    }
    s_[PreviousListOffset] = s_[ListOffset];
    s_[PreviousField] = s_[CurrentField];
    s_[PreviousRow] = s_[InputRow];
    return s_[FieldChanged] != 0 ? 13 : 14;
  }

  int ShowChanged() {
    s_[RoutineResult] = 0;
    const int routine = s_[Routine(FieldRoutines, 4)];
    bool print = routine != 0;
    if (routine > 0) {
      if (!Call(routine)) return kLeave;
      print = s_[RoutineResult] <= 3;
    }
    const std::string& shown = t_[EntryDisplay];
    if (print) {
      TextScreen& screen = lib_.platform.screen;
      screen.SetColor(s_[CurrentFieldColors], s_[CurrentFieldColors + 1]);
      screen.PrintAt(s_[InputRow], s_[InputCol], shown);
    }
    PutAt(t_[CurrentMapLine], s_[InputCol], shown);
    if (s_[InputRow] >= 1 && s_[InputRow] <= kMapLines) PutAt(t_[MapLines(s_[InputRow])], s_[InputCol], shown);
    return 14;
  }

  int Store() {
    if (s_[StoreFlag] == 0) return 15;
    const int length = s_[ItemLength];
    t_[EntryText] = Fit(t_[EntryText], std::max<int>(length, static_cast<int>(t_[EntryText].size())));
    const int readRoutine = s_[Routine(FieldRoutines, 1)];
    const int d = s_[ItemFile];
    s_[RoutineCode] = I16(readRoutine);
    s_[RecordFileNo] = I16(d);
    s_[RoutineResult] = 0;
    s_[RecordTypeArg] = s_[ItemRecordType];
    s_[RecordNoArg] = s_[ItemRecordNo];
    if (d < 1 || d > 9) return 15;
    s_[RecordWritten] = -1;
    const std::string value = Fit(t_[EntryText], length);
    const int position = s_[ItemPosition] + s_[ListOffset] * s_[ColumnsPerEntry];
    int r = 0;
    if (readRoutine == 0) {
      const int recordLength = s_[FileRecordLength(d)];
      if (recordLength <= 0) return 15;  // declared, not opened here: nothing to store into
      r = RecordNumber();
      s_[RecordHigh] = I16(r / 1000);
      s_[RecordLow] = I16(r % 1000);
      if (r < 1) return 15;
      std::string& buffer = t_[FileBuffers(d)];
      if (lib_.platform.files.Get(d, r) != DosError::None || buffer.size() != static_cast<std::size_t>(recordLength))
        buffer = Fit(buffer, recordLength);
      if (position >= 1 && position - 1 + length <= recordLength) buffer.replace(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(length), value);
      t_[RecordText] = buffer;
    } else {
      if (!Call(readRoutine)) return kLeave;
      if (s_[RoutineResult] < 2 && position >= 1) PutAt(t_[RecordText], position, value);
      r = s_[RecordHigh] * 1000 + s_[RecordLow];
    }
    const int writeRoutine = s_[Routine(FieldRoutines, 2)];
    if (writeRoutine != 0) return Call(writeRoutine) ? 15 : kLeave;
    if (r >= 1 && s_[FileRecordLength(d)] > 0) lib_.platform.files.Put(d, r);
    return 15;
  }

  int LeaveField() {
    if (s_[CurrentField] != 0 && !RunPhase(9)) return kLeave;
    if (s_[CurrentField] == 0 && s_[Routine(FieldRoutines, 9)] != 0 && !RunPhase(9)) return kLeave;
    if (TargetsZero()) return 16;
    if (SamePlace()) {
      if (s_[NextStep] != 0) return s_[NextStep] < 100 ? 18 : 16;
      if (s_[FieldError] > 2) return 11;
    }
    return 16;
  }

  // ---- step 16

  int MapChange() {
    if (s_[PopupMode] == 0 && s_[PopupMap] == 0) {
      s_[RequestCode] = 0;
      s_[PopupState] = 0;
      if (TargetsZero()) return kLeave;
      if (!SamePlace()) return 1;
      s_[PopupMode] = s_[PopupKey] = s_[PopupState] = 0;
      return 17;
    }
    if (s_[PopupMap] < 0) {
      s_[PopupMap] = I16(-s_[PopupMap]);
      s_[PopupWindow + 1] = 0;
    }
    if (s_[PopupMap] == s_[PopupWindow] && s_[PopupMode] == 3) s_[PopupMode] = 0;
    if (s_[PopupMode] == 3) {
      if (s_[PopupWindow + 1] == 0) s_[CurrentFieldColors] = s_[CurrentFieldColors + 1] = -1;
      s_[PopupMode] = 0;
      e_.cycle.hotSpotsMap = 0;
    }
    if (s_[PopupWindow + 1] != 0) {
      std::int16_t top = 0, left = 0, bottom = 0, right = 0;
      SaveRestoreRegion(lib_, top, left, bottom, right);
      s_[PopupWindow + 1] = top;
    }
    if (s_[NextStep] == 0 && s_[PopupState] > 2) s_[NextStep] = s_[PopupState];
    if (s_[CloseFileAfter] != 0) {
      const int d = s_[CloseFileAfter];
      lib_.platform.files.Close(d);
      if (d >= 1 && d <= 9) s_[FileRecordLength(d)] = 0;
      s_[CloseFileAfter] = 0;
    }
    if (s_[RefreshLine] != 0) {
      const int row = s_[RefreshLine] == -1 ? s_[InputRow] : s_[RefreshLine];
      if (row >= 1 && row <= kMapLines) {
        std::string back = lib_.platform.screen.RowText(row);
        back.resize(80, ' ');
        std::string& line = t_[MapLines(row)];
        if (line.size() < 80) line.resize(80, ' ');
        line.replace(0, 80, back);
        if (row == s_[InputRow]) t_[CurrentMapLine] = line;
      }
      s_[RecordWritten] = -1;
      s_[RefreshLine] = 0;
    }
    const bool inside = s_[PopupMode] == 2;
    if (s_[PopupMap] != 0) {
      if (inside) {
        s_[FieldKey] = s_[PopupKey];
      } else {
        s_[TargetMap] = s_[PopupMap];
        s_[PopupMap] = 0;
        s_[PopupMode] = 1;
        s_[RequestCode] = s_[TargetMap];
        s_[PopupCalled] = 0;
      }
    }
    if (inside) return s_[FieldKey] == s_[PopupKey] || s_[PopupKey] < -1 ? 1 : 17;
    if (s_[PopupMode] == 1) {
      if (s_[PopupKey] == 0) s_[PopupKey] = -4;
      if (s_[PopupState] == 0) s_[PopupState] = I16(s_[PopupKey] < 0 && s_[CloseFileAfter] == 0 ? 1 : 2);
      return 1;
    }
    s_[PopupState] = 0;
    if (TargetsZero()) return kLeave;
    if (!SamePlace()) return 1;
    s_[PopupMode] = s_[PopupKey] = s_[PopupState] = 0;
    return 17;
  }

  // ---- step 17

  int Navigate() {
    const int leftField = s_[CurrentField], leftOffset = s_[ListOffset];
    if (s_[TargetField] != 0) {
      s_[CurrentField] = s_[TargetField];
      s_[TargetField] = 0;
      const int key = s_[FieldKey];
      const bool keep = (key == keycode::kDown && s_[ListOffset] < s_[ListRows] - 1) || (key == keycode::kUp && s_[ListOffset] > 0);
      if (!keep) s_[FieldKey] = 0;
    } else if (s_[FieldKey] == keycode::kEnter) {
      s_[FieldKey] = keycode::kRight;
    }
    if (s_[FieldError] > 0) s_[FieldError] = 0;
    const int key = s_[FieldKey];
    if (s_[CurrentField] != 0 || key == keycode::kPgUp || key == keycode::kPgDn) NavigateKey(e_, key);
    if (!SamePlace()) return 1;
    if (s_[NextStep] != 0) return 18;
    if (s_[JumpCode] > 10000) {
      s_[ListOffset] = I16((s_[JumpCode] % 10000) / 100);
      s_[CurrentField] = I16(s_[JumpCode] % 100);
    }
    s_[JumpCode] = 0;
    if (s_[CurrentField] == leftField && s_[ListOffset] == leftOffset) return s_[FieldError] > 0 ? 11 : 10;
    return 18;
  }

  // ---- steps 18, 19 and the end of the cycle

  int EndOfField() {
    RepaintLeft();
    const int v = s_[NextStep];
    s_[NextStep] = 0;
    if (v >= 100) {
      for (int p = 0; p < 5; ++p) s_[GotoTarget + p] = 0;
      s_[TargetField] = s_[CurrentField];
      return Resume(v - 100);
    }
    return Resume(v);
  }

  int Resume(int v) {
    if (v == 4) s_[PageDrawn] = -1;
    return v >= 1 && v <= 18 ? v : 5;
  }

  // The field just left back in its page colours, and the prompt zone of its
  // row when the next field is on another row.
  void RepaintLeft() {
    if (s_[FieldCount] == 0 || s_[PreviousField] == 0) return;
    const int row = s_[PreviousRow];
    const int column = s_[InputCol];
    if (row < 1 || row > kMapLines) return;
    TextScreen& screen = lib_.platform.screen;
    const int fg = s_[CurrentFieldColors], bg = s_[CurrentFieldColors + 1];
    if (fg != -1) {
      const Cell cell = screen.At(row, column);
      if (cell.attr != MakeAttribute(fg, bg)) {
        const int length = std::max(InputLengthOfItem(), 1);
        const bool inPrompt = PromptInForce() && PromptRange(s_[PreviousField]);
        screen.SetColor(inPrompt ? s_[ColorSet(FieldColorSets, 2, colorset::kForeground)] : fg,
                        inPrompt ? s_[ColorSet(FieldColorSets, 2, colorset::kBackground)] : bg);
        screen.PrintAt(row, column, Columns(t_[MapLines(row)], column, length));
      }
    }
    const int next = s_[CurrentField];
    const int nextRow = next >= 1 && next <= 99 ? std::abs(static_cast<int>(s_[FieldWord(next)])) / 1000 + s_[ListOffset] * s_[RowSpacing] : 0;
    if (PromptInForce() && nextRow != row) {
      int zoneColumn = s_[ColorSet(FieldColorSets, 2, colorset::kFirstColumn)];
      int zoneLength = s_[ColorSet(FieldColorSets, 2, colorset::kLength)];
      if (zoneColumn == 0) {
        zoneColumn = column;
        zoneLength = std::max(InputLengthOfItem(), 1);
      }
      const std::string text = Columns(t_[MapLines(row)], zoneColumn, zoneLength);
      // Page colours: the page text, then the fields over it.
      screen.SetColor(s_[ColorSet(FieldColorSets, 0, colorset::kForeground)], s_[ColorSet(FieldColorSets, 0, colorset::kBackground)]);
      screen.PrintAt(row, zoneColumn, text);
      if (s_[ColorSet(FieldColorSets, 1, colorset::kForeground)] != 0 || s_[ColorSet(FieldColorSets, 1, colorset::kBackground)] != 0) {
        if (fg != -1) {
          screen.SetColor(fg, bg);
          screen.PrintAt(row, column, Columns(t_[MapLines(row)], column, std::max(InputLengthOfItem(), 1)));
        }
      }
    }
  }

  bool PromptInForce() const {
    return s_[ColorSet(FieldColorSets, 2, colorset::kForeground)] != 0 || s_[ColorSet(FieldColorSets, 2, colorset::kBackground)] != 0;
  }
  bool PromptRange(int field) const {
    const int last = s_[ColorSet(FieldColorSets, 2, colorset::kLastField)];
    return last == 0 || (field >= s_[ColorSet(FieldColorSets, 2, colorset::kFirstField)] && field <= last);
  }

  FormEngine& e_;
  FormState& s_;
  FormText& t_;
  Library& lib_;
  double linePosition_ = 0;
  bool pageEntry_ = false;
  int subType_ = 0;
};

}  // namespace

void RunFormMap(FormEngine& engine, std::int16_t& fileNo, std::int16_t& startMap) {
  FormState& s = engine.state;
  FormCycleState& c = engine.cycle;
  if (fileNo != c.lastFileNo || startMap < 0) c.initialised = false;
  c.oneShot = fileNo < 0;
  c.lastFileNo = fileNo;
  fileNo = I16(std::abs(static_cast<int>(fileNo)));
  startMap = I16(std::abs(static_cast<int>(startMap)));
  if (!c.initialised) {
    s.Clear();
    engine.text.Clear();
    engine.map = MapFileState{};
    s[FileRecordLength(fileNo)] = -1;
    s[ColorSet(FileColorSets, 0)] = 7;
    s[ColorSet(FileColorSets, 1)] = 7;
    ReadMapHeader(engine, fileNo);
    if (engine.ended) return;
    c.initialised = true;
    c.hotSpotsMap = 0;
  }
  s[TargetMapPos] = s[MapPos];
  s[TargetMap] = startMap;
  if (startMap == 0) s[TargetMapPos] = 1;
  s[MessageRowDefault] = 1;
  s[MessageColDefault] = 30;
  engine.lib.shared.MessageRow = 0;
  LoadMapIndex(engine);
  if (engine.ended) return;
  if (s[MonoFlag] != 0) ToMonochrome(s, FileColorSets);
  c.signEntry = engine.lib.shared.KeyCode == editcmd::kEngineMarker;
  if (c.signEntry) engine.lib.shared.KeyCode = 0;
  Cycle(engine).Run();
}

}  // namespace kevul
