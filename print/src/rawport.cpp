// Raw output to a printer port through the file table: the device opened
// in binary mode for reading and writing, others denied writing.
#include "print/rawport.h"

#include "common/base/int16.h"
#include "common/frame/library.h"

namespace kevul {

namespace {

// Gives raw port output its own handles, kept in a table that maps each one to a file-table
// number. RawOpen adds an entry, RawWrite looks it up and RawClose removes it. Opening and closing
// leave their error in lastError, while a write reports through its own parameters and leaves
// lastError alone.
RawPortState& Raw(Library& lib) { return lib.ProgramModule<RawPortState>(); }

}  // namespace

std::int16_t RawOpen(Library& lib, std::string_view name) {
  RawPortState& raw = Raw(lib);
  FileTable& files = lib.platform.files;
  raw.lastError = 0;
  if (name.empty() || name.size() > kLongestRawName) {
    raw.lastError = Code(DosError::BadFileName);
    return kNoRawHandle;
  }
  const int number = files.FreeNumber();
  if (number == 0) {
    raw.lastError = Code(DosError::TooManyFiles);
    return kNoRawHandle;
  }
  const DosError opened = files.Open(number, name, {FileMode::Binary, Access::ReadWrite, Share::DenyWrite, 1});
  if (opened != DosError::None) {
    raw.lastError = Code(opened);
    return kNoRawHandle;
  }
  // Takes the lowest free handle, so a closed one is given out again.
  int handle = kFirstRawHandle;
  while (raw.handles.contains(handle)) ++handle;
  raw.handles[handle] = number;
  return ClampInt16(handle);
}

void RawWrite(Library& lib, std::int16_t handle, std::string_view text, std::int16_t& written, std::int16_t& error) {
  RawPortState& raw = Raw(lib);
  written = 0;
  const auto found = raw.handles.find(handle);
  if (found == raw.handles.end()) {
    error = Code(DosError::BadFileNameOrNumber);
    return;
  }
  // An empty text counts as written without reaching the device.
  if (text.empty()) {
    error = 0;
    return;
  }
  const DosError e = lib.platform.files.WriteBytes(found->second, 0, std::string(text));
  if (e == DosError::None) {
    // The count is held to 16 bits: 40000 bytes written are reported as 32767.
    written = ClampInt16(static_cast<long long>(text.size()));
    error = 0;
  } else if (e == DosError::DeviceIO || e == DosError::DeviceUnavailable) {
    // The device did not take the bytes: DOS's critical error, ignored.
    error = kCriticalNotReady + kCriticalErrorBase;
  } else {
    error = Code(e);
  }
}

void RawClose(Library& lib, std::int16_t handle) {
  RawPortState& raw = Raw(lib);
  raw.lastError = 0;
  const auto found = raw.handles.find(handle);
  if (handle < kFirstRawHandle || found == raw.handles.end()) {
    raw.lastError = Code(DosError::BadFileNameOrNumber);
    return;
  }
  if (const DosError e = lib.platform.files.Close(found->second); e != DosError::None) raw.lastError = Code(e);
  // The entry goes even when the close failed, so the handle is unknown to later calls until
  // RawOpen gives it out again.
  raw.handles.erase(found);
}

std::int16_t RawLastError(Library& lib) { return Raw(lib).lastError; }

}  // namespace kevul
