/*
 * Names the files of the telematic transmission and keeps the registers that log them. A register
 * file is read with two record lengths: one register record at the front, then a log of
 * fixed-length lines, whose start FirstLogLine works out. NamingOf supplies the prefix, year and
 * lengths the other functions work from. RegisterLogLine builds a line, AppendRegisterLogLine
 * stores it, and ProposeFileNames reads the log back to find the last name and propose the next.
 * All opens share the number kRegisterFile, so opening a register closes whatever that number
 * held.
 */
#include "telematic/telematicregisters.h"

#include <algorithm>
#include <vector>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/text/dates.h"
#include "common/text/numtext.h"
#include "forms/registers.h"

namespace kevul {

using text::FieldOf;

namespace {

constexpr int kVatLastNameColumn = 333, kF24LastNameColumn = 557;
constexpr int kLogCountWidth = 3;
constexpr int kLogDateTimeLength = 14;
constexpr int kOldSeparatorColumn = 6;  // "-" in names of an older form
// With an eight-character name, column 24 is the blank after the date and 25 to 27 hold the count,
// so the four columns read are the blank and the count.
constexpr int kWrittenColumn = 24, kWrittenWidth = 4;
constexpr int kNameYearColumn = 4, kNameNumberColumn = 7;
constexpr int kTimeLength = 5;  // hh:mm
constexpr std::string_view kFirstNumber = "_01";
constexpr std::string_view kNoName = "__";
// Random, shared, the number closed first.
constexpr std::int16_t kOpenRandom =
    OpenModeCode{false, 0, BeforeOpen::Close, OpenKind::RandomShared, AfterOpen::Nothing}.Code();
// The F24 register's first record: "A", 14 blanks, "F24A014", "E" in column 440.
constexpr std::string_view kF24Start = "A              F24A014";
constexpr int kF24EndMarkColumn = 440;

// Opens a register as file 3 with records of `length` bytes, bound to
// `buffer`; false when it does not open.
bool OpenRegister(Library& lib, const std::string& file, int length, std::string& buffer) {
  std::string name = file;
  std::int16_t mode = kOpenRandom, number = kRegisterFile, len = static_cast<std::int16_t>(length);
  OpenWithRetry(lib, name, mode, number, len);
  if (status::IsDosError(lib.shared.StatusCode)) return false;
  // The file table reads into and writes from this very string, so it must outlive the open file:
  // a local will do until Close, but a register left open needs the form text.
  return lib.platform.files.BindRecord(kRegisterFile, &buffer) == DosError::None;
}

// Log records are numbered from 1 in units of the line length. If ten lines fit in the register
// record, the log starts at 11, so the record length has to be a multiple of the line length.
std::int64_t FirstLogLine(const TelematicNaming& naming) { return naming.recordLength / kRegisterLogLineLength + 1; }

}  // namespace

TelematicNaming NamingOf(TelematicKind kind, int taxYear) {
  TelematicNaming n;
  n.kind = kind;
  // Names carry the year after the tax year: tax year 11 gives "12".
  n.yy = text::TwoDigits(taxYear + 1);
  switch (kind) {
    case TelematicKind::VatReturn:
      n.prefix = "IVA";
      n.registerFile = std::string(kVatReturnRegisterFile);
      break;
    case TelematicKind::Communication:
      n.prefix = "IVC";
      n.registerFile = std::string(kCommunicationRegisterFile);
      break;
    case TelematicKind::F24:
      n.prefix = "F24";
      n.registerFile = std::string(kF24RegisterFile);
      break;
  }
  const bool f24 = kind == TelematicKind::F24;
  n.recordLength = f24 ? kF24RegisterRecordLength : kRegisterRecordLength;
  n.lastNameColumn = f24 ? kF24LastNameColumn : kVatLastNameColumn;
  return n;
}

// Any variant other than kVatReturnRegister counts as the communication.
TelematicKind VatKindOf(std::int16_t operationVariant) {
  return operationVariant == kVatReturnRegister ? TelematicKind::VatReturn : TelematicKind::Communication;
}

// The widths are fixed because ProposeFileNames finds the name and the written count by column;
// changing one here means changing the columns there.
std::string RegisterLogLine(std::string_view name, std::string_view when, int written, int discarded) {
  return text::LeftIn(name, kTelematicNameLength) + " " + text::LeftIn(when, kLogDateTimeLength) + " " +
         text::RightEndIn(std::to_string(written), kLogCountWidth) +
         text::RightEndIn(std::to_string(discarded), kLogCountWidth) + "\r\n";
}

std::string LogDateTime(Clock& clock) {
  // The date, a blank and hh:mm share the 14 columns of the log line, which leaves eight for the
  // date.
  return ShowDate(clock.DateText()) + " " + clock.TimeText().substr(0, kTimeLength);
}

bool AppendRegisterLogLine(Library& lib, const TelematicNaming& naming, std::string_view line) {
  std::string buffer;
  if (!OpenRegister(lib, naming.registerFile, kRegisterLogLineLength, buffer)) return false;
  FileTable& files = lib.platform.files;
  // The line goes after the last whole one, but not before the log's start, so a short or new file
  // cannot get a log line inside the register record.
  const std::int64_t at = std::max(FirstLogLine(naming), files.Lof(kRegisterFile) / kRegisterLogLineLength + 1);
  buffer = text::LeftIn(line, kRegisterLogLineLength);
  const DosError put = files.Put(kRegisterFile, at);
  const DosError closed = files.Close(kRegisterFile);
  // The file is closed even when the write failed, and a failed close also makes the result false.
  return put == DosError::None && closed == DosError::None;
}

bool UsableFileName(std::string_view name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(kTelematicNameLength)) return false;
  // A name of underscores alone is what ProposeFileNames gives for "no last name", so it is not
  // accepted as a file name.
  if (name.find_first_not_of('_') == std::string_view::npos) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return text::IsUpper(c) || text::IsDigit(c) || c == '_'; });
}

ProposedNames ProposeFileNames(Library& lib, const TelematicNaming& naming) {
  // These defaults stand when the register does not open or holds no fitting line: no last name,
  // and number 01 of the current prefix and year.
  ProposedNames names{std::string(kTelematicNameLength, '_'), naming.prefix + naming.yy + std::string(kFirstNumber)};
  std::string line;
  if (!OpenRegister(lib, naming.registerFile, kRegisterLogLineLength, line)) return names;
  FileTable& files = lib.platform.files;
  const bool f24 = naming.kind == TelematicKind::F24;
  const std::int64_t lines = files.Lof(kRegisterFile) / kRegisterLogLineLength;
  for (std::int64_t r = FirstLogLine(naming); r <= lines; ++r) {
    // The log ends at the first record that cannot be read, is empty or starts with a control
    // character; lines after it are not looked at.
    if (files.Get(kRegisterFile, r) != DosError::None || line.empty() || text::Code(line[0]) < ' ') break;
    // Names with "-" in column 6 are rewritten in the register itself, so the comparisons and the
    // proposed name below see the "_" form.
    if (FieldOf(line, kOldSeparatorColumn, 1) == "-") {
      line[kOldSeparatorColumn - 1] = '_';
      files.Put(kRegisterFile, r);
    }
    const bool wroteCompanies = ReadDecimal(FieldOf(line, kWrittenColumn, kWrittenWidth)) > 0;
    if (!text::IsLetter(line[0]) || !wroteCompanies) continue;
    if (f24 && FieldOf(line, kNameYearColumn, 2) != naming.yy) continue;
    // The F24 compares year, separator and number together, as in "12_07" before "12_08"; the
    // other kinds compare the two-digit number alone.
    const bool later = f24 ? names.last.substr(3, 5) < FieldOf(line, kNameYearColumn, 5)
                           : names.last.substr(6, 2) < FieldOf(line, kNameNumberColumn, 2);
    // While last still ends in "__" the first fitting line is taken whatever its number; after
    // that only a later one replaces it.
    if (!names.last.ends_with(kNoName) && !later) continue;
    names.last = FieldOf(line, 1, kTelematicNameLength);
    // A number that reads as negative counts as 0. From "F2412_07" the next name is "F2412_08";
    // its first six characters come from the log line, not from the naming.
    const int number = std::max(text::TwoDigitValue(names.last, kNameNumberColumn - 1), 0);
    names.next = names.last.substr(0, 6) + text::TwoDigits(number + 1);
  }
  files.Close(kRegisterFile);
  return names;
}

void DeleteFilesOfOtherYears(Library& lib, const TelematicNaming& naming) {
  FileTable& files = lib.platform.files;
  std::vector<DirEntry> found;
  if (files.FindFiles(std::string(kTelematicFolder) + "*.*", 0, found) != DosError::None) return;
  for (const DirEntry& e : found) {
    // Only names without a dot that begin with this kind's prefix are candidates. With prefix
    // "IVA" and year "12", "IVA11_03" is deleted and "IVA12_01" stays.
    if (e.name.find('.') != std::string::npos || !e.name.starts_with(naming.prefix)) continue;
    if (FieldOf(e.name, kNameYearColumn, 2) == naming.yy) continue;
    files.Kill(std::string(kTelematicFolder) + e.name);
  }
}

// Unlike the log functions, this leaves the register open, with its first record in the form
// text's buffer for file 3.
void OpenF24Register(Library& lib, FormState&, FormText& text) {
  std::string& record = text[FileBuffers(kRegisterFile)];
  if (!OpenRegister(lib, std::string(kF24RegisterFile), kF24RegisterRecordLength, record)) return;
  FileTable& files = lib.platform.files;
  // A file shorter than one record has no first record yet, so one is written: the start text,
  // blanks up to the closing CR LF, and the end mark laid over column 440.
  if (files.Lof(kRegisterFile) < kF24RegisterRecordLength) {
    record = text::LeftIn(kF24Start, kF24RegisterRecordLength - 2) + "\r\n";
    text::Overlay(record, kF24EndMarkColumn, "E");
    files.Put(kRegisterFile, 1);
  }
  files.Get(kRegisterFile, 1);
}

}  // namespace kevul
