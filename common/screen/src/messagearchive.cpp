// ShowArchiveMessage and OpenMessageArchive.
#include "common/screen/messagearchive.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/message.h"
#include "common/screen/messagewindow.h"

namespace kevul {

namespace {

using text::IsDigit;
using text::TrimRight;
using text::TwoDigitValue;

struct Request {
  bool valid = false;      // something to show
  bool remember = false;   // only remembers the archive
  std::string name;
  int number = 0;          // file number, 0 = a free one
  char letter = 'C';
  long message = 0;
  std::string override;    // header fields after the second "@@"
};

// n, then optionally "@@" and header fields.
void ParseNumberPart(std::string_view s, Request& r) {
  std::size_t i = 0;
  long n = 0;
  while (i < s.size() && IsDigit(s[i])) {
    if (n < 100000000) n = n * 10 + (s[i] - '0');
    ++i;
  }
  r.message = n;
  const auto at = s.find("@@", i);
  if (at != std::string_view::npos) r.override = std::string(s.substr(at + 2));
}

Request ParseRequest(const std::string& text, MessageState& st) {
  Request r;
  if (text.size() < 3 || static_cast<unsigned char>(text[2]) < 'A') {
    // A message of the remembered archive.
    if (st.archiveName.empty()) return r;
    r.name = st.archiveName;
    r.number = st.archiveNumber;
    r.letter = st.archiveLetter;
    ParseNumberPart(text, r);
    r.valid = true;
    return r;
  }
  r.number = std::max(TwoDigitValue(text), 0);
  r.letter = text[2];
  const std::string_view rest = std::string_view(text).substr(3);
  const auto at = rest.find("@@");
  std::string name(rest.substr(0, at));
  if (at != std::string_view::npos && !name.empty() && name.back() == '#') name.pop_back();
  if (name.empty()) return r;
  r.name = name;
  if (at == std::string_view::npos) {
    r.remember = true;
    return r;
  }
  ParseNumberPart(rest.substr(at + 2), r);
  r.valid = true;
  return r;
}

// Record n of the archive (80 columns); nullopt when it cannot be read. A
// record past the end reads as blanks.
std::optional<std::string> ReadRecord(Library& lib, int number, long n, std::string& buffer) {
  FileTable& files = lib.platform.files;
  const std::int64_t length = files.Lof(number);
  std::string text(80, ' ');
  if (n < 1 || (n - 1) * static_cast<std::int64_t>(kMessageRecordLength) >= length) return text;
  if (files.Get(number, n) != DosError::None) return std::nullopt;
  const std::int64_t inFile = length - (n - 1) * static_cast<std::int64_t>(kMessageRecordLength);
  const std::size_t have = static_cast<std::size_t>(std::min<std::int64_t>(inFile, 80));
  for (std::size_t i = 0; i < have && i < buffer.size(); ++i) text[i] = buffer[i];
  return text;
}

}  // namespace

int OpenMessageArchive(Library& lib, int number, std::string_view dosName) {
  // Shared random access, the number closed first, one try (what the
  // shared files' open-mode code 110 does). An archive that is not there counts as
  // not available: the open would create it empty, and that empty file is
  // taken away again. "Created" is only believed of an empty file: the
  // existence test before the open does not see hidden or system files, and
  // such an archive, which holds its records, is read as any other and never
  // removed. StatusCode is left as it was.
  FileTable& files = lib.platform.files;
  const std::string name(dosName);
  files.Close(number);
  const bool existed = PathCheck(lib, name) != 0;
  OpenSpec spec;
  spec.mode = FileMode::Random;
  spec.share = Share::DenyNone;
  spec.recordLength = kMessageRecordLength;
  if (const DosError e = files.Open(number, name, spec); e != DosError::None) {
    files.Close(number);
    return Code(e);
  }
  if (existed || files.Lof(number) > 0) return status::kOk;
  files.Close(number);
  files.Kill(name);
  return status::kCreated + 1;  // random shared
}

void ShowArchiveMessage(Library& lib) {
  SharedBlock& s = lib.shared;
  MessageState& st = *lib.messages;
  const std::int16_t callerKeyCode = s.KeyCode;
  const std::string text = s.MessageText;
  s.MessageText.clear();
  Request req = ParseRequest(text, st);
  if (req.remember) {
    if (st.archiveNumber > 0) lib.platform.files.Close(st.archiveNumber);
    st.archiveName = req.name;
    st.archiveNumber = req.number;
    st.archiveLetter = req.letter;
    return;
  }
  if (!req.valid) return;
  // A request that names its archive forgets the remembered one.
  if (text.size() >= 3 && static_cast<unsigned char>(text[2]) >= 'A') st.archiveName.clear();
  FileTable& files = lib.platform.files;
  const int number = req.number > 0 ? req.number : files.FreeNumber();
  if (number <= 0 || number > FileTable::kMaxNumber || OpenMessageArchive(lib, number, req.name) != 0) {
    s.StatusCode = status::kMessageArchiveUnavailable;
    if (number > 0 && number <= FileTable::kMaxNumber) files.Close(number);
    return;
  }
  std::string buffer;
  files.BindRecord(number, &buffer);
  const MessageRecords records = [&](long n) { return ReadRecord(lib, number, n, buffer); };
  const std::optional<std::string> record = records(req.message);
  if (!record) {
    s.StatusCode = status::kMessageArchiveUnavailable;
  } else if (!IsWindowHeader(*record)) {
    s.MessageText = TrimRight(std::string_view(*record).substr(0, 80));
    st.oneLineResult = true;
  } else {
    ShowMessageWindow(lib, records, {req.message, req.letter == 'M', req.override, callerKeyCode});
  }
  files.Close(number);
}

}  // namespace kevul
