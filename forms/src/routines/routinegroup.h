// The frame of the forms program's routine table: each group of routines
// (the routines one concern of the program answers) is a constant table of
// its own, in its own header; the program's table joins them and sorts them
// by number at compile time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/engine/dispatcher.h"
#include "forms/formsprogram.h"

namespace kevul::routines {

using Entry = RoutineEntry<FormsProgram>;

template <std::size_t N>
using Group = std::array<Entry, N>;

// The joined table: a plain array, as the dispatcher's checks take it.
template <std::size_t N>
struct Table {
  Entry entries[N];
};

// The groups one after the other, sorted by number.
template <std::size_t... N>
constexpr Table<(N + ...)> Join(const Group<N>&... groups) {
  Table<(N + ...)> out{};
  std::size_t at = 0;
  ((std::copy(groups.begin(), groups.end(), out.entries + at), at += N), ...);
  std::sort(out.entries, out.entries + at, [](const Entry& a, const Entry& b) { return a.number < b.number; });
  return out;
}

// Whether every number of the table is one of the program's. (Each entry's
// routine is a lambda, never null; a compiler with the sanitizers does not
// take the address of a lambda's function as a constant, so it is not
// compared here.)
template <std::size_t N, std::size_t M>
constexpr bool OnlyProgramNumbers(const Entry (&table)[N], const std::array<std::int16_t, M>& numbers) {
  for (const Entry& e : table)
    if (std::find(numbers.begin(), numbers.end(), e.number) == numbers.end()) return false;
  return true;
}

}  // namespace kevul::routines
