// The first phases of an installation: the machine's check, the source of
// the programs and a hard disk to work from, and the diskette source.
#include <string>

#include "common/base/int16.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "install/installfiles.h"
#include "install/phases.h"
#include "install/probes.h"
#include "install/results.h"
#include "common/frame/installerstart.h"
#include "telematic/drives.h"

namespace kevul::install {

namespace {

// Settles whether the machine can run the installation and where the programs come from. An
// internet update checks its two downloaded archives; other runs may move from the source drive to
// a hard disk, leaving the source letter in MapLineBuffer and a marker in DecodeRequest for the
// later phases. Each outcome travels in StatusCode, where a nonzero value ends the run. Phase 2
// has to come before phase 4, which reads what it left.
constexpr double kOldestDos = 5;
constexpr int kFirstArchiveRow = 10;
constexpr std::size_t kArchiveRowBlanks = 159;
constexpr double kArchiveLinePause = 1;
// Open code: one try, random access shared.
constexpr std::int16_t kSharedRandomOpen = 10;

// Checks one downloaded archive; 0, or the code that ends the check.
std::int16_t CheckDownloadedArchive(Library& lib, int digit, std::int64_t length) {
  SharedBlock& s = lib.shared;
  TextScreen& screen = lib.platform.screen;
  std::string name = std::string(kDownloadFolder) + "KEVULDP" + std::to_string(digit) + ".ARJ";
  if (PathCheck(lib, name) == 0) return digit == 1 ? result::kInternetUpdateMissing : result::kInternetUpdateIncomplete;
  std::int16_t mode = kSharedRandomOpen, number = 0, recordLength = 0;
  OpenWithRetry(lib, name, mode, number, recordLength);
  // A failed open may still have left the file number in use, so it is released only if it really
  // is open.
  if (s.StatusCode != 0) {
    if (number > 0 && lib.platform.files.IsOpen(number)) lib.platform.files.Close(number);
    return result::kInternetUpdateInvalid;
  }
  const std::int64_t size = lib.platform.files.Lof(number);
  // Both ends are included: with length L and slack S, sizes from L - S to L + S pass.
  const bool right = size >= length - kArchiveLengthSlack && size <= length + kArchiveLengthSlack;
  const int row = kFirstArchiveRow + digit - 1;
  screen.SetColor(7, 0);
  screen.Locate(row, 1);
  screen.Print(std::string(kArchiveRowBlanks, ' '));
  screen.PrintAt(row, 1, "Kevuldp" + std::to_string(digit) + ".arj: " + (right ? "Ok" : "dimensione non valida!"));
  // The result stays on screen for a moment; the file is closed afterwards on either outcome,
  // before LocateDownload may delete it.
  PauseOrKey(lib, kArchiveLinePause);
  lib.platform.files.Close(number);
  return right ? 0 : result::kInternetUpdateInvalid;
}

void LocateDownload(Library& lib) {
  SharedBlock& s = lib.shared;
  const ReleaseFacts& release = lib.ProgramModule<PhaseState>().release;
  std::int16_t code = CheckDownloadedArchive(lib, 1, release.archive1Length);
  if (code == 0) code = CheckDownloadedArchive(lib, 2, release.archive2Length);
  if (code < result::kInternetUpdateInvalid) return;
  s.StatusCode = code;
  std::int16_t mode = 1;
  std::string text = FailureMarkerText(lib);
  static_cast<void>(RecordFile(lib, mode, kInternetMarker, text));
  // KillFiles takes its option through StatusCode, so the result code is put back once the
  // archives are deleted.
  s.StatusCode = kKillNoPause;
  KillFiles(lib, kDownloadedArchives);
  s.StatusCode = code;
}

// From a diskette, or from a CD or stick that holds the installation set,
// the run moves to a hard disk it can write on.
void LocateHardDisk(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  DosWorld& dos = lib.platform.dos;
  const char d = dos.CurrentDrive();
  std::string drive(1, d);
  // A and B always move, C never does, and D or later moves only when it holds the installation
  // set.
  const bool move = d < 'C' || (d > 'C' && HasInstallSet(lib, drive) != 0);
  if (!move) return;
  e.MapLineBuffer = std::string(1, d);
  // -1 marks a source above B as intended; phase 3 would otherwise clear the letter.
  e.DecodeRequest = d > 'C' ? -1 : 0;
  // Set in advance and cleared only when a disk qualifies, so a scan without success ends with
  // this code.
  s.StatusCode = result::kDriveScanError;
  for (char x = 'C'; x <= 'Z'; ++x) {
    if (x == d || DriveReady(lib, std::string(1, x)) == 0) continue;
    const std::string root(1, x);
    if (DriveReady(lib, root + ":~.TMP") != 0 || PathCheck(lib, root + ":\\KEVUL\\*.*") != 0) {
      s.StatusCode = 0;
      static_cast<void>(dos.SetCurrentDrive(x));
      return;
    }
  }
}

}  // namespace

void Phase1CheckSystem(Library& lib) {
  SharedBlock& s = lib.shared;
  // EditOption is the input of CheckWriteAccess; this overwrites the run mode that RunPhases has
  // already copied.
  lib.editor.EditOption =
      s.CurrentProgram == startmode::kFromSystem ? writecheck::kInstallerFromSystem : writecheck::kInstaller;
  CheckWriteAccess(lib);
  if (DosVersion(lib) < kOldestDos) s.StatusCode = result::kDosTooOld;
}

void Phase2LocateSource(Library& lib) {
  SharedBlock& s = lib.shared;
  s.MessageText = "Controllo dischi e installazioni KEVUL...";
  ShowMessage(lib);
  s.StatusCode = 0;
  // Phase 3 ends with this code and skips its version notes if it is not zero, so an old value
  // must not survive.
  s.LastMessageCode = 0;
  if (s.CurrentProgram == startmode::kInternetUpdate) {
    LocateDownload(lib);
  } else {
    LocateHardDisk(lib);
  }
}

void Phase4CheckDiskDrives(Library& lib) {
  SharedBlock& s = lib.shared;
  if (IsInternetCopy(s.CurrentProgram)) return;
  s.StatusCode = 0;
  const std::string& source = lib.editor.MapLineBuffer;
  // Only the first character is the source; phase 3 appends the letters of installed drives behind
  // it.
  if (lib.editor.DecodeRequest == 0 && !source.empty() && source[0] > 'B') s.StatusCode = result::kBadProgramDisk1;
}

}  // namespace kevul::install
