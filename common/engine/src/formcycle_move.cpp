// The form engine's cycle after a field: the map changes, a pop-up map is
// called or left, or the engine returns; else the key moves to the next
// field, the field and row left get their page colours back, and the cycle
// goes on at the step asked for.
#include <algorithm>
#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/engine/mapitem.h"
#include "common/engine/navigation.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/regions.h"
#include "formcycle_steps.h"

namespace kevul::formcycle {

namespace {

constexpr int kRefreshCurrentRow = -1;  // RefreshLine: the row of the field

}  // namespace

Step Cycle::ChangeMap() {
  // No pop-up: the engine returns, goes to another map, or goes on here.
  const auto noPopup = [this] {
    s_[PopupState] = 0;
    if (TargetsZero()) return Step::kLeave;
    if (!SamePlace()) return Step::kLocateMap;
    s_[PopupMode] = s_[PopupKey] = s_[PopupState] = 0;
    return Step::kNavigate;
  };
  if (s_[PopupMode] == popupmode::kNone && s_[PopupMap] == 0) {
    s_[RequestCode] = 0;
    return noPopup();
  }
  if (s_[PopupMap] < 0) {
    s_[PopupMap] = ClampInt16(-s_[PopupMap]);
    s_[PopupWindowSaved] = 0;
  }
  // The same pop-up asked for again on its return runs again over its
  // window: it is not a return.
  if (s_[PopupMap] == s_[PopupWindowMap] && s_[PopupMode] == popupmode::kReturning) s_[PopupMode] = popupmode::kNone;
  if (s_[PopupMode] == popupmode::kReturning) {
    if (s_[PopupWindowSaved] == 0) s_[CurrentFieldForeground] = s_[CurrentFieldBackground] = -1;
    s_[PopupMode] = popupmode::kNone;
    e_.cycle.hotSpotsMap = 0;
    // What the pop-up asked to be done after it: done once, at the end of
    // the caller's first field after the return, never while a pop-up is
    // being called or still runs (its routines read the file to close).
    AfterPopup();
  }
  const bool inside = s_[PopupMode] == popupmode::kInside;
  if (s_[PopupMap] != 0) {
    if (inside) {
      s_[FieldKey] = s_[PopupKey];
    } else {
      s_[TargetMap] = s_[PopupMap];
      s_[PopupMap] = 0;
      s_[PopupMode] = popupmode::kCalling;
      s_[RequestCode] = s_[TargetMap];
      s_[PopupCalled] = 0;
    }
  }
  if (inside)
    return s_[FieldKey] == s_[PopupKey] || s_[PopupKey] <= popupkey::kAfterField ? Step::kLocateMap : Step::kNavigate;
  if (s_[PopupMode] == popupmode::kCalling) {
    if (s_[PopupKey] == 0) s_[PopupKey] = popupkey::kAfterText;
    if (s_[PopupState] == 0)
      s_[PopupState] =
          ClampInt16(s_[PopupKey] < 0 && s_[CloseFileAfter] == 0 ? popupstate::kEditAgain : popupstate::kThroughMapChange);
    return Step::kLocateMap;
  }
  return noPopup();
}

// The pop-up's window comes off (one region: the window's own), the step
// it asked for is due, the file it read is closed and a row it painted is
// taken back into the map line.
void Cycle::AfterPopup() {
  if (s_[PopupWindowSaved] != 0) {
    std::int16_t top = 0, left = 0, bottom = 0, right = 0;
    SaveRestoreRegion(lib_, top, left, bottom, right);
    s_[PopupWindowSaved] = top;
  }
  if (s_[NextStep] == 0 && s_[PopupState] > popupstate::kThroughMapChange) s_[NextStep] = s_[PopupState];
  if (s_[CloseFileAfter] != 0) {
    const int d = s_[CloseFileAfter];
    lib_.platform.files.Close(d);
    if (IsDataFile(d)) s_[FileRecordLength(d)] = 0;
    s_[CloseFileAfter] = 0;
  }
  if (s_[RefreshLine] != 0) {
    const int row = s_[RefreshLine] == kRefreshCurrentRow ? s_[InputRow] : s_[RefreshLine];
    if (IsMapLine(row)) {
      std::string back = lib_.platform.screen.RowText(row);
      back.resize(TextScreen::kCols, ' ');
      std::string& line = t_[MapLines(row)];
      PutOnScreenColumns(line, 1, back);
      if (row == s_[InputRow]) t_[CurrentMapLine] = line;
    }
    s_[RecordWritten] = -1;
    s_[RefreshLine] = 0;
  }
}

Step Cycle::Navigate() {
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
  if (s_[FieldError] > status::kOk) s_[FieldError] = status::kOk;
  const int key = s_[FieldKey];
  if (s_[CurrentField] != 0 || key == keycode::kPgUp || key == keycode::kPgDn) NavigateKey(e_, key);
  if (!SamePlace()) return Step::kLocateMap;
  if (s_[NextStep] != 0) return Step::kRepaintFieldLeft;
  if (FieldJumpCode::NamesField(s_[JumpCode])) {
    const FieldJumpCode jump = FieldJumpCode::Decode(s_[JumpCode]);
    s_[ListOffset] = ClampInt16(jump.listOffset);
    s_[CurrentField] = ClampInt16(jump.field);
  }
  s_[JumpCode] = 0;
  if (s_[CurrentField] == leftField && s_[ListOffset] == leftOffset)
    return s_[FieldError] > status::kOk ? Step::kEdit : Step::kBeforeInput;
  return Step::kRepaintFieldLeft;
}

// Steps 18 and 19, then the end of the cycle: the step asked for in
// NextStep, else the page entry.
Step Cycle::EndOfField() {
  RepaintLeft();
  const int next = s_[NextStep];
  s_[NextStep] = 0;
  if (next >= kNextStepStay) {
    s_.Clear(GotoTarget);
    s_[TargetField] = s_[CurrentField];
    return Resume(next - kNextStepStay);
  }
  return Resume(next);
}

Step Cycle::Resume(int step) {
  if (step == Number(Step::kDrawFields)) s_[PageDrawn] = -1;
  return step >= Number(Step::kLocateMap) && step <= Number(kLastResumableStep) ? static_cast<Step>(step)
                                                                                : Step::kEnterPage;
}

// The field just left back in its page colours, and the prompt zone of its
// row when the next field is on another row.
void Cycle::RepaintLeft() {
  if (s_[FieldCount] == 0 || s_[PreviousField] == 0) return;
  const int row = s_[PreviousRow];
  const int column = s_[InputCol];
  if (!IsMapLine(row)) return;
  TextScreen& screen = lib_.platform.screen;
  const int fg = s_[CurrentFieldForeground], bg = s_[CurrentFieldBackground];
  if (fg != -1) {
    const Cell cell = screen.At(row, column);
    if (cell.attr != MakeAttribute(fg, bg)) {
      const int length = std::max(InputLengthOfItem(), 1);
      const bool inPrompt = PromptInForce() && PromptRange(s_[PreviousField]);
      screen.SetColor(inPrompt ? s_[ColorSet(FieldColorSets, colorset::kPromptZone, colorset::kForeground)] : fg,
                      inPrompt ? s_[ColorSet(FieldColorSets, colorset::kPromptZone, colorset::kBackground)] : bg);
      screen.PrintAt(row, column, Columns(t_[MapLines(row)], column, length));
    }
  }
  const int next = s_[CurrentField];
  const int nextRow = IsFieldNumber(next) ? FieldWordCode::Of(s_, next).line + s_[ListOffset] * s_[RowSpacing] : 0;
  if (PromptInForce() && nextRow != row) {
    int zoneColumn = s_[ColorSet(FieldColorSets, colorset::kPromptZone, colorset::kFirstColumn)];
    int zoneLength = s_[ColorSet(FieldColorSets, colorset::kPromptZone, colorset::kLength)];
    if (zoneColumn == 0) {
      zoneColumn = column;
      zoneLength = std::max(InputLengthOfItem(), 1);
    }
    RepaintZoneFields(row, zoneColumn, zoneLength);
  }
}

// The prompt zone of a row left, in the page colours: the page text, then
// every field of the row that lies in the zone in its data-field colours
// (the page text's outside C1's field range), as the page was drawn.
void Cycle::RepaintZoneFields(int row, int zoneColumn, int zoneLength) {
  if (zoneColumn < 1 || zoneColumn > TextScreen::kCols || zoneLength < 1) return;
  TextScreen& screen = lib_.platform.screen;
  const std::string& shown = t_[MapLines(row)];
  const int zoneEnd = std::min(zoneColumn + zoneLength - 1, TextScreen::kCols);
  const auto print = [&](int set, int column, int last) {
    screen.SetColor(s_[ColorSet(FieldColorSets, set, colorset::kForeground)], s_[ColorSet(FieldColorSets, set, colorset::kBackground)]);
    screen.PrintAt(row, column, Columns(shown, column, last - column + 1));
  };
  print(colorset::kPageText, zoneColumn, zoneEnd);
  const int c1First = s_[ColorSet(FieldColorSets, colorset::kDataFields, colorset::kFirstField)];
  const int c1Last = s_[ColorSet(FieldColorSets, colorset::kDataFields, colorset::kLastField)];
  const int g = s_[CurrentGroup];
  const bool inList = g >= 1 && g <= grouptable::kGroups && s_[ListRows] >= 2;
  const int groupFirst = inList ? s_[GroupTable(g, grouptable::kFirstField)] : 0;
  const int groupLast = inList ? s_[GroupTable(g, grouptable::kLastField)] : -1;
  for (int f = 1; f <= std::min<int>(s_[FieldCount], kMaxField); ++f) {
    const FieldWordCode word = FieldWordCode::Of(s_, f);
    if (!IsMapLine(word.line)) continue;
    const bool listField = f >= groupFirst && f <= groupLast;
    if (word.line + (listField ? s_[PreviousListOffset] * s_[RowSpacing] : 0) != row) continue;
    const FormState item = DecodeApart(s_, "D" + ZeroFilled(f, 2), t_[MapLines(word.line)]);
    if (item[ItemFound] == 0) continue;
    const int column = std::max<int>(item[ItemCol], zoneColumn);
    const int length = ItemInputWidth(item);
    const int last = std::min(item[ItemCol] + std::max(length, 1) - 1, zoneEnd);
    if (column > last) continue;
    const bool outsideC1 = c1Last != 0 && (f < c1First || f > c1Last);
    print(outsideC1 ? colorset::kPageText : colorset::kDataFields, column, last);
  }
}

bool Cycle::PromptInForce() const {
  return s_[ColorSet(FieldColorSets, colorset::kPromptZone, colorset::kForeground)] != 0 || s_[ColorSet(FieldColorSets, colorset::kPromptZone, colorset::kBackground)] != 0;
}

bool Cycle::PromptRange(int field) const {
  const int last = s_[ColorSet(FieldColorSets, colorset::kPromptZone, colorset::kLastField)];
  return last == 0 || (field >= s_[ColorSet(FieldColorSets, colorset::kPromptZone, colorset::kFirstField)] && field <= last);
}

}  // namespace kevul::formcycle
