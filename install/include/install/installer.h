// KEVUL8, the installation and maintenance program: installs the suite,
// updates or uninstalls an installation and prepares installation media.
// The same program runs as "INSTALLA.EXE" from the media.
//
// A run reads its start mode from the shared block (startmode.h), updates
// the installer itself first when the operations program asks for it,
// reads the command line when started from the operating system ("A" or
// "B": prepare media on that drive), runs its phases (phases.h) and ends
// with a result code (results.h): its message is shown for its seconds,
// markers left on the working drive are carried to the start drive, the
// run's lock is removed, and the program ends (started from the operating
// system) or hands the code back to the start program KEVUL:
//
//   ProgramArgument  the code (an Internet update adds 300 to 300 and up)
//   NextProgram      CurrentProgram as the installer found it
//   CurrentProgram   8
//   InstallSource    as the installer found it
//
// After updating its own program file it starts itself again with the
// same shared block.
#pragma once

#include <string>
#include <string_view>

#include "common/frame/program.h"

namespace kevul {
struct Library;
}

namespace kevul::install {

// What the run keeps for its exit steps.
struct InstallerRun {
  std::int16_t enteredProgram = 0;
  bool startSaved = false;   // the start values were taken
  std::string startFolder;   // the current folder at the start
  std::string savedSource;   // InstallSource as received
};

// The message of the self-update, and the archive it takes the installer from.
inline constexpr std::string_view kSelfUpdateMessage = "Aggiornamento programma di installazione...";
inline constexpr std::string_view kInstallerProgram = "KEVUL8";

ProgramOutcome RunInstaller(Platform& platform, SharedBlock& shared, std::string_view commandLine);
// The same run on a library context of the caller's.
ProgramOutcome RunInstaller(Library& lib, std::string_view commandLine);

}  // namespace kevul::install
