// File copy.
//
// CopyFile copies a file in blocks, and reports as result, StatusCode and a
// message for the operator. The source and the target text end their names
// at the first "/", "<" or ">"; "/V" verifies every block written, a target
// "> NUL" copies quietly. A target that is a drive or ends with "\" takes the
// source's name. The copy is written to a temporary file beside the target,
// which replaces the target only when the copy is whole and verified: a
// failed copy leaves the old target as it was.
#pragma once

#include <cstdint>
#include <string_view>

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

// 0 when copied, else the error number or status (also in StatusCode):
// 57 device error (also a block that still differs after four attempts),
// 61 disk full, 101-109 the source is missing or empty.
std::int16_t CopyFile(Library& lib, std::string_view source, std::string_view target);

}  // namespace kevul
