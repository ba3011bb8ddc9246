// The two-byte little-endian signed integers that records and the programs'
// hand-over texts keep, by column (from 1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kevul {

// The integer at `column`; bytes past the end of the text read as 0.
constexpr std::int16_t Int16At(std::string_view bytes, int column) {
  const auto at = static_cast<std::size_t>(column - 1);
  const auto byte = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8));
}

// Writes the integer at `column`; the text is grown with blanks to hold it.
inline void PutInt16At(std::string& bytes, int column, std::int16_t value) {
  const auto at = static_cast<std::size_t>(column - 1);
  if (bytes.size() < at + 2) bytes.resize(at + 2, ' ');
  const auto v = static_cast<std::uint16_t>(value);
  bytes[at] = static_cast<char>(v & 0xFF);
  bytes[at + 1] = static_cast<char>(v >> 8);
}

// The two bytes of an integer, as a file holds them.
inline std::string Int16Bytes(std::int16_t value) {
  std::string out;
  PutInt16At(out, 1, value);
  return out;
}

}  // namespace kevul
