// The start program's screen until the forms program takes over: colours,
// the function-key row and an echo of every key and click, ended by Esc.
#pragma once

#include "common/frame/program.h"

namespace kevul::launcher {

ProgramOutcome DemoProgram(Platform& platform, SharedBlock& shared);

}  // namespace kevul::launcher
