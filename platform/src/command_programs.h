// Programs by name: what a command name that is not COMMAND.COM's own runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command_shell.h"

namespace kevul {

// A program file found for a name: NAME.COM, NAME.EXE or NAME.BAT in the
// folder given with it, else in the current folder and on the search path.
struct ProgramFile {
  std::string dosPath;  // "" when none was found
  std::string hostPath;
  std::string ext;  // "COM", "EXE", "BAT" or another
};
ProgramFile FindProgramFile(Platform& p, const std::string& name);

// Whether the settings take an external command of DOS off the search path.
bool MissingFromPath(const Platform& p, std::string_view name);

// Runs a host program with the command tail as its arguments (names of the
// DOS world as host paths), in the host folder of the DOS current folder.
// A full-screen program gets the terminal; else its output is the command's.
int RunHost(CommandShell& sh, CommandIo& io, std::vector<std::string> argv, std::string_view tail, bool fullScreen,
            bool wait);

// Whether a relative name ("../F.DAT", "A\\..\\..\\F") would climb out of the
// folder it is taken in, or starts at a root.
bool ClimbsOut(const std::string& name);
// Whether a DOS file is an archive `arj` can read (a self-extracting one),
// and running one: it extracts itself into the current folder.
bool IsArjArchive(Platform& p, const std::string& hostPath);
int RunSelfExtractor(CommandShell& sh, CommandIo& io, const std::string& dosPath, std::string_view tail);

}  // namespace kevul
