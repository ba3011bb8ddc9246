// The form engine's cycle: the field is edited, checked by its routines,
// shown again when it changed, stored into its record and left.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/formpage.h"
#include "common/engine/mapitem.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/editor.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "formcycle_steps.h"
#include "platform/keys.h"

namespace kevul::formcycle {

namespace {

// The key that turns the map and field display on the message line on and off.
constexpr int kMapFieldDisplayKey = keys::kCtrlF12 - keycode::kExtendedOffset;
// In sign entry, an amount of this record length shows its plus sign.
constexpr int kSignedAmountLength = 12;
// FixedWidthNumber's code for a number stored as its length's digits,
// zero-filled, with a leading "-" when negative: this + the length.
constexpr int kZeroFilledNumber = 400;

}  // namespace

Step Cycle::Edit() {
  SharedBlock& sh = lib_.shared;
  EditorBlock& ed = lib_.editor;
  if (sh.MousePosition != 0) {
    if (e_.cycle.hotSpotsMap != s_[MapNumber]) {
      HandOverHotSpots(e_);
      e_.cycle.hotSpotsMap = s_[MapNumber];
    } else {
      // The same map: only the rows of its list are brought up to date.
      RefreshListHotSpots(e_, e_.cycle.hotSpotsDue);
    }
    e_.cycle.hotSpotsDue = false;
  }
  if (s_[InputLength] == 0) s_[CursorStart] = ClampInt16(SubType() < kNoInputSubType ? -1 : 0);
  sh.FieldColors = s_[InputColor];
  sh.FieldRow = s_[InputRow];
  sh.FieldColumn = s_[InputCol];
  sh.FieldLength = s_[InputLength];
  sh.FieldAttributes = s_[InputAttributes];
  sh.CursorColumn = s_[CursorStart];
  ed.FieldBlank = t_[EntryBlank];
  ed.FieldMask = t_[EntryMask];
  ed.FieldAuxText = t_[EntryAux];
  // Sign entry, unless the editor was given a command of its own.
  if (e_.cycle.signEntry && sh.KeyCode > editcmd::kSignedMinus)
    sh.KeyCode = ClampInt16(s_[ItemLength] == kSignedAmountLength ? editcmd::kSignedPlus : editcmd::kSignedMinus);
  if (e_.cycle.showMapField) {
    std::string shown = "Mappa-Campo: " + ZeroFilled(s_[MapNumber], 4) + "-" + ZeroFilled(s_[CurrentField], 2);
    if (s_[CurrentGroup] != 0) shown += "-" + ZeroFilled(s_[ListOffset], 2);
    shown += "  Utente:" + DecimalText(sh.UserNumber);
    const std::int16_t keptStatus = sh.StatusCode, keptMessage = sh.LastMessageCode;
    s_[FieldError] = status::kErrorShown;
    sh.MessageText = std::move(shown);
    ShowMessage(lib_);
    sh.StatusCode = keptStatus;
    sh.LastMessageCode = keptMessage;
  }
  EditField(lib_);
  if (sh.KeyCode == kMapFieldDisplayKey) {
    e_.cycle.showMapField = !e_.cycle.showMapField;
    sh.StatusCode = status::kErrorShown;
  }
  KeepEmptyCents();
  if (t_[PreviousValue].empty()) t_[PreviousValue] = ed.FieldBefore;
  if (sh.KeyCode == keycode::kTab) sh.KeyCode = keycode::kRight;
  s_[CursorStart] = 0;
  s_[FieldChanged] = ClampInt16(t_[PreviousValue] != ed.FieldDisplay ? -1 : 0);
  s_[FieldError] = sh.StatusCode;
  s_[FieldKey] = sh.KeyCode;
  s_[LastMessageShown] = sh.LastMessageCode;
  s_[StoreFlag] = s_[FieldChanged];
  t_[EntryText] = ed.FieldText;
  t_[EntryDisplay] = ed.FieldDisplay;
  if (FieldJumpCode::IsJump(sh.KeyCode)) {
    s_[JumpCode] = sh.KeyCode;
    s_[FieldKey] = sh.KeyCode = 0;
  }
  if (s_[FieldKey] == keycode::kEsc) {
    s_[TargetMapPos] = s_[TargetMap] = 0;
    s_[FieldChanged] = s_[StoreFlag] = 0;
  }
  return Step::kAfterInput;
}

// An amount left empty in its cents keeps them empty.
void Cycle::KeepEmptyCents() {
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

Step Cycle::AfterInput() {
  if (s_[CurrentField] == 0) return Step::kLeaveField;
  if (!RunPhase(7) || !RunPhase(8)) return Step::kLeave;
  if (EditAgain()) return Step::kEdit;
  std::string& entry = t_[EntryText];
  const int length = ItemRecordWidth(s_);
  // A number is stored zero-filled to its width; a text (a tax identifier
  // too) is cut or padded with blanks.
  if (EntryType() >= kFirstNumberType && !text::AllBlank(entry) && length > 0) {
    // The decimal comma read as the point.
    std::string number = entry;
    std::replace(number.begin(), number.end(), ',', '.');
    std::int16_t code = ClampInt16(kZeroFilledNumber + length);
    const bool hadMinus = !entry.empty() && entry.front() == '-';
    entry = FixedWidthNumber(ReadDecimal(number), code);
    if (e_.cycle.signEntry && length == kSignedAmountLength && !hadMinus && !entry.empty()) entry[0] = '+';
  } else {
    entry = Fit(entry, length);
  }
  if (s_[TargetMap] != s_[MapNumber]) s_[StoreFlag] = 0;
  if (s_[GotoMap] == s_[MapNumber] && s_[GotoGroup] != 0) {
    // A go-to into this map's list: its fields are drawn again first.
    s_[StoreFlag] = 0;
    s_[NextStep] = Number(Step::kDrawFields);
  }
  s_[PreviousListOffset] = s_[ListOffset];
  s_[PreviousField] = s_[CurrentField];
  s_[PreviousRow] = s_[InputRow];
  return s_[FieldChanged] != 0 ? Step::kShowChangedValue : Step::kStoreValue;
}

Step Cycle::ShowChangedValue() {
  s_[RoutineResult] = 0;
  const int routine = s_[Routine(FieldRoutines, 4)];
  bool print = routine != 0;
  if (routine > 0) {
    if (!Call(routine)) return Step::kLeave;
    print = s_[RoutineResult] <= drawn::kShown;
  }
  const std::string& shown = t_[EntryDisplay];
  if (print) {
    TextScreen& screen = lib_.platform.screen;
    screen.SetColor(s_[CurrentFieldForeground], s_[CurrentFieldBackground]);
    screen.PrintAt(s_[InputRow], s_[InputCol], shown);
  }
  PutOnScreenColumns(t_[CurrentMapLine], s_[InputCol], shown);
  if (IsMapLine(s_[InputRow])) PutOnScreenColumns(t_[MapLines(s_[InputRow])], s_[InputCol], shown);
  return Step::kStoreValue;
}

Step Cycle::StoreValue() {
  if (s_[StoreFlag] == 0) return Step::kLeaveField;
  const int length = ItemRecordWidth(s_);
  t_[EntryText] = Fit(t_[EntryText], std::max<int>(length, static_cast<int>(t_[EntryText].size())));
  const int readRoutine = s_[Routine(FieldRoutines, 1)];
  const int d = s_[ItemFile];
  s_[RoutineCode] = ClampInt16(readRoutine);
  s_[RecordFileNo] = ClampInt16(d);
  s_[RoutineResult] = 0;
  s_[RecordTypeArg] = s_[ItemRecordType];
  s_[RecordNoArg] = s_[ItemRecordNo];
  if (!IsDataFile(d)) return Step::kLeaveField;
  s_[RecordWritten] = -1;
  const std::string value = Fit(t_[EntryText], length);
  const int position = s_[ItemPosition] + s_[ListOffset] * s_[ColumnsPerEntry];
  std::int32_t r = 0;
  if (readRoutine == 0) {
    const int recordLength = s_[FileRecordLength(d)];
    if (recordLength <= 0) return Step::kLeaveField;  // declared, not opened here: nothing to store into
    r = RecordOfEntry();
    RecordNumberCode::Decode(r).Into(s_);
    if (r < 1) return Step::kLeaveField;
    std::string& buffer = t_[FileBuffers(d)];
    if (lib_.platform.files.Get(d, r) != DosError::None || buffer.size() != static_cast<std::size_t>(recordLength))
      buffer = Fit(buffer, recordLength);
    if (position >= 1 && position - 1 + length <= recordLength)
      buffer.replace(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(length), value);
    t_[RecordText] = buffer;
  } else {
    if (!Call(readRoutine)) return Step::kLeave;
    if (s_[RoutineResult] < kRecordKept && position >= 1) PutAt(t_[RecordText], position, value);
    r = RecordNumberCode::Of(s_).Code();
  }
  const int writeRoutine = s_[Routine(FieldRoutines, 2)];
  if (writeRoutine != 0) return Call(writeRoutine) ? Step::kLeaveField : Step::kLeave;
  if (r >= 1 && s_[FileRecordLength(d)] > 0) lib_.platform.files.Put(d, r);
  return Step::kLeaveField;
}

Step Cycle::LeaveField() {
  if (s_[CurrentField] != 0 && !RunPhase(9)) return Step::kLeave;
  if (s_[CurrentField] == 0 && s_[Routine(FieldRoutines, 9)] != 0 && !RunPhase(9)) return Step::kLeave;
  if (TargetsZero()) return Step::kChangeMap;
  if (SamePlace()) {
    if (s_[NextStep] != 0) return s_[NextStep] < kNextStepStay ? Step::kRepaintFieldLeft : Step::kChangeMap;
    if (EditAgain()) return Step::kEdit;
  }
  return Step::kChangeMap;
}

}  // namespace kevul::formcycle
