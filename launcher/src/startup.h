// The start programs of the suite, as stand-ins: the real ones lie outside
// the suite. KEVUL opens the map file and the forms archive, fills the
// start-up fields of the shared block and chains to the forms program; it
// also takes control back from the programs that chain to it (the
// operations program, the installer, the archive transfer program) and
// hands it to the forms program again. KEVUL0 ends the session.
#pragma once

#include <string>

#include "common/frame/program.h"

namespace kevul::launcher {

// What KEVUL fills in besides what it finds on the machine.
struct StartOptions {
  std::int16_t userNumber = 1;  // the operator's work place
};

// The suite's files in the program folder (the current folder).
inline constexpr const char* kMapFileName = "KEVULMAP";
inline constexpr const char* kArchiveFileName = "KEVULARC";
inline constexpr const char* kParameterFileName = "KEVULPAR";
// The accounting product's company codes: the link is on when they exist.
inline constexpr const char* kAccountingCodes = "KEDRO\\KEDROCOD";

// KEVUL. Opens files 1 and 2 when they are not open (a fresh start, or
// after the archive transfer program closed every file), sets the start-up
// fields, reads the parameters on a fresh start, and chains to KEVUL1.
// A missing map file or archive ends the session with its message.
ProgramOutcome StartProgram(Platform& platform, SharedBlock& shared, const StartOptions& options);

// KEVUL0: closes every file, clears the screen and ends.
ProgramOutcome EndProgram(Platform& platform, SharedBlock& shared);

}  // namespace kevul::launcher
