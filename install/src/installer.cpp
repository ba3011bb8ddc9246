// The installer's start, its phase loop and its exit steps.
#include "install/installer.h"

#include "common/base/colors.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "install/installfiles.h"
#include "phasetools.h"
#include "install/panels.h"
#include "install/phases.h"
#include "install/probes.h"
#include "install/results.h"
#include "install/runners.h"
#include "common/frame/installerstart.h"
#include "telematic/drives.h"

namespace kevul::install {

namespace {

constexpr int kMessageColumn = 33;
constexpr int kWarningBeeps = 4;
constexpr int kContinueRow = 8;
constexpr int kContinueColumn = 44;
constexpr std::string_view kDownloads = "\\ZAZAVE\\KEVULD*.ARJ";
constexpr std::string_view kLockPattern = "KEVULUPM.*";
constexpr std::string_view kMarkerFiles = "KEVULER?.*";

// The drive letter of InstallSource, or "" when it begins with no letter.
std::string SourceLetter(const SharedBlock& s) {
  if (s.InstallSource.empty() || !text::IsLetter(s.InstallSource[0])) return {};
  return std::string(1, text::Upper(s.InstallSource[0]));
}

// The installer's own update from the first archive of the update; true
// when the new installer is to be started. A code that ends the run is
// left in StatusCode.
bool UpdateInstaller(Library& lib) {
  SharedBlock& s = lib.shared;
  ShowPanel(lib, panel::kTargetChoice);
  s.MessageText = kSelfUpdateMessage;
  ShowMessage(lib);
  // An update from a drive names the drive by its letter: its archives lie
  // where the installation set of that drive is. Only the letter is taken
  // from the block, so that what it holds cannot change the command.
  const std::string from = InstallSourcePath(lib, SourceLetter(s));
  const std::string source =
      s.InstallerMode == installermode::kFromDownload ? std::string("..\\ZAZAVE\\KEVULDP1") : from + "KEVULDP1";
  s.InstallerMode = 0;
  if (PathCheck(lib, "ARJ.EXE") != 0 && PathCheck(lib, source + ".ARJ") != 0) {
    std::string protection = "-R " + std::string(kInstallerProgram) + ".EXE";
    SetReadOnly(lib, protection);
    if (s.StatusCode != 0) return false;
    s.StatusCode = kSkippedFails;
    RunArjCommand(lib, "ARJ E " + source + " " + std::string(kInstallerProgram) + ".EXE -Y -HF2");
    if (s.StatusCode == 0) return true;
  }
  s.StatusCode = 0;
  return false;
}

// The start values; a code that ends the run at once, or 0.
std::int16_t TakeStartValues(Library& lib, std::string_view commandLine) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  InstallerRun& run = lib.ProgramModule<InstallerRun>();
  e.MapLineBuffer = SourceLetter(s);
  run.savedSource = s.InstallSource;
  run.startFolder = lib.platform.dos.CurrentFolderText();
  run.startSaved = true;
  std::string command;
  if (s.CurrentProgram == startmode::kFromSystem) {
    command = std::string(text::Trim(text::UpperCase(commandLine)));
    lib.platform.screen.Clear();
  }
  if (command.size() == 2 && command[0] >= 'A' && command[0] <= 'Z' && command[1] == ':') command.resize(1);
  if (!command.empty()) {
    if (command != "A" && command != "B") return result::kInvalidCommand;
    e.EditOption = runmode::kPrepareMedia;
    e.MapLineBuffer = command;
  }
  if (e.MapLineBuffer == "B" && HasDriveB(lib) == 0) e.MapLineBuffer = "A";
  if (e.MapLineBuffer > "C") e.DecodeRequest = -1;
  if (s.ProgramArgument == startmode::kPrepareMedia) e.EditOption = runmode::kPrepareMedia;
  return 0;
}

void ShowResult(Library& lib, std::int16_t code) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  const ResultFacts facts{e.IncrementBase, e.KeyText, e.FieldText, e.DecodeRequest};
  int seconds = 0;
  if (auto message = MessageOfResult(code, facts)) {
    s.MessageText = message->text;
    seconds = message->seconds;
  }
  if (text::AllBlank(s.MessageText)) {
    s.MessageText.clear();
    return;
  }
  if (e.PanelShown == 0) lib.platform.screen.Clear();
  if (s.MessageText.back() == '!') WarningTone(lib.platform.tones(), kWarningBeeps);
  s.MessageRow = 1;
  s.MessageColumn = kMessageColumn;
  s.StatusCode = 0;
  s.LastMessageCode = 0;
  ShowMessage(lib);
  PauseOrKey(lib, seconds);
}

// Markers left on the drive the run worked on go to the start drive's
// installation folder; without one there, the start drive's are removed.
void CarryMarkers(Library& lib, const InstallerRun& run) {
  std::string cur = lib.platform.dos.CurrentFolderText().substr(0, 2);
  std::string start = run.startFolder.substr(0, 2);
  if (cur != start && start > "B:") {
    cur += "\\KEVUL\\";
    start += "\\KEVUL\\";
  }
  // Both name the same folder: there is nothing to carry.
  if (cur == start) return;
  std::vector<DirEntry> markers;
  lib.platform.files.FindFiles(cur + std::string(kAnyMarker), 0, markers);
  if (!markers.empty() && PathCheck(lib, start + "*.*") != 0) {
    CopyWithCheck(lib, cur + markers.front().name, start + markers.front().name + " >NUL");
  } else if (PathCheck(lib, start + std::string(kAnyMarker)) != 0) {
    DeleteFiles(lib, start + std::string(kMarkerFiles));
  }
}

ProgramOutcome Exit(Library& lib, std::int16_t code) {
  SharedBlock& s = lib.shared;
  Platform& p = lib.platform;
  const InstallerRun& run = lib.ProgramModule<InstallerRun>();
  ShowResult(lib, code);
  const std::int16_t caller = CallerCode(code, run.enteredProgram);
  if (run.startSaved) CarryMarkers(lib, run);
  if (PathCheck(lib, kRunLock) != 0) DeleteFiles(lib, kLockPattern);
  if (run.startSaved && DriveReady(lib, run.startFolder.substr(0, 1)) != 0) {
    static_cast<void>(p.dos.SetCurrentDrive(run.startFolder[0]));
    static_cast<void>(p.files.ChDir(run.startFolder));
  }
  const bool success = IsSuccess(caller);
  const bool restoreAsked = PathCheck(lib, kRestoreRequest) != 0;
  if ((run.enteredProgram == startmode::kInternetUpdate && success) || restoreAsked) DeleteFiles(lib, kDownloads);
  if (!success && restoreAsked) DeleteFiles(lib, kRestoreRequest);
  if (run.enteredProgram != startmode::kFromSystem && lib.editor.LastPanel == panel::kTargetChoice) {
    p.screen.SetColor(0, 7);
    p.screen.PrintAt(kContinueRow, kContinueColumn, "Invio=prosegui");
    p.screen.SetColor(7, 0);
  }
  CursorBelowLastLine(lib);
  p.Present();
  if (run.enteredProgram == startmode::kFromSystem) return ProgramOutcome::End(0);
  s.InstallSource = run.savedSource;
  s.ProgramArgument = caller;
  s.NextProgram = run.enteredProgram;
  s.CurrentProgram = startmode::kInstaller;
  return ProgramOutcome::ChainTo(s.ProgramDir + "KEVUL");
}

}  // namespace

ProgramOutcome RunInstaller(Platform& platform, SharedBlock& shared, std::string_view commandLine) {
  EditorBlock editor;
  Library lib(platform, shared, editor);
  return RunInstaller(lib, commandLine);
}

ProgramOutcome RunInstaller(Library& lib, std::string_view commandLine) {
  Platform& platform = lib.platform;
  SharedBlock& shared = lib.shared;
  InstallerRun& run = lib.ProgramModule<InstallerRun>();
  lib.ProgramModule<PhaseState>().release = ReleaseFromSettings(lib);
  run.enteredProgram = shared.CurrentProgram;
  platform.files.CloseAll();
  platform.screen.Locate(1, 1);
  shared.MessageColumn = kMessageColumn;
  shared.MessageWidth = 0;
  if (shared.InstallerMode < installermode::kSelfUpdateBelow) {
    if (UpdateInstaller(lib)) {
      platform.Present();
      std::string folder = platform.dos.CurrentFolderText();
      if (folder.empty() || folder.back() != '\\') folder += '\\';
      return ProgramOutcome::ChainTo(folder + std::string(kInstallerProgram));
    }
    if (shared.StatusCode != 0) return Exit(lib, shared.StatusCode);
  }
  if (const std::int16_t code = TakeStartValues(lib, commandLine); code != 0) return Exit(lib, code);
  return Exit(lib, RunPhases(lib));
}

}  // namespace kevul::install
