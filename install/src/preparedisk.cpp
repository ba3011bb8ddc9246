// A diskette made ready for the installation media: emptied under old
// DOS versions, formatted (quickly from DOS 5 on) with the answers to
// FORMAT's questions read from a file of the installation.
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "install/probes.h"
#include "install/results.h"
#include "install/runners.h"
#include "platform/commands.h"
#include "telematic/windirs.h"

namespace kevul::install {

namespace {
constexpr double kFormatFirst = 4;
constexpr double kQuickFormatFirst = 5;
// Where the caller's "... formattazione in corso..." text says how.
constexpr std::size_t kQuickTextColumn = 34;
constexpr std::string_view kQuickText = "veloce in corso";
}  // namespace

std::string PrepareDiskCommand(double dosVersion, char drive) {
  const std::string letter(1, drive);
  const std::string answers = " <" + std::string(kFormatKeys) + "> " + std::string(kFormatOutput);
  if (dosVersion < kFormatFirst) return "DEL " + letter + ":*?.*";
  if (dosVersion < kQuickFormatFirst) return "FORMAT " + letter + ":/U" + answers;
  return "FORMAT " + letter + ":/U/Q" + answers;
}

void PrepareTargetDisk(Library& lib, std::string_view drive) {
  SharedBlock& s = lib.shared;
  const double version = DosVersion(lib);
  const std::string command = PrepareDiskCommand(version, drive.empty() ? 'A' : drive[0]);
  if (version >= kQuickFormatFirst) {
    std::string& text = s.MessageText;
    if (text.size() < kQuickTextColumn - 1) text.resize(kQuickTextColumn - 1, ' ');
    text.replace(kQuickTextColumn - 1, std::min(kQuickText.size(), text.size() - (kQuickTextColumn - 1)), kQuickText);
  }
  ShowMessage(lib);
  s.StatusCode = 0;
  s.MessageRow = kOutputRow;
  s.MessageColumn = 1;
  const std::string folder = AttribDir(lib);
  s.StatusCode = 0;
  ShowCommandLine(lib, folder + command);
  RunCommand(lib.platform, folder + command);
  if (lib.platform.screen.At(kOutputRow, 1).ch != ' ') s.StatusCode = result::kFormatFailed;
  s.MessageRow = 1;
  s.MessageColumn = 33;
}

}  // namespace kevul::install
