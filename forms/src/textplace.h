// Columns of fixed-layout texts (records, map lines), counted from 1.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace kevul {

// The n characters at column `column` of a text; what lies beyond its end
// reads as blanks.
inline std::string FieldOf(std::string_view text, int column, int n) {
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0U, ' ');
  if (column < 1) return out;
  const auto from = static_cast<std::size_t>(column - 1);
  if (from < text.size()) {
    const std::string_view part = text.substr(from, out.size());
    out.replace(0, part.size(), part);
  }
  return out;
}

// Writes a value over the characters at `column`, blank-filling a shorter
// text up to it, and never past column `lastColumn`.
inline void Overlay(std::string& text, int column, std::string_view value, int lastColumn) {
  if (column < 1 || column > lastColumn) return;
  const auto from = static_cast<std::size_t>(column - 1);
  const std::size_t n = std::min(value.size(), static_cast<std::size_t>(lastColumn) - from);
  if (text.size() < from + n) text.resize(from + n, ' ');
  text.replace(from, n, value.substr(0, n));
}

}  // namespace kevul
