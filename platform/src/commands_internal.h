// Inside the command interpreter: the running shell and the commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/commands.h"
#include "platform/doserror.h"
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
};

using CommandHandler = int (*)(CommandShell& sh, CommandIo& io, std::string_view tail);

// A command's arguments: names (paths, texts) and switches ("/A" gives "A",
// "/A:H" gives "A:H"), in upper case; a switch may follow a name directly
// ("X:\KEVUL_CD/Q/Y").
struct CommandWords {
  std::vector<std::string> names;
  std::vector<std::string> switches;
  bool Has(std::string_view sw) const;
};
CommandWords SplitCommandWords(std::string_view tail);

// The words of a line split at blanks (and DOS's other separators , ; =).
std::vector<std::string> SplitBlanks(std::string_view text);

// DOS's message for a failed file operation on a name.
std::string FileErrorText(DosError e, std::string_view name);
// "Invalid drive", "Not ready reading drive A": the drive a
// path names does not answer; empty when it does.
std::string DriveProblem(Platform& p, std::string_view path);

// A DOS path's folder part with its separator ("C:\KEVUL\" of
// "C:\KEVUL\X.DAT", "A:" of "A:X.DAT", "" of "X.DAT").
std::string FolderPart(std::string_view path);
std::string NamePart(std::string_view path);

// Output of a host program as a DOS console shows it: line feeds become
// CR LF.
std::string DosLines(const std::string& text);

// Host path of the DOS current folder.
std::string CurrentHostFolder(Platform& p);
// The host folder a host program runs in: the DOS current folder. False,
// with the console's message, when the current drive does not answer or its
// current folder is gone: the program is not started anywhere else.
bool HostWorkFolder(Platform& p, CommandIo& io, std::string& folder);

// Commands of the file world.
int DirCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
int CopyCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
int DelCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
int RenameCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
int MdCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
int RdCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
int CdCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
int TypeCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
int AttribCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
int XcopyCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
int FormatCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
// The archiver.
int ArjCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
int UnarjCommand(CommandShell& sh, CommandIo& io, std::string_view tail);
// Whether a relative name ("../F.DAT", "A\\..\\..\\F") would climb out of the
// folder it is taken in, or starts at a root.
bool ClimbsOut(const std::string& name);
// Whether a DOS file is an archive `arj` can read (a self-extracting one).
bool IsArjArchive(Platform& p, const std::string& hostPath);
int RunSelfExtractor(CommandShell& sh, CommandIo& io, const std::string& dosPath, std::string_view tail);

}  // namespace kevul
