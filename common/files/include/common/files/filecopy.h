// File copy.
//
// CopyFile copies a file in blocks, and reports as result, StatusCode and a
// message for the operator. The source and the target text end their names
// at the first "/", "<" or ">"; "/V" verifies every block written, a target
// "> NUL" copies quietly. A target that is a drive or ends with "\" takes the
// source's name. The copy is written to a temporary file beside the target,
// which replaces the target only when the copy is whole and verified: a
// failed copy leaves the old target as it was. A target that names the
// source itself is refused: nothing is copied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/doserror.h"

namespace kevul {

struct Library;

// What CopyFile keeps for the run of the program: its block size, 8192
// until an EditOption of 1024 or more on entry sets another.
struct FileCopyState {
  int blockSize = 8192;
  unsigned tempCounter = 0;  // names of the temporary copies
};

// CopyFile's results besides the DOS errors and the open's "created" codes.
inline constexpr std::int16_t kCopySourceMissing = 108;   // as the source open reports a missing file
// More than ten calls failed: the message names the error, which is also
// the result.
inline constexpr std::int16_t kCopyRepeatedErrors = 200;
// The target is the source itself (DOS's path/file access error, as its
// COPY refused it); the message says so.
inline constexpr std::int16_t kCopyOntoItself = Code(DosError::PathFileAccess);

// 0 when copied, else the error number or status (also in StatusCode):
// 57 device error (also a block that still differs after four attempts),
// 61 disk full, 75 the target is the source, 101-109 the source is missing
// or empty.
std::int16_t CopyFile(Library& lib, std::string_view source, std::string_view target);

// The file that CopyFile(source, target) writes: the target's name without
// its options, completed with the source's name when it is a drive or ends
// with "\", and with a "." when it holds none.
std::string CopyTargetName(std::string_view source, std::string_view target);

// Whether two DOS names name one existing file.
bool SameFile(Library& lib, std::string_view a, std::string_view b);

}  // namespace kevul
