/*
 * Runs an entry field backed by a code table: the entry is looked up by code or by word in a file
 * opened for the field, and a pick list shows the place found. R8003 drives the work and is called
 * both from the field and from inside the list, told apart by PopupMode. The call from the field
 * opens the table and leaves it open when a list follows, since calls inside the list read it
 * without opening it.
 */
#include "forms/codetablefield.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/dispatcher.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "forms/archive.h"
#include "forms/fieldanswers.h"
#include "forms/formsprogram.h"
#include "forms/formsroutines.h"
#include "forms/formstatus.h"
#include "forms/programplaces.h"

namespace kevul {

namespace {

constexpr int kTableKeys = 11;  // the key bar of the code tables
constexpr int kListGroup = 1;
constexpr int kF2 = keycode::kF1 + 1, kF3 = keycode::kF1 + 2, kF6 = keycode::kF5 + 1;
constexpr int kSearchField = 2;
constexpr int kDescriptionFgBoost = 8;
constexpr int kKeyBarRow = 25, kKeyBarFg = 0, kKeyBarBg = 5;
constexpr int kCodeLikeLength = 2;
constexpr int kEnteredFg = 15, kEnteredBg = 0;

std::string CodeOf(const std::string& record, int n) { return text::FieldOf(record, 1, n); }

// The file must be open and bound as R8003 does it. Zero bytes are blanked in the copy, not in the
// buffer; after a failed read out keeps its old text.
bool ReadTableRecord(Library& lib, std::int64_t n, FormText& t, std::string& out) {
  if (lib.platform.files.Get(kCodeTableFile, n) != DosError::None) return false;
  out = t[FileBuffers(kCodeTableFile)];
  for (char& c : out)
    if (c == '\0') c = ' ';
  return true;
}

// A routine of the program's table run by number, when the table has it.
void RunProgramRoutine(FormsProgram& program, FormState& s, FormText& t, int number) {
  ProgramRoutines<FormsProgram> table(program, FormsRoutineEntries());
  const std::int16_t code = s[RoutineCode];
  // RoutineCode names the routine being run, so the caller's own value is put back once this one
  // returns.
  s[RoutineCode] = ClampInt16(number);
  table.Run(number, s, t);
  s[RoutineCode] = code;
}

// The record whose code the typed key names: exact (true), or the nearest
// record that begins with the typed characters (found, false).
bool FindByCode(Library& lib, FormState& s, FormText& t, const std::string& key, std::int64_t& found) {
  const int n = std::max<int>(s[ComparedLength], 1);
  // A short code is filled with zeros on the left and a long one is cut: with n = 4, "27" is
  // compared as "0027" and "123456" as "1234".
  const std::string padded = key.size() >= static_cast<std::size_t>(n)
                                 ? key.substr(0, static_cast<std::size_t>(n))
                                 : std::string(static_cast<std::size_t>(n) - key.size(), '0') + key;
  // Binary search for the last record whose code is not above the padded key, so the table must be
  // sorted by code. Among equal codes it settles on the last; a failed read ends it with the best
  // record so far.
  std::int64_t low = 1, high = s[TableRecords], last = 0;
  std::string record;
  while (low <= high) {
    const std::int64_t mid = (low + high) / 2;
    if (!ReadTableRecord(lib, mid, t, record)) break;
    if (CodeOf(record, n) <= padded) {
      last = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  if (last > 0 && ReadTableRecord(lib, last, t, record) && CodeOf(record, n) == padded) {
    found = last;
    return true;
  }
  // The typed characters are now tried unpadded at the start of the two records around the place
  // where the code would stand. Either number may lie outside the table, hence the range test.
  for (const std::int64_t candidate : {last, last + 1}) {
    if (candidate < 1 || candidate > s[TableRecords] || !ReadTableRecord(lib, candidate, t, record)) continue;
    if (text::UpperCase(record).compare(0, key.size(), key) == 0) {
      found = candidate;
      return false;
    }
  }
  found = 0;
  return false;
}

// The records after the last one found, searched in order.
std::int64_t SearchOn(Library& lib, FormState& s, FormText& t, const std::string& key, bool byWord) {
  std::string record;
  // Does not wrap round: once the end is reached the result stays 0 until LastRecordFound is set
  // back, as F3 does in R8003.
  for (std::int64_t r = std::max<std::int64_t>(s[LastRecordFound], 0) + 1; r <= s[TableRecords]; ++r) {
    if (!ReadTableRecord(lib, r, t, record)) break;
    const std::string upper = text::UpperCase(record);
    const bool hit = byWord ? upper.find(key, static_cast<std::size_t>(std::max<int>(s[SearchColumn], 1) - 1)) !=
                                  std::string::npos
                            : upper.compare(0, key.size(), key) == 0;
    if (hit) return r;
  }
  return 0;
}

}  // namespace

// Packs the digits and upper-case letters of the first CodeLength characters to the left: with a
// length of 5, "A-12b" leaves "A12". Lower-case letters are dropped, not converted, and text after
// the code stays. FieldError is set when no character is left.
void KeepAlnum(FormState& s, FormText& t) {
  const int n = s[CodeLength];
  s[FieldError] = 0;
  std::string& entry = t[EntryText];
  if (n <= 0) return;
  if (static_cast<int>(entry.size()) < n) entry.resize(static_cast<std::size_t>(n), ' ');
  std::string kept;
  for (int i = 0; i < n; ++i) {
    const char c = entry[static_cast<std::size_t>(i)];
    if (text::IsDigit(c) || text::IsUpper(c)) kept += c;
  }
  entry.replace(0, static_cast<std::size_t>(n), text::LeftIn(kept, static_cast<std::size_t>(n)));
  if (kept.empty()) s[FieldError] = status::kErrorShown;
}

void ReadFieldFromScreen(FormsProgram& program, FormState& s, FormText& t) {
  const std::string row = program.lib.platform.screen.RowText(s[InputRow]);
  t[EntryText] = text::FieldOf(row, s[InputCol], s[ItemInputLength]);
  t[EntryDisplay] = t[EntryText];
}

// Finds the record for EntryText, points the Goto places at its page and row, and from a field
// also requests the list, even when nothing was found.
void LookupCodeTable(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  const std::string key = text::UpperCase(text::Trim(t[EntryText]));
  if (key.empty()) return;
  const bool byCode = s[SearchKind] == searchkind::kByCode;
  std::int64_t record = 0;
  bool exact = false;
  if (byCode) exact = FindByCode(lib, s, t, key, record);
  if (!exact && record == 0) record = SearchOn(lib, s, t, key, !byCode);
  if (record > 0) {
    exact = exact || !byCode;
    s[LastRecordFound] = ClampInt16(record);
    const int rows = std::max<int>(s[PickRows], 1);
    const auto index = static_cast<int>(record - 1);
    s[GotoMap] = s[PickListMap];
    s[GotoGroup] = kListGroup;
    // Pages start at multiples of the row count: record 37 with 15 rows has index 36, so the page
    // starts at entry 31 and the offset is 6.
    s[GotoFirstEntry] = ClampInt16(index / rows * rows + 1);
    s[GotoListOffset] = ClampInt16(index % rows);
    s[GotoField] = ClampInt16(std::abs(static_cast<int>(s[PickListField])));
  }
  if (s[PopupMode] != popupmode::kInside) {
    s[PopupMap] = s[PickListMap];
    s[PopupKey] = -1;
    s[PopupState] = popupstate::kThroughMapChange;
    // The way back to the form; CopyTableRecord also needs SavedMap and SavedField to update the
    // status of the field that asked.
    s[SavedMap] = s[MapNumber];
    s[SavedGroup] = s[SavedFirstEntry] = s[SavedListOffset] = 0;
    s[SavedField] = s[CurrentField];
    const int row = s[CodeTableRow];
    if (s[FieldChanged] != 0 && s[DescriptionSubField + subfield::kColumn] != 0 && IsMapLine(row)) {
      const int fg = s[ColorSet(MapColorSets, colorset::kDataFields, colorset::kForeground)];
      const int bg = s[ColorSet(MapColorSets, colorset::kDataFields, colorset::kBackground)];
      PrintInColors(lib, row, 1, text::LeftIn(t[ScreenLines(row)], kMapTextColumns), fg, bg);
    }
    RunProgramRoutine(program, s, t, kTableKeys);
  }
  // A near match by code still moves the list to that record but counts as not found, so the
  // message appears as well.
  if (record == 0 || (byCode && !exact)) {
    ShowFieldMessage(lib, byCode ? "* Codice non trovato" : "* Parola non trovata");
    s[FieldError] = kMessageStands;
  }
}

// Puts the picked code and description into the form's records, each through its own table and
// record number, and shows them on the map line. RecordFileNo and RecordsPerEntry point to the
// archive only for this work and are put back at the end.
void CopyTableRecord(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  const std::int16_t file = s[RecordFileNo], perEntry = s[RecordsPerEntry];
  s[RecordFileNo] = kArchiveFile;
  s[RecordsPerEntry] = 0;
  s[RefreshLine] = -1;
  int fg = s[ColorSet(MapColorSets, colorset::kPromptZone, colorset::kForeground)];
  const int bg = s[ColorSet(MapColorSets, colorset::kPromptZone, colorset::kBackground)];
  if (fg < kDescriptionFgBoost) fg += kDescriptionFgBoost;
  std::size_t shownFrom = 0, valueFrom = 0;
  // The two parts follow each other with one character between them: a code of 5 puts the
  // description at column 7. Shown and stored lengths can differ, so each text has its own offset.
  // A part with column 0 is absent and moves neither offset.
  for (const StatePlace sub : {CodeSubField, DescriptionSubField}) {
    if (s[sub + subfield::kColumn] == 0) continue;
    const auto shownLength = static_cast<std::size_t>(std::max<int>(s[sub + subfield::kDisplayLength], 0));
    const auto length = static_cast<std::size_t>(std::max<int>(s[sub + subfield::kLength], 0));
    const std::string shown = text::FieldOf(t[EntryDisplay], static_cast<int>(shownFrom) + 1, static_cast<int>(shownLength));
    const std::string value = text::FieldOf(t[EntryText], static_cast<int>(valueFrom) + 1, static_cast<int>(length));
    shownFrom += shownLength + 1;
    valueFrom += length + 1;
    if (shownLength > 1 && IsMapLine(s[CodeTableRow]))
      PrintInColors(lib, s[CodeTableRow], s[sub + subfield::kColumn], shown, fg, bg);
    if (ReadRow(lib, s, t, s[sub + subfield::kTable], s[sub + subfield::kRecord])) {
      text::Overlay(t[RecordText], s[sub + subfield::kPosition], value,
                    s[sub + subfield::kPosition] + static_cast<int>(length) - 1);
      WriteRow(program, s, t);
      // The status belongs to the field the list was opened from, not to the list's own map, so
      // the saved place stands in during the update.
      const std::int16_t map = s[MapNumber], field = s[CurrentField];
      s[MapNumber] = s[SavedMap];
      s[CurrentField] = s[SavedField];
      UpdateFormStatus(program.fields, s, t);
      s[MapNumber] = map;
      s[CurrentField] = field;
    }
  }
  s[RecordFileNo] = file;
  s[RecordsPerEntry] = perEntry;
}

// Works in four steps: open the table, translate the key, act on the entry, set the closing key.
// FieldKey is the answer to the engine, while LastEditKey keeps the translated key, so the last
// step still sees an Esc that an earlier one set to 0.
void R8003(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  FileTable& files = lib.platform.files;
  const bool inside = s[PopupMode] == popupmode::kInside;
  if (!inside) {
    // A list requested by an earlier call leaves the file open under this number.
    files.Close(kCodeTableFile);
    const std::string name = "KETAB" + text::TwoDigits(s[CodeTableNumber]);
    if (files.Open(kCodeTableFile, name,
                   {FileMode::Random, Access::Read, Share::DenyNone, std::max<int>(s[FileRecordLength(kCodeTableFile)], 1)}) ==
        DosError::None)
      files.BindRecord(kCodeTableFile, &t[FileBuffers(kCodeTableFile)]);
  }
  // Keys.
  int key = s[FieldKey];
  if (key < 1 && key != keycode::kEnter) key = keycode::kEnter;
  if (key == keycode::kF1) key = keycode::kPgUp;
  if (key == kF2) key = keycode::kPgDn;
  if (key == kF3) s[LastRecordFound] = 0;
  // In the list group a blank search field sends the cursor to that field; in other groups F6
  // counts as Enter.
  if (key == kF6) {
    if (s[CurrentGroup] == kListGroup) {
      t[EntryText] = t[SearchField];
      if (text::AllBlank(t[EntryText])) {
        key = 0;
        s[TargetField] = kSearchField;
      }
    } else {
      key = keycode::kEnter;
    }
  }
  s[FieldKey] = ClampInt16(key);
  s[LastEditKey] = ClampInt16(key);
  const bool blank = text::AllBlank(t[EntryText]);
  if (!inside) {
    if (key == keycode::kEnter && !blank) s[FieldKey] = keycode::kRight;
    if (key == keycode::kF10) s[FieldChanged] = s[StoreFlag] = 0;
    if (key == keycode::kEsc) {
      s[FieldError] = 0;
      s[FieldKey] = 0;
    }
    const std::string row = lib.platform.screen.RowText(s[CodeTableRow]);
    const int column = s[DescriptionSubField + subfield::kColumn];
    const char shown = column > 0 ? text::FieldOf(row, column, 1)[0] : ' ';
    // A description counts as present when its first character lies between '!' and '^'. The key
    // is dropped here, but the last step puts it back if it is one that leaves the field.
    if (s[FieldChanged] == 0 && shown > ' ' && shown < '_' && s[DescriptionSubField + subfield::kDisplayLength] > 1) {
      s[FieldKey] = 0;
      RunProgramRoutine(program, s, t, kTableKeys);
    }
  } else if (key != keycode::kEnter) {
    s[FieldChanged] = -1;
    // With the entry blanked, typed is empty below, so neither the copy nor the search runs for a
    // key other than Enter.
    t[EntryText].assign(t[EntryText].size(), ' ');
    t[EntryDisplay] = t[EntryBlank];
  } else {
    s[FieldKey] = 0;
  }
  // The code or the text typed.
  bool pickOpened = false;
  const std::string typed(text::Trim(t[EntryText]));
  if (!typed.empty() && s[FieldChanged] != 0) {
    if (static_cast<int>(t[EntryText].size()) >= s[CodeLength] &&
        static_cast<int>(typed.size()) == s[CodeLength]) {
      KeepAlnum(s, t);
      if (s[FieldError] != 0) {
        ShowAsFieldError(lib, s, "* Codice non correttamente impostato");
        s[FieldError] = status::kErrorShown;
      } else if (inside && s[CurrentGroup] == kListGroup) {
        CopyTableRecord(program, s, t);
        s[PopupKey] = -1;
      }
    }
    if (s[FieldError] < status::kBadNumber && !(inside && s[CurrentGroup] == kListGroup)) {
      // typed has the length as entered, before KeepAlnum: "AB-1" with a code length of 4 is still
      // searched as a code, though the key is then "AB1".
      const bool asCode = static_cast<int>(typed.size()) == s[CodeLength];
      s[SearchKind] = asCode ? searchkind::kByCode : searchkind::kByWord;
      // Words are looked for behind the code and one separating column: a code of 6 gives column
      // 8.
      s[SearchColumn] = asCode ? 1 : ClampInt16(s[CodeLength] + 2);
      s[ComparedLength] = asCode ? s[CodeSubField + subfield::kLength] : s[DescriptionSubField + subfield::kLength];
      LookupCodeTable(program, s, t);
      pickOpened = !inside && s[PopupMap] != 0;
    }
  }
  // The end.
  const int last = s[LastEditKey];
  // These keys win over a lookup just made: its list is cancelled and the key goes back to the
  // engine.
  if (last == keycode::kF5 || last == keycode::kEsc || (!inside && last > 10)) {
    s[FieldKey] = ClampInt16(last);
    s[PopupMap] = 0;
    s[PickListMap] = 0;
    pickOpened = false;
  }
  s[CurrentFieldForeground] = kEnteredFg;
  s[CurrentFieldBackground] = kEnteredBg;
  // With no list to open, the table is no longer needed. The field word is brought in line with
  // the screen, where a blank or an underscore at the input position means that no value is held.
  if (!pickOpened && !inside) {
    files.Close(kCodeTableFile);
    const int field = s[CurrentField];
    if (IsFieldNumber(field) && s[FieldWord(field)] != 0) {
      const char at = text::FieldOf(lib.platform.screen.RowText(s[InputRow]), s[InputCol], 1)[0];
      FieldWordCode word = FieldWordCode::Of(s, field);
      word.heldValue = at != ' ' && at != '_';
      s[FieldWord(field)] = word.Code();
    }
    s[FileRecordLength(kCodeTableFile)] = 0;
    s[PickListMap] = 0;
    if (s[FieldKey] == keycode::kDown && s[ItemInputLength] == kCodeLikeLength) s[FieldKey] = keycode::kRight;
    const std::string arrows{static_cast<char>(24), static_cast<char>(25)};
    PrintInColors(lib, kKeyBarRow, 2, std::string("Mod. ") + arrows[0], kKeyBarFg, kKeyBarBg);
    PrintInColors(lib, kKeyBarRow, 10, std::string("Mod. ") + arrows[1], kKeyBarFg, kKeyBarBg);
    PrintInColors(lib, kKeyBarRow, 42, std::string("Cerca") + arrows[1], kKeyBarFg, kKeyBarBg);
  }
}

}  // namespace kevul
