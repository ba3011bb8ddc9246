// Run-time error numbers of the file and device services.
#pragma once

#include <cstdint>

namespace kevul {

enum class DosError : std::int16_t {
  None = 0,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIO = 57,
  FileAlreadyExists = 58,
  DiskFull = 61,
  InputPastEnd = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMedia = 72,
  PathFileAccess = 75,
  PathNotFound = 76,
};

constexpr std::int16_t Code(DosError e) { return static_cast<std::int16_t>(e); }

// The error number of a failed host call (errno). Sharing and lock refusals,
// a write-protected medium and a lock table the host cannot extend are
// "permission denied"; missing access rights are a path/file access error.
DosError DosErrorFromErrno(int err);

}  // namespace kevul
