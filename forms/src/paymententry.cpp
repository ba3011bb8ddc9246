// The phase-5 and phase-6 routines of the payment forms: the page and the
// field entered.
#include <string>
#include <string_view>

#include <algorithm>

#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/screen/input.h"
#include "common/frame/library.h"
#include "common/screen/editor.h"
#include "common/screen/message.h"
#include "forms/activitycode.h"
#include "forms/f24rowcheck.h"
#include "forms/fieldentry.h"
#include "forms/formsprogram.h"
#include "forms/messagerequest.h"
#include "forms/paymentforms.h"
#include "forms/paymentplaces.h"
#include "payment/numbered.h"
#include "platform/cp437.h"

namespace kevul {

using namespace literals;

namespace {

constexpr int kStepEnterPage = 5;
constexpr int kF24 = 60, kF23 = 61, kRefundRequest = 68;
constexpr int kPageEntryRoutine = 5901;
constexpr int kLastRunField = 20;
constexpr int kAmountType = 5, kCentsSubType = 1;
constexpr int kF23NotePart = 2;
constexpr int kF23Note = 404, kRefundNote = 203;
constexpr int kOfficeFieldBackground = 1;
constexpr int kOfficeForeground = 14, kOfficeBackground = 1;

// The once-only notes of R6903, for the program's run.
struct EntryNotes {
  bool f23Shown = false;
  bool refundShown = false;
};

bool Held(const FormState& state, int field) { return FieldWordCode::Of(state, field).heldValue; }

void ShowArchiveNote(Library& lib, const FormState& state, int number) {
  lib.shared.MessageText = ArchiveMessage(number, state[MonoFlag] != 0);
  ShowMessage(lib);
}

}  // namespace

void R5006(FormsProgram& program, FormState& state, FormText& text) {
  payment::RunNumbered(program, state, text, kPageEntryRoutine);
  // With the list scrolled, entry starts at field 32 instead of 31.
  if (state[CurrentField] == 31 && state[ListOffset] > 0) state[CurrentField] = 32;
}

// Lets the cursor pass over a first line that is already filled. It marks the line in
// FirstLineField, and R6903 acts on the mark when the field is entered.
void R5012(FormsProgram& program, FormState& state, FormText& text) {
  payment::RunNumbered(program, state, text, kPageEntryRoutine);
  if (state[EngineStep] != kStepEnterPage) return;
  // Cleared before the tests below, so that no mark of an earlier page survives.
  state[FirstLineField] = 0;
  if (state[FieldWord(1)] < 0) return;
  const int line = FieldWordCode::Of(state, 1).line;
  // Counts the fields that share field 1's map line, up to field 20. With fields 1 to 3 on that
  // line and 4 on the next, last is 3; if field 3 or 2 holds a value, entry starts at field 2 with
  // the mark plus 3.
  int last = 1;
  while (last < kLastRunField && state[FieldWord(last + 1)] != 0 && FieldWordCode::Of(state, last + 1).line == line) ++last;
  state[FirstLineField] = static_cast<std::int16_t>(kFirstLineMark + last);
  if (Held(state, last) || (last > 1 && Held(state, last - 1)))
    state[CurrentField] = static_cast<std::int16_t>(last - 1);
  else
    state[FirstLineField] = 0;
}

// Chooses the field where entry starts: field 2 on the F23, otherwise the first field from 8 on
// without a value. When all of them are filled, the choice of the page entry routine stands.
void R5014(FormsProgram& program, FormState& state, FormText& text) {
  payment::RunNumbered(program, state, text, kPageEntryRoutine);
  if (state[EngineStep] != kStepEnterPage) return;
  if (state[FormNumber] == kF23) {
    state[CurrentField] = 2;
    return;
  }
  if (state[FieldWord(8)] <= 0) return;
  const FieldWordCode eight = FieldWordCode::Of(state, 8);
  // The character on the screen at field 8 decides the path: from 'A' upwards the search jumps
  // from field 10 to 15, otherwise it takes the fields one by one.
  const bool upper = program.lib.platform.screen.At(eight.line, eight.column).ch >= 'A';
  for (int f = 8; IsFieldNumber(f) && state[FieldWord(f)] != 0; f = upper && f == 10 ? 15 : f + 1) {
    if (!Held(state, f)) {
      state[CurrentField] = static_cast<std::int16_t>(f);
      return;
    }
  }
}

// Only sets the text; nothing is shown here.
void R6014(FormsProgram& program, FormState&, FormText&) {
  program.lib.shared.MessageText = std::string("-Indicare solo se non già prestampato sul modulo"_cp);
}

// Prepares the entry of a field. A marked first line is answered with Enter without any typing;
// otherwise the F24's own checks and then R6901 run. The amount mask and the notes of the single
// forms follow in both cases.
void R6903(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  SharedBlock& shared = lib.shared;
  EntryNotes& notes = lib.ProgramModule<EntryNotes>();
  const int form = state[FormNumber];
  // Cleared so that a key of the previous field is not taken for this one.
  shared.KeyCode = 0;
  if (state[FirstLineField] > kFirstLineMark) {
    // The filled first line is passed over at once, without the field's
    // entry help; the company's VAT type is still due before the field is
    // left, since the page's end keys read an undetermined type as leaving
    // the form.
    if (state[VatRegime] == kVatRegimeUndetermined) LookupActivityCode(program, state, text);
    shared.KeyCode = keycode::kEnter;
    // The mark serves once; left set, it would pass over the next field too.
    state[FirstLineField] = 0;
    state[TargetField] = 1;
  } else {
    if (form == kF24) {
      R7034(program, state, text);
      if (state[ItemLength] == 1) text[EntryMask] = "_";
    }
    R6901(program, state, text);
  }
  if (state[ItemValueType] == kAmountType && state[ItemSubType] == kCentsSubType) {
    // The mask is cut from the right to the input length: 10 gives "ZZZ.ZZZ,99" and the closing
    // underscore. A negative length counts as 0, since the unsigned conversion would make it huge.
    const std::size_t n = static_cast<std::size_t>(std::max<int>(0, state[ItemInputLength]));
    text[EntryMask] = std::string(text::Right("ZZZ.ZZZ.ZZZ,99", n)) + "_";
    shared.KeyCode = static_cast<std::int16_t>(shared.KeyCode - 13);
  }
  if (form == kF23) {
    // The background colour of the data fields tells that a field belongs to the office. The
    // warning goes to the message position, or to row 1 and column 33 where that is 0.
    if (state[ColorSet(FieldColorSets, colorset::kDataFields, colorset::kBackground)] == kOfficeFieldBackground) {
      TextScreen& screen = lib.platform.screen;
      screen.SetColor(kOfficeForeground, kOfficeBackground);
      screen.PrintAt(shared.MessageRow == 0 ? 1 : shared.MessageRow, shared.MessageColumn == 0 ? 33 : shared.MessageColumn,
                     "Campo riservato all'Ufficio, da non compilare___");
      screen.SetColor(7, 0);
    }
    if (state[PartNumber] == kF23NotePart && !notes.f23Shown) {
      // Set before the note is shown, and kept in the program's module, so that later fields do
      // not repeat it.
      notes.f23Shown = true;
      ShowArchiveNote(lib, state, kF23Note);
    }
  }
  if (form == kRefundRequest && !notes.refundShown) {
    notes.refundShown = true;
    ShowArchiveNote(lib, state, kRefundNote);
  }
}

}  // namespace kevul
