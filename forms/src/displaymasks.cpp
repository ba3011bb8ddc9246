/*
 * Chooses the display mask of a map's fields and shapes the typed text for the screen. R4002 gets
 * its mask through R4001 when the map changes and keeps it in the program's own state for later
 * calls. RoutineResult links the steps: a value above kDrawn makes both return at once. R4003 and
 * R4004 deal with zero amounts and leading zeros.
 */
#include "forms/displaymasks.h"

#include <array>
#include <string_view>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/text/numtext.h"
#include "forms/formsprogram.h"
#include "forms/places.h"

namespace kevul {

namespace {

constexpr std::int16_t kDrawn = 3, kSkipDraw = 4;
constexpr std::int16_t kMessageOnly = -2;
constexpr int kFirstDrawingStep = 5;
constexpr int kStepAfterChange = 13;

struct MaskRule {
  int map;
  int field;  // 0: every field
  int kind;
};
// The first rule that fits wins. Kinds count from 1 into kMasks, so map 327 has kind 5 and the
// mask "XXXX".
constexpr std::array<MaskRule, 5> kMaskTable{{{302, 0, 1}, {321, 0, 3}, {327, 0, 5}, {341, 0, 4}, {2004, 0, 1}}};
constexpr std::array<std::string_view, 6> kMasks{"XXXXXX", "XXXX X", "ZZ9,99", "XXXXX", "XXXX", "ZZ.ZZZ.ZZ9"};

}  // namespace

// A kind out of range gives an empty mask, which R4001 takes as none and leaves EntryMask alone.
std::string MaskOfKind(int kind) {
  return kind >= 1 && kind <= static_cast<int>(kMasks.size()) ? std::string(kMasks[static_cast<std::size_t>(kind - 1)])
                                                              : std::string();
}

int MaskKindOf(int map, int field) {
  for (const MaskRule& r : kMaskTable)
    if (r.map == map && (r.field == 0 || r.field == field)) return r.kind;
  return 0;
}

void R4001(FormsProgram&, FormState& state, FormText& text) {
  if (state[RoutineResult] > kDrawn) return;
  const int kind = MaskKindOf(state[MapNumber], state[CurrentField]);
  if (kind != 0 && !MaskOfKind(kind).empty()) text[EntryMask] = MaskOfKind(kind);
}

void R4002(FormsProgram& program, FormState& state, FormText& text) {
  if (state[RoutineResult] > kDrawn) return;
  DisplayMaskState& own = program.lib.ProgramModule<DisplayMaskState>();
  // The mask is kept by map alone: moving between fields of one map doesn't look it up again.
  if (state[MapNumber] != own.map) {
    own.map = state[MapNumber];
    R4001(program, state, text);
    own.mask = text[EntryMask];
  }
  state[RoutineResult] = kDrawn;
  std::string& entry = text[EntryText];
  if (!entry.empty() && entry[0] > ' ' && state[ItemFieldNo] != 2) {
    const std::string& mask = own.mask;
    // Starting from the field's blank keeps its characters wherever the mask has a space. With
    // "XXXX X" and "ABCDE7" the result is "ABCD", the blank's character and "E"; the unused "7"
    // follows after a space, unless ItemLength is 0, which cuts it from the entry.
    std::string shown = text::FieldOf(text[EntryBlank], 1, static_cast<int>(mask.size()));
    std::size_t used = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
      if (mask[i] == 'X') {
        shown[i] = used < entry.size() ? entry[used] : ' ';
        ++used;
      } else if (mask[i] != ' ') {
        shown[i] = mask[i];
      }
    }
    // A mask may have more X places than the entry has characters; without this limit resize would
    // lengthen the entry.
    used = std::min(used, entry.size());
    if (state[ItemLength] == 0) entry.resize(used);
    if (entry.size() > used) shown += " " + entry.substr(used);
    text[EntryDisplay] = shown;
  }
  if (state[FieldError] <= kMessageOnly && state[EngineStep] >= kFirstDrawingStep) {
    state[RoutineResult] = kSkipDraw;
    TextScreen& screen = program.lib.platform.screen;
    const int color = state[InputColor];
    // The colour is packed as foreground times 100 plus background: 1403 is 14 on 3.
    screen.SetColor(color / 100, color % 100);
    screen.PrintAt(state[InputRow], state[InputCol], text[EntryDisplay]);
    text::Overlay(text[CurrentMapLine], state[InputCol], text[EntryDisplay]);
    text::Overlay(text[MapLines(state[InputRow])], state[InputCol], text[EntryBlank]);
  }
}

void R4003(FormsProgram&, FormState& state, FormText& text) {
  if (state[EngineStep] != kStepAfterChange) return;
  if (state[ItemSubType] != 1 && state[ItemSubType] != 2) return;
  state[RoutineResult] = 0;
  if (ReadDecimal(text[EntryText]) != 0) return;
  state[LastEditError] = status::kEmpty;
  // A negative length would turn into a huge size in the cast below.
  const int length = std::max<int>(state[InputLength], 0);
  text[EntryText] = std::string(static_cast<std::size_t>(length), ' ');
  text[EntryDisplay] = text::FieldOf(text[ScreenLines(state[InputRow])], state[InputCol], length);
}

void R4004(FormsProgram&, FormState& state, FormText& text) {
  std::string& entry = text[EntryText];
  // Three zeros are tested first because they also begin with two. "0005" becomes "  05" and
  // "0012" becomes " 012".
  if (entry.rfind("000", 0) == 0)
    entry.replace(0, 2, "  ");
  else if (entry.rfind("00", 0) == 0)
    entry[0] = ' ';
  state[RoutineResult] = kDrawn;
  text[EntryDisplay] = entry;
}

}  // namespace kevul
