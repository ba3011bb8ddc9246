// The filer pages of the VAT return and of the VAT data communication
// (maps 210 and 211).
#include "telematic/filerpages.h"

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "filerpagesteps.h"
#include "forms/fieldanswers.h"
#include "forms/fieldchecks.h"
#include "forms/registers.h"
#include "telematic/places.h"
#include "telematic/vattelematic.h"

namespace kevul {

using namespace filerpages;

namespace {

constexpr int kFilerMap = 210, kChoiceMap = 211;
constexpr int kTitleField = 1, kTaxIdField = 2, kSupplyField = 3, kBoxField = 4;
constexpr int kRebuildColumn = 341, kNewFileColumn = 350;

bool SupplyCode(std::string_view code) { return code == "01" || code == "10"; }

// A required field left empty, except backwards.
bool LeftForward(int key) { return key != keycode::kUp && key != keycode::kLeft && key != keycode::kBackspace; }

}  // namespace

// Opens the page when called from another map, otherwise handles the one field just left. The
// value is checked, then stored, and only then can Enter on the last field lead on to the choice
// page.
void NameVatTelematicFile(Library& lib, FormState& state, FormText& text) {
  if (state[MapNumber] != kFilerMap) {
    OpenFilerPage(lib, state, text, NamingOf(VatKindOf(state[OperationVariant]), state[TaxYear]), kFilerMap,
                  OpenUseRegister);
    return;
  }
  if (state[FieldKey] == kF2) state[FieldKey] = kNoKey;
  const int field = state[CurrentField];
  std::string& typed = text[EntryText];
  switch (field) {
    case kTaxIdField:
      CheckTaxIdField(lib, lib.ProgramModule<FilerPagesState>().taxId, state, text);
      break;
    case kSupplyField:
      // The code is compared trimmed but stored as typed.
      if (!SupplyCode(text::Trim(typed))) {
        // The message line beeps for an error.
        ShowAsFieldError(lib, state, "*Codice fornitura non valido");
        state[FieldError] = kKeepField;
      } else {
        lib.shared.MessageText.clear();
        ShowMessage(lib);
        // A good code also wipes the message and error of an earlier bad one; otherwise the field
        // would still count as wrong below.
        state[FieldError] = 0;
        if (state[FieldKey] == kNoKey) state[FieldKey] = keycode::kRight;
      }
      break;
    case kBoxField:
      // The underscore stands for an empty box on the screen, and the record holds a blank
      // instead.
      if (typed == "_") typed = " ";
      if (typed != " " && typed != "X") {
        // Shows the character still in the record, which the refused one has not replaced.
        PrintAtField(lib, state, text::FieldOf(text[EditedFilerRecord], state[ItemPosition], 1));
        Refuse(lib, state);
      }
      break;
    default:
      break;
  }
  if (state[FieldError] <= kKeptAbove && state[FieldKey] != kLeavePages) {
    StoreInFiler(state, text, typed);
    // The record keeps the blank; only the displayed text gets the underscore.
    if (field == kTitleField && typed == " ") text[EntryDisplay] = "_";
    // Tested after storing, so a tax id that was cleared is blank in the record too. Going back
    // with Up, Left or Backspace brings no message.
    if ((field == kTaxIdField || field == kSupplyField) && text::AllBlank(typed) && LeftForward(state[FieldKey]))
      ShowAsFieldError(lib, state, "-Dato indispensabile per trasmissione telematica");
  }
  if (state[FieldKey] == keycode::kEnter && field == state[FieldCount] && state[FieldError] <= kKeptAbove)
    PrepareVatTelematicFile(lib, state, text);
  EndFilerField(state);
}

// The first call, from the filer page, only requests map 211. Later calls come from that page and
// pass each field to ChooseFile.
void PrepareVatTelematicFile(Library& lib, FormState& state, FormText& text) {
  if (state[MapNumber] != kChoiceMap) {
    RequestPage(state, kChoiceMap);
    return;
  }
  // With no date to ask for, a completed choice goes straight to building. The last argument lets
  // S and N be typed in the boxes as well.
  if (ChooseFile(lib, state, text, kRebuildColumn, kNewFileColumn, true)) {
    BuildVatTelematicFile(lib, state, text);
    return;
  }
  EndFreshPage(state);
}

}  // namespace kevul
