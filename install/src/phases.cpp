// The phase table and the loop that runs it.
#include "install/phases.h"

#include <array>

#include "common/frame/library.h"
#include "install/results.h"
#include "install/startmode.h"

namespace kevul::install {

namespace {

constexpr std::array kInstallationPhases{
    PhaseEntry{1, Phase1CheckSystem, true},      PhaseEntry{2, Phase2LocateSource, true},
    PhaseEntry{3, Phase3ChooseTarget, true},         PhaseEntry{4, Phase4CheckDiskDrives, true},
    PhaseEntry{5, Phase5CheckProgramDisk1, true},         PhaseEntry{6, Phase6CopyProgramDisk1, true},
    PhaseEntry{7, Phase7AskProgramDisk2, true},         PhaseEntry{8, Phase8CopyProgramDisk2, true},
    PhaseEntry{9, Phase9ClearAttributes, true},         PhaseEntry{10, Phase10RemoveOldFiles, true},
    PhaseEntry{11, nullptr, true},               PhaseEntry{12, Phase12ExtractPrograms, true},
    PhaseEntry{13, Phase13ProtectPrograms, true},        PhaseEntry{14, nullptr, true},
    PhaseEntry{15, nullptr, true},               PhaseEntry{16, Phase16InstallDesktopIcon, true},
    PhaseEntry{17, nullptr, true},               PhaseEntry{18, Phase18RecordInstallDrive, true},
};

constexpr std::array kPreparationPhases{
    PhaseEntry{20, nullptr, false}, PhaseEntry{21, nullptr, false}, PhaseEntry{22, nullptr, false},
    PhaseEntry{23, nullptr, false}, PhaseEntry{24, nullptr, false}, PhaseEntry{25, nullptr, false},
    PhaseEntry{26, nullptr, false}, PhaseEntry{27, nullptr, false}, PhaseEntry{28, nullptr, false},
};

constexpr std::size_t kPhaseLineBlanks = 24;

}  // namespace

ReleaseFacts ReleaseFromSettings(const Library& lib) {
  const Settings& settings = lib.platform.settings();
  ReleaseFacts r;
  auto number = [&](std::string_view key) -> std::int64_t {
    const auto text = settings.Get(kReleaseSection, key);
    if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos || text->size() > 12)
      return 0;
    return std::stoll(*text);
  };
  r.archive1Length = number("archive1-length");
  r.archive2Length = number("archive2-length");
  return r;
}

std::vector<PhaseEntry> PhasesOfRun(std::int16_t runMode) {
  if (runMode != runmode::kInstall) return {kPreparationPhases.begin(), kPreparationPhases.end()};
  return {kInstallationPhases.begin(), kInstallationPhases.end()};
}

std::int16_t RunPhases(Library& lib) {
  SharedBlock& s = lib.shared;
  TextScreen& screen = lib.platform.screen;
  const std::int16_t mode = lib.editor.EditOption;
  for (const PhaseEntry& phase : PhasesOfRun(mode)) {
    screen.SetColor(7, 0);
    screen.Locate(1, 1);
    screen.Print("fase " + std::to_string(phase.number) + " " + std::string(kPhaseLineBlanks, ' '));
    s.StatusCode = 0;
    if (!phase.carriedOut) {
      s.StatusCode = mode == runmode::kInstall ? result::kInvalidInstallMode : result::kInvalidPreparationMode;
    } else if (phase.run != nullptr) {
      phase.run(lib);
    }
    if (s.StatusCode != 0) return s.StatusCode;
  }
  return 0;
}

}  // namespace kevul::install
