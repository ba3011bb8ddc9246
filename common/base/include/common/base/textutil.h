// Small text helpers of the library modules, in the terms the modules are
// written in: columns from 1, texts cut or padded to a width, plain ASCII
// upper case (CP437 letters above 127 are left alone).
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace kevul::text {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
inline bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }
inline char Upper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
inline char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
// Compares as code page 437 bytes do: unsigned.
inline unsigned char Code(char c) { return static_cast<unsigned char>(c); }

inline std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Upper(c);
  return out;
}
inline std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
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

// Right-justified in a width as RightIn, but a longer text keeps its right
// end (the last digits of a number).
inline std::string RightEndIn(std::string_view s, std::size_t width) {
  return s.size() >= width ? std::string(s.substr(s.size() - width)) : RightIn(s, width);
}

// The n characters at column `column` (1-based) of a fixed-layout text;
// what lies before column 1 or beyond the text's end reads as blanks.
inline std::string FieldOf(std::string_view s, int column, int n) {
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0U, ' ');
  if (column < 1) return out;
  const auto from = static_cast<std::size_t>(column - 1);
  if (from < s.size()) {
    const std::string_view part = s.substr(from, out.size());
    out.replace(0, part.size(), part);
  }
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

// A whole number modulo 100 as two digits: 2004 gives "04", -1 gives "99"
// (the year before 00).
inline std::string TwoDigits(int n) {
  n = ((n % 100) + 100) % 100;
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// The value of the two digits at index `at`; -1 when the text has no two
// digits there.
inline int TwoDigitValue(std::string_view s, std::size_t at = 0) {
  if (at > s.size() || s.size() - at < 2 || !IsDigit(s[at]) || !IsDigit(s[at + 1])) return -1;
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

inline bool AllBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Overlay's last column when none is given: the text's own end.
inline constexpr std::ptrdiff_t kTextEnd = std::numeric_limits<std::ptrdiff_t>::max();

// Writes value over text from column `column` (1-based), never past column
// `lastColumn`; a text shorter than what is written is blank-filled up to
// it. A column before 1 or past lastColumn writes nothing.
inline void Overlay(std::string& text, std::ptrdiff_t column, std::string_view value,
                    std::ptrdiff_t lastColumn = kTextEnd) {
  if (lastColumn == kTextEnd) lastColumn = static_cast<std::ptrdiff_t>(text.size());
  if (column < 1 || column > lastColumn) return;
  const auto from = static_cast<std::size_t>(column - 1);
  const std::size_t n = std::min(value.size(), static_cast<std::size_t>(lastColumn) - from);
  if (text.size() < from + n) text.resize(from + n, ' ');
  text.replace(from, n, value.substr(0, n));
}

}  // namespace kevul::text
