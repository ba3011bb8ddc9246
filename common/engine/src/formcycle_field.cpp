// The form engine's cycle: from the page drawn to the field about to be
// edited: the field is chosen, found on its map line, painted in its
// colours and its input set up, and the before-input routines run.
#include <algorithm>
#include <array>
#include <string>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/packed.h"
#include "common/engine/formpage.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/text/numtext.h"
#include "formcycle_steps.h"

namespace kevul::formcycle {

namespace {

// The level and repeat level of a field's attributes by its display mode.
constexpr std::array<FieldAttributeCode, kDisplayModes> kAttributesOfMode{{
    {3, 3, 0},
    {1, 1, 0},
    {2, 2, 0},
    {2, 3, 0},
    {3, 3, 0},
}};
// With no current field the editor only waits for a key.
constexpr FieldAttributeCode kNoFieldAttributes{0, 0, kNoInputSubType};

}  // namespace

Step Cycle::EnterPage() {
  if (pageEntry_) {
    pageEntry_ = false;
    if (!RunPhase(5)) return Step::kLeave;
  }
  const int count = s_[FieldCount];
  if (s_[CurrentField] > count) s_[CurrentField] = ClampInt16(count);
  if (s_[CurrentField] < 0) s_[CurrentField] = 0;
  if (count > 0 && !FieldWordCode::Of(s_, s_[CurrentField]).Reachable()) {
    int next = 0;
    for (int f = std::max<int>(s_[CurrentField], 1); f <= count && next == 0; ++f)
      if (FieldWordCode::Of(s_, f).Reachable()) next = f;
    s_[CurrentField] = ClampInt16(next);
  }
  if (count == 0) s_[CurrentField] = 0;
  if (s_[CurrentField] == 0) {
    s_[InputRow] = s_[InputCol] = 1;
    return Step::kPrepareInput;
  }
  if (s_[CurrentField] == s_[PreviousField] && s_[ListOffset] == s_[PreviousListOffset] && s_[InputCol] != 0)
    return Step::kPrepareInput;
  return Step::kFindField;
}

Step Cycle::FindField() {
  const int field = s_[CurrentField];
  const int line = FieldWordCode::Of(s_, field).line;
  if (IsMapLine(line) && !DecodeItemAt(("D" + ZeroFilled(field, 2)).c_str(), t_[MapLines(line)])) return Step::kLeave;
  if (!IsMapLine(line) || s_[ItemFound] == 0 || s_[ItemFieldNo] != field) {
    StopWithMessage(e_, 3, 5, "*Errore fase 5 : campo" + DecimalText(field) + " non trovato");
    return Step::kLeave;
  }
  // A list offset (from a go-to or a routine) that would put the field
  // below the screen is brought back to the last row on it.
  if (s_[RowSpacing] > 0 && line + s_[ListOffset] * s_[RowSpacing] > kMapLines)
    s_[ListOffset] = ClampInt16((kMapLines - line) / s_[RowSpacing]);
  const int row = line + s_[ListOffset] * s_[RowSpacing];
  s_[InputRow] = ClampInt16(row);
  s_[InputCol] = s_[ItemCol];
  t_[CurrentMapLine] = t_[MapLines(std::clamp(row, 1, kMapLines))];
  const bool inC1 = s_[ColorSet(FieldColorSets, colorset::kDataFields, colorset::kLastField)] == 0 ||
                    (field >= s_[ColorSet(FieldColorSets, colorset::kDataFields, colorset::kFirstField)] &&
                     field <= s_[ColorSet(FieldColorSets, colorset::kDataFields, colorset::kLastField)]);
  const int set = inC1 ? colorset::kDataFields : colorset::kPageText;
  s_[CurrentFieldForeground] = s_[ColorSet(FieldColorSets, set, colorset::kForeground)];
  s_[CurrentFieldBackground] = s_[ColorSet(FieldColorSets, set, colorset::kBackground)];
  return Step::kPaintPromptZone;
}

// Steps 7 and 8: the prompt zone and the field under input.
Step Cycle::Paint() {
  PaintPromptZone(e_);
  PaintInputField(e_);
  if (s_[PopupMode] == popupmode::kInside && s_[PopupKey] == popupkey::kAfterFields) return Step::kLocateMap;
  return Step::kPrepareInput;
}

Step Cycle::PrepareInput() {
  int fg = 0, bg = 0;
  GetCellColors(lib_.platform.screen, s_[InputRow], s_[InputCol], fg, bg);
  s_[InputColor] = ColorPair{fg, bg}.Code();
  if (s_[CurrentField] == 0) {
    s_[InputLength] = 0;
    s_[InputAttributes] = kNoFieldAttributes.Code();
    t_[EntryBlank].clear();
    t_[EntryMask].clear();
    t_[EntryAux].clear();
    t_[PreviousValue].clear();
    return Step::kBeforeInput;
  }
  const int mode = ((s_[ItemDisplayMode] % kDisplayModes) + kDisplayModes) % kDisplayModes;
  const int type = EntryType();
  const int sub = SubType();
  const int length = InputLengthOfItem();
  s_[InputLength] = ClampInt16(sub < kNoInputSubType ? length : 0);
  FieldAttributeCode attributes = kAttributesOfMode[static_cast<std::size_t>(mode)];
  attributes.kind = type;
  s_[InputAttributes] = attributes.Code();
  t_[EntryBlank] = Columns(t_[ScreenLines(std::clamp<int>(s_[InputRow], 1, kMapLines))], s_[InputCol], length);
  t_[EntryMask].clear();
  t_[EntryAux].clear();
  t_[PreviousValue].clear();
  if (type >= kFirstPictureType) {
    // The picture of the sub-type becomes the field's mask.
    t_[EntryText].clear();
    Picture(sub);
    t_[EntryText].clear();
    t_[EntryDisplay].clear();
  }
  const std::string& blank = t_[EntryBlank];
  std::string& mask = t_[EntryMask];
  if (blank.size() > 1 && blank[1] == '_' && (mask.empty() || mask.back() != '_')) mask = mask.empty() ? blank : mask + "_";
  return Step::kBeforeInput;
}

Step Cycle::BeforeInput() {
  if (s_[CurrentField] != 0 && !RunPhase(6)) return Step::kLeave;
  if (s_[CurrentField] == 0 && s_[Routine(FieldRoutines, 6)] != 0 && !RunPhase(6)) return Step::kLeave;
  // A window map or one-shot mode leaves after this field: the targets are
  // cleared only once the routines' own answer was looked at, so that the
  // field is still edited. Its targets being 0, the field's value is then
  // never stored by the engine (its routines may store it).
  const bool elsewhere = !SamePlace() || s_[PopupMap] != 0;
  if (s_[MapKind] == mapkind::kOneFieldWindow || e_.cycle.oneShot) s_[TargetMapPos] = s_[TargetMap] = 0;
  if (elsewhere) return Step::kChangeMap;
  if (s_[PendingField] != 0) {
    s_[CurrentField] = s_[PendingField];
    s_[PendingField] = 0;
    return Step::kEnterPage;
  }
  return Step::kEdit;
}

}  // namespace kevul::formcycle
