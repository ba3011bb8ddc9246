// How the installer is started (the hand-over the operations program and
// the installer share), from the shared block its predecessor
// left: CurrentProgram 0 from the operating system (the command line is
// read), 1 from the operations program (an update from a drive, or with
// ProgramArgument -1 a media preparation), 11 for an update from the two
// archives downloaded into the telematic folder. InstallerMode below -10
// asks for the installer's own update first.
#pragma once

#include <cstdint>

namespace kevul::install {

namespace startmode {
inline constexpr std::int16_t kFromSystem = 0;
inline constexpr std::int16_t kFromOperations = 1;
inline constexpr std::int16_t kInternetUpdate = 11;
// The ranges the phases test: 6 or more an Internet update; 10 or more an
// Internet update for the phases that only copy from media.
inline constexpr std::int16_t kInternetFirst = 6;
inline constexpr std::int16_t kInternetCopyFirst = 10;
// What the installer leaves in CurrentProgram when it hands back.
inline constexpr std::int16_t kInstaller = 8;
// ProgramArgument of a media preparation.
inline constexpr std::int16_t kPrepareMedia = -1;
}  // namespace startmode

namespace installermode {
inline constexpr std::int16_t kSelfUpdateBelow = -10;
inline constexpr std::int16_t kFromDownload = -11;
inline constexpr std::int16_t kFromDrive = -12;
}  // namespace installermode

// EditOption: the run's mode.
namespace runmode {
inline constexpr std::int16_t kInstall = 0;
inline constexpr std::int16_t kPrepareMedia = -1;
}  // namespace runmode

constexpr bool IsInternetUpdate(std::int16_t currentProgram) { return currentProgram >= startmode::kInternetFirst; }
constexpr bool IsInternetCopy(std::int16_t currentProgram) { return currentProgram >= startmode::kInternetCopyFirst; }

}  // namespace kevul::install
