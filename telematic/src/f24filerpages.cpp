// The filer pages of the F24 payments (maps 212 and 213).
#include <algorithm>

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/engine/packedcodes.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/regions.h"
#include "filerpagesteps.h"
#include "forms/fieldanswers.h"
#include "forms/fieldchecks.h"
#include "forms/paymentdate.h"
#include "telematic/filerpages.h"
#include "telematic/linkoperation.h"
#include "telematic/operations.h"
#include "telematic/places.h"

namespace kevul {

using namespace filerpages;

namespace {

constexpr int kFilerMap = 212, kChoiceMap = 213;
constexpr int kTaxIdField = 1, kKindField = 2, kFirstNumberField = 3, kSecondNumberField = 4, kCodeField = 9;
constexpr int kDateField = 5;
constexpr int kKindColumn = 21;
constexpr int kRebuildColumn = 565, kNewFileColumn = 574;
constexpr std::int16_t kRedrawPage = 4;  // NextStep: the page's fields are drawn again
constexpr std::size_t kCodeLength = 8, kDateLength = 8;

// The fields a kind of filer requires, and the columns of the filer record
// that belong to the other kind.
struct FilerBlock {
  int first, last;
  int otherFirst, otherLast;
};
// A kind other than 04 and 14 gets both blocks, fields 6 to 24, and a zero column range. Zero is
// no valid column, so the range may be used for blanking only once the kind is known to be 04 or
// 14.
FilerBlock BlockOf(std::string_view kind) {
  if (kind == "04") return {6, 15, 216, 439};
  if (kind == "14") return {16, 24, 39, 215};
  return {6, 24, 0, 0};
}

// Looks at the flag in the field's word, not at the record, so the flag must be set again whenever
// a value is stored.
bool HasValue(const FormState& state, int field) { return FieldWordCode::Of(state, field).heldValue; }

void SetHasValue(FormState& state, int field, bool held) {
  FieldWordCode word = FieldWordCode::Of(state, field);
  word.heldValue = held;
  state[FieldWord(field)] = word.Code();
}

// The second test turns down an empty text, which all_of alone would accept, and a row of zeros:
// "007" passes, "000" and "1a" do not.
bool PositiveNumber(std::string_view digits) {
  return std::all_of(digits.begin(), digits.end(), text::IsDigit) && digits.find_first_not_of('0') != std::string_view::npos;
}

// Enter on the last field: the first required field without a value gets
// the cursor; when all hold one, the next page.
void CheckRequired(Library& lib, FormState& state, FormText& text, const FilerBlock& block) {
  // The order decides where the cursor lands: fields 1 and 2 first, then the block upwards. For
  // kind 04 that is 1, 2, 6 to 15; fields 3, 4 and 5 are not asked for.
  std::vector<int> required{kTaxIdField, kKindField};
  for (int f = block.first; f <= block.last; ++f) required.push_back(f);
  for (const int f : required)
    if (!HasValue(state, f)) {
      lib.shared.MessageText = "*Dato indispensabile per invio telematico";
      ShowMessage(lib);
      state[TargetField] = static_cast<std::int16_t>(f);
      return;
    }
  // The map is still 212 here, so this call takes the first branch there and only requests the
  // choice page.
  PrepareF24TelematicFile(lib, state, text);
}

}  // namespace

// Called from another map, it opens the page. Called on map 212, it handles one field: check,
// store, choose the next field, and on the last field test the required ones. Storing has to come
// before both later steps, because they read the value flags.
void NameF24TelematicFile(Library& lib, FormState& state, FormText& text) {
  if (state[MapNumber] != kFilerMap) {
    OpenFilerPage(lib, state, text, NamingOf(TelematicKind::F24, state[TaxYear]), kFilerMap, OpenF24Register);
    return;
  }
  // With F2 dropped, the field ends as if no key had been pressed, which EndFilerField turns into
  // a move to the right when no error holds the cursor.
  if (state[FieldKey] == kF2) state[FieldKey] = kNoKey;
  std::string& filer = text[EditedFilerRecord];
  const int field = state[CurrentField];
  std::string& typed = text[EntryText];
  const std::string trimmed(text::Trim(typed));
  switch (field) {
    case kTaxIdField:
      CheckTaxIdField(lib, lib.ProgramModule<FilerPagesState>().taxId, state, text);
      if (state[FieldKey] == keycode::kDown) state[FieldKey] = keycode::kRight;
      typed = std::string(text::TrimLeft(typed));
      break;
    case kKindField: {
      // Taken before StoreInFiler overwrites it, since it is both the value to put back and the
      // one that tells whether the kind has changed.
      const std::string previous = text::FieldOf(filer, kKindColumn, 2);
      if (trimmed != "04" && trimmed != "14") {
        typed = previous;
        PrintAtField(lib, state, previous);
        Refuse(lib, state);
      } else if (trimmed != previous) {
        state[NextStep] = kRedrawPage;
        const FilerBlock block = BlockOf(trimmed);
        // Both ends are included, hence the + 1: changing to 04 blanks columns 216 to 439, 224
        // characters, and changing to 14 blanks 39 to 215, 177 characters.
        text::Overlay(filer, block.otherFirst, std::string(static_cast<std::size_t>(block.otherLast - block.otherFirst + 1), ' '));
      }
      break;
    }
    case kFirstNumberField:
    case kSecondNumberField:
      // Both numbers may stay empty, but PositiveNumber is false for an empty text, so that case
      // is let through first.
      if (!trimmed.empty() && !PositiveNumber(trimmed)) Refuse(lib, state);
      // Enter becomes Right too, so the jump over filled fields further down does not start from
      // these two fields.
      if (state[FieldKey] != keycode::kLeft && state[FieldKey] != keycode::kBackspace) state[FieldKey] = keycode::kRight;
      break;
    case kCodeField:
      typed = std::string(text::Right(trimmed, kCodeLength));
      break;
    default:
      break;
  }
  const FilerBlock block = BlockOf(text::FieldOf(filer, kKindColumn, 2));
  if (state[FieldError] <= kKeptAbove && state[FieldKey] != kLeavePages) {
    StoreInFiler(state, text, typed);
    // Set from the text just stored, so that the search below and CheckRequired count this field
    // correctly.
    SetHasValue(state, field, !text::AllBlank(typed));
    const int key = state[FieldKey];
    // When the next field is already filled, the cursor skips to the first reachable empty one, or
    // to the block's last field. For kind 04 on field 6, with 7 and 8 filled and 9 empty, the
    // target is 9; with 7 to 14 filled it is 15. A target already set is kept.
    if ((key == keycode::kEnter || key == kNoKey) && state[TargetField] == 0 && field < block.last &&
        HasValue(state, field + 1)) {
      int target = block.last;
      for (int f = field + 1; f < block.last; ++f)
        if (FieldWordCode::Of(state, f).Reachable() && !HasValue(state, f)) {
          target = f;
          break;
        }
      state[TargetField] = static_cast<std::int16_t>(target);
    }
  }
  if (state[FieldKey] == keycode::kEnter && field == block.last && state[FieldError] <= kKeptAbove)
    CheckRequired(lib, state, text, block);
  // If CheckRequired has requested the next page, the key is still Enter, and so EndFreshPage
  // leaves the new page's mark alone.
  EndFilerField(state);
}

// Entered again for each step: from another map it requests map 213, on the two boxes it lets
// ChooseFile decide, and on the date field it checks, stores and builds.
void PrepareF24TelematicFile(Library& lib, FormState& state, FormText& text) {
  if (state[MapNumber] != kChoiceMap) {
    std::int16_t top = 0, left = 0, bottom = 0, right = 0;
    SaveRestoreRegion(lib, top, left, bottom, right);
    RequestPage(state, kChoiceMap);
    return;
  }
  if (state[CurrentField] != kDateField) {
    // A completed choice does not build yet, because the payment date still has to be given.
    if (ChooseFile(lib, state, text, kRebuildColumn, kNewFileColumn, false)) state[TargetField] = kDateField;
    EndFreshPage(state);
    return;
  }
  std::string& typed = text[EntryText];
  typed = std::string(text::Right(text::Trim(typed), kDateLength));
  lib.editor.FieldText = typed;
  CheckPaymentDate(lib, state, text);
  // Turns the outcome of the date check into a field error, which the test below needs to keep a
  // bad date out of the record.
  if (lib.shared.StatusCode != 0) state[FieldError] = kKeepField;
  EndFreshPage(state);
  if (state[FieldError] > kKeptAbove) return;
  StoreInFiler(state, text, typed);
  // Stricter than the test above: a lesser error that still lets the date be stored does not let
  // the file be built.
  if (state[FieldKey] != keycode::kEnter || state[FieldError] != 0) return;
  if (const OperationFunction build = FindProcedure(Procedure::kBuildF24TelematicFile)) {
    build(lib, state, text);
    return;
  }
  // Not in this build: said so, never passed over.
  state[LinkResultCode] = linkresult::kNotAvailable;
  lib.shared.MessageText = LinkResultText(linkresult::kNotAvailable);
  ShowMessage(lib);
}

}  // namespace kevul
