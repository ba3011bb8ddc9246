// A tax identifier typed into the first field of the declarant's data goes
// to the field of its kind: a VAT number (11 or 13 characters) to one
// field, a personal tax code to another; and the fields of the declarant's
// group that do not belong to a person (or to a company) are barred and
// emptied.
#include <algorithm>
#include <array>
#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/codetablefiles.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/text/taxid.h"
#include "forms/archive.h"
#include "forms/fieldanswers.h"
#include "forms/fieldvalues.h"
#include "forms/formsprogram.h"
#include "forms/singlefieldchecks.h"

namespace kevul {

namespace {

constexpr int kFirstGroupPosition = -11, kLastGroupPosition = 12;
constexpr int kGroupPositions = kLastGroupPosition - kFirstGroupPosition + 1;
constexpr int kLastPersonOnlyPosition = 3;  // above it a barred field is always emptied
constexpr std::size_t kVatLength = 11, kEuVatLength = 13;
constexpr int kShownAt = 6;  // the seventh character of the target's place
constexpr int kTargetFg = 14, kTargetBg = 1;

// The routing of one map: the target of a long identifier, of another one
// (0: the field before, the field after), and the group's fields by group
// position.
struct Routing {
  int map;
  int longTarget;
  int otherTarget;
  std::array<int, kGroupPositions> group;  // from position -11; 0 none
};

constexpr Routing MakeRouting(int map, int longTarget, int otherTarget, int atMinus11, int atZero,
                              std::initializer_list<int> fromOne) {
  Routing r{map, longTarget, otherTarget, {}};
  r.group[0] = atMinus11;
  r.group[static_cast<std::size_t>(-kFirstGroupPosition)] = atZero;
  std::size_t k = static_cast<std::size_t>(1 - kFirstGroupPosition);
  for (const int f : fromOne) r.group[k++] = f;
  return r;
}

constexpr std::array kRoutings{
    MakeRouting(2001, 1, 7, 28, 29, {20, 21, 19, 17, 18, 15, 16}),
    MakeRouting(2101, 4, 15, 0, 22, {13, 14, 10, 11, 12}),
};

const Routing* RoutingOf(int map) {
  for (const Routing& r : kRoutings)
    if (r.map == map) return &r;
  return nullptr;
}

// Step 7: the group's fields for a person or for a company.
void BarGroup(FormsProgram& program, FormState& s, FormText& t, const Routing& routing, bool person) {
  for (int k = kFirstGroupPosition; k <= kLastGroupPosition; ++k) {
    const int field = routing.group[static_cast<std::size_t>(k - kFirstGroupPosition)];
    if (field == 0 || s[FieldWord(field)] == 0) continue;
    EnableField(s, field, true);
    const bool barred = (k <= 0 && person) || (k > 0 && !person);
    if (!barred) continue;
    EnableField(s, field, false);
    if (k > kLastPersonOnlyPosition || !text::AllBlank(MapFieldText(program, s, t, field)))
      WriteMapFieldText(program, s, t, field, "");
  }
}

// Steps 4 to 6: the identifier written into its target; false when the
// routing stops there.
bool Route(FormsProgram& program, FormState& s, FormText& t, const Routing* routing, bool isLong,
           TaxIdRoutingState& state) {
  Library& lib = program.lib;
  const int field = s[CurrentField];
  int target = 0;
  if (isLong) {
    target = routing != nullptr && routing->longTarget != 0 ? routing->longTarget : field - 1;
  } else {
    // Left with Up, a short identifier goes nowhere: the operator is going
    // back, not on to the target.
    if (s[FieldKey] == keycode::kUp) return false;
    s[FieldError] = status::kEmpty;
    s[FieldKey] = keycode::kRight;
    target = routing != nullptr && routing->otherTarget != 0 ? routing->otherTarget : field + 1;
  }
  s[FieldSelector] = ClampInt16(target);
  s[DescLine] = 0;
  FindFieldDescriptor(s, t);
  s[FieldSelector] = 0;
  if (s[DescColumn] == 0) return false;
  const int line = s[DescLine];
  const char shownAt = text::FieldOf(t[MapLines(line)], s[DescColumn] + kShownAt, 1)[0];
  if (shownAt >= '0' && shownAt <= 'Z') return false;
  if (!isLong) state.pending = true;

  const auto width = static_cast<std::size_t>(std::max<int>(s[DescWidth], 0));
  EditorBlock& editor = lib.editor;
  const std::int16_t decode = editor.DecodeRequest;
  editor.DecodeRequest = 0;
  editor.FieldText = text::RightIn(text::TrimLeft(t[EntryText]), width);
  editor.FieldMask = text::FieldOf(t[ScreenLines(line)], s[DescColumn], static_cast<int>(width));
  DosCodeTables tables(lib);
  CheckTaxId(lib.shared, editor, program.taxId, tables);
  editor.DecodeRequest = decode;
  PrintInColors(lib, line, s[DescColumn], editor.FieldDisplay, kTargetFg, kTargetBg);
  text::Overlay(t[MapLines(line)], s[DescColumn], editor.FieldDisplay, kMapTextColumns);
  if (line == s[InputRow]) text::Overlay(t[CurrentMapLine], s[DescColumn], editor.FieldDisplay, kMapTextColumns);
  t[FieldValueText] = editor.FieldText;
  t[FieldShowText].clear();
  WriteFieldBack(program.fields, s, t);
  t[FieldValueText].clear();
  return true;
}

}  // namespace

void R7004(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  TaxIdRoutingState& state = lib.ProgramModule<TaxIdRoutingState>();
  const Routing* routing = RoutingOf(s[MapNumber]);
  const std::string typed(text::Trim(t[EntryText]));
  const bool isLong = typed.size() == kVatLength || typed.size() == kEuVatLength;
  const int key = s[FieldKey];
  const bool looked = s[FieldChanged] != 0 ||
                      (s[ChangedPage] != 0 && key != keycode::kF1 + 1 && key != keycode::kF5 && key != keycode::kPgDn);
  if (looked) {
    if (isLong && state.pending) {
      state.pending = false;
      s[FieldChanged] = -1;
      return;
    }
    const bool skip = typed.empty() || key == keycode::kF5 || key == keycode::kF5 + 1 || key == keycode::kF10 ||
                      s[LastEditKey] == keycode::kEsc || (text::IsLetter(typed[0]) && !isLong);
    if (!skip) {
      EditorBlock& editor = lib.editor;
      editor.FieldText = t[EntryText];
      editor.FieldMask = t[EntryBlank];
      DosCodeTables tables(lib);
      CheckTaxId(lib.shared, editor, program.taxId, tables);
      if (lib.shared.CursorColumn <= 0) Route(program, s, t, routing, isLong, state);
    }
  }
  if (!isLong && routing != nullptr) BarGroup(program, s, t, *routing, !typed.empty() && text::IsLetter(typed[0]));
}

}  // namespace kevul
