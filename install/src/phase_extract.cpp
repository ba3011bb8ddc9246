// Phases 12, 13 and 18 of an installation: the programs extracted from
// their archives and protected, the installation drive recorded; and the
// recovery that puts the installed archives back when a step fails.
#include "common/base/textutil.h"
#include "common/text/numtext.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/message.h"
#include "install/installfiles.h"
#include "phasetools.h"
#include "install/phases.h"
#include "install/results.h"
#include "install/runners.h"
#include "common/frame/installerstart.h"
#include "telematic/drives.h"

namespace kevul::install {

namespace {

// Turns the copied archives into installed programs, and goes back to the earlier ones when that
// fails. Phase 12 extracts the archives, checks the main programs and refreshes the year folders;
// on failure it calls RecoverArchives, which gives the .ARS copies their .ARJ names back and can
// extract them again. Phase 13 makes the programs read-only, also at the end of a full recovery.
// Phase 18 writes a record to the chosen drives and reports success.
constexpr int kFirstYear = 2009;
// Added to the major version to give its year: 20 gives 2009, the first year folder.
constexpr int kYearOfMajor = 1989;
constexpr int kDrivesRow = 5, kDrivesColumn = 61;

// The start programs of the new version go into the year folders, so that
// the programs kept there start as the new ones do.
void RefreshYearFolders(Library& lib) {
  SharedBlock& s = lib.shared;
  // IncrementBase must still hold the new version here. With 21.03 the last year is 2010, so the
  // loop visits \KEVUL09 and \KEVUL10; a major below 20 visits none.
  const int last = static_cast<int>(ReadDecimal(lib.editor.IncrementBase)) + kYearOfMajor;
  for (int year = kFirstYear; year <= last; ++year) {
    const std::string folder = "\\KEVUL" + text::TwoDigits(year % 100);
    if (PathCheck(lib, folder + "\\*.*") == 0) continue;
    for (const std::string name : {"KEVUL.EXE", "KEVUL0.EXE"}) {
      if (PathCheck(lib, folder + "\\" + name) != 0) {
        std::string a = "-R " + folder + "\\" + name;
        SetReadOnly(lib, a);
        if (s.StatusCode != 0) return;
      }
      CopyWithCheck(lib, name, folder + "\\" + name);
      if (s.StatusCode != 0) {
        s.StatusCode = result::kInstallFailed;
        return;
      }
    }
  }
}

}  // namespace

void RecoverArchives(Library& lib, std::int16_t mode) {
  SharedBlock& s = lib.shared;
  FileTable& files = lib.platform.files;
  Say(lib, "Installazione non riuscita, recupero in corso..");
  s.StatusCode = 0;
  for (const std::string name : {"KEVULDP1", "KEVULDP2"}) {
    // Without an .ARS there is no saved copy, so the .ARJ must stay. Where there is one, the .ARJ
    // is deleted first to free the name for the rename.
    if (PathCheck(lib, name + ".ARS") == 0) continue;
    if (PathCheck(lib, name + ".ARJ") != 0) static_cast<void>(files.Kill(name + ".ARJ"));
    static_cast<void>(files.Rename(name + ".ARS", name + ".ARJ"));
  }
  if (mode != recovery::kExtractAgain) return;
  // Kept apart from StatusCode, because the second archive is extracted even after the first fails
  // and could hide its result.
  std::int16_t failure = 0;
  bool mapInUse = false;
  for (const char digit : {'1', '2'}) {
    // Phase 12 adds -U, which passes over files that are newer on disk; a return to older programs
    // has to overwrite those too.
    RunArjCommand(lib, std::string("ARJ X KEVULDP") + digit + " *.* -Y -HF2");
    if (s.StatusCode == result::kOtherUsersConnected) {
      mapInUse = true;
    } else if (s.StatusCode != 0) {
      failure = s.StatusCode;
    }
  }
  Phase13ProtectPrograms(lib);
  // Set after the protection step, which works through StatusCode as well. Other connected users
  // take precedence over a plain failure.
  if (mapInUse) {
    s.StatusCode = result::kOtherUsersConnected;
  } else if (failure != 0) {
    s.StatusCode = failure;
  }
}

void Phase12ExtractPrograms(Library& lib) {
  SharedBlock& s = lib.shared;
  Say(lib, lib.editor.UpdateFlag != 0 ? "Fase aggiornamento KEVUL..." : "Installazione nuovo KEVUL...");
  s.StatusCode = 0;
  for (const std::string name : {"KEVULDP1.ARJ", "KEVULDP2.ARJ"}) {
    if (name == "KEVULDP2.ARJ" && IsInternetUpdate(s.CurrentProgram) && PathCheck(lib, name) == 0) continue;
    RunArjCommand(lib, "ARJ X " + name + " *.* -U -Y -HF2");
    if (s.StatusCode != 0) break;
  }
  if (s.StatusCode == 0)
    for (const char* program : {"KEVUL.EXE", "KEVUL0.EXE", "KEVUL1.EXE"})
      if (PathCheck(lib, program) == 0) s.StatusCode = result::kCopyFailed;
  if (s.StatusCode != 0) {
    RecoverArchives(lib, recovery::kExtractAgain);
    // StatusCode now tells how the recovery went, not the extraction that failed before it.
    s.StatusCode = s.StatusCode != 0 ? result::kProbableFault : result::kInstallFailed;
    return;
  }
  // Phase10RemoveOldFiles deletes \KEVUL*.BAT, a pattern that covers this file, so it is copied to
  // the root again.
  if (PathCheck(lib, "KEVULDP.BAT") != 0) {
    CopyWithCheck(lib, "KEVULDP.BAT", "\\ > NUL");
    if (s.StatusCode != 0) {
      s.StatusCode = result::kInstallFailed;
      return;
    }
  }
  RefreshYearFolders(lib);
}

void Phase13ProtectPrograms(Library& lib) {
  std::string a = "+R KEVUL*.EXE";
  SetReadOnly(lib, a);
}

void Phase18RecordInstallDrive(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  TextScreen& screen = lib.platform.screen;
  ShowCommandLine(lib, "");
  if (PathCheck(lib, "KEVULER*") != 0 || PathCheck(lib, "KEVULER*.*") != 0) DeleteFiles(lib, std::string(kAnyMarker) + "*");
  screen.SetColor(0, 7);
  screen.PrintAt(kDrivesRow, kDrivesColumn, e.SpoolPath);
  screen.SetColor(7, 0);
  lib.platform.files.CloseAll();
  // Drive letters stand at every second position: "C,D" is read at indexes 0 and 2. A letter that
  // CharWork lacks is skipped.
  for (std::size_t i = 0; i < e.SpoolPath.size(); i += 2) {
    const char l = e.SpoolPath[i];
    if (e.CharWork.find(l) == std::string::npos || PathCheck(lib, "%" + std::string(1, l) + ":\\") == 0) continue;
    std::int16_t mode = 1;
    std::string text = DriveRecordText(lib);
    static_cast<void>(RecordFile(lib, mode, std::string(1, l) + ":\\KEVUL\\" + std::string(kDriveRecord), text));
  }
  s.StatusCode = result::kInstallDone;
}

}  // namespace kevul::install
