// The display form of the values of the return's pages and of the pick
// lists (phase 4): an edit mask by map, a code spread over its mask, a zero
// shown blank once it was typed, the leading zeros of a code.
#pragma once

#include <string>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// The masks: kind 1 "XXXXXX", 2 "XXXX X", 3 "ZZ9,99", 4 "XXXXX", 5 "XXXX",
// 6 "ZZ.ZZZ.ZZ9"; other kinds set none.
std::string MaskOfKind(int kind);
// The kind of the mask of a map's field (0: none).
int MaskKindOf(int map, int field);

struct DisplayMaskState {
  int map = -1;  // map of the previous call of R4002
  std::string mask;
};

// EntryMask by the map's mask.
void R4001(FormsProgram& program, FormState& state, FormText& text);
// EntryText spread over the map's mask into EntryDisplay; after a message
// only (FieldError -2 or below) the display is drawn at once.
void R4002(FormsProgram& program, FormState& state, FormText& text);
// An amount typed as zero shows blank and the field holds no value.
void R4003(FormsProgram& program, FormState& state, FormText& text);
// Leading zeros of a code as blanks: "000123" as "  0123", "00123" as
// " 0123".
void R4004(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
