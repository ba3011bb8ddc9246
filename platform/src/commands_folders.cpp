// The folder commands: MD, RD and CD.
#include <array>

#include "command_console.h"
#include "command_paths.h"
#include "command_shell.h"
#include "command_words.h"

namespace kevul {

namespace {

// MD and RD: one folder made or removed, with DOS's one message for any
// failure. MD asks the drive first, so that a drive that does not answer
// says so.
struct FolderChange {
  DosError (FileTable::*change)(std::string_view path);
  bool askDrive;
  std::string_view failure;
};

int ChangeFolder(CommandShell& sh, CommandIo& io, std::string_view tail, const FolderChange& c) {
  const CommandWords w = SplitCommandWords(tail);
  if (!NameGiven(io, w)) return 1;
  if (c.askDrive && DriveProblemShown(sh.p, io, w.names[0])) return 1;
  if ((sh.p.files.*c.change)(w.names[0]) != DosError::None) {
    io.Err(c.failure);
    return 1;
  }
  return 0;
}

int MdCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  return ChangeFolder(sh, io, tail, {&FileTable::MkDir, true, "Unable to create directory\r\n"});
}

int RdCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  return ChangeFolder(sh, io, tail, {&FileTable::RmDir, false, "Invalid path, not directory,\r\nor directory not empty\r\n"});
}

int CdCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  if (w.names.empty() || (w.names[0].size() == 2 && w.names[0][1] == ':')) {
    const char d = w.names.empty() ? 0 : w.names[0][0];
    if (d != 0 && !p.dos.HasDrive(d)) {
      io.Err("Invalid drive\r\n");
      return 1;
    }
    io.Out(p.dos.CurrentFolderText(d) + "\r\n");
    return 0;
  }
  if (p.files.ChDir(w.names[0]) != DosError::None) {
    io.Err("Invalid directory\r\n");
    return 1;
  }
  return 0;
}

constexpr std::array<CommandEntry, 6> kFolderCommands{{
    {"MD", MdCommand, false}, {"MKDIR", MdCommand, false}, {"RD", RdCommand, false},
    {"RMDIR", RdCommand, false}, {"CD", CdCommand, false}, {"CHDIR", CdCommand, false},
}};

}  // namespace

CommandTable FolderCommands() { return kFolderCommands; }

}  // namespace kevul
