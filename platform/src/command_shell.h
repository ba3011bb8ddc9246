// Inside the command interpreter: the running shell, and the table of
// commands each command family gives it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/commands.h"
#include "platform/platform.h"

namespace kevul {

// One run of the interpreter: a command line, or a batch file and what it
// calls.
struct CommandShell {
  CommandShell(CommandInterpreter& i, Platform& platform) : interp(i), p(platform) {}
  CommandInterpreter& interp;
  Platform& p;
  int depth = 0;       // batch files and CMD /C nest
  bool cmd32 = false;  // inside CMD /C: VER answers for Windows
  bool echo = false;   // a batch file echoes its commands
  int linesRun = 0;    // a batch file that loops is stopped
  int level = 0;       // the exit code of the last command (ERRORLEVEL)
  int batchDepth = 0;  // batch files running
  std::string gotoLabel;     // set by GOTO for the batch file to jump
  bool pendingCall = false;  // the line runs for CALL
  bool ranBatch = false;     // a batch file ran without CALL

  // Runs a line (redirections parsed here) with the standard handles of io.
  int RunLine(std::string_view line, CommandIo& io);
  // Runs a batch file (host path) with its arguments.
  int RunBatch(const std::string& dosPath, const std::vector<std::string>& args, CommandIo& io);
  // The text of the DOS current folder's prompt ("C:\KEVUL>").
  std::string Prompt() const;
  // True, with DOS's message, when batch files and CMD /C nest too deep.
  bool TooDeep(CommandIo& io) const;
};

// How deep batch files and CMD /C may nest.
constexpr int kMaxDepth = 16;
// What DOS says of a name that is no command or program.
constexpr std::string_view kBadCommand = "Bad command or file name\r\n";

// A command: its exit code (ERRORLEVEL) from the text after its name.
using CommandHandler = int (*)(CommandShell& sh, CommandIo& io, std::string_view tail);

struct CommandEntry {
  std::string_view name;
  CommandHandler run;
  bool onPath;  // a program of DOS on the search path, not COMMAND.COM's own
};
using CommandTable = std::span<const CommandEntry>;

// The command families, each with its table beside its commands: batch
// files (ECHO, REM, PAUSE, CALL, GOTO, IF), the machine (CLS, VER, CMD),
// files (COPY, DEL, REN, TYPE, XCOPY), listings (DIR, ATTRIB), folders (MD,
// RD, CD), diskettes (FORMAT) and the archiver (ARJ, UNARJ).
CommandTable BatchCommands();
CommandTable SystemCommands();
CommandTable FileCommands();
CommandTable ListingCommands();
CommandTable FolderCommands();
CommandTable DiskCommands();
CommandTable ArchiveCommands();

// A command of COMMAND.COM (onPath false) or a program of DOS (true) by its
// name in upper case; null when there is none.
const CommandEntry* FindCommand(std::string_view name, bool onPath);

}  // namespace kevul
