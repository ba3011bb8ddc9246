/*
 * Drives the page of the operations list, from opening its file to running the row chosen.
 * OpenOperationsList binds the file's record to OperationLineText, so a read fills that text
 * directly and a write takes it from there. PresetMenuOptions and AdjustBracketField prepare the
 * cursor and the box before the entry; RunChosenOperation then undoes the box's changes, reads the
 * row and hands it to RunLinkOperation. PageOperationsList turns the function keys into page
 * changes and windows. What must happen once is marked in OperationsListState, which is kept with
 * the library.
 */
#include "telematic/operationslist.h"

#include <string>
#include <vector>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "forms/mapstart.h"
#include "forms/parameterrecord.h"
#include "forms/programplaces.h"
#include "forms/programstart.h"
#include "forms/returnplaces.h"
#include "telematic/linkoperation.h"
#include "telematic/operationsprogram.h"
#include "telematic/places.h"

namespace kevul {

namespace {

constexpr std::int16_t kArchiveRecordFile = 2;
constexpr std::int16_t kMessageRow = 1, kMessageColumn = 27;
// Columns 27 to 80 of the first row: 27 + 54 - 1 = 80.
constexpr int kStatusFrom = 27, kStatusBlanks = 54, kStatusFg = 7, kStatusBg = 0;

// The box of a row: "[" 53 columns right of the row's field, its letter
// one column further.
constexpr int kBoxOffset = 53, kLetterOffset = 54;
constexpr std::int16_t kBoxAttributes = 221;
constexpr int kBoxLetterColumn = 55, kOperationColumn = 57, kSubKindColumn = 59, kWriteBackColumn = 63;
constexpr char kWriteBack = 'U';

constexpr int kSavedRowColumn = 38;
constexpr int kDefaultStartRow = 2;
// RunLinkOperation leaves a waiting move as, for example, -204 for map 204; a value above this
// limit means that no such move is waiting.
constexpr int kCursorMovedBelow = -200;  // OperationNumber: minus the map of a cursor move
constexpr int kFieldsDrawnStep = 4;      // the engine step of the fields drawn
constexpr std::int16_t kTakeEnter = -4;  // KeyCode: the editor takes Enter at once

// The update package that waits in the telematic folder, and the page of
// the list that the cursor then goes to.
const char* const kUpdatePackage = "\\ZAZAVE\\KEVULDP1.ARJ";
constexpr std::int16_t kUpdateMap = 204, kUpdateFirstEntry = 11, kUpdateOffset = 6;

constexpr int kF2 = 2, kF3 = 3, kF4 = 4;
constexpr std::int16_t kLeaveKey = 5, kEscKey = keycode::kEsc, kEnterKey = keycode::kEnter;
constexpr std::int16_t kReturning = 3;   // PopupState: the pop-up returns
constexpr std::int16_t kDrawFields = 4;  // NextStep: the fields drawn again
constexpr std::int16_t kInstructionsMap = 201, kRequestMap = 202;
constexpr std::int16_t kInstructionsState = 2;


OperationsListState& List(OperationsProgram& p) { return p.lib.ProgramModule<OperationsListState>(); }

bool FileExists(Library& lib, const char* pattern) {
  std::vector<DirEntry> found;
  return lib.platform.files.FindFiles(pattern, 0, found) == DosError::None && !found.empty();
}

void OpenListFile(OperationsProgram& p, FormState& s, FormText& t) {
  Library& lib = p.lib;
  FileTable& files = lib.platform.files;
  // Frees the file number first, as it may still be held by an earlier open.
  files.Close(kOperationsListFile);
  std::string name = kOperationsListName;
  std::int16_t mode = OpenModeCode{false, 0, BeforeOpen::Nothing, OpenKind::RandomShared, AfterOpen::Nothing}.Code();
  std::int16_t number = kOperationsListFile, length = kOperationLineLength;
  // The open's status is dropped, so the caller finds StatusCode as it was; whether the file is
  // open is asked of the file table.
  const std::int16_t kept = lib.shared.StatusCode;
  OpenWithRetry(lib, name, mode, number, length);
  lib.shared.StatusCode = kept;
  if (files.IsOpen(kOperationsListFile)) {
    files.BindRecord(kOperationsListFile, &t[OperationLineText]);
    List(p).openedAs = files.DosName(kOperationsListFile);
  }
  s[FileRecordLength(kOperationsListFile)] = kOperationLineLength;
}

}  // namespace

void KeepOperationsListOpen(OperationsProgram& p, FormState& s, FormText& t) {
  const FileTable& files = p.lib.platform.files;
  // Being open is not enough: the number could stand for another file or be bound to another text,
  // and a read would then not reach OperationLineText.
  if (files.IsOpen(kOperationsListFile) && files.DosName(kOperationsListFile) == List(p).openedAs &&
      files.RecordBuffer(kOperationsListFile) == &t[OperationLineText])
    return;
  OpenListFile(p, s, t);
}

void OpenOperationsList(OperationsProgram& p, FormState& s, FormText& t) {
  Library& lib = p.lib;
  SharedBlock& sh = lib.shared;
  OperationsListState& list = List(p);
  // The mark stays set after the list is closed, so a later call does not load the position again
  // but still reopens the file through KeepOperationsListOpen.
  if (!list.opened) {
    list.opened = true;
    OpenListFile(p, s, t);
    LoadListPosition(s, sh);
    s[RecordFileNo] = kArchiveRecordFile;
    s[RecordHigh] = 0;
    s[RecordLow] = sh.ListRecord;
    s[MessageRowDefault] = kMessageRow;
    s[MessageColDefault] = kMessageColumn;
    s[AccountingLinkOn] = sh.AccountingLink;
    // The argument carries the tax year into the list and is cleared once taken, so that it is not
    // read again as an argument.
    s[TaxYear] = sh.ProgramArgument;
    sh.ProgramArgument = 0;
    TextScreen& screen = lib.platform.screen;
    screen.SetColor(kStatusFg, kStatusBg);
    screen.PrintAt(1, kStatusFrom, std::string(kStatusBlanks, ' '));
  } else {
    KeepOperationsListOpen(p, s, t);
  }
  // The entries, the list's rows for the keys, and the marker files: as
  // the forms program's list of the same map line.
  R0009(p.forms, s, t);
}

void PresetMenuOptions(OperationsProgram& p, FormState& s, FormText&) {
  Library& lib = p.lib;
  SharedBlock& sh = lib.shared;
  OperationsListState& list = List(p);
  if (!sh.MessageText.empty()) sh.MessageText.clear();
  // Applies to the start of the first page, and no longer once a pending change of year was seen.
  if (s[FirstEntry] == 1 && s[ListOffset] == 0 && !list.yearChangeSeen) {
    list.yearChangeSeen = ParameterColumns(sh, parameter::kYearChange, 1) == "N";
    const std::string saved = ParameterColumns(sh, kSavedRowColumn, 1);
    // Anything but a digit counts as no saved row.
    int row = saved[0] >= '0' && saved[0] <= '9' ? saved[0] - '0' : 0;
    if (row == 0 && !list.yearChangeSeen) row = kDefaultStartRow;
    // The row is moved forward, never back, and not when a cursor move is waiting. With "5" saved
    // and a previous offset of 0 the cursor starts at 5; with nothing saved it starts at 2.
    if (!list.yearChangeSeen && s[PreviousListOffset] < row && s[OperationNumber] > kCursorMovedBelow) {
      s[PreviousListOffset] = static_cast<std::int16_t>(row);
      s[GotoMap] = 0;
    }
  }
  // Looked for once, when the fields are drawn. It stands after the saved row because its map has
  // to win over the GotoMap cleared there.
  if (s[EngineStep] == kFieldsDrawnStep && !list.updateLookedFor) {
    list.updateLookedFor = true;
    if (FileExists(lib, kUpdatePackage)) {
      s[GotoMap] = kUpdateMap;
      s[GotoGroup] = 1;
      s[GotoFirstEntry] = kUpdateFirstEntry;
      s[GotoListOffset] = kUpdateOffset;
      s[GotoField] = 1;
    }
  }
  // A pending change of year is taken up without waiting for a key, as long as the cursor has not
  // been moved.
  if (s[PreviousListOffset] == 0 && list.yearChangeSeen) sh.KeyCode = kTakeEnter;
}

void AdjustBracketField(OperationsProgram& p, FormState& s, FormText&) {
  Library& lib = p.lib;
  // The box is recognised on the screen itself. For a field in column 3 the "[" stands in column
  // 56 and the entry moves to column 57 with length 1; RunChosenOperation knows the box by that
  // length and moves the column back.
  if (lib.platform.screen.At(s[InputRow], s[InputCol] + kBoxOffset).ch == '[') {
    s[InputCol] = ClampInt16(s[InputCol] + kLetterOffset);
    s[InputLength] = 1;
    s[InputAttributes] = kBoxAttributes;
  }
  if (s[ListOffset] != s[PreviousListOffset] && lib.shared.MessageWidth != 0) ShowMessage(lib);
}

void RunChosenOperation(OperationsProgram& p, FormState& s, FormText& t) {
  Library& lib = p.lib;
  std::string& typed = lib.editor.FieldText;
  typed.clear();
  if (s[InputLength] == 1) {
    // Another letter is refused: the old one is shown again with a beep, and the cleared key keeps
    // the row from being run.
    if (t[EntryText] != "D" && t[EntryText] != "T") {
      TextScreen& screen = lib.platform.screen;
      screen.PrintAt(s[InputRow], s[InputCol], t[PreviousValue]);
      MessageTone(lib.platform.tones());
      s[FieldKey] = 0;
    }
    typed = t[EntryText];
    // The letter now lives in the editor's text; emptying the entry and clearing the flags keeps
    // the engine from storing it as the field's value.
    t[EntryText].clear();
    s[InputCol] = ClampInt16(s[InputCol] - kLetterOffset);
    s[InputLength] = s[InputAttributes] = s[FieldChanged] = s[StoreFlag] = 0;
  }
  if (s[FieldKey] == kEscKey) s[FieldKey] = kLeaveKey;
  if (s[FieldKey] == kEnterKey) {
    KeepOperationsListOpen(p, s, t);
    FileTable& files = lib.platform.files;
    // The sum is made in 64 bits; offset 6 on the page that starts at entry 11 gives record 17.
    const std::int64_t record = static_cast<std::int64_t>(s[ListOffset]) + s[FirstEntry];
    if (files.Get(kOperationsListFile, record) != DosError::None) t[OperationLineText].clear();
    std::string& row = t[OperationLineText];
    // A failed or short read is filled with blanks, so the fixed columns below can be read and
    // written.
    if (row.size() < kOperationLineLength) row.resize(kOperationLineLength, ' ');
    if (!typed.empty()) text::Overlay(row, kBoxLetterColumn, typed.substr(0, 1));
    // The row is the bound record, so this writes the letter just laid into it. Without the "U"
    // the letter counts for this run alone.
    if (row[kWriteBackColumn - 1] == kWriteBack) files.Put(kOperationsListFile, record);
    s[OperationNumber] = ClampInt16(static_cast<long>(ReadDecimal(text::FieldOf(row, kOperationColumn, 2))));
    s[OperationSubKind] = ClampInt16(static_cast<long>(ReadDecimal(text::FieldOf(row, kSubKindColumn, 2))));
    RunLinkOperation(lib, s, t);
    const std::int16_t target = s[CursorTargetOffset];
    // The offset is set one short of the target and an arrow key makes the last step: from 3 to 5
    // it becomes 4 with Down, from 5 to 2 it becomes 3 with Up.
    if (s[ListOffset] < target) {
      s[ListOffset] = ClampInt16(target - 1);
      s[FieldKey] = keycode::kDown;
    } else if (s[ListOffset] > target) {
      s[ListOffset] = ClampInt16(target + 1);
      s[FieldKey] = keycode::kUp;
    }
  }
  s[FieldError] = 0;
  // With no window asked for, leaving the field means going back from the list; a window that
  // waits must be opened first.
  if (s[FieldKey] == kLeaveKey && s[PopupMap] == 0) s[PopupState] = kReturning;
  s[LastEditKey] = s[FieldKey];
}

void CloseOperationsList(OperationsProgram& p, FormState& s, FormText&) {
  s[FieldKey] = kLeaveKey;
  // The requests for maps and windows are cleared together, so none of them is carried out after
  // the list is closed.
  s[TargetMapPos] = s[TargetMap] = s[PopupMode] = s[PopupMap] = s[PopupKey] = s[PopupState] = 0;
  p.lib.platform.files.Close(kOperationsListFile);
}

void PageOperationsList(OperationsProgram& p, FormState& s, FormText&) {
  p.lib.platform.screen.Locate(1, 1);
  const int step = s[PickScrollStep], count = s[PickEntryCount];
  if (s[LastEditKey] == kLeaveKey || s[LastEditKey] == kEscKey) s[LastEditKey] = 0;
  const bool paged = step > 0 && count > 0;
  // The first entry of the last page: 25 entries in steps of 10 give 25 - 4 = 21, and 20 entries
  // give 20 - 9 = 11.
  const int last = paged ? count - ((count - 1) % step) : 0;
  switch (s[FieldKey]) {
    case keycode::kF1:
      s[FieldKey] = keycode::kPgUp;
      break;
    case kF2:
      s[FieldKey] = keycode::kPgDn;
      break;
    case kF3:
    case kF4: {
      const bool toFirst = s[FieldKey] == kF3;
      s[LastEditKey] = 0;
      // The first page can be reached without a step or a count; the last one needs both.
      if (s[GroupCount] == 0 || (!toFirst && !paged)) break;
      const int target = toFirst ? 1 : last;
      // Already on that page, so nothing is drawn again.
      if (s[FirstEntry] == target) break;
      s[FirstEntry] = static_cast<std::int16_t>(target);
      s[PreviousListOffset] = 0;
      s[NextStep] = kDrawFields;
      break;
    }
    case keycode::kF5:
      // Inside a window opened from the list the key closes the window
      // (its closing key), and only the list itself is left with it.
      if (s[PopupMap] != 0 || s[PopupMode] == popupmode::kInside) break;
      s[TargetMapPos] = s[TargetMap] = 0;
      s[NextStep] = s[PopupMode] = s[PopupKey] = s[PopupState] = 0;
      break;
    case keycode::kF9:
      // The request window opens neither over itself nor over the instructions.
      if (s[MapNumber] == kInstructionsMap || s[MapNumber] == kRequestMap) break;
      s[FieldKey] = kLeaveKey;
      s[PopupMap] = kRequestMap;
      s[PopupKey] = kLeaveKey;
      break;
    case keycode::kF10:
      // The instructions can be opened over the request window, but not over themselves.
      if (s[MapNumber] == kInstructionsMap) break;
      s[FieldKey] = kLeaveKey;
      s[PopupMap] = kInstructionsMap;
      s[PopupKey] = kLeaveKey;
      s[PopupState] = kInstructionsState;
      break;
    default:
      break;
  }
}

}  // namespace kevul
