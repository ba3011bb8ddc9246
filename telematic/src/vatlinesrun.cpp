/*
 * Holds the steps shared by the runs that write VAT payment lines over one or more companies. A
 * run takes its entries from RangeOf, reads them one at a time with ReadEntry, and ends in EndRun,
 * which turns its outcome into a result code and a pop-up. Around that, ReopenArchive changes how
 * the forms archive is held, and Notice shows a message that the operator can answer with Esc.
 * Data passes through the shared form state, whose places are reused between calls.
 */
#include "vatlinesrun.h"

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "forms/archive.h"
#include "forms/companydirectory.h"
#include "forms/formsprogram.h"
#include "forms/places.h"
#include "telematic/linkoperation.h"
#include "telematic/places.h"
#include "telematic/vatpaymentlines.h"

namespace kevul::vatlinesrun {

namespace {
constexpr std::size_t kAllMarkColumn = 54;
constexpr std::string_view kAllMark = "[T";
constexpr std::size_t kCodeLength = 6, kCodeHalf = 3;
constexpr int kListEntryPlace = 4, kListOffsetPlace = 5;  // of the saved list position
constexpr std::int16_t kResultAfterField = -2, kResultRedraw = 3;
}  // namespace

Range RangeOf(const Library& lib, const FormState& state, const FormText& text) {
  Range r;
  r.all = text::Mid(text[KeptOperationLine], kAllMarkColumn, kAllMark.size()) == kAllMark;
  if (r.all) {
    r.first = 1;
    r.last = lib.shared.CompanyCount;
  } else {
    // The place in the list is a start plus an offset: 11 and 3 give entry 14.
    r.first = r.last = state[SavedListPosition + kListEntryPlace] + state[SavedListPosition + kListOffsetPlace];
  }
  return r;
}

// A company with a name but no accounting code is not empty and still takes part in the run.
bool Entry::empty() const { return code.empty() && text::AllBlank(name); }

Entry ReadEntry(FormsProgram& forms, FormState& state, FormText& text, int entry) {
  state[FieldSelector] = directory::kEntry;
  state[DescColumn] = ClampInt16(entry);
  CompanyDirectory(forms.directory, forms.lib, state, text);
  // FieldSelector carried the request in and now holds the block number, so it is read before
  // another call can change it.
  return {state[FieldSelector], text[DirectoryCode], text[DirectoryName]};
}

std::string DottedCode(const std::string& code) {
  return code.size() == kCodeLength ? code.substr(0, kCodeHalf) + "." + code.substr(kCodeHalf) : code;
}

// 7 gives " 7" and -7 gives "-7".
std::string SignedNumber(int n) { return (n < 0 ? "" : " ") + std::to_string(n); }

bool Notice(Library& lib, const std::string& message, double seconds) {
  lib.shared.StatusCode = 0;
  lib.shared.MessageText = message;
  ShowMessage(lib);
  return KeyCodeOf(PauseForKey(lib, seconds)) == keycode::kEsc;
}

bool ReopenArchive(Library& lib, std::int16_t mode) {
  std::string name = lib.shared.DataDir + "KEVULARC";
  std::int16_t m = mode, number = kArchiveFile, length = kArchiveRecordLength;
  OpenWithRetry(lib, name, m, number, length);
  FileTable& files = lib.platform.files;
  // The buffer is bound only to a file that did open. Even then a nonzero status counts as
  // failure, and the caller has to reopen in a mode that works.
  if (!files.IsOpen(kArchiveFile)) return false;
  files.BindRecord(kArchiveFile, &lib.shared.ArchiveRecord);
  return lib.shared.StatusCode == 0;
}

void EndRun(FormState& state, bool interrupted, bool written, std::int16_t writtenPopup, std::int16_t nothing) {
  // An interruption wins over the rest: no pop-up is set, even if lines were written before it.
  if (interrupted) {
    state[LinkResultCode] = linkresult::kInterrupted;
    return;
  }
  state[PopupMap] = written ? writtenPopup : vatlines::kNothingWrittenPopup;
  state[PopupKey] = kResultAfterField;
  state[PopupState] = kResultRedraw;
  // When lines were written, LinkResultCode stays as the caller left it.
  if (!written) state[LinkResultCode] = nothing;
}

}  // namespace kevul::vatlinesrun
