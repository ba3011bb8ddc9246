// Small text helpers of the library modules, in the terms the modules are
// written in: columns from 1, texts cut or padded to a width, plain ASCII
// upper case (CP437 letters above 127 are left alone).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kevul::text {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
inline bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }
inline char Upper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
// Compares as code page 437 bytes do: unsigned.
inline unsigned char Code(char c) { return static_cast<unsigned char>(c); }

inline std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Upper(c);
  return out;
}

// Characters from column `from` (1-based), at most n of them; empty when
// the text is shorter.
inline std::string_view Mid(std::string_view s, std::size_t from, std::size_t n = std::string_view::npos) {
  if (from < 1 || from > s.size()) return {};
  return s.substr(from - 1, n);
}

inline std::string_view Right(std::string_view s, std::size_t n) { return n >= s.size() ? s : s.substr(s.size() - n); }

// Left-justified in a width: cut, or padded with blanks.
inline std::string LeftIn(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// Right-justified in a width: padded with blanks on the left; a longer text
// keeps its left part.
inline std::string RightIn(std::string_view s, std::size_t width) {
  if (s.size() >= width) return std::string(s.substr(0, width));
  std::string out(width - s.size(), ' ');
  out += s;
  return out;
}

inline std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
inline std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}
inline std::string_view Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

// The last two digits of a whole number (its absolute value), zero-filled.
inline std::string TwoDigits(int n) {
  n = ((n % 100) + 100) % 100;
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

inline bool AllBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Writes src over dst from column `from` (1-based), never beyond dst's end.
inline void Overlay(std::string& dst, std::size_t from, std::string_view src) {
  for (std::size_t i = 0; i < src.size() && from - 1 + i < dst.size(); ++i) dst[from - 1 + i] = src[i];
}

}  // namespace kevul::text
