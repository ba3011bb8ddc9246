// The phase-7 checks of the payment forms' single fields.
#include <string>

#include "common/base/colors.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "forms/fieldchecks.h"
#include "forms/formsprogram.h"
#include "forms/messagerequest.h"
#include "forms/paymentforms.h"

namespace kevul {

namespace {

constexpr double kRefusalTone = 876;
constexpr int kRefundPeriodMap = 6801;
constexpr int kPeriodNote = 197;
constexpr std::int16_t kRefused = status::kErrorShown;
constexpr std::int16_t kConfirmOnce = 98;

// True when the user goes back from the field, which lets a check that depends on an earlier field
// wait.
bool Sideways(const FormState& state) {
  return state[FieldKey] == keycode::kLeft || state[FieldKey] == keycode::kBackspace;
}

// A refused entry: the previous value printed back at the field and put
// back into its map line, and a beep.
void Refuse(Library& lib, FormState& state, FormText& text) {
  state[FieldError] = kRefused;
  const std::string& previous = text[PreviousValue];
  PrintField(lib, state, previous);
  const int row = state[InputRow];
  // The current map line is always restored, the stored one only when the input row is a map line.
  if (IsMapLine(row)) text::Overlay(text[MapLines(row)], state[InputCol], previous);
  text::Overlay(text[CurrentMapLine], state[InputCol], previous);
  MessageTone(lib.platform.tones());
}

}  // namespace

// Turns a typed letter into a cross in one of two boxes: M gives "X ", F gives " X", and an empty
// entry blanks both. Anything else is refused with a tone, and the entry text is left as typed.
void R7012(FormsProgram& program, FormState& state, FormText& text) {
  const std::string typed(text::Trim(text[EntryText]));
  if (typed == "M" || typed == "F" || typed.empty()) {
    text[EntryText] = typed == "M" ? "X " : typed == "F" ? " X" : "  ";
    text[EntryDisplay] = text[EntryText];
    return;
  }
  state[FieldError] = kRefused;
  program.lib.platform.tones().Sound(kRefusalTone, 0);
}

// Checks the year and the period on the refund map. F5, Esc, an empty entry and other maps pass
// unchecked, with any earlier field error cleared.
void R7022(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  state[FieldError] = 0;
  const int key = state[FieldKey];
  const std::string typed(text::Trim(text[EntryText]));
  if (key == keycode::kF5 || key == keycode::kEsc || typed.empty() || state[MapNumber] != kRefundPeriodMap) return;
  const int field = state[CurrentField];
  if (field == 1) {
    const int year = static_cast<int>(ReadDecimal(typed));
    // TaxYear holds the year without its century: 24 accepts 2024 and 2025.
    const int taxYear = 2000 + state[TaxYear];
    if (year != taxYear && year != taxYear + 1) state[FieldError] = kRefused;
  } else if (field == 2) {
    if (typed.size() != 1 || typed[0] < '1' || typed[0] > '4') state[FieldError] = kRefused;
  }
  // Down on an accepted entry shows the note and sets an error code of its own. The test below
  // restores the previous value only for kRefused, so the entry still becomes the new previous
  // value.
  if (state[FieldError] == 0 && key == keycode::kDown) {
    lib.shared.MessageText = ArchiveMessage(kPeriodNote, state[MonoFlag] != 0);
    ShowMessage(lib);
    state[FieldError] = kConfirmOnce;
  }
  if (state[FieldError] == kRefused)
    PrintField(lib, state, text[PreviousValue]);
  else
    text[PreviousValue] = text[EntryText];
}

// Checks fields 19, 20 and 22, of which 20 depends on 19. Field 19 itself is never refused; once
// changed, it is left as if by Right, whatever key was pressed.
void R7030(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  const int field = state[CurrentField];
  const std::string typed(text::Trim(text[EntryText]));
  if (field == 19) {
    if (state[FieldChanged] != 0) state[FieldKey] = keycode::kRight;
    return;
  }
  bool refused = false;
  if (field == 20) {
    const int v = static_cast<int>(ReadDecimal(typed));
    refused = v != 0 && v != 2 && v != 3 && v != 7;
    // Field 20 must be filled exactly when field 19 holds a value: 2 with an empty 19 is refused,
    // and so is 0 with a filled one. The keys that go back skip this test, so that the user can
    // reach field 19 and correct it.
    if (!refused && !Sideways(state)) {
      const bool nineteenHeld = FieldWordCode::Of(state, 19).heldValue;
      refused = (v == 0 && nineteenHeld) || (v > 0 && !nineteenHeld);
    }
  } else if (field == 22) {
    // Compared as text, so "02" is refused here although field 20 reads it as 2.
    refused = !(typed.empty() || typed == "1" || typed == "2" || typed == "3" || typed == "7");
  }
  if (refused) Refuse(lib, state, text);
}

}  // namespace kevul
