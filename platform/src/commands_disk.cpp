// FORMAT: a diskette emptied as a new one.
#include <algorithm>
#include <array>

#include "command_console.h"
#include "command_paths.h"
#include "command_shell.h"
#include "command_words.h"

namespace kevul {

namespace {

// Empties a drive: every file and folder below its root.
DosError EraseFolder(Platform& p, const std::string& dosFolder) {
  std::vector<DirEntry> list;
  // Without these bits hidden and system files and folders would not be listed, and RmDir would
  // then meet a folder that is not empty.
  const std::uint8_t all = dosattr::Directory | dosattr::Hidden | dosattr::System;
  if (const DosError e = p.files.FindFiles(Below(dosFolder, "*.*"), all, list); e != DosError::None) return e;
  for (const auto& f : list) {
    // Following these two entries would lead back into the same folder or its parent without end.
    if (f.name == "." || f.name == "..") continue;
    const std::string path = Below(dosFolder, f.name);
    if (f.attributes & dosattr::Directory) {
      // The contents go first, since RmDir takes only an empty folder. The first error ends the
      // whole run, and what was erased before it stays erased.
      if (const DosError e = EraseFolder(p, path); e != DosError::None) return e;
      if (const DosError e = p.files.RmDir(path); e != DosError::None) return e;
      continue;
    }
    // Protected files get plain attributes first, as Kill would refuse a read-only one.
    if (f.attributes & (dosattr::ReadOnly | dosattr::Hidden | dosattr::System)) {
      if (const DosError e = p.files.SetAttributes(path, dosattr::Archive); e != DosError::None) return e;
    }
    if (const DosError e = p.files.Kill(path); e != DosError::None) return e;
  }
  return DosError::None;
}

// Of these only Q is acted on, and it changes just the words shown: both kinds of format empty the
// drive through EraseFolder.
constexpr std::array<std::string_view, 8> kFormatSwitches{"Q", "U", "S", "B", "C", "1", "4", "8"};

// FORMAT's exit codes: stopped by the operator, or a fatal error.
constexpr int kFormatStopped = 3;
constexpr int kFormatFailed = 4;

int FormatCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  bool quick = false, labelGiven = false;
  // All switches are checked before the drive is looked at, so a wrong one cannot leave a diskette
  // half erased.
  for (const auto& s : w.switches) {
    if (s.rfind("V:", 0) == 0 || s.rfind("F:", 0) == 0 || s.rfind("N:", 0) == 0 || s.rfind("T:", 0) == 0) {
      // A label given here only keeps the label question from being asked later.
      labelGiven = labelGiven || s[0] == 'V';
      continue;
    }
    if (std::find(kFormatSwitches.begin(), kFormatSwitches.end(), s) == kFormatSwitches.end()) {
      io.Err("Invalid switch - /" + s + "\r\n");
      return kFormatFailed;
    }
    quick = quick || s == "Q";
  }
  // The name must be exactly a letter and a colon: "A:" passes, "A:\" does not.
  if (w.names.empty() || w.names[0].size() != 2 || w.names[0][1] != ':') {
    io.Err("Required parameter missing\r\n");
    return kFormatFailed;
  }
  const char d = w.names[0][0];
  if (!p.dos.HasDrive(d)) {
    io.Err("Invalid drive\r\n");
    return kFormatFailed;
  }
  // This test keeps a fixed disk from being emptied, so it must stay ahead of EraseFolder.
  if (!p.dos.Removable(d)) {
    io.Err("Parameters not supported by drive\r\nFormat terminated.\r\n");
    return kFormatFailed;
  }
  const std::string root = std::string(1, d) + ":\\";
  // One command handles at most ten diskettes.
  for (int round = 0; round < 10; ++round) {
    std::string line;
    io.Out(std::string("Insert new diskette for drive ") + d + ":\r\nand press ENTER when ready...");
    // When input has ended nobody can confirm, so the command stops before this round erases
    // anything.
    if (!io.ReadLine(line)) {
      io.Err("Format terminated.\r\n");
      return kFormatStopped;
    }
    // The drive is asked in each round and only after ENTER, because the diskette may just have
    // been changed. Both this test and the write protection test come before the first deletion.
    if (!p.files.DriveAnswers(d)) {
      io.Err("Not ready\r\nFormat terminated.\r\n");
      return kFormatFailed;
    }
    if (p.dos.ReadOnly(d)) {
      io.Err("Write protect error\r\nFormat terminated.\r\n");
      return kFormatFailed;
    }
    io.Out(std::string("\r\nChecking existing disk format.\r\n") + (quick ? "QuickFormatting" : "Formatting") +
           " 1.44M\r\n");
    if (const DosError e = EraseFolder(p, root); e != DosError::None) {
      io.Err(WriteErrorText(p, e, root) + "Format terminated.\r\n");
      return kFormatFailed;
    }
    io.Out("Format complete.\r\n");
    if (!labelGiven) {
      io.Out("\r\nVolume label (11 characters, ENTER for none)? ");
      io.ReadLine(line);
    }
    // These figures are fixed text, not measured. They agree with each other: 2,847 units of 512
    // bytes make 1,457,664 bytes.
    io.Out("\r\n   1,457,664 bytes total disk space\r\n   1,457,664 bytes available on disk\r\n\r\n"
           "       512 bytes in each allocation unit.\r\n     2,847 allocation units available on disk.\r\n\r\n"
           "Volume Serial Number is 2A1C-0E3F\r\n\r\n");
    // Any answer other than Y ends the loop, and the exit code is then 0.
    const char again = Ask(io, quick ? "QuickFormat another (Y/N)?" : "Format another (Y/N)?");
    io.Out("\r\n");
    if (again != 'Y') break;
  }
  return 0;
}

constexpr std::array<CommandEntry, 1> kDiskCommands{{{"FORMAT", FormatCommand, true}}};

}  // namespace

CommandTable DiskCommands() { return kDiskCommands; }

}  // namespace kevul
