// Phases 5 to 10 of an installation, in the installation folder of the
// target: the version of the programs to install against the installed
// one, the copy of the archives from the diskettes, CD or stick, the
// attributes cleared and the old files removed.
#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/files/filecopy.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "install/installfiles.h"
#include "phasetools.h"
#include "install/panels.h"
#include "install/phases.h"
#include "install/results.h"
#include "install/runners.h"
#include "common/frame/installerstart.h"
#include "telematic/drives.h"

namespace kevul::install {

namespace {

// Brings a new set of programs into the current folder, after deciding whether it may replace the
// installed one. Phase 5 unpacks only the parameter file of the set and compares its version with
// the installed record. Phases 6 to 8 copy the archives from the medium, phase 9 clears attributes
// so that files can be replaced, and phase 10 deletes old files. The phases work through the
// shared blocks: MapLineBuffer gives the source, DecodeRequest tells whether a second diskette is
// needed, and StatusCode carries the outcome.
constexpr int kVersionRow = 2, kVersionColumn = 63, kInternetVersionColumn = 54;
constexpr int kOlderNewRow = 3, kOlderInstalledRow = 4, kOlderVersionColumn = 65;
constexpr int kRefusalRow = 5, kRefusalColumn = 34;
constexpr std::size_t kPanelTextWidth = 41;
constexpr std::size_t kShortVersion = 9;
constexpr std::int16_t kInternetSourceKind = 30;
constexpr std::int16_t kLastMediaSourceKind = 29;
constexpr double kToneHertz = 876;
constexpr double kToneTicks = 2;

// "Disco A programmi 1" for a diskette, "Disco" for a CD or stick.
std::string DiskName(const Library& lib, std::string_view number) {
  // The number is used only for a source whose first character sorts before 'C'; an empty source
  // gives plain "Disco".
  const std::string& source = lib.editor.MapLineBuffer;
  if (!source.empty() && source[0] < 'C') return "Disco " + source.substr(0, 1) + " programmi " + std::string(number);
  return "Disco";
}

void Black(TextScreen& screen, int row, int col, std::string_view text) {
  screen.SetColor(0, 7);
  screen.PrintAt(row, col, text);
  screen.SetColor(7, 0);
}

// A copy of a phase failed: the installed archives go back.
void CopyFailed(Library& lib) {
  // The recovery clears StatusCode when it starts, so a result set before this call would be lost.
  RecoverArchives(lib, recovery::kArchivesOnly);
  lib.shared.StatusCode = result::kCopyFailed;
}

}  // namespace

// For a diskette, CD or stick the set's own KEVULARJ.EXE runs before ARJ is used. An Internet copy
// leaves InstallSource empty, so KEVULDP1 is then read from the current folder.
void Phase5CheckProgramDisk1(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  s.InstallSource.clear();
  if (!IsInternetCopy(s.CurrentProgram)) {
    s.InstallSource = InstallSourcePath(lib, e.MapLineBuffer);
    Say(lib, DiskName(lib, "1") + ": controlli in corso...      ");
    if (PathCheck(lib, s.InstallSource + "KEVULARJ.EXE") == 0 || PathCheck(lib, s.InstallSource + "KEVULDP1.ARJ") == 0) {
      s.StatusCode = result::kBadProgramDisk1;
      return;
    }
    if (PathCheck(lib, "ARJ.EXE") != 0) {
      std::string a = "-R ARJ.EXE";
      SetReadOnly(lib, a);
      if (s.StatusCode != 0) return;
    }
    RunArjCommand(lib, s.InstallSource + "KEVULARJ -U -Y");
    if (s.StatusCode != 0) return;
  }
  RunArjCommand(lib, "ARJ E " + s.InstallSource + "KEVULDP1 KEVULDPP -Y -HF2");
  if (s.StatusCode != 0) return;
  ReadParamRecord(lib, kSetParameterFile);
  // Copied out now, because the installed record read further down comes back in the same
  // PrintText.
  const std::string newMajor = e.PrintText.substr(1, 2);
  e.IncrementBase = VersionText(e.PrintText);
  TextScreen& screen = lib.platform.screen;
  const bool internet = IsInternetCopy(s.CurrentProgram);
  std::string shown = e.IncrementBase;
  // At most 8 characters of version and 13 of this text make 21, which from column 54 end at
  // column 74.
  if (internet && e.SourceKind == kInternetSourceKind && shown.size() < kShortVersion) shown += " via Internet";
  Black(screen, kVersionRow, internet ? kInternetVersionColumn : kVersionColumn, shown);
  if (PathCheck(lib, kParameterFile) == 0) return;
  ReadParamRecord(lib, kParameterFile);
  const std::string installedMajor = e.PrintText.substr(1, 2);
  const std::string installedVersion = VersionText(e.PrintText);
  const bool newer = newMajor > installedMajor;
  const std::string release = e.IncrementBase.size() >= 6 ? e.IncrementBase.substr(4, 2) : std::string();
  // The installed programs are saved for a higher major, or for the same major at release 00 or
  // 01. A version text under 6 characters gives an empty release, which also sorts before "01".
  if (newer || (newMajor == installedMajor && release <= "01")) {
    // Adding 99 modulo 100 steps back by one without going negative: 21 gives 20, and 00 gives 99.
    const int previous = (text::TwoDigitValue(newMajor) + 99) % 100;
    SaveYearVersion(lib, text::TwoDigits(previous), newer);
    if (s.StatusCode != 0) return;
  }
  e.FieldBefore = installedVersion;
  // The comparison is by text, so both versions need the same layout for it to follow their
  // numbers. Equal versions pass, and the same one can be installed again.
  if (e.IncrementBase >= e.FieldBefore) return;
  // An older version than the installed one.
  ShowPanel(lib, panel::kOlderVersion);
  Black(screen, kOlderNewRow, kOlderVersionColumn, e.IncrementBase);
  Black(screen, kOlderInstalledRow, kOlderVersionColumn, e.FieldBefore);
  // Kinds 0 to 29 are refused. For another kind, such as 30, the panel shows both versions but
  // StatusCode is left alone.
  if (e.SourceKind >= 0 && e.SourceKind <= kLastMediaSourceKind) {
    Black(screen, kRefusalRow, kRefusalColumn, text::LeftIn("Impossibile procedere.", kPanelTextWidth));
    Black(screen, kRefusalRow + 1, kRefusalColumn, std::string(kPanelTextWidth, ' '));
    Black(screen, kRefusalRow + 2, kRefusalColumn, std::string(kPanelTextWidth, ' '));
    s.StatusCode = result::kInstallFailed;
  }
}

void Phase6CopyProgramDisk1(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  if (IsInternetCopy(s.CurrentProgram)) return;
  s.InstallSource = InstallSourcePath(lib, e.MapLineBuffer);
  const std::string text = DiskName(lib, "1") + ": copia in corso...";
  Say(lib, text);
  // An old copy may be read-only, which would keep the new one from replacing it. A failure here
  // returns without recovery, as nothing has been copied yet.
  if (PathCheck(lib, "KEDROPIA.EXE") != 0) {
    std::string a = "-R KEDROPIA.EXE";
    SetReadOnly(lib, a);
    if (s.StatusCode != 0) return;
  }
  // Not tested at once: a nonzero StatusCode keeps the loop below from starting and ends in
  // CopyFailed.
  CopyWithCheck(lib, s.InstallSource + "KEDROPIA.EXE/V", "");
  // With -1 both archives come from one medium. With 0 only KEVULDP1 is copied here; phases 7 and
  // 8 then ask for the second diskette and copy KEVULDP2.
  const int archives = e.DecodeRequest == -1 ? 2 : 1;
  for (int digit = 1; digit <= archives && s.StatusCode == 0; ++digit) {
    Say(lib, text);
    CopyWithCheck(lib, s.InstallSource + "KEVULDP" + std::to_string(digit) + ".ARJ/V", "");
  }
  if (s.StatusCode != 0) CopyFailed(lib);
}

// Repeats until a fitting diskette is in or the user gives up: any key but Enter cancels, and a
// wrong diskette changes the prompt and asks again.
void Phase7AskProgramDisk2(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  if (IsInternetCopy(s.CurrentProgram) || e.DecodeRequest != 0) return;
  lib.platform.tones().Sound(kToneHertz, kToneTicks);
  std::string text = "Estrarre il disco 1, inserire il disco 2 e Invio";
  for (;;) {
    Say(lib, text);
    s.StatusCode = 0;
    WaitKey(lib);
    if (s.KeyCode != keycode::kEnter) {
      s.StatusCode = result::kInstallCancelled;
      return;
    }
    s.InstallSource = InstallSourcePath(lib, e.MapLineBuffer);
    // An installation needs the diskette that holds KEVULDP2.ARJ. Otherwise the diskette is going
    // to be written, so it only has to be different from disk 1, known by its KEDROPIA.EXE.
    const bool wrong = e.EditOption == runmode::kInstall ? PathCheck(lib, s.InstallSource + "KEVULDP2.ARJ") == 0
                                                          : PathCheck(lib, s.InstallSource + "KEDROPIA.EXE") != 0;
    if (!wrong) return;
    text = "*Disco 2 non inserito. Inserire il disco 2";
  }
}

void Phase8CopyProgramDisk2(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  // Same condition as in phase 7, so the copy runs only where a second diskette was asked for.
  if (IsInternetCopy(s.CurrentProgram) || e.DecodeRequest != 0) return;
  Say(lib, "Disco programmi 2: copia in corso...");
  s.InstallSource = InstallSourcePath(lib, e.MapLineBuffer);
  CopyWithCheck(lib, s.InstallSource + "KEVULDP2.ARJ/V", "");
  if (s.StatusCode != 0) CopyFailed(lib);
}

void Phase9ClearAttributes(Library& lib) {
  std::string a = "-S -H -R *.*";
  SetReadOnly(lib, a);
}

void Phase10RemoveOldFiles(Library& lib) {
  SharedBlock& s = lib.shared;
  Say(lib, "Fase rimozione files...                       ");
  s.StatusCode = 0;
  // This copy comes before the deletions; if it fails, the phase stops with nothing removed.
  if (PathCheck(lib, "KEVULARC.") != 0 && CopyFile(lib, "KEVULARC", "KEVULARC.SSS >NUL") != 0) {
    s.StatusCode = result::kInstallFailed;
    return;
  }
  s.StatusCode = 0;
  // A deletion that fails is the phase's run-time error.
  bool failed = false;
  // DeleteFiles stands before the || so that it runs even after an earlier failure; with the
  // operands swapped the second pattern would be skipped.
  auto kill = [&](std::string_view pattern) { failed = !DeleteFiles(lib, pattern) || failed; };
  if (PathCheck(lib, "KEVULLAS\\*.*") != 0 && PathCheck(lib, "KEVULDP2.ARJ") != 0) kill("KEVULLAS\\*.*");
  if (PathCheck(lib, "\\KEVUL*.BAT") != 0) kill("\\KEVUL*.BAT");
  if (!failed) return;
  RecoverArchives(lib, recovery::kExtractAgain);
  // The code for other connected users is passed on as it is. Otherwise the status left by the
  // recovery decides: nonzero gives kProbableFault, zero kInstallFailed.
  if (s.StatusCode == result::kOtherUsersConnected) return;
  s.StatusCode = s.StatusCode != 0 ? result::kProbableFault : result::kInstallFailed;
}

}  // namespace kevul::install
