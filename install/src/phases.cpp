// The phase table and the loop that runs it.
#include "install/phases.h"

#include <array>

#include "common/frame/library.h"
#include "install/results.h"
#include "common/frame/installerstart.h"

namespace kevul::install {

namespace {

// Chooses a list of phases by run mode and runs them in order until one reports a code. Phases
// share the Library and hand results on through it, so the order of the entries matters. A null
// entry shows its number on screen but does no work. The release lengths read here serve the
// archive check of phase 2.
constexpr std::array kInstallationPhases{
    PhaseEntry{1, Phase1CheckSystem},        PhaseEntry{2, Phase2LocateSource},
    PhaseEntry{3, Phase3ChooseTarget},       PhaseEntry{4, Phase4CheckDiskDrives},
    PhaseEntry{5, Phase5CheckProgramDisk1},  PhaseEntry{6, Phase6CopyProgramDisk1},
    PhaseEntry{7, Phase7AskProgramDisk2},    PhaseEntry{8, Phase8CopyProgramDisk2},
    PhaseEntry{9, Phase9ClearAttributes},    PhaseEntry{10, Phase10RemoveOldFiles},
    PhaseEntry{11, nullptr},                 PhaseEntry{12, Phase12ExtractPrograms},
    PhaseEntry{13, Phase13ProtectPrograms},  PhaseEntry{14, nullptr},
    PhaseEntry{15, nullptr},                 PhaseEntry{16, Phase16InstallDesktopIcon},
    PhaseEntry{17, nullptr},                 PhaseEntry{18, Phase18RecordInstallDrive},
};

constexpr std::array kPreparationPhases{
    PhaseEntry{20, Phase20CheckPreparation}, PhaseEntry{21, Phase21ChooseMedia},
    PhaseEntry{22, Phase22CompressPrograms}, PhaseEntry{23, Phase23FormatDisk1},
    PhaseEntry{24, Phase24WriteDisk1},       PhaseEntry{25, Phase25AskDisk2},
    PhaseEntry{26, Phase26FormatDisk2},      PhaseEntry{27, Phase27WriteDisk2},
    PhaseEntry{28, Phase28FinishMedia},
};

// Trailing blanks wipe out what a longer text may have left on the line.
constexpr std::size_t kPhaseLineBlanks = 24;

}  // namespace

ReleaseFacts ReleaseFromSettings(const Library& lib) {
  const Settings& settings = lib.platform.settings();
  ReleaseFacts r;
  auto number = [&](std::string_view key) -> std::int64_t {
    const auto text = settings.Get(kReleaseSection, key);
    // Digits only, and at most 12 of them, keep stoll from throwing: "1200" gives 1200, while
    // "12a", an empty text or 13 digits give 0.
    if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos || text->size() > 12)
      return 0;
    return std::stoll(*text);
  };
  r.archive1Length = number("archive1-length");
  r.archive2Length = number("archive2-length");
  return r;
}

std::vector<PhaseEntry> PhasesOfRun(std::int16_t runMode) {
  // Any mode other than kInstall gets the preparation list.
  if (runMode != runmode::kInstall) return {kPreparationPhases.begin(), kPreparationPhases.end()};
  return {kInstallationPhases.begin(), kInstallationPhases.end()};
}

std::int16_t RunPhases(Library& lib) {
  SharedBlock& s = lib.shared;
  TextScreen& screen = lib.platform.screen;
  // Copied before the loop, since phase 1 stores its own option in EditOption.
  const std::int16_t mode = lib.editor.EditOption;
  for (const PhaseEntry& phase : PhasesOfRun(mode)) {
    screen.SetColor(7, 0);
    screen.Locate(1, 1);
    screen.Print("fase " + std::to_string(phase.number) + " " + std::string(kPhaseLineBlanks, ' '));
    // Cleared so that a code left from before cannot end the run after a phase that does not set
    // it.
    s.StatusCode = 0;
    if (phase.run != nullptr) phase.run(lib);
    if (s.StatusCode != 0) return s.StatusCode;
  }
  return 0;
}

}  // namespace kevul::install
