// Structured pseudo-random inputs from pieces: a text made of pieces of the
// real thing (lines of settings, names of keys, path components, command
// words), now and then a byte of anything, so that short runs reach deep.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kevul::fuzz {

inline std::string_view Pick(std::mt19937& rng, std::span<const std::string_view> pieces) {
  return pieces[rng() % pieces.size()];
}

// count pieces in a row, each followed by the separator; one time in
// `noise` a random byte is put in too.
inline std::string Joined(std::mt19937& rng, std::span<const std::string_view> pieces, int count,
                          std::string_view separator, unsigned noise = 16) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += Pick(rng, pieces);
    if (rng() % noise == 0) out.push_back(static_cast<char>(rng()));
    out += separator;
  }
  return out;
}

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

inline std::string Text(std::span<const std::uint8_t> data) { return {data.begin(), data.end()}; }

}  // namespace kevul::fuzz
