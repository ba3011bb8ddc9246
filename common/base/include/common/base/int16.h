// The programs keep their integers in 16 bits (the registers of the two
// blocks, FormState, record fields). A wider value is brought into that
// range in one of two ways, and each caller says which it means:
//   ClampInt16  the nearest 16-bit value: a count, a length or a position
//               that is too large stays as large as it can be;
//   WrapInt16   the low 16 bits, as a two-byte field of a file or a packed
//               code holds them.
#pragma once

#include <cstdint>
#include <limits>

namespace kevul {

constexpr std::int16_t ClampInt16(long long value) {
  constexpr long long kLow = std::numeric_limits<std::int16_t>::min();
  constexpr long long kHigh = std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(value < kLow ? kLow : value > kHigh ? kHigh : value);
}

constexpr std::int16_t WrapInt16(long long value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long long>(value) & 0xFFFFu));
}

}  // namespace kevul
