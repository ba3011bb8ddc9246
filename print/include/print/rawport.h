// Raw output to a printer port: the laser module writes PCL data, overlays
// and soft fonts byte for byte to "LPT1" to "LPT3". The device is opened in
// binary mode, so that no byte is translated or dropped, and a failure of
// the device (printer off, out of paper) becomes an error number kept as
// the last error instead of a question to the operator.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kevul {

struct Library;

// Handles 0 to 4 are the standard handles of DOS: never given, never
// closed (error 52).
inline constexpr int kFirstRawHandle = 5;
inline constexpr std::int16_t kNoRawHandle = -1;
inline constexpr std::size_t kLongestRawName = 78;
// A device that does not answer a write: DOS's critical error "not ready"
// (code 2), reported as that code + 19.
inline constexpr int kCriticalNotReady = 2;
inline constexpr int kCriticalErrorBase = 19;

// The raw handles of the run: handle to file number.
struct RawPortState {
  std::map<int, int> handles;
  std::int16_t lastError = 0;
};

// The handle, or kNoRawHandle (the last error set) when the name is empty,
// too long or cannot be opened for reading and writing (others denied
// writing).
std::int16_t RawOpen(Library& lib, std::string_view name);
// Writes all of the text: written = the bytes written; error = 0 when all
// were, -1 when fewer, else the error number (a device not ready: 21).
void RawWrite(Library& lib, std::int16_t handle, std::string_view text, std::int16_t& written, std::int16_t& error);
void RawClose(Library& lib, std::int16_t handle);
std::int16_t RawLastError(Library& lib);

}  // namespace kevul
