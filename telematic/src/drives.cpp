// Drive tests, the file search on a diskette, the base folder, the
// installation set and the wait for one of five keys.
#include "telematic/drives.h"

#include <algorithm>
#include <vector>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "platform/commands.h"
#include "telematic/windirs.h"

namespace kevul {

namespace {

char DriveLetter(char c) { return text::Upper(c); }

bool IsDriveLetter(char c) {
  const char u = DriveLetter(c);
  return u >= 'A' && u <= 'Z';
}

// Whether a drive text names a file beyond the drive itself: "A" and "A:"
// and "A:\" name none.
bool NamesProbeFile(std::string_view drive) {
  if (drive.size() < 2) return false;
  if (drive.size() == 2 && drive[1] == ':') return false;
  return !(drive.size() == 3 && drive[1] == ':' && drive[2] == '\\');
}

// Changes the current folder of the drive to its root and, with a probe
// name, creates and deletes that file there; the drive's current folder is
// the same afterwards. True when all of it worked.
bool ProbeDrive(Library& lib, char letter, std::string_view probe) {
  Platform& p = lib.platform;
  if (!IsDriveLetter(letter)) return false;
  letter = DriveLetter(letter);
  if (!p.dos.HasDrive(letter)) return false;
  const std::vector<std::string> remembered = p.dos.CurrentFolder(letter);
  bool ok = p.files.ChDir(std::string(1, letter) + ":\\") == DosError::None;
  if (ok && !probe.empty()) {
    const int number = p.files.FreeNumber();
    ok = number != 0 &&
         p.files.Open(number, probe, OpenSpec{FileMode::Output, Access::Default, Share::Compatibility, 512}) ==
             DosError::None;
    if (ok) {
      const bool closed = p.files.Close(number) == DosError::None;
      ok = p.files.Kill(probe) == DosError::None && closed;
    }
  }
  p.dos.SetCurrentFolder(letter, remembered);
  return ok;
}

// The black part of the message line where a command's complaints are
// read: blanks it from the column to the end and puts the cursor there.
void BlankMessagePart(TextScreen& screen, int row, int col) {
  screen.SetColor(0, 0);
  screen.PrintAt(row, col, std::string(static_cast<std::size_t>(81 - col), ' '));
  screen.Locate(row, col);
}

}  // namespace

std::int16_t DriveReady(Library& lib, std::string_view drive) {
  if (drive.empty()) return 0;
  if (drive.size() == 1 && DriveLetter(drive[0]) == 'B' && HasDriveB(lib) == 0) return 0;
  return ProbeDrive(lib, drive[0], NamesProbeFile(drive) ? drive : std::string_view()) ? -1 : 0;
}

std::int16_t HasDriveB(Library& lib) { return (lib.platform.machine().EquipmentWord() & 0xC0) > 0 ? -1 : 0; }

void TestDrive(Library& lib) {
  const std::string& text = lib.editor.FieldText;
  lib.shared.StatusCode = !text.empty() && ProbeDrive(lib, text[0], {}) ? status::kOk : kDriveNotReady;
}

void FindFileOnDrive(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  Platform& p = lib.platform;
  s.StatusCode = status::kOk;
  const std::string spec = e.FieldText;
  if (!spec.empty()) {
    auto fail = [&](DosError err) {
      s.StatusCode = Code(err);
      e.FieldText.clear();
      e.EditOption = 0;
    };
    std::vector<DirEntry> found;
    // The pattern goes into a command line below: redirection or
    // pipe characters would make it another command, and name no file.
    const DosError err =
        spec.find_first_of("<>|") != std::string::npos ? DosError::BadFileName : p.files.FindFiles(spec, 0, found);
    if (err != DosError::None) {
      fail(err);
    } else if (!found.empty()) {
      e.FieldText = found.front().name;
    } else {
      std::string target = spec;
      if (spec.size() >= 2 && spec[1] == ':' && (DriveLetter(spec[0]) == 'A' || DriveLetter(spec[0]) == 'B'))
        target = spec.substr(0, 2);
      if (s.MessageRow == 0) {
        s.MessageRow = ClampInt16(p.screen.CursorRow());
        s.MessageColumn = 1;
      }
      const int row = std::clamp<int>(s.MessageRow, 1, TextScreen::kRows);
      const int col = std::clamp<int>(s.MessageColumn, 1, TextScreen::kCols);
      const std::uint8_t colours = p.screen.Attribute();
      BlankMessagePart(p.screen, row, col);
      RunCommand(p, "DIR/A " + target + " >" + std::string(kListingAnswerFile));
      if (p.screen.At(row, col).ch != ' ') {
        BlankMessagePart(p.screen, row, col);
        e.FieldText.clear();
      } else {
        e.FieldText = "*.*";
      }
      p.screen.SetAttribute(colours);
      if (!s.MessageText.empty()) ShowMessage(lib);
      s.StatusCode = status::kOk;
    }
  }
  s.MessageText.clear();
}

void FindBaseFolder(Library& lib) {
  EditorBlock& e = lib.editor;
  e.FieldBlank = e.FieldText;
  e.FieldText = "C";
  TestDrive(lib);
  e.FieldText = lib.shared.StatusCode == status::kOk ? std::string("C:\\") : e.FieldBlank;
  if (e.FieldText != "C:\\") return;
  const std::string allUsers = AllUsersDesktop(lib);
  if (PathCheck(lib, allUsers + "KEVULPAR") != 0) e.FieldText = allUsers;
}

std::string InstallSourcePath(Library& lib, std::string_view drive) {
  if (drive.empty()) return {};
  const std::string root = std::string(1, DriveLetter(drive[0])) + ":\\";
  std::vector<DirEntry> found;
  const std::string cd = root + std::string(kInstallCdFolder);
  if (lib.platform.files.FindFiles(cd + "KEVULDP*.ARJ", 0, found) == DosError::None && !found.empty()) return cd;
  return root;
}

std::int16_t HasInstallSet(Library& lib, std::string& drive) {
  if (DriveReady(lib, drive) == 0) return 0;
  drive = InstallSourcePath(lib, drive);
  const bool cd = drive.size() > 3;
  const std::size_t needed = cd ? kInstallSet.size() : kInstallSet.size() - 1;
  // A CD need not hold the installer: it counts as found.
  std::size_t count = cd ? 1 : 0;
  std::vector<DirEntry> files;
  if (lib.platform.files.FindFiles(drive + "*.*", 0, files) != DosError::None) return 0;
  for (const DirEntry& f : files) {
    const auto end = kInstallSet.begin() + static_cast<std::ptrdiff_t>(needed);
    const auto at = std::find(kInstallSet.begin(), end, f.name);
    if (at == end) return 0;
    if (!(cd && at == kInstallSet.begin())) ++count;
  }
  return count == needed ? -1 : 0;
}

void WaitKey(Library& lib) {
  Platform& p = lib.platform;
  p.keyboard().Flush();
  lib.shared.KeyCode = 0;
  for (;;) {
    const int code = KeyCodeOf(WaitForAnyKey(lib));
    if (code == keycode::kEnter || code == keycode::kEsc || code == keycode::kF5 || code == keycode::kUp ||
        code == keycode::kDown) {
      lib.shared.KeyCode = ClampInt16(code);
      break;
    }
  }
  lib.editor.KeyText.clear();
}

}  // namespace kevul
