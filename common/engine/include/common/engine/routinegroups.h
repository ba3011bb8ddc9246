// The frame of a program's routine table built from groups: each group of
// routines (the routines one concern of the program answers) is a constant
// table of its own; the program's table joins them and sorts them by number
// at compile time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/engine/dispatcher.h"

namespace kevul::routinegroups {

template <typename Program, std::size_t N>
using Group = std::array<RoutineEntry<Program>, N>;

// The joined table: a plain array, as the dispatcher's checks take it.
template <typename Program, std::size_t N>
struct Table {
  RoutineEntry<Program> entries[N];
};

// The groups one after the other, sorted by number.
template <typename Program, std::size_t... N>
constexpr Table<Program, (N + ...)> Join(const Group<Program, N>&... groups) {
  Table<Program, (N + ...)> out{};
  std::size_t at = 0;
  ((std::copy(groups.begin(), groups.end(), out.entries + at), at += N), ...);
  std::sort(out.entries, out.entries + at,
            [](const RoutineEntry<Program>& a, const RoutineEntry<Program>& b) { return a.number < b.number; });
  return out;
}

// Whether every number of the table is one of the program's. (Each entry's
// routine is a lambda, never null; a compiler with the sanitizers does not
// take the address of a lambda's function as a constant, so it is not
// compared here.)
template <typename Program, std::size_t N, std::size_t M>
constexpr bool OnlyProgramNumbers(const RoutineEntry<Program> (&table)[N], const std::array<std::int16_t, M>& numbers) {
  for (const RoutineEntry<Program>& e : table)
    if (std::find(numbers.begin(), numbers.end(), e.number) == numbers.end()) return false;
  return true;
}

}  // namespace kevul::routinegroups
