/*
 * Holds the steps shared by the filer pages: opening a page on a copy of the register record,
 * storing fields in that copy, ending a field, and choosing between rebuilding the last file and
 * making a new one. The copy in EditedFilerRecord is what these steps change. RequestPage sets a
 * mark for a fresh page, and EndFreshPage clears it once a field ends with an error or a key other
 * than Enter.
 */
#include "filerpagesteps.h"

#include "common/base/colors.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "forms/fieldanswers.h"
#include "forms/registers.h"
#include "telematic/places.h"

namespace kevul::filerpages {

namespace {

constexpr std::int16_t kFreshPage = -1;
constexpr int kPartnerForeground = 12, kPartnerBackground = 0;
constexpr int kRebuildField = 2, kNewFileField = 4;

}  // namespace

void RequestPage(FormState& state, int map) {
  state[PopupMap] = static_cast<std::int16_t>(-map);
  state[PopupKey] = kLeavePages;
  state[CloseFileAfter] = 0;
  state[FilerPageMark] = kFreshPage;
}

void OpenFilerPage(Library& lib, FormState& state, FormText& text, const TelematicNaming& naming, int map,
                   const std::function<void(Library&, FormState&, FormText&)>& openRegister) {
  // An operation of the list: nothing to tell on the list's message line.
  state[LinkResultCode] = 0;
  if (state[FieldKey] == keycode::kEsc) {
    state[FieldKey] = kLeavePages;
    return;
  }
  // Comes after the test for Esc, so backing out deletes nothing.
  DeleteFilesOfOtherYears(lib, naming);
  RequestPage(state, map);
  openRegister(lib, state, text);
  std::string& filer = text[EditedFilerRecord];
  filer = text[FileBuffers(kRegisterFile)];
  // Brings the copy to the full record length, padded with blanks, before the file names are laid
  // into it.
  filer.resize(static_cast<std::size_t>(naming.recordLength), ' ');
  const ProposedNames names = ProposeFileNames(lib, naming);
  // The blank and the X are the two boxes, so a new file is proposed. With a next name of eight
  // characters they lie nine columns apart, as do 565 and 574, or 341 and 350.
  text::Overlay(filer, naming.lastNameColumn, names.last + " " + names.next + "X");
}

void StoreInFiler(const FormState& state, FormText& text, const std::string& value) {
  const int length = state[ItemLength];
  // Columns count from 1, so a field without a position or length stores nothing.
  if (state[ItemPosition] < 1 || length < 1) return;
  text::Overlay(text[EditedFilerRecord], state[ItemPosition], text::LeftIn(value, static_cast<std::size_t>(length)));
}

// Leaves the typed text as it is; a caller that wants the old value back restores it itself.
void Refuse(Library& lib, FormState& state) {
  MessageTone(lib.platform.tones());
  state[FieldError] = kKeepField;
}

void EndFilerField(FormState& state) {
  // An error above kKeptAbove takes the key away so the cursor stays, except kListMessage, which
  // lets the key stand.
  const int error = state[FieldError];
  if (error > kKeptAbove && error != kListMessage) {
    state[FieldKey] = kNoKey;
  } else if (state[FieldKey] == kNoKey) {
    state[FieldKey] = keycode::kRight;
  }
  EndFreshPage(state);
}

void EndFreshPage(FormState& state) {
  if (state[FieldError] > kKeptAbove || state[FieldKey] != keycode::kEnter) state[FilerPageMark] = 0;
}

// Keeps the two boxes opposite: ticking one clears the other, and clearing one ticks the other.
// True means that the choice is complete and Enter was pressed.
bool ChooseFile(Library& lib, FormState& state, FormText& text, int rebuildColumn, int newColumn, bool yesNo) {
  const int field = state[CurrentField];
  if (field != kRebuildField && field != kNewFileField) return false;
  std::string& filer = text[EditedFilerRecord];
  const bool rebuildBox = field == kRebuildField;
  const int own = rebuildBox ? rebuildColumn : newColumn;
  const int partnerColumn = rebuildBox ? newColumn : rebuildColumn;
  // The rebuild box is one row above the box for a new file.
  const int partnerRow = state[InputRow] + (rebuildBox ? 1 : -1);
  std::string typed = text[EntryText];
  if (typed.empty() || typed == "_") typed = " ";
  // S becomes X and N a blank, the only two forms the record uses. Without yesNo, both letters are
  // refused below.
  if (yesNo && (typed == "S" || typed == "N")) {
    typed = typed == "S" ? "X" : " ";
    text[EntryText] = typed;
    PrintAtField(lib, state, typed);
    state[FieldError] = kKeepField;
  }
  const std::string previous = text::FieldOf(filer, own, 1);
  if (typed != previous) {
    std::string partner;
    bool refused = false;
    if (typed == " ") {
      // No new file while there is no last file to build again.
      refused = !rebuildBox && state[FieldWord(kRebuildField)] < 0;
      partner = "X";
    } else if (typed == "X") {
      partner = " ";
    } else {
      refused = true;
    }
    if (refused) {
      Refuse(lib, state);
      PrintAtField(lib, state, previous);
      text[EntryText] = previous;
    } else {
      text::Overlay(filer, partnerColumn, partner);
      PrintInColors(lib, partnerRow, state[InputCol], partner, kPartnerForeground, kPartnerBackground);
      // The stored map line is changed along with the screen, so that the two agree.
      if (IsMapLine(partnerRow)) text::Overlay(text[MapLines(partnerRow)], state[InputCol], partner);
    }
  }
  if (state[FieldError] > kKeptAbove) return false;
  text::Overlay(filer, own, typed);
  // Enter on an empty rebuild box is not final, since the box for a new file comes next.
  return state[FieldKey] == keycode::kEnter && (!rebuildBox || typed == "X");
}

}  // namespace kevul::filerpages
