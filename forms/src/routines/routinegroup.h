// The frame of the forms program's routine table: each group of routines
// (the routines one concern of the program answers) is a constant table of
// its own, in its own header; the program's table joins them and sorts them
// by number at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/engine/routinegroups.h"
#include "forms/formsprogram.h"

namespace kevul::routines {

using Entry = RoutineEntry<FormsProgram>;

template <std::size_t N>
using Group = routinegroups::Group<FormsProgram, N>;

template <std::size_t... N>
constexpr auto Join(const Group<N>&... groups) {
  return routinegroups::Join<FormsProgram, N...>(groups...);
}

template <std::size_t N, std::size_t M>
constexpr bool OnlyProgramNumbers(const Entry (&table)[N], const std::array<std::int16_t, M>& numbers) {
  return routinegroups::OnlyProgramNumbers(table, numbers);
}

}  // namespace kevul::routines
