/*
 * Settles what happens once a field's input ends: the effect of Esc, whether the entry counts as
 * changed or must be stored, and whether a tax code is valid. R7901 first keeps the ending key and
 * error in LastEditKey and LastEditError, then adjusts the entry texts and flags. CheckTaxIdField
 * passes the same texts through the editor block and back, and reads LastEditKey to stay silent
 * after Esc, so it counts on R7901 having run before it. Both leave their verdict in FieldError.
 */
#include "forms/fieldchecks.h"

#include <algorithm>
#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/files/codetablefiles.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "common/text/taxid.h"
#include "forms/formsprogram.h"
#include "forms/programplaces.h"

namespace kevul {

namespace {

constexpr int kFirstFormOfChecks = 2;
constexpr int kTaxIdType = 9;
constexpr int kTaxIdLength = 16;
constexpr std::size_t kTaxIdTurn = 13;
constexpr int kFirstNumberType = 3, kLastWholeNumberType = 4;
constexpr int kCentsSubType = 1, kTenthsSubType = 2;
constexpr std::int16_t kBadVatNumber = 11, kBadTaxCode = 12;

// A number that is no field counts as barred, and the test order keeps FieldWordCode::Of from
// being asked for it.
bool Inhibited(const FormState& s, int field) {
  return !IsFieldNumber(field) || FieldWordCode::Of(s, field).barred;
}

// A number as the previous display shows it: "." and "_" read as blanks,
// "," as the point.
double DisplayedValue(std::string shown) {
  // For example "1.234,50" becomes "1234.50" and reads as 1234.5.
  std::string digits;
  for (char c : shown) {
    if (c == '.' || c == '_' || c == ' ') continue;
    digits += c == ',' ? '.' : c;
  }
  return ReadDecimal(digits);
}

// Esc after input (step 2 of R7901).
void Escape(Library& lib, FormState& s, FormText& t) {
  s[TargetMapPos] = s[MapPos];
  s[TargetMap] = s[MapNumber];
  if (s[PopupMode] == popupmode::kInside) {
    s[PopupKey] = popupkey::kAfterField;
    return;
  }
  if (s[InputLength] == 0) return;
  std::string& entry = t[EntryText];
  std::string& shown = t[EntryDisplay];
  std::string& previous = t[PreviousValue];
  entry.assign(entry.size(), ' ');
  const int type = s[ItemValueType];
  // A number that differs from the previous one only in layout takes the previous text, so the Esc
  // below treats it as unedited and clears it instead of restoring it.
  if (type >= kFirstNumberType && type <= kLastWholeNumberType &&
      (previous.starts_with('_') || ReadDecimal(previous) == ReadDecimal(shown)))
    shown = previous;
  // On an empty field Esc moves instead of editing. The direction is remembered in EscEmptyKey: on
  // field 5 of 5 Right turns to Backspace, and later Escs keep going back until field 1 or a
  // barred field turns them round. With both sides closed the key ends as Right.
  if (shown == t[EntryBlank]) {
    const int field = s[CurrentField];
    int key = s[EscEmptyKey];
    if (key != keycode::kBackspace) key = keycode::kRight;
    if (key == keycode::kRight && (field >= s[FieldCount] || Inhibited(s, field + 1))) key = keycode::kBackspace;
    if (key == keycode::kBackspace && (field <= 1 || Inhibited(s, field - 1))) key = keycode::kRight;
    s[EscEmptyKey] = ClampInt16(key);
    s[FieldKey] = ClampInt16(key);
  } else {
    // The first Esc brings back the previous value and the next one clears it: with "ABC" before
    // and "XYZ" typed, the display becomes "ABC" with no change flagged, then blank with both
    // flags at -1.
    shown = shown != previous ? previous : t[EntryBlank];
    s[FieldKey] = 0;
  }
  const bool changed = shown != previous;
  s[FieldChanged] = s[StoreFlag] = ClampInt16(changed ? -1 : 0);
  if (text::AllBlank(entry)) {
    // The cleared picture becomes the value that later comparisons start from.
    if (changed) previous = t[EntryBlank];
    const int field = s[CurrentField];
    if (IsFieldNumber(field)) {
      FieldWordCode word = FieldWordCode::Of(s, field);
      word.heldValue = false;
      s[FieldWord(field)] = word.Code();
    }
  }
  PrintField(lib, s, shown);
}

}  // namespace

void PrintField(Library& lib, const FormState& s, const std::string& shown) {
  TextScreen& screen = lib.platform.screen;
  const std::uint8_t attribute = screen.Attribute();
  // Colours apply only when both are set; a negative one leaves the current attribute in use.
  if (s[CurrentFieldForeground] >= 0 && s[CurrentFieldBackground] >= 0)
    screen.SetColor(s[CurrentFieldForeground], s[CurrentFieldBackground]);
  screen.PrintAt(s[InputRow], s[InputCol], shown);
  screen.SetAttribute(attribute);
}

void R7901(FormsProgram& program, FormState& s, FormText& t) {
  if (s[FormNumber] < kFirstFormOfChecks) return;
  Library& lib = program.lib;
  // Saved before Escape runs, since that rewrites FieldKey and the fact that Esc was pressed would
  // be lost.
  s[LastEditError] = s[FieldError];
  s[LastEditKey] = s[FieldKey];
  if (s[FieldKey] == keycode::kEsc)
    Escape(lib, s, t);
  else
    s[EscEmptyKey] = keycode::kRight;

  const std::string& shown = t[EntryDisplay];
  std::string& previous = t[PreviousValue];
  // The previous text may hold the same code turned at character 13. A display of 11 digits and
  // five blanks matches a previous text of three blanks, the digits and two blanks, and then
  // nothing is stored.
  if (s[ItemValueType] == kTaxIdType && s[InputLength] >= kTaxIdLength && shown <= std::string("A") &&
      s[FieldError] != status::kEmpty && shown.size() > kTaxIdTurn &&
      previous == shown.substr(kTaxIdTurn) + shown.substr(0, kTaxIdTurn)) {
    previous = shown;
    s[FieldChanged] = s[StoreFlag] = 0;
    PrintField(lib, s, shown);
  }
  const int subType = s[ItemSubType];
  // Compares values, not layouts: previous "1.234,50" and typed "1234,50" are both 1234.5, so
  // StoreFlag drops while FieldChanged stays as it was.
  if ((subType == kCentsSubType || subType == kTenthsSubType) && s[ItemValueType] >= kFirstNumberType &&
      s[StoreFlag] != 0 && !previous.empty()) {
    std::string typed = t[EntryText];
    std::replace(typed.begin(), typed.end(), ',', '.');
    if (DisplayedValue(previous) == ReadDecimal(typed)) s[StoreFlag] = 0;
  }
  const int itemLength = s[ItemLength];
  if (itemLength > 0 && t[EntryText] == std::string(static_cast<std::size_t>(itemLength), ' ')) {
    s[FieldError] = status::kEmpty;
    // LastEditError was copied before this test, so the empty verdict has to be put in both
    // places.
    s[LastEditError] = status::kEmpty;
  }
}

void R8001(FormsProgram& program, FormState& s, FormText& t) { CheckTaxIdField(program.lib, program.taxId, s, t); }

void CheckTaxIdField(Library& lib, TaxIdState& taxId, FormState& s, FormText& t) {
  SharedBlock& shared = lib.shared;
  EditorBlock& editor = lib.editor;
  s[CursorStart] = 0;
  s[FieldError] = 0;
  t[SearchText].clear();
  // A blank entry ends as empty before the editor block is touched, with the search text already
  // cleared.
  if (text::AllBlank(t[EntryText])) {
    s[FieldError] = status::kEmpty;
    return;
  }
  editor.FieldText = t[EntryText];
  editor.FieldMask = t[EntryBlank];
  DosCodeTables tables(lib);
  CheckTaxId(shared, editor, taxId, tables);
  PrintField(lib, s, editor.FieldDisplay);
  t[SearchText] = editor.KeyText;
  t[EntryText] = editor.FieldText;
  t[EntryDisplay] = editor.FieldDisplay;
  // Column 0 means that no wrong character was found. After Esc the error is dropped too:
  // FieldError stays 0 and no message appears.
  if (shared.CursorColumn == 0 || s[LastEditKey] == keycode::kEsc) return;
  const bool vat = editor.EditOption != static_cast<std::int16_t>(TaxIdKind::PersonalCode);
  shared.MessageText = vat ? "- Partita IVA non valida" : "- Codice fiscale non valido";
  shared.StatusCode = vat ? kBadVatNumber : kBadTaxCode;
  ShowMessage(lib);
  // Taken from the shared block after the message is shown, so the cursor goes to the wrong column
  // only if a status is still set by then.
  s[FieldError] = shared.StatusCode;
  if (s[FieldError] != 0) s[CursorStart] = shared.CursorColumn;
}

}  // namespace kevul
