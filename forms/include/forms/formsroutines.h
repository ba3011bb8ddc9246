// The forms program's routine table: its routines by number, sorted, each
// called with the program's context. The table holds only numbers of the
// program's list (routinenumbers.h); once every number of the list has its
// routine the table is checked to cover the list exactly.
#pragma once

#include <span>

#include "common/engine/dispatcher.h"
#include "forms/formsprogram.h"

namespace kevul {

std::span<const RoutineEntry<FormsProgram>> FormsRoutineEntries();

}  // namespace kevul
