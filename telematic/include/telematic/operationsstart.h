// KEVUL6, the operations program: its start code. The program runs the
// form engine on the map file (file 1) from the operations list, map 205;
// when the engine returns it chains to the program NextProgram names (the
// forms program unless an operation chose another one), keeping the shared
// block, the forms archive and the map file.
#pragma once

#include "common/frame/program.h"

namespace kevul {

// The operations list, the program's first map.
inline constexpr int kOperationsListMap = 205;

ProgramOutcome RunOperationsProgram(Platform& platform, SharedBlock& shared);

}  // namespace kevul
