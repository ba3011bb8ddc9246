// The quarterly data of page 2022: the quarter codes, the page's
// recalculation when its data change, and the cursor's way over the two
// columns of amounts and their boxes.
#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "forms/fieldanswers.h"
#include "forms/formsprogram.h"
#include "forms/formstatus.h"
#include "forms/messagerequest.h"
#include "forms/pagecalc.h"
#include "forms/returnfieldroutines.h"

namespace kevul {

namespace {

constexpr int kQuarterField = 29;
constexpr double kQuarterAmount = PlaceRef(20, 41, 36);
constexpr double kRecalcMark = PlaceRef(20, 29, 80, 1);
constexpr int kStatusField = 16;
constexpr int kHighFields = 70;
constexpr int kRecalcMessage = 265;
constexpr int kFirstBoxColumnField = 42, kLastLinkedBox = 52;
constexpr int kLastEvenAmount = 24;
// Links the even fields up to 24 with the boxes 40 further on: field 2 leads to box 42, field 24
// to 64.
constexpr int kColumnStep = 40;
// Links the odd fields 13 to 23 with boxes 42 to 52 in both directions: 13 + 29 = 42 and 52 - 29 =
// 23.
constexpr int kRowStep = 29;
constexpr int kClosedField = 64, kLastField = 71, kBeforeLast = 28;

bool NoKey(int key) { return key < 1; }
bool Forward(int key) { return key == keycode::kTab || key == keycode::kRight; }
bool Back(int key) { return key == keycode::kLeft || key == keycode::kBackspace; }
bool AsksRecalcMessage(int key) {
  return (key >= keycode::kF1 && key <= keycode::kF5) || key == keycode::kEsc || key == keycode::kPgUp ||
         key == keycode::kPgDn;
}

void CheckQuarterCode(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  const bool blankAllowed = ArchiveValue(program, kQuarterAmount) == 0;
  const std::string& entry = t[EntryText];
  // The code must be exactly one character, so "12" is refused just as "5" is. A blank passes only
  // while the amount in the archive is 0.
  if ((entry.size() == 1 && entry[0] >= '1' && entry[0] <= '4') || (blankAllowed && text::AllBlank(entry))) return;
  std::string message = "*Indicare da 1 a 4";
  if (blankAllowed) message += " o lascire in bianco";
  ShowAsFieldError(lib, s, message);
  s[FieldError] = status::kErrorShown;
}

// Draws an underscore at the input position of an empty cell; a filled cell is left as it stands.
void ShowBlankCell(Library& lib, const FormState& s, const FormText& t) {
  if (!text::AllBlank(t[EntryText])) return;
  const int fg = s[ColorSet(MapColorSets, colorset::kDataFields, colorset::kForeground)];
  const int bg = s[ColorSet(MapColorSets, colorset::kDataFields, colorset::kBackground)];
  PrintInColors(lib, s[InputRow], s[InputCol], "_", fg, bg);
}

// The cursor rules of the page.
void MoveCursor(FormState& s) {
  const int field = s[CurrentField];
  const bool oneCharacter = s[InputLength] == 1;
  int key = s[FieldKey];
  // Keys are rewritten before a target is chosen, because the branches test the new value. On
  // field 28 every key but Esc becomes Enter. Past box 52 a forward key does too, which keeps the
  // jump by kRowStep to boxes 42 to 52.
  if (field == 23 && key == keycode::kDown) key = keycode::kEnter;
  if (field == kBeforeLast && key != keycode::kEsc) key = keycode::kEnter;
  if (field >= kFirstBoxColumnField && oneCharacter && Forward(key) && field > kLastLinkedBox) key = keycode::kEnter;
  s[FieldKey] = ClampInt16(key);
  int target = 0;
  // The first matching branch wins. From field 2, Tab leads to box 42; from there no key leads to
  // 3, Right to 13 and Left back to 2. A one-character input on field 64 leaves for 25 by the box
  // branch, so the error further down concerns other input lengths.
  if (field % 2 == 0 && field <= kLastEvenAmount && (NoKey(key) || Forward(key)))
    target = field + kColumnStep;
  else if (field >= kFirstBoxColumnField && oneCharacter && NoKey(key))
    target = field - kColumnStep + 1;
  else if (field >= kFirstBoxColumnField && oneCharacter && Back(key))
    target = field - kColumnStep;
  else if (field % 2 == 1 && field >= 13 && field <= 23 && Back(key))
    target = field + kRowStep;
  else if (field == kQuarterField && Back(key))
    target = kClosedField;
  else if (field == kQuarterField && (NoKey(key) || Forward(key) || key == keycode::kDown))
    target = kLastField;
  else if (field >= kFirstBoxColumnField && field <= kLastLinkedBox && Forward(key))
    target = field - kRowStep;
  else if (field == kClosedField && NoKey(key))
    s[FieldError] = status::kErrorShown;
  else if (field == kLastField && key == keycode::kUp)
    target = kBeforeLast;
  else if (field == kLastField && Back(key))
    target = kQuarterField;
  if (target != 0) s[TargetField] = ClampInt16(target);
}

}  // namespace

void R8028(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  FieldRoutineState& memory = lib.ProgramModule<FieldRoutineState>();
  // A PreviousField of 0 marks a fresh start: both flags are reset here and otherwise last from
  // call to call.
  if (s[PreviousField] == 0) {
    s[PreviousField] = s[CurrentField];
    memory.quarterlyRecalc = false;
    memory.quarterlyMessageShown = false;
  }
  const int field = s[CurrentField];
  if (s[InputLength] == 1) {
    if (field == kQuarterField)
      CheckQuarterCode(program, s, t);
    else
      R8008(program, s, t);
    ShowBlankCell(lib, s, t);
  } else {
    // An empty mark forces a recalculation even if nothing was typed. The current field may not
    // qualify for it below, so quarterlyRecalc stays set for the fields that follow until the next
    // fresh start.
    if (ArchiveValue(program, kRecalcMark) == 0) {
      WriteArchiveText(program, s, t, kRecalcMark, "1");
      memory.quarterlyRecalc = true;
    }
    // Odd fields up to 70 do not start the calculation, even when their entry changed.
    if ((s[FieldChanged] != 0 || memory.quarterlyRecalc) && (field % 2 == 0 || field > kHighFields)) {
      s[FieldChanged] = s[StoreFlag] = -1;
      RunPageCalc(program, s, t);
      // CurrentField is lent to field 16 for the status update and then restored. Otherwise
      // MoveCursor would start from 16, and Tab would lead to 56.
      const std::int16_t current = s[CurrentField], editError = s[LastEditError];
      s[CurrentField] = kStatusField;
      s[LastEditError] = lib.editor.TypedValue != 0 ? status::kChanged : status::kEmpty;
      UpdateFormStatus(program.fields, s, t);
      s[CurrentField] = current;
      s[LastEditError] = editError;
      // The message appears once per fresh start, and only on the keys AsksRecalcMessage accepts,
      // so moving between fields with Tab or the arrows does not bring it up.
      if (s[FieldError] < status::kBadNumber && AsksRecalcMessage(s[FieldKey]) && !memory.quarterlyMessageShown) {
        memory.quarterlyMessageShown = true;
        ShowAsFieldError(lib, s, ArchiveMessage(kRecalcMessage));
        s[FieldError] = status::kErrorShown;
      }
    }
  }
  // Tested again here because the checks above may have set an error; then no new target is
  // chosen.
  if (s[FieldError] < status::kBadNumber) MoveCursor(s);
}

}  // namespace kevul
