/*
 * Answers text queries against a forms archive: a query opens an archive, asks for one field of a
 * company, or does both, and an empty one closes the archive. A field is found by turning the
 * company code into a company number and adding that company's block to the table's base. The open
 * file, its index, the last company and the last result stay in ArchiveQueryState between calls,
 * so repeated field queries skip the opening and indexing. Failures return an empty text and leave
 * their code in StatusCode.
 */
#include "telematic/archivequery.h"

#include <algorithm>

#include "common/base/blocks.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/picture.h"
#include "forms/archive.h"
#include "forms/archiveindex.h"
#include "platform/files.h"

namespace kevul {

namespace {

constexpr std::string_view kArchiveFolder = "\\KEVUL\\";
constexpr std::string_view kFolderPrefix = "\\KEVUL";
constexpr std::string_view kArchiveFileName = "KEVULARC.";
constexpr std::size_t kNameLength = 12;
constexpr int kIndexMark = 'X';
constexpr int kLastIndexTable = 9;
constexpr int kFirstListTable = 2;
constexpr int kFirstCompanyTable = 10;
constexpr int kTableColumn = 9, kKeyLength = 5;
constexpr int kCompanyColumn = 14, kDescriptionColumn = 16;
constexpr int kCodeDigits = 6;
constexpr std::size_t kCodeLength = 6;
// Only a starting size; BuildIndex enlarges the code text for higher company numbers.
constexpr int kInitialCompanies = 400;
// The index text is 200 bytes long; its last two bytes, from index 198, hold the records per
// company block.
constexpr std::size_t kBasesLength = 200, kBlockSizeByte = 198;
// The characters ":" to "@" right after a code's digits make it no code.
constexpr char kFirstNoCodeMark = ':', kLastNoCodeMark = '@';
constexpr std::int16_t kSixDigitsZeroFilled = 106;
constexpr double kErrorPause = 1.0;

// The index of the archive's directory and company-list records read from
// record 1 on.
struct BuiltIndex {
  std::string bases;
  std::string codes;
};

// column counts from 1 and the low byte comes first: 2C 01 hexadecimal gives 300. The value is
// signed, so FF FF gives -1.
int TwoByte(std::string_view r, int column) {
  const auto lo = static_cast<unsigned char>(r[static_cast<std::size_t>(column - 1)]);
  const auto hi = static_cast<unsigned char>(r[static_cast<std::size_t>(column)]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// The accounting code a company row begins with, or the company number in
// six digits: "123.456 X" gives 123456, "12345 X" the number.
std::string CompanyCodeOf(std::string_view r, int company) {
  // A point in the fourth place widens the code from six columns to seven, so "123.456" is read to
  // its end.
  const int last = r[static_cast<std::size_t>(kDescriptionColumn + 2)] == '.' ? kDescriptionColumn + 6
                                                                                : kDescriptionColumn + 5;
  std::string digits;
  for (int c = kDescriptionColumn; c <= last; ++c) {
    const char ch = r[static_cast<std::size_t>(c - 1)];
    if (text::IsDigit(ch) && static_cast<int>(digits.size()) < kCodeDigits) digits += ch;
  }
  const char after = r[static_cast<std::size_t>(last)];
  // A further digit means a longer number, not a code: "1234567" falls through to the company
  // number.
  if (static_cast<int>(digits.size()) == kCodeDigits && !text::IsDigit(after) &&
      (after < kFirstNoCodeMark || after > kLastNoCodeMark))
    return digits;
  std::int16_t code = kSixDigitsZeroFilled;
  return FixedWidthNumber(company, code);
}

}  // namespace

// An empty name or KEVULARC gives "\KEVUL\KEVULARC.", "OLD.ARC" gives "\KEVUL\OLD.ARC", and a name
// starting with \KEVUL is taken as a folder, so "\KEVUL24" gives "\KEVUL24\KEVULARC.". An empty
// result means the name is refused.
std::string QueryArchiveName(const std::string& name) {
  const std::string trimmed(text::TrimRight(text::TrimLeft(name)));
  std::string upper = text::UpperCase(trimmed);
  std::string full;
  if (upper.rfind(kFolderPrefix, 0) == 0) {
    full = trimmed;
    if (full.back() != '\\') full += '\\';
    full += kArchiveFileName;
  } else if (upper.empty() || upper == "KEVULARC") {
    full = std::string(kArchiveFolder) + std::string(kArchiveFileName);
  } else {
    full = std::string(kArchiveFolder) + trimmed;
  }
  // The name stays in its folder: no way up, to another drive, or to many
  // files at once.
  if (full.find("..") != std::string::npos || full.find_first_of(":*?<>|/\"") != std::string::npos) return {};
  for (char c : full)
    if (static_cast<unsigned char>(c) < ' ') return {};
  return full;
}

namespace {

// Made anew for one call; whatever must outlast the call is in st_.
class Query {
 public:
  Query(Library& lib, ArchiveQueryState& st) : lib_(lib), st_(st), files_(lib.platform.files) {}

  std::string Run(std::string& query);

 private:
  // Drops what was learned from the archive but closes nothing, so the number must be closed
  // beforehand. Resetting limitsTaken makes Field work out its limits again for the next index.
  void Forget() {
    st_.indexed = false;
    st_.open = false;
    st_.lastResult.clear();
    st_.lastCode.clear();
    st_.lastCompany = 0;
    st_.limitsTaken = false;
  }
  // File 2, the program's own archive, is left open even when asked for.
  void CloseNumber(int number) {
    if (number != 0 && number != kArchiveFile && files_.IsOpen(number)) files_.Close(number);
  }
  std::int16_t Open(const std::string& name, int number);
  std::int16_t BuildIndex();
  std::string Field(const std::string& field);
  std::string Fail(std::int16_t error, const std::string& message = {});

  Library& lib_;
  ArchiveQueryState& st_;
  FileTable& files_;
};

// A file not found and an unknown company are ordinary answers and give no message; other errors
// are shown with a short pause.
std::string Query::Fail(std::int16_t error, const std::string& message) {
  lib_.shared.StatusCode = error;
  st_.lastResult.clear();
  if (error == Code(DosError::FileNotFound) || error == kQueryCompanyMissing) return {};
  lib_.shared.MessageText =
      message.empty() ? "*Archivio KEVUL non disponibile (err." + std::to_string(error) + ")" : message;
  ShowMessage(lib_);
  // Set again so that the caller gets this error whatever the message display did to StatusCode.
  lib_.shared.StatusCode = error;
  PauseOrKey(lib_, kErrorPause);
  return {};
}

std::int16_t Query::Open(const std::string& name, int number) {
  DosError e = files_.Open(number, name, {FileMode::Random, Access::Read, Share::DenyNone, kArchiveRecordLength});
  if (e == DosError::FileAlreadyOpen) e = DosError::None;  // go on with the file open under that number
  if (e != DosError::None) return Code(e);
  // An empty file holds no directory and is reported as not found.
  if (files_.Lof(number) <= 0) {
    files_.Close(number);
    return Code(DosError::FileNotFound);
  }
  // From here on a Get on this number fills st_.record. The state is changed only once the open
  // has succeeded, so a failure leaves open false.
  files_.BindRecord(number, &st_.record);
  st_.name = name;
  st_.fileNo = static_cast<std::int16_t>(number);
  st_.open = true;
  return 0;
}

// The index comes from the shared block when the program's own archive is asked for and both parts
// are there, otherwise from the file's leading records.
std::int16_t Query::BuildIndex() {
  SharedBlock& shared = lib_.shared;
  const bool ownArchive = text::UpperCase(st_.name) == std::string(kArchiveFolder) + std::string(kArchiveFileName);
  // The shared index serves when it is whole; the start programs leave
  // QuadroBases without the company codes, which the file then gives.
  if (ownArchive && !shared.QuadroBases.empty() && !shared.CompanyCodes.empty()) {
    st_.bases = shared.QuadroBases;
    // Field reads the block size from the last two bytes, so a shorter text is filled up with
    // zeros.
    st_.bases.resize(kBasesLength, '\0');
    st_.codes = shared.CompanyCodes;
    st_.indexed = true;
    return 0;
  }
  std::string directory;
  std::string codes(kInitialCompanies * kCodeLength, ' ');
  int highest = 0;
  // The index records stand together at the front, so the first record without X or with a table
  // outside 0 to 9 ends the scan.
  for (std::int64_t n = 1; n <= files_.Lof(st_.fileNo) / kArchiveRecordLength; ++n) {
    if (const DosError e = files_.Get(st_.fileNo, n); e != DosError::None) return Code(e);
    const std::string r = text::LeftIn(st_.record, kArchiveRecordLength);
    const int table = text::TwoDigitValue(r, kTableColumn - 1);
    if (r[0] != kIndexMark || table < 0 || table > kLastIndexTable) break;
    directory += r;
    // Tables 0 and 1 belong to the directory but list no companies.
    if (table < kFirstListTable) continue;
    const int company = TwoByte(r, kCompanyColumn);
    if (company < 1) continue;  // a damaged row names no company
    // Codes lie side by side by company number: company 3 has the six characters from offset 12.
    // Numbers that do not occur stay blank.
    const auto at = static_cast<std::size_t>(company - 1) * kCodeLength;
    if (codes.size() < at + kCodeLength) codes.resize(at + kCodeLength, ' ');
    codes.replace(at, kCodeLength, CompanyCodeOf(r, company));
    highest = std::max(highest, company);
  }
  ArchiveIndex index;
  ReadArchiveIndex(directory, index);
  st_.bases = index.quadroBases;
  // Cut after the highest company found, so the search in Field does not run over unused places.
  st_.codes = codes.substr(0, static_cast<std::size_t>(highest) * kCodeLength);
  st_.indexed = true;
  // Passed on only when both shared parts are empty; a partly filled shared block is left as it
  // is.
  if (ownArchive && shared.QuadroBases.empty() && shared.CompanyCodes.empty()) {
    shared.QuadroBases = st_.bases;
    shared.CompanyCodes = st_.codes;
  }
  return 0;
}

// After the six-character code come table (2 digits), row (3), column (3) and length (2):
// "1234561000501008" asks company 123456 for table 10, row 5, column 10, length 8.
std::string Query::Field(const std::string& field) {
  const std::string code = field.substr(0, kCodeLength);
  const std::string digits = field.substr(kCodeLength);
  // Checked first because the conversions below would throw on text that is not a number.
  if (!std::all_of(digits.begin(), digits.end(), text::IsDigit)) return Fail(kQueryBadLength, "*Stringa di ricerca non valida");
  const int table = std::stoi(digits.substr(0, 2));
  const int row = std::stoi(digits.substr(2, 3));
  const int column = std::stoi(digits.substr(5, 3));
  const int length = std::stoi(digits.substr(8, 2));
  if (!st_.limitsTaken) {
    // The last start at which a whole code fits, plus one: 18 characters give 13, so offsets 0, 6
    // and 12 are searched.
    st_.searchLimit = st_.codes.size() >= kCodeLength ? st_.codes.size() - (kCodeLength - 1) : 0;
    st_.blockSize = TwoByte(st_.bases, static_cast<int>(kBlockSizeByte) + 1);
    st_.limitsTaken = true;
  }
  // Successive fields of one company skip the search. The remembered company is cleared before a
  // new search, so an unknown code does not leave the former company behind.
  if (code != st_.lastCode || st_.lastCompany == 0) {
    st_.lastCode.clear();
    st_.lastCompany = 0;
    for (std::size_t at = 0; at < st_.searchLimit && at + kCodeLength <= st_.codes.size(); at += kCodeLength)
      if (st_.codes.compare(at, kCodeLength, code) == 0) {
        st_.lastCompany = static_cast<int>(at / kCodeLength) + 1;
        break;
      }
    if (st_.lastCompany == 0) return Fail(kQueryCompanyMissing);
    st_.lastCode = code;
  }
  std::int32_t base = 0;
  if (!TableBase(st_.bases, table, base)) return Fail(kArchiveBadIndex);
  std::int64_t record = static_cast<std::int64_t>(base) + row;
  // Tables from 10 on are repeated per company. With base 50, row 5, company 3 and 200 records per
  // block the record is 55 + 2 * 200 = 455; lower tables stop at 55.
  if (table >= kFirstCompanyTable) record += static_cast<std::int64_t>(st_.lastCompany - 1) * st_.blockSize;
  // Emptied so that a read that delivers nothing cannot pass off the previous record as this one.
  st_.record.clear();
  if (record < 1) return Fail(kArchiveBadIndex);
  const DosError e = files_.Get(st_.fileNo, record);
  const std::string r = text::LeftIn(st_.record, kArchiveRecordLength);
  const std::string asked = digits.substr(0, kKeyLength);
  const std::string found = text::FieldOf(r, kTableColumn, kKeyLength);
  // A read past the end is not reported here; the key comparison below decides on it.
  if (e != DosError::None && e != DosError::InputPastEnd) return Fail(Code(e));
  // Columns 9 to 13 of a record repeat its table and row, "10005" for table 10, row 5. The
  // comparison shows whether the computed number led to the right kind of record.
  if (asked != found) return Fail(kQueryKeyMismatch, "*Errore di lettura KEVUL " + asked + " " + found);
  st_.lastResult = std::string(text::TrimRight(text::FieldOf(r, column, length)));
  return st_.lastResult;
}

// Works in a fixed order: length check, open, index, field. The opening part is cut off the
// caller's query, which afterwards holds just the field part.
std::string Query::Run(std::string& query) {
  lib_.shared.StatusCode = 0;
  const std::size_t n = query.size();
  if (n != 0 && n != kQueryOpenLength && n != kQueryFieldLength && n != kQueryFullLength)
    return Fail(kQueryBadLength, "*Stringa di ricerca non valida");
  if (n == 0) {
    // Closed before Forget, while the state still describes the file.
    CloseNumber(st_.fileNo);
    Forget();
    return {};
  }
  if (n != kQueryFieldLength) {
    const std::string head = query.substr(0, kQueryOpenLength);
    query = query.substr(kQueryOpenLength);
    const std::string name = QueryArchiveName(head.substr(0, kNameLength));
    const std::string number = head.substr(kNameLength, 2);
    if (name.empty()) return Fail(Code(DosError::BadFileName));
    if (!text::IsDigit(number[0]) || !text::IsDigit(number[1])) return Fail(kQueryBadLength, "*Stringa di ricerca non valida");
    int fileNo = std::stoi(number);
    const bool sameName = st_.open && text::UpperCase(name) == text::UpperCase(st_.name);
    // Number 00 leaves the choice to the program: the current number for the archive already open,
    // otherwise a free one.
    if (fileNo == 0) fileNo = sameName ? st_.fileNo : files_.FreeNumber();
    if (fileNo == kArchiveFile || fileNo == 0) return Fail(Code(DosError::BadFileNameOrNumber));
    // The same archive under the same number is kept with its index. Otherwise the old file and
    // whatever holds the wanted number are closed, and Forget comes before Open because Open marks
    // the state as open.
    if (!sameName || fileNo != st_.fileNo) {
      CloseNumber(st_.open ? st_.fileNo : 0);
      CloseNumber(fileNo);
      Forget();
      if (const std::int16_t e = Open(name, fileNo); e != 0) return Fail(e);
    }
  }
  if (!st_.open) return Fail(Code(DosError::FileNotFound));
  if (!st_.indexed)
    if (const std::int16_t e = BuildIndex(); e != 0) return Fail(e);
  // A query that only opens returns the last field read, which is empty after a fresh open.
  if (query.empty()) return st_.lastResult;
  return Field(query);
}

}  // namespace

// The query is changed in place by Run, so a caller that needs the full text again must keep a
// copy.
std::string ReadArchiveField(Library& lib, std::string& query) {
  return Query(lib, lib.ProgramModule<ArchiveQueryState>()).Run(query);
}

}  // namespace kevul
