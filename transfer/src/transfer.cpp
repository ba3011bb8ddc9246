#include "transfer/transfer.h"

#include <vector>

#include "common/base/colors.h"
#include "platform/commands.h"
#include "platform/cp437.h"

namespace kevul {
namespace {

using namespace kevul::literals;

constexpr int kBrightWhite = 15;
constexpr int kWhite = 7;
constexpr int kBlack = 0;
constexpr int kMessageColumn = 33;
const std::string kIndent(kMessageColumn - 1, ' ');

constexpr std::string_view kImportName = "IMPOR*.TXT";
constexpr int kSearchPasses = 90;      // one a second
constexpr double kSearchInterval = 1;
constexpr int kOpenPasses = 30;        // three seconds apart
constexpr double kOpenInterval = 3;
constexpr double kNotInstalledPause = 10;
constexpr double kFinalPause = 2;

constexpr std::string_view kNotInstalled = "*Procedura di trasferimento non installata";
constexpr std::string_view kFinishedMark = "Fin";
constexpr std::string_view kRunning = "Trasferimento archivi da KEVUL a Vendomar...";
constexpr std::string_view kMayTakeLong = "(può durare anche alcuni minuti)"_cp;
constexpr std::string_view kAfterwards = "Al termine dell'operazione si potrà aprire il"_cp;
constexpr std::string_view kProgram = "programma \"IVA\" di Vendomar.";
constexpr std::string_view kFinished = "Trasferimento agli archivi Vendomar terminato";
constexpr std::string_view kChainTarget = "KEVUL";
constexpr std::int16_t kThisProgram = 7;

void Show(Platform& platform, int row, int col, int fg, std::string_view text) {
  platform.screen.SetColor(fg, kBlack);
  platform.screen.PrintAt(row, col, text);
}

// Lets the given seconds pass on the clock; a key ends the wait early when
// keyEnds. The timer wraps at midnight.
void Pause(Platform& platform, double seconds, bool keyEnds) {
  platform.Present();
  Clock& clock = platform.clock();
  const double start = clock.Timer();
  for (;;) {
    if (keyEnds && !platform.keyboard().Poll().empty()) return;
    double elapsed = clock.Timer() - start;
    if (elapsed < 0) elapsed += 86400;
    if (elapsed >= seconds) return;
    clock.Idle();
  }
}

// Name of the first file that matches the pattern, or "".
std::string FindImportFile(Platform& platform, const std::string& pattern) {
  std::vector<DirEntry> found;
  if (platform.files.FindFiles(pattern, 0, found) != DosError::None || found.empty()) return {};
  return found.front().name;
}

// True when the file opens for input and is not empty; a file still held by
// its writer does not open yet.
bool ImportFileComplete(Platform& platform, const std::string& path) {
  const int number = platform.files.FreeNumber();
  if (number == 0) return false;
  OpenSpec spec;
  spec.mode = FileMode::Input;
  if (platform.files.Open(number, path, spec) != DosError::None) return false;
  const bool complete = platform.files.Lof(number) > 0;
  platform.files.Close(number);
  return complete;
}

// Waits for the import file: first until one matches the pattern, then until
// it can be read. Either wait ends after its passes, and the transfer still
// counts as done: the batch finished, only Vendomar's side is late.
void AwaitImportFile(Platform& platform, const std::string& pattern) {
  std::string name;
  for (int pass = 0; pass < kSearchPasses; ++pass) {
    name = FindImportFile(platform, pattern);
    if (!name.empty()) break;
    Pause(platform, kSearchInterval, false);
  }
  const std::string folder = pattern.substr(0, pattern.size() - kImportName.size());
  for (int pass = 0; pass < kOpenPasses; ++pass) {
    Pause(platform, kOpenInterval, false);
    // A file that shows up only now is taken too.
    if (name.empty()) name = FindImportFile(platform, pattern);
    if (!name.empty() && ImportFileComplete(platform, folder + name)) break;
  }
  Show(platform, 1, 1, kBrightWhite, kIndent + std::string(kFinished));
  platform.screen.PrintAt(2, kMessageColumn, std::string(TextScreen::kCols - kMessageColumn + 1, ' '));
  platform.Present();
}

void ShowRunning(Platform& platform) {
  Show(platform, 1, 1, kBrightWhite, kIndent + std::string(kRunning));
  Show(platform, 2, 1, kBrightWhite, kIndent + std::string(kMayTakeLong));
  Show(platform, 4, kMessageColumn, kWhite, kAfterwards);
  Show(platform, 5, kMessageColumn, kWhite, kProgram);
  platform.screen.Locate(3, 1);
  platform.Present();
}

bool BatchPresent(Platform& platform, const std::string& path) {
  std::uint8_t attributes = 0;
  return platform.files.GetAttributes(path, attributes) == DosError::None &&
         (attributes & (dosattr::Directory | dosattr::Volume)) == 0;
}

// Removes import files of an earlier transfer; false when one is there but
// cannot be removed (it would be taken for the new one).
bool RemoveEarlierImport(Platform& platform, const std::string& pattern) {
  const DosError e = platform.files.Kill(pattern);
  return e == DosError::None || e == DosError::FileNotFound || e == DosError::PathNotFound;
}

// Runs the transfer; the result goes to ReturnStatus.
void Transfer(Platform& platform, SharedBlock& shared, const std::string& drive) {
  const std::string batch = TransferBatchPath(drive);
  if (!BatchPresent(platform, batch)) {
    shared.ReturnStatus = kTransferFailed;
    Show(platform, 1, kMessageColumn, kBrightWhite, kNotInstalled);
    platform.Present();
    MessageTone(platform.tones());
    Pause(platform, kNotInstalledPause, true);
    return;
  }
  const std::string pattern = ImportFilePattern(drive, shared.TransferYear);
  if (!RemoveEarlierImport(platform, pattern)) {
    shared.ReturnStatus = kTransferFailed;
    return;
  }
  RunCommand(platform, TransferBatchCommand(drive));
  if (platform.screen.RowText(2).substr(0, kFinishedMark.size()) != kFinishedMark) {
    shared.ReturnStatus = kTransferFailed;
    return;
  }
  ShowRunning(platform);
  AwaitImportFile(platform, pattern);
}

}  // namespace

std::string TransferBatchPath(std::string_view drive) { return std::string(drive) + "\\VIVIR\\KEDROTRA.BAT"; }

std::string TransferBatchCommand(std::string_view drive) {
  return "\\VIVIR\\KEDROTRA 4 " + std::string(drive);
}

std::string ImportFilePattern(std::string_view drive, std::string_view year) {
  const std::string y(year);
  return std::string(drive) + "\\QARN-PLT\\" + y + "\\IVA-" + y + "\\" + std::string(kImportName);
}

ProgramOutcome TransferProgram(Platform& platform, SharedBlock& shared) {
  if (shared.ReturnStatus != kTransferRequested) return ProgramOutcome::End(0);

  platform.files.CloseAll();
  if (shared.ParameterRecord.size() < 81) shared.ParameterRecord.resize(81, ' ');
  shared.ParameterRecord[80] = '*';
  const std::string drive = platform.dos.CurrentFolderText().substr(0, 2);
  const std::string date = platform.clock().DateText();
  shared.TransferYear = date.size() >= 4 ? date.substr(date.size() - 4) : date;

  Transfer(platform, shared, drive);

  Pause(platform, kFinalPause, true);
  shared.NextProgram = 0;
  shared.CurrentProgram = kThisProgram;
  return ProgramOutcome::ChainTo(std::string(kChainTarget));
}

}  // namespace kevul
