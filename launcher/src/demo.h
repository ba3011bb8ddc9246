// The start program's screen until the forms program takes over: colours,
// the function-key row and an echo of every key and click, ended by Esc.
#pragma once

#include "common/program.h"

namespace kevul::launcher {

ProgramOutcome DemoProgram(Platform& platform, SharedBlock& shared);
// The code a key gets in KeyCode: Enter -1, Esc 11, Tab 16, an extended key
// its scan code - 58, other keys 0.
int KeyCodeOf(const std::string& key);

}  // namespace kevul::launcher
