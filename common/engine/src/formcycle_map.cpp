// The form engine's cycle: the map to show is located, its lines are read
// (their line routines run) and its page text is drawn.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/engine/formpage.h"
#include "common/engine/mapfile.h"
#include "common/engine/packedcodes.h"
#include "common/engine/viewline.h"
#include "common/frame/library.h"
#include "common/text/numtext.h"
#include "formcycle_steps.h"

namespace kevul::formcycle {

namespace {

// The caller's places kept aside while a pop-up map runs, and put back.
void KeepCaller(const FormState& s, const FormText& t, FormCycleState& kept) {
  for (int i = 0; i < PopupCallerState.Count(); ++i) kept.callerState[static_cast<std::size_t>(i)] = s[PopupCallerState[i]];
  for (int i = 0; i < PopupCallerText.Count(); ++i) kept.callerText[static_cast<std::size_t>(i)] = t[PopupCallerText[i]];
}

// The pop-up's answers lie outside the places put back: they reach the caller.
void PutCallerBack(FormState& s, FormText& t, const FormCycleState& kept) {
  for (int i = 0; i < PopupCallerState.Count(); ++i) s[PopupCallerState[i]] = kept.callerState[static_cast<std::size_t>(i)];
  for (int i = 0; i < PopupCallerText.Count(); ++i) t[PopupCallerText[i]] = kept.callerText[static_cast<std::size_t>(i)];
}

}  // namespace

Step Cycle::LocateMap() {
  RestartReaderOnMapFile();
  const int popup = s_[PopupMode];
  if (popup == popupmode::kCalling) {
    s_[PopupMode] = popupmode::kInside;
    s_[MainField] = s_[CurrentField];
    KeepCaller(s_, t_, e_.cycle);
    e_.cycle.callerLinePosition = linePosition_;
  } else if (popup == popupmode::kInside || popup == popupmode::kReturning) {
    // The pop-up is left: the caller's map is taken again as it was, not
    // read; the pop-up is the map shown before it.
    const std::int16_t shown = s_[MapNumber];
    PutCallerBack(s_, t_, e_.cycle);
    s_[PopupMode] = popupmode::kReturning;
    const int caller = s_[TargetMap] = s_[MapNumber];
    s_[MapNumber] = shown;
    TakeMap(s_[MapPos], caller, e_.cycle.callerLinePosition);
  } else {
    if (s_[GotoMap] == 0) s_.Copy(GotoTarget, SavedPosition);
    s_[SavedMap] = s_[MapNumber];
    s_[SavedGroup] = s_[CurrentGroup];
    s_[SavedFirstEntry] = s_[FirstEntry];
    s_[SavedListOffset] = s_[ListOffset];
    s_[SavedField] = s_[CurrentField];
  }
  if (s_[PopupMode] != popupmode::kReturning) {
    const bool byPosition = e_.cycle.startByPosition;
    e_.cycle.startByPosition = false;
    const std::optional<FoundMap> found = FindMap(e_, byPosition);
    if (!found) {
      StopWithMessage(e_, 3, 6, "*Errore fase 1 : mappa" + DecimalText(s_[TargetMap]) + " non trovata");
      return Step::kLeave;
    }
    TakeMap(found->indexPos, found->number, found->linePosition);
  }
  s_[FieldKey] = 0;
  t_[PreviousValue].clear();
  // A field left by navigation starts clean; a warning a routine left
  // (below that) holds for the next field.
  if (s_[FieldError] >= status::kLeftByNavigation) s_[FieldError] = status::kOk;
  if (s_[GotoMap] != 0 && s_[GotoMap] != s_[MapNumber]) s_.Clear(GotoTarget);
  if (s_[PopupMode] == popupmode::kReturning)
    return s_[PopupMap] != 0 || s_[PopupState] > popupstate::kEditAgain ? Step::kChangeMap : Step::kEdit;
  s_[PageDrawn] = s_[GroupSwitched] = 0;
  s_.Clear(FieldRowRange);
  s_.Clear(MapCyclePlaces);
  s_[FieldCount] = 0;
  s_.Clear(FieldWords);
  return Step::kReadLines;
}

// A routine used the line reader on another file: it starts again on the
// map file.
void Cycle::RestartReaderOnMapFile() {
  const int fileNo = e_.map.fileNo;
  if (s_[FileRecordLength(fileNo)] != 0) return;
  s_[FileRecordLength(fileNo)] = -1;
  std::int16_t file = ClampInt16(fileNo);
  double at = -1;
  std::string none;
  ReadViewLine(lib_, file, at, none);
}

// The map found becomes the map shown (or, back from a pop-up, the
// caller's map is shown again): its M line goes to MapLineBuffer.
void Cycle::TakeMap(int indexPos, int number, double linePosition) {
  s_[PreviousMap] = s_[MapNumber];
  s_[MapNumber] = s_[TargetMap] = ClampInt16(number);
  s_[MapPos] = s_[TargetMapPos] = ClampInt16(indexPos);
  linePosition_ = linePosition;
  lib_.editor.MapLineBuffer = ReadMapLineAt(e_, linePosition);
  if (s_[PopupMode] != popupmode::kInside) {
    s_[MainMap] = s_[MapNumber];
    s_[MainField] = s_[CurrentField];
  }
  NoteFormStart();
}

// Once a routine set FormStartPos, every change of form points it at the
// first map of the new form.
void Cycle::NoteFormStart() {
  if (s_[FormStartPos] == 0) return;
  if (MapNumberCode::Decode(s_[MapNumber]).form == MapNumberCode::Decode(s_[PreviousMap]).form) return;
  const FoundMap first = FirstMapOfForm(e_, s_[MapPos]);
  if (first.indexPos == 0) return;
  s_[FormStartPos] = ClampInt16(first.indexPos);
  FormStartLineCode::Decode(first.linePosition).Into(s_);
}

Step Cycle::ReadLines() {
  std::vector<std::string> lines = ReadMapLines(e_, linePosition_);
  if (lines.empty()) {
    StopWithMessage(e_, 3, 6, "*Errore fase 1 : mappa" + DecimalText(s_[MapNumber]) + " non trovata");
    return Step::kLeave;
  }
  if (!DecodeItemAt("M", lines.front())) return Step::kLeave;
  s_[LineCount] = s_[CurrentLine] = 0;
  for (const std::string& line : lines) {
    const int row = s_[LineCount] + 1;
    s_[LineCount] = s_[CurrentLine] = ClampInt16(row);
    t_[CurrentMapLine] = line;
    // The line's R0 items, in order.
    for (int at = kFirstItemColumn; at != 0;) {
      if (!DecodeItemAt("R0", line, at, kParseFindNext)) return Step::kLeave;
      if (s_[ItemFound] == 0) break;
      at = s_[ItemScanPos];
      if (!Call(s_[RoutineCode])) return Step::kLeave;
    }
    if (s_[LineRoutine] != 0 && !Call(s_[LineRoutine])) return Step::kLeave;
    t_[MapLines(row)] = t_[CurrentMapLine];
    t_[ScreenLines(row)] = t_[CurrentMapLine].substr(0, std::min<std::size_t>(t_[CurrentMapLine].size(), TextScreen::kCols));
  }
  FindListMarker(s_, t_);
  for (int r = s_[LineCount] + 1; r <= kMapLines; ++r) {
    t_[MapLines(r)].clear();
    t_[ScreenLines(r)].clear();
  }
  if (s_[MonoFlag] != 0)
    for (StatePlace level : {GroupColorSets, FieldColorSets, MapColorSets, FileColorSets}) ToMonochrome(s_, level);
  return Step::kDrawPageText;
}

Step Cycle::DrawText() {
  if (!DrawPageText(e_)) return Step::kLeave;
  if (s_[PopupMode] == popupmode::kInside && s_[PopupKey] <= popupkey::kAfterText) return Step::kLocateMap;
  return Step::kDrawFields;
}

}  // namespace kevul::formcycle
