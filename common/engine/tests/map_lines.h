// Map files written by tests: lines of 80 screen columns and items from 81.
#pragma once

#include <string>
#include <vector>

namespace kevul::testsupport {

// A line of the map file: screen text to column 80, items from 81.
inline std::string L(const std::string& items, const std::string& screen = "") {
  std::string l = screen;
  l.resize(80, ' ');
  return l + items;
}

inline std::string File(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace kevul::testsupport
