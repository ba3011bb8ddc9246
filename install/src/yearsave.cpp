// The programs of the previous tax year kept in their year folder when a
// new year's version arrives, with the forms archive and the map file of
// that year.
#include "common/base/textutil.h"
#include "common/files/filecopy.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "install/installfiles.h"
#include "phasetools.h"
#include "install/phases.h"
#include "install/probes.h"
#include "install/results.h"
#include "install/runners.h"
#include "platform/commands.h"
#include "telematic/drives.h"

namespace kevul::install {

namespace {

// Added to the major version, modulo 100, it gives the year: 8 gives "98" and the year before
// "97"; 10 gives "00" and "99".
constexpr int kYearOfMajor = 190;
constexpr int kCopyRow = 1, kCopyColumn = 33;
constexpr double kFailurePause = 10;
// The first map of form 01 shows the year at its characters 23-24.
constexpr std::size_t kFormMarkColumn = 81, kYearColumn = 23;
constexpr std::string_view kFirstFormMark = "M01";

// Copies the map file line by line, the year put into the first map of
// form 01; false when a file could not be read or written.
bool CopyMapWithYear(Library& lib, const std::string& target, const std::string& year) {
  FileTable& files = lib.platform.files;
  const int in = files.FreeNumber();
  if (files.Open(in, "KEVULMAP.", {FileMode::Input, Access::Read, Share::DenyNone, 512}) != DosError::None) return false;
  const int out = files.FreeNumber();
  if (files.Open(out, target, {FileMode::Output, Access::Default, Share::Compatibility, 512}) != DosError::None) {
    files.Close(in);
    return false;
  }
  bool ok = true;
  std::string line;
  while (ok && !files.Eof(in)) {
    if (files.LineInput(in, line) != DosError::None) {
      ok = false;
      break;
    }
    // Columns count from 1, so the mark fills 81 to 83 and a shorter line cannot hold it. A line
    // whose year field is blank stays as it is.
    if (line.size() >= kFormMarkColumn + 2 && line.compare(kFormMarkColumn - 1, 3, kFirstFormMark) == 0 &&
        !text::AllBlank(line.substr(kYearColumn - 1, 2)))
      line.replace(kYearColumn - 1, 2, year);
    ok = files.WriteText(out, line + "\r\n") == DosError::None;
  }
  // Closes every open file of the table, not just these two, so a caller must not hold one open
  // across this call. After a failure the target is left incomplete.
  files.CloseAll();
  return ok;
}

// Reports failure only through its result and clears StatusCode. The target may carry a
// redirection such as " >NUL" for the copy's output.
bool Copied(Library& lib, std::string_view source, std::string_view target) {
  const bool ok = CopyFile(lib, source, target) == 0;
  lib.shared.StatusCode = 0;
  return ok;
}

}  // namespace

// Ends with StatusCode 0 when the year folder is complete, kYearSaveFailed when it is not, or the
// code of SetReadOnly when old programs there stay protected.
void SaveYearVersion(Library& lib, std::string_view previousMajor, bool newer) {
  SharedBlock& s = lib.shared;
  TextScreen& screen = lib.platform.screen;
  const int p = text::TwoDigitValue(previousMajor);
  const std::string before = text::TwoDigits((p + kYearOfMajor - 1) % 100);
  const std::string year = text::TwoDigits((p + kYearOfMajor) % 100);
  const std::string folder = "\\KEVUL" + year;
  Say(lib, "Controllo KEVUL " + year + " in corso...            ");
  PauseOrKey(lib, 1);
  const std::string yearMap = "KEVULMAP." + year;
  // The current map is set aside under its year only if no such copy exists, so a repeated run
  // does not overwrite it.
  if (newer && PathCheck(lib, yearMap) == 0) {
    screen.Locate(kCopyRow, kCopyColumn);
    Copied(lib, "KEVULMAP.", yearMap + " >COPMSG");
  }
  const std::string program = folder + "\\" + std::string(kYearFolderProgram);
  // One missing piece is enough to copy everything again; a folder with all three is not copied
  // over.
  auto incomplete = [&] {
    return PathCheck(lib, program) == 0 || PathCheck(lib, folder + "\\KEVULDAT.") == 0 ||
           PathCheck(lib, folder + "\\KEVULLAS\\*.*") == 0;
  };
  if (incomplete()) {
    if (PathCheck(lib, folder + "\\*.*") == 0) {
      MakeDir(lib, folder);
      Say(lib, "Salvataggio KEVUL " + year + " in corso...");
    } else if (PathCheck(lib, folder + "\\*.EXE") != 0) {
      std::string a = "-R " + folder + "\\*.EXE";
      // Read-only programs from an earlier save would refuse to be overwritten. SetReadOnly
      // shortens its argument, hence the local string.
      SetReadOnly(lib, a);
      if (s.StatusCode != 0) return;
    }
    MakeDir(lib, folder + "\\KEVULLAS");
    std::string all = folder + "\\ >NULMSG";
    screen.Locate(kCopyRow, kCopyColumn);
    XcopyFiles(lib, "*.*", all);
    std::string overlays = folder + "\\KEVULLAS\\ >NULMSG";
    screen.Locate(kCopyRow, kCopyColumn);
    XcopyFiles(lib, "KEVULLAS\\*.*", overlays);
    // The copies' own codes are dropped; the presence of the program file, tested next, decides.
    s.StatusCode = 0;
  }
  if (PathCheck(lib, program) == 0) {
    s.StatusCode = result::kYearSaveFailed;
    return;
  }
  // The archive of the year before and the other patterns came along with the full copy. A failed
  // deletion is ignored.
  for (const std::string& pattern : {"\\KEVULARC." + before, std::string("\\KEVULDP*.*"), std::string("\\KEVULER*.*")})
    if (PathCheck(lib, folder + pattern) != 0) DeleteFiles(lib, folder + pattern);
  bool ok = true;
  // A missing archive for the year is no failure, and ok stays true.
  if (PathCheck(lib, "KEVULARC." + year) != 0) ok = Copied(lib, "KEVULARC." + year, folder + "\\KEVULARC. >NUL");
  // The map set aside for the year is preferred; without it the current map is copied with the
  // year written in.
  if (ok && PathCheck(lib, yearMap) != 0) {
    ok = Copied(lib, yearMap, folder + "\\KEVULMAP. >NUL");
  } else if (ok) {
    ok = CopyMapWithYear(lib, folder + "\\KEVULMAP.", year);
  }
  if (ok) {
    if (PathCheck(lib, folder + "\\KEVULMAP.IND") != 0) DeleteFiles(lib, folder + "\\KEVULMAP.IND");
    // The old batch files in the root go only after the save has succeeded.
    for (const char* old : {"96", "97", "98", "99"}) {
      const std::string batch = std::string("\\KEVUL") + old + ".BAT";
      if (PathCheck(lib, batch) != 0) DeleteFiles(lib, batch);
    }
    s.StatusCode = 0;
    return;
  }
  // The failure is logged in the folder and shown.
  const std::string text = YearSaveFailureText(year);
  RunCommand(lib.platform, "ECHO " + text + " >" + std::string(kYearSaveLog));
  s.MessageText = text;
  s.StatusCode = 0;
  s.LastMessageCode = 0;
  ShowMessage(lib);
  // Set after the message, which needs StatusCode 0 to be shown as a new one.
  s.StatusCode = result::kYearSaveFailed;
  PauseOrKey(lib, kFailurePause);
}

}  // namespace kevul::install
