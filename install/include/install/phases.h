// The installer's phases: an installation or update runs phases 1 to 18,
// a media preparation phases 20 to 28. Each phase leaves StatusCode 0 when
// its work is done, or the result code that ends the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kevul {
struct Library;
}

namespace kevul::install {

// The lengths of the two downloaded archives of this release, which an
// Internet update checks within kArchiveLengthSlack bytes: [release]
// archive1-length and archive2-length of the machine settings give them.
inline constexpr std::int64_t kArchiveLengthSlack = 5;
struct ReleaseFacts {
  std::int64_t archive1Length = 0;
  std::int64_t archive2Length = 0;
};
inline constexpr std::string_view kReleaseSection = "release";
ReleaseFacts ReleaseFromSettings(const Library& lib);

// What the phases keep for the run.
struct PhaseState {
  ReleaseFacts release;
};

// The downloaded archives in the telematic folder of the current drive.
inline constexpr std::string_view kDownloadedArchives = "\\ZAZAVE\\KEVULDP*.ARJ";

void Phase1CheckSystem(Library& lib);
void Phase2LocateSource(Library& lib);
void Phase3ChooseTarget(Library& lib);
void Phase4CheckDiskDrives(Library& lib);
void Phase5CheckProgramDisk1(Library& lib);
void Phase6CopyProgramDisk1(Library& lib);
void Phase7AskProgramDisk2(Library& lib);
void Phase8CopyProgramDisk2(Library& lib);
void Phase9ClearAttributes(Library& lib);
void Phase10RemoveOldFiles(Library& lib);
void Phase12ExtractPrograms(Library& lib);
void Phase13ProtectPrograms(Library& lib);
void Phase16InstallDesktopIcon(Library& lib);
void Phase18RecordInstallDrive(Library& lib);

void Phase20CheckPreparation(Library& lib);
void Phase21ChooseMedia(Library& lib);
void Phase22CompressPrograms(Library& lib);
void Phase23FormatDisk1(Library& lib);
void Phase24WriteDisk1(Library& lib);
void Phase25AskDisk2(Library& lib);
void Phase26FormatDisk2(Library& lib);
void Phase27WriteDisk2(Library& lib);
void Phase28FinishMedia(Library& lib);

// Puts the drive letter before every ":\KE" of a shortcut, in its 8-bit
// and its 16-bit texts; true when a letter changed.
bool PatchShortcutPaths(std::string& content, char drive);

// Puts back the program archives that phase 3 kept (".ARS"); mode 1 also
// extracts them again and protects the programs. StatusCode: 0, 394 when
// another user has the suite open, or the last failure of the extraction
// or the protection.
namespace recovery {
inline constexpr std::int16_t kArchivesOnly = 0;
inline constexpr std::int16_t kExtractAgain = 1;
}  // namespace recovery
void RecoverArchives(Library& lib, std::int16_t mode);

// Keeps the programs of the tax year of the major version before the new
// one (two digits) in the year folder "\KEVULyy"; newer says the new major
// is above the installed one (the map file of that year is kept too).
// StatusCode 0 or 322.
void SaveYearVersion(Library& lib, std::string_view previousMajor, bool newer);
// The program file a year folder cannot do without.
inline constexpr std::string_view kYearFolderProgram = "KEVUL1.EXE";

// One phase of the table.
using PhaseRoutine = void (*)(Library& lib);
struct PhaseEntry {
  int number;
  PhaseRoutine run;  // null: the phase does no work
};

// The phases of a run in their order: installation (EditOption 0) or
// media preparation.
std::vector<PhaseEntry> PhasesOfRun(std::int16_t runMode);

// Runs the phases in order; before each one "fase n" is written at row 1.
// Stops at the first phase that leaves a code, and returns it (0 when all
// ran without one).
std::int16_t RunPhases(Library& lib);

}  // namespace kevul::install
