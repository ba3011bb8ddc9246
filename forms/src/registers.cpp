/*
 * Opens one of two register files, chosen by RegisterKind, and makes it fit the year after the tax
 * year. Record 1 is completed if short and cleared of file names from another year. The records
 * after it are a log; a line from a year that does not fit causes the file to be deleted and
 * started again with record 1 alone. On success the file stays open with record 1 in the shared
 * buffer, while a failed opening leaves its status for the caller.
 */
#include "forms/registers.h"

#include <string>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "forms/places.h"

namespace kevul {

using text::FieldOf;

namespace {

constexpr int kLogLines = kRegisterRecordLength / kRegisterLogLine;
constexpr std::string_view kNewRegisterStart = " 10";
constexpr int kFirstBlankColumn = 322, kLastBlankColumn = 350;  // completed in a short register
constexpr int kLastNameColumn = 333, kProposedNameColumn = 342, kNamesEnd = 350;
constexpr int kNameLength = 8;
constexpr int kNameYearOffset = 3;  // the year's two digits follow "IV" and the letter
constexpr int kDateSlashColumn = 15, kDateYearColumn = 16;
// Random, shared, file 3 closed first.
constexpr std::int16_t kOpenRegister = OpenModeCode{false, 0, BeforeOpen::Close, OpenKind::RandomShared,
                                                    AfterOpen::Nothing}.Code();

std::string LineEnd() { return "\r\n"; }

// Binding the buffer makes each Get and Put on this file work through that one string.
bool Open(Library& lib, std::string name, FormText& text) {
  std::int16_t mode = kOpenRegister, number = kRegisterFile, length = kRegisterRecordLength;
  OpenWithRetry(lib, name, mode, number, length);
  if (status::IsDosError(lib.shared.StatusCode)) return false;
  lib.platform.files.BindRecord(kRegisterFile, &text[FileBuffers(kRegisterFile)]);
  return true;
}

// A name of this kind's files whose year is not yy.
bool NameOfAnotherYear(std::string_view record, int column, std::string_view prefix, std::string_view yy) {
  const std::string name = FieldOf(record, column, kNameLength);
  return name.starts_with(prefix) && name.substr(kNameYearOffset, 2) != yy;
}

}  // namespace

void OpenUseRegister(Library& lib, FormState& state, FormText& text) {
  FileTable& files = lib.platform.files;
  const bool vat = state[RegisterKind] == kVatReturnRegister;
  const std::string name(vat ? kVatReturnRegisterFile : kCommunicationRegisterFile);
  const std::string prefix = std::string("IV") + (vat ? 'A' : 'C');
  // A tax year ending in 23 gives "24".
  const std::string yy = text::TwoDigits(state[TaxYear] + 1);
  const std::string cy(text::Right(lib.platform.clock().DateText(), 2));
  std::string& record = text[FileBuffers(kRegisterFile)];

  if (!Open(lib, name, text)) return;
  const std::int64_t length = files.Lof(kRegisterFile);
  if (length < kRegisterRecordLength) {
    if (length == 0) {
      record = text::LeftIn(kNewRegisterStart, kRegisterRecordLength - 2) + LineEnd();
    } else {
      files.Get(kRegisterFile, 1);
      // Only the bytes that the file really holds are kept; whatever the buffer has beyond them
      // turns into padding.
      record = text::LeftIn(std::string_view(record).substr(0, static_cast<std::size_t>(length)),
                            kRegisterRecordLength);
      text::Overlay(record, kFirstBlankColumn, std::string(kLastBlankColumn - kFirstBlankColumn + 1, ' '));
      text::Overlay(record, kLastBlankColumn + 1, LineEnd());
    }
    // Brings the file to one full record, which the read below depends on.
    files.Put(kRegisterFile, 1);
  }
  files.Get(kRegisterFile, 1);
  if (NameOfAnotherYear(record, kLastNameColumn, prefix, yy) ||
      NameOfAnotherYear(record, kProposedNameColumn, prefix, yy)) {
    text::Overlay(record, kLastNameColumn, std::string(kNamesEnd - kLastNameColumn + 1, ' '));
    files.Put(kRegisterFile, 1);
  }

  // A copy, since each Get in the scan overwrites the string that record refers to.
  const std::string filer = record;
  // Whole records only; an incomplete one at the end is not scanned.
  const std::int64_t records = files.Lof(kRegisterFile) / kRegisterRecordLength;
  bool valid = true, ended = false;
  for (std::int64_t r = 2; r <= records && valid && !ended; ++r) {
    files.Get(kRegisterFile, r);
    for (int i = 0; i < kLogLines && valid; ++i) {
      const std::string line = FieldOf(record, i * kRegisterLogLine + 1, kRegisterLogLine);
      // No slash in the date means that the log ends here, so neither the rest of this record nor
      // later ones are checked.
      if (line[kDateSlashColumn - 1] != '/') {
        ended = true;
        break;
      }
      const std::string year = FieldOf(line, kDateYearColumn, 2);
      // For yy = "24", a line dated 25 passes only if it begins with the prefix and "24_" and the
      // clock also says 25.
      valid = year == yy || (line.starts_with(prefix + yy + "_") && year == cy);
    }
  }
  if (!valid) {
    files.Close(kRegisterFile);
    files.Kill(name);
    if (!Open(lib, name, text)) return;
    record = filer;
    files.Put(kRegisterFile, 1);
  }
  files.Get(kRegisterFile, 1);
}

// The kind is switched only for the call; afterwards the state names the same register as before.
void OpenRegisterOfKind(Library& lib, FormState& state, FormText& text, std::int16_t kind) {
  const std::int16_t kept = state[RegisterKind];
  state[RegisterKind] = kind;
  OpenUseRegister(lib, state, text);
  state[RegisterKind] = kept;
}

}  // namespace kevul
