// KEVULDAT files for tests, written record by record: directory records and
// list records of 80 columns, each with CR LF.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "forms/calclists.h"

namespace kevul::testsupport {

// A list record: label in columns 1-7, items from column 8, cut at 80.
inline std::string ListLine(std::string_view items, std::string_view label = "") {
  std::string r(label.substr(0, 7));
  r.resize(7, ' ');
  r += items;
  r.resize(80, ' ');
  return r;
}

// The starts of lists 1-10 of one page at its place in a directory record.
inline void PutStarts(std::string& directory, int map, const std::array<int, kCalcListsPerPage>& starts) {
  int record = 0, column = 0;
  PageDirectoryPlace(map, record, column);
  for (int i = 0; i < kCalcListsPerPage; ++i) {
    directory[static_cast<std::size_t>(column - 1 + 2 * i)] = static_cast<char>(starts[static_cast<std::size_t>(i)] & 0xFF);
    directory[static_cast<std::size_t>(column + 2 * i)] = static_cast<char>(starts[static_cast<std::size_t>(i)] >> 8 & 0xFF);
  }
}

// A KEVULDAT of records by number (1-based; the ones not given are blank).
inline std::string CalcFile(const std::map<int, std::string>& records) {
  const int last = records.empty() ? 0 : records.rbegin()->first;
  std::string out;
  for (int n = 1; n <= last; ++n) {
    const auto it = records.find(n);
    std::string r = it == records.end() ? std::string(80, ' ') : it->second;
    r.resize(80, ' ');
    out += r + "\r\n";
  }
  return out;
}

// The directory record of the pages given (all in one record) with their
// list starts.
inline std::string DirectoryLine(std::initializer_list<std::pair<int, std::array<int, kCalcListsPerPage>>> pages) {
  std::string d(80, ' ');
  for (const auto& [map, starts] : pages) PutStarts(d, map, starts);
  return d;
}

}  // namespace kevul::testsupport
