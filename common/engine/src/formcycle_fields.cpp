// The form engine's cycle: the fields of the page are drawn with their
// values, each row of a list once for each entry shown, and the field to
// start on is chosen.
#include <algorithm>
#include <string>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/navigation.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "formcycle_steps.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace kevul::formcycle {

using namespace kevul::literals;

namespace {

// A list ruled in columns: its empty rows keep their blank form.
constexpr std::string_view kColumnRule = "│"_cp;

// A routine that sets a go-to to this map while the fields are drawn has
// them drawn again from the go-to; so many times at most, so that a routine
// that sets one at every drawing cannot hold the page.
constexpr int kMostGoToDrawings = 4;

}  // namespace

Step Cycle::DrawFields() {
  for (int drawing = 1;; ++drawing) {
    const int goToGroup = TakeGoTo();
    // A scrolled list, or a go-to within it, draws only the list's area.
    const bool listAreaOnly = goToGroup == 0 || goToGroup == s_[CurrentGroup];
    int verdict = 0;
    do {
      verdict = DrawAllFields(listAreaOnly);
      if (e_.ended) return Step::kLeave;
      if (verdict == drawn::kLocateAgain) return Step::kLocateMap;
    } while (verdict == drawn::kDrawAgain);
    if (s_[GotoMap] == 0 || s_[GotoMap] != s_[MapNumber] || drawing >= kMostGoToDrawings) break;
  }
  if (s_[TargetField] != 0) {
    s_[PreviousField] = s_[TargetField];
    s_[TargetField] = 0;
  }
  s_[ListOffset] = s_[PreviousListOffset];
  s_[CurrentField] = s_[PreviousField];
  s_[PreviousListOffset] = s_[PreviousField] = s_[PreviousRow] = 0;
  if (s_[MapNumber] == e_.cycle.hotSpotsMap) e_.cycle.hotSpotsDue = true;
  s_[CursorStart] = 0;
  s_[FieldHasColors] = s_[FieldHasRoutines] = -1;
  lib_.shared.MessageRow = s_[MessageRowDefault];
  lib_.shared.MessageColumn = s_[MessageColDefault];
  pageEntry_ = true;
  return Step::kEnterPage;
}

// A valid go-to picks the group, list offset and field to start on; the
// go-to is cleared either way. The group's list starts at the go-to's
// entry; FirstEntry takes it at once when the group is the current one (or
// none is), else when the group becomes current. Gives the go-to's group,
// 0 when there was no valid go-to.
int Cycle::TakeGoTo() {
  const int g = s_[GotoGroup], first = s_[GotoFirstEntry], offset = s_[GotoListOffset], field = s_[GotoField];
  const bool valid = s_[GotoMap] != 0 && g >= 1 && g <= grouptable::kGroups && first > 0 && offset >= 0 &&
                     offset < kMapLines && IsFieldNumber(field);
  s_.Clear(GotoTarget);
  if (!valid) return 0;
  s_[GroupTable(g, grouptable::kFirstEntry)] = ClampInt16(first);
  s_[GroupTable(g, grouptable::kListOffset)] = ClampInt16(offset);
  if (s_[CurrentGroup] == 0 || s_[CurrentGroup] == g) s_[FirstEntry] = ClampInt16(first);
  s_[PreviousListOffset] = ClampInt16(offset);
  s_[PreviousField] = ClampInt16(field);
  return g;
}

// Each row of the list area gets its screen text back (in the map lines
// and on the screen, in the group's page colours). Every row must reach
// the area's first column: a map whose lines are too short for it is
// reported, and the rows from there on are left as they are.
void Cycle::RestoreListArea() {
  const int g = s_[CurrentGroup];
  const int first = s_[ListAreaTop], column = s_[ListAreaLeft], lastRow = s_[ListAreaBottom];
  const int lastColumn = s_[ListAreaRight];
  const int bottom = lastRow + (s_[ListRows] - 1) * s_[RowSpacing];
  TextScreen& screen = lib_.platform.screen;
  for (int row = first; row <= bottom && row <= kMapLines; ++row) {
    const int length = static_cast<int>(t_[ScreenLines(row)].size());
    if (column >= 1 && length >= column) {
      const std::string blank = Columns(t_[ScreenLines(row)], column, lastColumn - column + 1);
      PutOnScreenColumns(t_[MapLines(row)], column, blank);
      screen.SetColor(s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kForeground)], s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kBackground)]);
      screen.PrintAt(row, column, blank);
      continue;
    }
    const auto part = [](int value) { return DecimalText(value); };
    lib_.shared.MessageText = "*Errore n.801," + part(g) + "," + part(column) + "," + part(lastColumn - column + 1) + "," +
                              part(row + 10) + "," + part(length) + " segnalare al serv.assistenza";
    ShowMessage(lib_);
    lib_.shared.KeyCode = getkey::kWait;
    GetKey(lib_);
    return;
  }
}

// Draws the fields of the window's lines; the field verdict that ends the
// drawing (drawn::kDrawAgain or drawn::kLocateAgain), else 0.
int Cycle::DrawAllFields(bool listAreaOnly) {
  s_[FieldHasColors] = s_[FieldHasRoutines] = -1;
  const bool first = s_[PageDrawn] != -1;
  int top = std::max<int>(s_[WindowTop], 1);
  int bottom = std::min<int>(s_[WindowBottom] > 0 ? s_[WindowBottom] : s_[LineCount], s_[LineCount]);
  int firstField = 1, lastField = kMaxField;
  const int g = s_[CurrentGroup];
  if (first) {
    s_[FieldCount] = 0;
    s_.Clear(ListArea);
  } else if (listAreaOnly && g >= 1 && g <= grouptable::kGroups && s_[ListRows] >= 2 && s_[ListAreaTop] >= 1) {
    // A list scrolled: only its area is drawn again, from its blank form.
    top = s_[ListAreaTop];
    bottom = std::min<int>(s_[ListAreaBottom], bottom);
    firstField = s_[GroupTable(g, grouptable::kFirstField)];
    lastField = s_[GroupTable(g, grouptable::kLastField)];
    RestoreListArea();
  }
  listsDrawn_.fill({});
  entriesSkipped_.reset();
  entriesGroup_ = 0;
  constexpr std::size_t kItems = kFirstItemColumn - 1;  // index of the first item column
  bool ended = false;
  for (int line = top; line <= bottom && !ended; ++line) {
    const std::string text = t_[MapLines(line)];
    if (text.size() <= kItems || text.find('D', kItems) == std::string::npos) continue;
    for (int at = kFirstItemColumn; at != 0;) {
      if (!DecodeItemAt("D", text, at)) return drawn::kLocateAgain;
      if (s_[ItemFound] == 0) break;
      at = s_[ItemScanPos];
      const int field = s_[ItemFieldNo];
      if (!IsFieldNumber(field) || s_[ItemCol] <= 0) continue;
      if (s_[GroupCount] > 0) {
        // The row group of the field becomes current (its list places with it).
        if (!DecodeItemAt(("D" + ZeroFilled(field, 2)).c_str(), text)) return drawn::kLocateAgain;
        s_[ItemScanPos] = ClampInt16(at);
      }
      if (field < std::max<int>(s_[FirstShownField], 1) || (s_[LastShownField] > 0 && field > s_[LastShownField]) ||
          field < firstField || field > lastField)
        continue;
      const int verdict = DrawEntries(line, field, first);
      if (e_.ended) return drawn::kLocateAgain;
      if (verdict == drawn::kSkipLine) break;
      if (verdict == drawn::kEndFields) ended = true;
      if (verdict >= drawn::kDrawAgain) return verdict;
      if (ended) break;
    }
  }
  ClearRowsPastLists();
  if (first) {
    s_[GroupFirstField] = s_[GroupLastField] = 0;
    s_[PageDrawn] = -1;
    s_[GroupSwitched] = 0;
  }
  return 0;
}

// One field, once for each visible entry of its list.
int Cycle::DrawEntries(int line, int field, bool first) {
  const int g = s_[CurrentGroup];
  if (g < 1 || g > grouptable::kGroups || s_[ListRows] < 2) {
    s_[ListOffset] = 0;
    const int verdict = DrawField(line, field, first);
    if (e_.ended || verdict >= drawn::kDrawAgain) return verdict;
    const int restart = TypeAhead(first, false);
    return restart != 0 ? restart : verdict;
  }
  if (g != entriesGroup_) {
    entriesGroup_ = g;
    entriesSkipped_.reset();
  }
  FitListToScreen(s_, line);
  const int rows = std::min<int>(s_[ListRows], kMaxListRows);
  const int count = s_[EntryCount] != 0 ? s_[EntryCount] : kUnboundedEntryCount;
  const int held = std::clamp(std::min(count, s_[FirstEntry] + rows - 1) - s_[FirstEntry] + 1, 0, rows);
  NoteListDrawn(line, s_[ItemCol], InputLengthOfItem(), held);
  const int kept = s_[ListOffset];
  int verdict = 0;
  for (int offset = 0; offset < held; ++offset) {
    if (entriesSkipped_.test(static_cast<std::size_t>(offset))) continue;
    s_[ListOffset] = ClampInt16(offset);
    verdict = DrawField(line, field, first);
    if (e_.ended || verdict >= drawn::kDrawAgain) break;
    if (const int restart = TypeAhead(first, true); restart != 0) return restart;
    if (verdict == drawn::kSkipEntry) entriesSkipped_.set(static_cast<std::size_t>(offset));
    if (verdict >= drawn::kSkipLine) break;
  }
  s_[ListOffset] = ClampInt16(kept);
  return verdict == drawn::kSkipEntry ? 0 : verdict;
}

// After each field drawn: a page key typed meanwhile acts at once and the
// drawing restarts, on another map when the key changed it. Other keys
// typed ahead are dropped. Not while the first drawing of a scrolling list
// reads its entries, nor with TypeAheadOff.
int Cycle::TypeAhead(bool first, bool inList) {
  if (s_[TypeAheadOff] != 0 || (first && inList && s_[ScrollStep] != 0)) return 0;
  Keyboard& keyboard = lib_.platform.keyboard();
  const std::string key = keyboard.Poll();
  if (key.empty()) return 0;
  keyboard.Flush();
  if (key.size() != 2 || key[0] != '\0') return 0;
  const int scan = static_cast<unsigned char>(key[1]);
  const int pageKey = scan == keys::kPgUp || scan == s_[PageUpScan]   ? keycode::kPgUp
                      : scan == keys::kPgDn || scan == s_[PageDownScan] ? keycode::kPgDn
                                                                        : 0;
  if (pageKey == 0) return 0;
  NavigateKey(e_, pageKey);
  s_[NextStep] = 0;
  return SamePlace() ? drawn::kDrawAgain : drawn::kLocateAgain;
}

// The current list holds a field at `column` of `line` (its first row).
void Cycle::NoteListDrawn(int line, int column, int length, int held) {
  ListDrawn& list = listsDrawn_[static_cast<std::size_t>(s_[CurrentGroup])];
  const int last = column + std::max(length, 1) - 1;
  if (list.rows == 0) {
    list = {line, line, column, last, 0, 0, 0, 0, 0};
  } else {
    list.top = std::min(list.top, line);
    list.bottom = std::max(list.bottom, line);
    list.left = std::min(list.left, column);
    list.right = std::max(list.right, last);
  }
  list.rows = std::min<int>(s_[ListRows], kMaxListRows);
  list.spacing = s_[RowSpacing];
  list.held = held;
  list.foreground = s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kForeground)];
  list.background = s_[ColorSet(GroupColorSets, colorset::kPageText, colorset::kBackground)];
}

// The rows of each list drawn that hold no entry are cleared over the
// list's columns, in the group's page colours: blanks, or where the row's
// screen text holds a "│" (a list ruled in columns) that screen text again.
void Cycle::ClearRowsPastLists() {
  TextScreen& screen = lib_.platform.screen;
  for (const ListDrawn& list : listsDrawn_) {
    if (list.rows == 0 || list.spacing < 1 || list.left < 1 || list.left > TextScreen::kCols) continue;
    const int right = std::min(list.right, TextScreen::kCols);
    const int width = right - list.left + 1;
    for (int offset = list.held; offset < list.rows; ++offset) {
      for (int line = list.top; line <= list.bottom; ++line) {
        const int row = line + offset * list.spacing;
        if (!IsMapLine(row)) continue;
        const std::string& screenText = t_[ScreenLines(row)];
        const std::string shown = screenText.find(kColumnRule) != std::string::npos
                                      ? Columns(screenText, list.left, width)
                                      : std::string(static_cast<std::size_t>(width), ' ');
        PutOnScreenColumns(t_[MapLines(row)], list.left, shown);
        screen.SetColor(list.foreground, list.background);
        screen.PrintAt(row, list.left, shown);
      }
    }
  }
}

// Reads the field's record into RecordText: from the file the engine
// opened, or through the phase-1 routine of a declared file.
bool Cycle::FetchRecord() {
  const int d = s_[ItemFile];
  if (!IsDataFile(d)) return true;
  const int length = s_[FileRecordLength(d)];
  if (length > 0) {
    const std::int32_t r = RecordOfEntry();
    RecordNumberCode::Decode(r).Into(s_);
    if (r >= 1 && lib_.platform.files.Get(d, r) == DosError::None)
      t_[RecordText] = t_[FileBuffers(d)];
    else
      t_[RecordText] = std::string(static_cast<std::size_t>(length), ' ');
    return true;
  }
  if (s_[Routine(FieldRoutines, 1)] != 0) {
    s_[RecordFileNo] = ClampInt16(d);
    s_[RecordTypeArg] = s_[ItemRecordType];
    s_[RecordNoArg] = s_[ItemRecordNo];
    return Call(s_[Routine(FieldRoutines, 1)]);
  }
  return true;
}

// The record of the field's list entry in its data file.
std::int32_t Cycle::RecordOfEntry() const {
  return RecordNumberCode{s_[ItemRecordType], s_[ItemRecordNo]}.Code() +
         (s_[FirstEntry] + s_[ListOffset] - 1) * s_[RecordsPerEntry];
}

int Cycle::DrawField(int line, int field, bool first) {
  const int row = line + s_[ListOffset] * s_[RowSpacing];
  const int column = s_[ItemCol];
  if (!IsMapLine(row)) return drawn::kSkipField;  // below the screen: a row of no list
  s_[InputRow] = ClampInt16(row);
  s_[InputCol] = ClampInt16(column);
  t_[EntryText].clear();
  t_[EntryMask].clear();
  t_[EntryDisplay].clear();
  const int type = s_[ItemValueType];
  const int blankLength = InputLengthOfItem();
  t_[EntryBlank] = Columns(t_[ScreenLines(row)], column, blankLength);
  s_[RoutineResult] = 0;
  if (!FetchRecord()) return drawn::kLocateAgain;
  const int position = s_[ItemPosition];
  if (position > 0) t_[EntryText] = Columns(t_[RecordText], position + s_[ListOffset] * s_[ColumnsPerEntry], ItemRecordWidth(s_));
  for (int phase : {3, 4}) {
    const int routine = s_[Routine(FieldRoutines, phase)];
    if (routine > 0 && !Call(routine)) return drawn::kLocateAgain;
  }
  int verdict = s_[RoutineResult];
  if (verdict == drawn::kFromRecord && position > 0) t_[EntryText] = Columns(t_[RecordText], position, ItemRecordWidth(s_));
  const int length = InputLengthOfItem();
  if (verdict < drawn::kShown) {
    std::string value = t_[EntryText];
    if (field == s_[EntryNumberField] && s_[EntryNumberField] != 0) {
      std::string n = std::to_string(s_[FirstEntry] + s_[ListOffset]);
      t_[EntryDisplay] = std::string(static_cast<std::size_t>(std::max<int>(length - static_cast<int>(n.size()), 0)), ' ') + n;
      verdict = drawn::kShown;
    } else if (text::AllBlank(value)) {
      verdict = first ? drawn::kSkipField : drawn::kShown;
      t_[EntryDisplay] = t_[EntryBlank];
    } else if (type < kFirstNumberType && t_[EntryMask].empty()) {
      t_[EntryDisplay] = std::string(text::TrimRight(value));
      verdict = drawn::kShown;
    } else {
      Picture(type * 10 + s_[ItemSubType]);  // the picture code: type * 10 + sub-type
      std::string shown = t_[EntryDisplay];
      if (static_cast<int>(shown.size()) > length)
        shown = type < kFirstNumberType ? shown.substr(0, static_cast<std::size_t>(length))
                                        : shown.substr(shown.size() - static_cast<std::size_t>(length));
      t_[EntryDisplay] = shown;
      verdict = drawn::kShown;
    }
  }
  if (first && s_[ListOffset] == 0) {
    const bool displayOnly = s_[ItemDisplayMode] % kDisplayModes == 0 && s_[ItemSubType] < kNoInputSubType;
    s_[FieldWord(field)] = FieldWordCode{line, !text::AllBlank(t_[EntryText]), column, displayOnly}.Code();
    s_[FieldCount] = ClampInt16(std::max<int>(s_[FieldCount], field));
    if (s_[FirstFieldRow] == 0 || row < s_[FirstFieldRow]) s_[FirstFieldRow] = ClampInt16(row);
    s_[LastFieldRow] = ClampInt16(std::max<int>(s_[LastFieldRow], row));
  }
  if (s_[CurrentGroup] != 0 && s_[ListOffset] == 0) GrowListArea(row, column, InputLengthOfItem());
  if (verdict >= drawn::kFromRecord && verdict <= drawn::kShown) {
    PutOnScreenColumns(t_[MapLines(row)], column, t_[EntryDisplay]);
    const bool outsideC1 = s_[ColorSet(FieldColorSets, colorset::kDataFields, colorset::kLastField)] != 0 &&
                           (field < s_[ColorSet(FieldColorSets, colorset::kDataFields, colorset::kFirstField)] ||
                            field > s_[ColorSet(FieldColorSets, colorset::kDataFields, colorset::kLastField)]);
    const int set = outsideC1 ? colorset::kPageText : colorset::kDataFields;
    TextScreen& screen = lib_.platform.screen;
    screen.SetColor(s_[ColorSet(FieldColorSets, set, colorset::kForeground)], s_[ColorSet(FieldColorSets, set, colorset::kBackground)]);
    screen.PrintAt(row, column, t_[EntryDisplay]);
  }
  return verdict;
}

// The list area of the current group holds the field; the group's table
// entry keeps its columns.
void Cycle::GrowListArea(int row, int column, int length) {
  const int last = column + std::max(length, 1) - 1;
  if (s_[ListAreaTop] == 0 || row < s_[ListAreaTop]) s_[ListAreaTop] = ClampInt16(row);
  if (s_[ListAreaLeft] == 0 || column < s_[ListAreaLeft]) s_[ListAreaLeft] = ClampInt16(column);
  s_[ListAreaBottom] = ClampInt16(std::max<int>(s_[ListAreaBottom], row));
  s_[ListAreaRight] = ClampInt16(std::max<int>(s_[ListAreaRight], last));
  const int g = s_[CurrentGroup];
  if (g >= 1 && g <= grouptable::kGroups) {
    s_[GroupTable(g, grouptable::kFirstColumn)] = s_[ListAreaLeft];
    s_[GroupTable(g, grouptable::kLastColumn)] = s_[ListAreaRight];
  }
}

}  // namespace kevul::formcycle
