// The command interpreter as the suite's programs use it: besides DOS's
// commands and the stand-ins of the settings, the programs of the suite are
// started by name (their executables as the chain finds them).
#pragma once

#include <array>
#include <string_view>

#include "platform/commands.h"

namespace kevul {

// Names of the suite's programs (the installer's copy on the media too).
inline constexpr std::array<std::string_view, 8> kSuitePrograms{"KEVUL",  "KEVUL0", "KEVUL1", "KEVUL3",
                                                                "KEVUL6", "KEVUL7", "KEVUL8", "INSTALLA"};

// Lets the interpreter start the suite's programs.
void AddSuitePrograms(CommandInterpreter& interp);

// Runs one command line with a fresh interpreter that knows the suite's
// programs; returns its exit code.
int RunSuiteCommand(Platform& platform, std::string_view line);

}  // namespace kevul
