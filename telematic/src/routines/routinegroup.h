// The frame of the operations program's routine table: each group of
// routines (the routines one concern of the program answers) is a constant
// table of its own, in its own header; the program's table joins them and
// sorts them by number at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/engine/routinegroups.h"
#include "telematic/operationsprogram.h"

namespace kevul::oproutines {

using Entry = RoutineEntry<OperationsProgram>;
using Routine = void (*)(OperationsProgram&, FormState&, FormText&);

template <std::size_t N>
using Group = routinegroups::Group<OperationsProgram, N>;

template <std::size_t... N>
constexpr auto Join(const Group<N>&... groups) {
  return routinegroups::Join<OperationsProgram, N...>(groups...);
}

}  // namespace kevul::oproutines
