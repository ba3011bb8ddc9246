// Opening the shared data files: OpenWithRetry opens a file by number with
// the access and sharing an open-mode code chooses, with actions before and
// after the open, tries, and the operator's retry box.
//
// The open-mode code = sign x (T x 1000 + H x 100 + D x 10 + U):
//   sign  negative: after the last try the retry box lets the operator retry
//   T     tries for file and device errors (0 and 1: one)
//   H     before: 1 close the number first, 2 lock the file of that number,
//         8 build the calendar-year extract of a journal and open it instead
//   D     open: 1 random shared, 2 random exclusive, 3 random deny write,
//         4 random deny read, 5 text input shared, 6 text output
//         (compatibility), 7 binary shared, 8 binary exclusive, 9 binary
//         deny write; 0 opens nothing
//   U     after: 1 test and release, 2 lock, 3 unlock, 8 an empty file
//         counts as missing, 9 empty the file
//
// StatusCode afterwards: 0 open; 51-79 the error of the failed open; 100 + D
// (status::kCreated + D) the file was created by the open, or (U 8) was
// empty and is removed; 106 (D 6) an existing file was replaced; the codes
// of the year extract (yearextract.h) when it failed and nothing is open.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/base/int16.h"
#include "platform/files.h"

namespace kevul {

struct Library;

// D: how the file is opened.
enum class OpenKind : std::uint8_t {
  None = 0,
  RandomShared = 1,
  RandomExclusive = 2,
  RandomDenyWrite = 3,
  RandomDenyRead = 4,
  TextInput = 5,
  TextOutput = 6,
  BinaryShared = 7,
  BinaryExclusive = 8,
  BinaryDenyWrite = 9,
};

// H: what is done before the open.
enum class BeforeOpen : std::uint8_t { Nothing = 0, Close = 1, Lock = 2, YearExtract = 8 };

// U: what is done after the open.
enum class AfterOpen : std::uint8_t {
  Nothing = 0,
  TestAndRelease = 1,
  Lock = 2,
  Unlock = 3,
  EmptyIsMissing = 8,
  EmptyTheFile = 9,
};

// The parts of an open-mode code. Decode reads the code as the 16-bit
// register holds it (its magnitude at most 32767).
struct OpenModeCode {
  bool retryBox = false;
  int tries = 0;
  BeforeOpen before = BeforeOpen::Nothing;
  OpenKind kind = OpenKind::None;
  AfterOpen after = AfterOpen::Nothing;

  static constexpr OpenModeCode Decode(int code) {
    const int a = std::min(code < 0 ? -code : code, 32767);
    return {code < 0, a / 1000, static_cast<BeforeOpen>(a / 100 % 10), static_cast<OpenKind>(a / 10 % 10),
            static_cast<AfterOpen>(a % 10)};
  }
  constexpr std::int16_t Code() const {
    const long long magnitude = tries * 1000LL + static_cast<int>(before) * 100 + static_cast<int>(kind) * 10 +
                                static_cast<int>(after);
    return ClampInt16(retryBox ? -magnitude : magnitude);
  }
  friend constexpr bool operator==(const OpenModeCode&, const OpenModeCode&) = default;
};

// StatusCode of an open of kind TextOutput that replaced an existing file.
inline constexpr std::int16_t kOpenReplaced = 106;

// name, mode, number and length are the caller's variables: mode and number
// come back positive, number 0 becomes the next free number, length 0 the
// default (128 for random files, 2048 for the others); with
// BeforeOpen::YearExtract the name becomes the extract's. A negative number
// turns the one-second pauses off.
void OpenWithRetry(Library& lib, std::string& name, std::int16_t& mode, std::int16_t& number, std::int16_t& length);

// The file mode, access and sharing of an open kind.
OpenSpec OpenSpecOf(OpenKind kind, int recordLength);

// Deletes a file that was just closed; a file another handle holds stays.
void DeleteIfFree(Library& lib, const std::string& name);

}  // namespace kevul
