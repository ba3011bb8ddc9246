/*
 * Keeps two neighbouring boxes as one two-character answer: "X " for the left, " X" for the right,
 * blanks for neither. R7001 serves the left box and R7002 the right; both hand a changed entry to
 * SetBoxPair, which redraws the pair, updates the map texts and puts the answer into the record at
 * once. The held mark of the pair sits on the left field alone.
 */
#include <string>

#include "common/base/colors.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "forms/archive.h"
#include "forms/fieldanswers.h"
#include "forms/formsprogram.h"
#include "forms/singlefieldchecks.h"
#include "platform/cp437.h"

namespace kevul {

using namespace kevul::literals;

namespace {

constexpr int kLeft = 0, kRight = 1;
constexpr int kPairColumns = 3;  // box, bar, box
constexpr char kPairedMark = '3';  // an expected text of a decoded sex box

// Blanks show as the letters M and F, the undecided state that SetBoxPair looks for in the map
// line.
std::string PairDisplay(const std::string& pair) {
  if (pair[0] == 'X') return std::string("X│_"_cp);
  if (pair[1] == 'X') return std::string("_│X"_cp);
  return std::string("M│F"_cp);
}

void MarkHeld(FormState& s, int field, bool held) {
  if (!IsFieldNumber(field) || s[FieldWord(field)] == 0) return;
  FieldWordCode word = FieldWordCode::Of(s, field);
  word.heldValue = held;
  s[FieldWord(field)] = word.Code();
}

}  // namespace

void SetBoxPair(FormsProgram& program, FormState& s, FormText& t, int side) {
  Library& lib = program.lib;
  s[DescMap] = 0;
  std::string entry = text::LeftIn(t[EntryText], 1);
  if ((side == kLeft && entry == "M") || (side == kRight && entry == "F")) entry = "X";
  t[EntryText] = entry;
  if (entry != " " && entry != "X") {
    PrintAtField(lib, s, t[PreviousValue]);
    s[FieldError] = status::kErrorShown;
    return;
  }
  const int field = s[CurrentField];
  const int row = s[InputRow];
  const int column = side == kLeft ? s[InputCol] : s[InputCol] - 2;
  const std::string self = side == kLeft ? "X " : " X";
  const std::string other = side == kLeft ? " X" : "X ";
  const std::string& line = t[MapLines(row)];
  // Only the right box can be automatic, and only while the left shows no X. Emptying it then
  // leaves the pair blank instead of marking the left.
  const bool automatic = side == kRight && text::FieldOf(t[TextPlace{99 + field}], 1, 1)[0] != kPairedMark &&
                         text::FieldOf(line, s[InputCol] - 2, 1)[0] != 'X';
  std::string pair = "  ";
  if (s[LastEditKey] == keycode::kEsc) {
    s[FieldKey] = keycode::kEsc;
  } else if (entry == " ") {
    // Emptying a box of a decided pair marks the other: a blank typed over a left X gives " X". As
    // line refers to the map text itself, this test must come before the overlays below.
    if (text::FieldOf(line, column, kPairColumns) != "M│F"_cp && !automatic) pair = other;
  } else {
    pair = self;
  }
  const std::string shown = PairDisplay(pair);
  int fg = 0, bg = 0;
  GetCellColors(lib.platform.screen, row, s[InputCol], fg, bg);
  PrintInColors(lib, row, column, shown, fg, bg);
  text::Overlay(t[CurrentMapLine], column, shown, kMapTextColumns);
  text::Overlay(t[MapLines(row)], column, shown, kMapTextColumns);

  const int left = field - side;
  MarkHeld(s, left, !text::AllBlank(pair));
  MarkHeld(s, left + 1, false);

  if (ReadRow(lib, s, t, s[ItemRecordType], s[ItemRecordNo], true)) {
    std::string& record = t[RecordText];
    text::Overlay(record, s[ItemPosition] - side, pair, kArchiveRecordLength);
    WriteRow(program, s, t);
  }
  // Cleared even when ReadRow fails and no row was written.
  s[FieldChanged] = 0;
  s[StoreFlag] = 0;
}

void R7001(FormsProgram& program, FormState& s, FormText& t) {
  if (s[FieldChanged] != 0) {
    SetBoxPair(program, s, t, kLeft);
    // Goes on to the right box, unless F5 was pressed or the user has just come from there.
    if (s[FieldKey] != keycode::kF5 && s[PreviousField] != s[CurrentField] + 1) s[FieldKey] = keycode::kRight;
  }
  // SetBoxPair has turned an M into X by now, so both entries skip the right box.
  if (t[EntryText] == "X") s[TargetField] = static_cast<std::int16_t>(s[CurrentField] + 2);
}

void R7002(FormsProgram& program, FormState& s, FormText& t) {
  if (s[FieldChanged] == 0) return;
  SetBoxPair(program, s, t, kRight);
  if (s[PreviousField] != s[CurrentField] - 1 && s[FieldKey] != keycode::kF5) s[FieldKey] = keycode::kLeft;
}

}  // namespace kevul
