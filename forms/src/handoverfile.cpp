// The hand-over file KEVULCOM.USE from the forms program to the print
// program.
#include <vector>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/screen/regions.h"
#include "common/screen/wait.h"
#include "forms/parameterrecord.h"
#include "forms/places.h"
#include "forms/printrequest.h"
#include "forms/programplaces.h"
#include "forms/twobyteint.h"

namespace kevul {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr char kCr = '\r', kLf = '\n';
constexpr std::int16_t kKeepMessage = -2;
constexpr int kFieldWordsFrom = 303;  // places 303 and 304 take the options page's field words
constexpr std::int16_t kReplace = 69;       // text output, replacing, emptied
constexpr std::int16_t kTakeExclusive = 5080;  // binary exclusive, five tries

// A text with a line break would be split when the hand-over is read back, and one that begins
// with the escape character would be taken for an escaped line, so both are escaped.
bool Escaped(std::string_view text) {
  return (!text.empty() && text.front() == kEscapedLine) || text.find_first_of("\r\n") != std::string_view::npos;
}

// The leading escape character marks the line. After it, a return becomes escape and "0", a line
// feed escape and "1", the escape character itself escape and "2".
std::string EscapedText(std::string_view text) {
  std::string out(1, kEscapedLine);
  for (char c : text) {
    if (c == kCr || c == kLf || c == kEscapedLine) {
      out += kEscapedLine;
      out += c == kCr ? '0' : c == kLf ? '1' : '2';
    } else {
      out += c;
    }
  }
  return out;
}

// Starts at 1 to pass the mark in front. An escape character at the very end, with no code after
// it, is kept as it is.
std::string UnescapedText(std::string_view line) {
  std::string out;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == kEscapedLine && i + 1 < line.size()) {
      const char code = line[++i];
      out += code == '0' ? kCr : code == '1' ? kLf : kEscapedLine;
    } else {
      out += line[i];
    }
  }
  return out;
}

// Two bytes a place, so the length is fixed. The reader must count these bytes and not look for a
// line end, because the numbers themselves may contain the bytes of one.
std::string StateLine(const FormState& s) {
  std::string out;
  out.reserve(kHandoverStateBytes + kCrLf.size());
  for (int i = 0; i < kFormStatePlaces; ++i) out += Int16Bytes(s.At(i));
  return out.append(kCrLf);
}

// Another operator's job still waits in the file: the print waits for it a
// while, then is refused.
bool OthersJobWaits(FormsProgram& p) {
  Library& lib = p.lib;
  FileTable& files = lib.platform.files;
  // Each round opens the file exclusively, looks at the owner and closes it again before waiting a
  // second, so that the other side can get at it meanwhile.
  for (int second = 0;; ++second) {
    std::string name = kHandoverFileName;
    std::int16_t mode = kTakeExclusive, number = kOptionsListFileNumber, length = 1;
    const std::int16_t kept = lib.shared.StatusCode;
    OpenWithRetry(lib, name, mode, number, length);
    const std::int16_t status = lib.shared.StatusCode;
    // The status of this attempt stays inside the function; the caller's StatusCode is put back.
    lib.shared.StatusCode = kept;
    if (status != 0 && status < status::kCreated) return true;
    std::string bytes;
    files.ReadBytes(kOptionsListFileNumber, 0, bytes, static_cast<std::size_t>(files.Lof(kOptionsListFileNumber)));
    // Below 0 means too short to name an operator, as with a file just created; that one is free
    // to take, like one that already carries this operator's number.
    const int user = HandoverFileUser(bytes);
    if (user < 0 || user == lib.shared.UserNumber) {
      // Taken: the file names this operator until the job is written.
      FormState mine;
      mine[UserNo] = lib.shared.UserNumber;
      files.WriteBytes(kOptionsListFileNumber, 0, StateLine(mine));
      files.Close(kOptionsListFileNumber);
      return false;
    }
    files.Close(kOptionsListFileNumber);
    if (second >= kHandoverWaitSeconds) return true;
    WaitSeconds(lib, 1);
  }
}

void Refuse(FormsProgram& p, FormState& s) {
  Library& lib = p.lib;
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
  // Repeats the call with top at 0 until 0 comes back, so that no saved screen region is left
  // behind the message.
  do {
    top = 0;
    SaveRestoreRegion(lib, top, left, bottom, right);
  } while (top != 0);
  lib.shared.NextProgram = 0;
  s[FieldError] = kKeepMessage;
  lib.shared.MessageText = "*Impossibile accedere a KEVULCOM.USE";
  ShowMessage(lib);
  // Non-zero, so that the list stays on screen.
  lib.shared.StatusCode = status::kErrorShown;
}

}  // namespace

std::string HandoverFileBytes(const FormState& s, const FormText& t) {
  std::string out = StateLine(s);
  for (int i = 0; i < kFormTextPlaces; ++i) {
    const std::string& text = t.At(i);
    out.append(Escaped(text) ? EscapedText(text) : text).append(kCrLf);
  }
  return out;
}

// Reads into local copies and hands them over only when everything fits: s and t stay untouched
// after a false. A file that has just been claimed holds the state line without the texts and is
// refused, as is one with bytes after the last text.
bool ReadHandoverFile(std::string_view bytes, FormState& s, FormText& t) {
  if (bytes.size() < kHandoverStateBytes + kCrLf.size() || bytes.substr(kHandoverStateBytes, 2) != kCrLf) return false;
  FormState state;
  FormText texts;
  for (int i = 0; i < kFormStatePlaces; ++i)
    state.At(i) = Int16At(bytes, 2 * i + 1);
  std::size_t at = kHandoverStateBytes + kCrLf.size();
  for (int i = 0; i < kFormTextPlaces; ++i) {
    const std::size_t end = bytes.find(kCrLf, at);
    if (end == std::string_view::npos) return false;
    const std::string_view line = bytes.substr(at, end - at);
    texts.At(i) = !line.empty() && line.front() == kEscapedLine ? UnescapedText(line) : std::string(line);
    at = end + kCrLf.size();
  }
  if (at != bytes.size()) return false;
  s = state;
  t = texts;
  return true;
}

int HandoverFileUser(std::string_view bytes) {
  if (bytes.size() < kHandoverStateBytes) return -1;
  return Int16At(bytes, 2 * UserNo.index + 1);
}

// Works in two calls. With StatusCode at kHandoverOpening it claims the file and opens it emptied;
// the next call writes the job through the same file number, which has to stay open in between.
void WriteHandoverFile(FormsProgram& p, FormState& s, FormText& t) {
  Library& lib = p.lib;
  SharedBlock& sh = lib.shared;
  FileTable& files = lib.platform.files;
  if (sh.StatusCode == kHandoverOpening) {
    s[SavedListPosition] = s[SavedListPosition + 1] = 0;
    if (OthersJobWaits(p)) return Refuse(p, s);
    std::string name = kHandoverFileName;
    std::int16_t mode = kReplace, number = kOptionsListFileNumber, length = 0;
    OpenWithRetry(lib, name, mode, number, length);
    if (!files.IsOpen(kOptionsListFileNumber)) return Refuse(p, s);
    sh.StatusCode = 0;
    return;
  }
  SetParameterColumns(sh, parameter::kListSaved, "*");
  // These places are filled before the bytes are built, since HandoverFileBytes copies the state
  // as it stands.
  s.At(kFieldWordsFrom) = s[OptionWords];
  s.At(kFieldWordsFrom + 1) = s[OptionWords + 1];
  s[RoutineCode] = s[JobKind];
  files.WriteText(kOptionsListFileNumber, HandoverFileBytes(s, t));
  files.Close(kOptionsListFileNumber);
  sh.StatusCode = 0;
}

}  // namespace kevul
