// The Windows folder, the desktop and All-Users folders, and the folder of
// the ATTRIB program, probed on the DOS drives.
#include "telematic/windirs.h"

#include <algorithm>

#include "common/base/status.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "platform/commands.h"
#include "telematic/drives.h"

namespace kevul {

namespace {

// Length of "\DESKTOP", dropped from the profile paths for the profile
// folder above the desktop.
constexpr std::size_t kDesktopSuffix = 8;

// The folders where ATTRIB.EXE lies below a Windows folder.
constexpr std::array<std::string_view, 2> kAttribFolders{"\\SYSTEM32\\", "\\COMMAND\\"};

bool HoldsAFile(FileTable& files, const std::string& folder) {
  std::vector<DirEntry> found;
  return files.FindFiles(folder + "\\*.*", 0, found) == DosError::None && !found.empty();
}

// One profile path as a pass of the walk uses it: the "~1" of the second
// short name becomes "~b", that of the first "~a"; false when the entry has
// no short name there and is not tried in this pass.
bool PassEntry(std::string& entry, int a, int b) {
  if (b > 1) {
    if (entry.size() < 18 || entry[16] != '~') return false;
    entry[17] = static_cast<char>('0' + b);
  }
  if (a > 1) {
    if (entry.size() < 9 || entry[7] != '~') return false;
    entry[8] = static_cast<char>('0' + a);
  }
  return true;
}

}  // namespace

std::vector<char> WindowsDrives(Library& lib) {
  std::vector<char> drives;
  if (DriveReady(lib, "C") != 0) drives.push_back('C');
  if (DriveReady(lib, "D") != 0) drives.push_back('D');
  if (drives.empty()) drives.push_back(lib.platform.dos.CurrentDrive());
  return drives;
}

std::string WindowsDir(Library& lib, std::string_view drive) {
  for (std::string_view name : kWindowsFolders) {
    const std::string folder = std::string(drive) + std::string(name);
    if (HoldsAFile(lib.platform.files, folder)) return folder;
  }
  return {};
}

std::string DesktopDir(Library& lib) {
  EditorBlock& e = lib.editor;
  const std::string mode = e.FieldBlank == "%" || e.FieldBlank == "@" ? e.FieldBlank : std::string("#");
  for (char drive : WindowsDrives(lib)) {
    e.FieldText = WindowsDir(lib, std::string(1, drive));
    e.FieldBlank = mode;
    if (!e.FieldText.empty()) {
      FindDesktop(lib);
      return e.FieldText;
    }
  }
  return {};
}

void FindDesktop(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  const std::string windows = e.FieldText;
  const std::string drive = windows.size() >= 2 && windows[1] == ':' ? windows.substr(0, 2) : std::string();
  s.StatusCode = status::kOk;

  std::string mode = e.FieldBlank;
  const bool existenceOnly = mode.empty() || mode == "@";
  const bool shortPaths = mode.empty() || mode == "%";
  if (mode == "@") mode.clear();
  const bool fallbackAllowed = mode.empty() || mode[0] == '#' || mode[0] == '%';
  if (fallbackAllowed && !mode.empty()) mode.erase(0, 1);
  const std::string fileName = mode;
  // Only a plain file name is deleted from the other desktops: a pattern
  // or a path would take other files with it.
  const bool deletable = fileName.find_first_of("*?\\:") == std::string::npos;

  std::string found, fallback;
  bool deleted = false;  // the last deletion of the file name succeeded
  bool firstCandidate = true;
  bool done = false;
  for (int a = 1; a <= 3 && !done; ++a) {
    for (int b = 1; b <= 3 && !done; ++b) {
      for (std::string_view path : kProfilePaths) {
        std::string entry(path);
        if (shortPaths) entry.resize(entry.size() > kDesktopSuffix ? entry.size() - kDesktopSuffix : 0);
        if (entry.empty()) continue;
        const bool fromRoot = entry[0] == 'r';
        if (fromRoot) entry.erase(0, 1);
        if (!PassEntry(entry, a, b)) continue;
        const std::string candidate = (fromRoot ? drive : windows) + entry;
        const bool exists = PathCheck(lib, "#" + candidate) != 0;
        // The newest layout, when present, is the only one looked at.
        if (firstCandidate && exists) done = true;
        firstCandidate = false;
        if (exists) {
          if (existenceOnly) {
            found = candidate;
            done = true;
            break;
          }
          if (fallbackAllowed && fallback.empty()) fallback = candidate;
          if (PathCheck(lib, "@" + candidate) != 0) {
            if (found.empty()) {
              found = candidate;
              if (fileName.empty()) done = true;
            } else if (const std::string copy = candidate + "\\" + fileName; deletable && PathCheck(lib, copy) != 0) {
              s.StatusCode = status::kOk;
              KillFiles(lib, copy);
              deleted = s.StatusCode == status::kOk;
              s.StatusCode = status::kOk;
            }
          }
        }
        if (done) break;
      }
    }
  }
  if (fallbackAllowed && found.empty() && !fallback.empty()) {
    found = fallback;
    s.StatusCode = kFolderNotWritable;
  }
  e.FieldText = found;
  e.FieldBlank = deleted ? fileName : std::string();
}

std::string AllUsersDesktop(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  const std::string keptText = e.FieldText, keptBlank = e.FieldBlank;
  const bool special = keptBlank == "%" || keptBlank.empty();
  if (!special) e.FieldBlank.clear();
  std::string folder = DesktopDir(lib);
  if (!special) {
    const std::size_t at = folder.find("\\DESKTOP");
    if (at == std::string::npos) {
      folder = folder.substr(0, 3);
    } else {
      folder.resize(at + 1);
      bool test = true;
      if (folder.find("\\ALLUSE~1") != std::string::npos) {
        // an All-Users profile already
      } else if (folder.find("\\PUBLIC") != std::string::npos) {
        test = false;
      } else if (std::count(folder.begin() + 3, folder.end(), '\\') == 1) {
        // One level below the root (C:\WINDOWS\): its All-Users profile.
        folder += "ALLUSE~1\\";
      }
      if (test && PathCheck(lib, "#" + folder.substr(0, folder.size() - 1)) == 0) folder = folder.substr(0, 3);
    }
    if (folder.empty()) folder = "C:\\";
  }
  e.FieldText = keptText;
  e.FieldBlank = keptBlank;
  s.StatusCode = PathCheck(lib, "@" + folder) != 0 ? status::kOk : kFolderNotWritable;
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

std::string AttribDir(Library& lib) {
  SharedBlock& s = lib.shared;
  AttribDirState& state = lib.ProgramModule<AttribDirState>();
  s.StatusCode = status::kOk;
  if (state.probed) return state.folder;

  TextScreen& screen = lib.platform.screen;
  const int row = std::clamp<int>(s.MessageRow, 1, TextScreen::kRows);
  const int col = std::clamp<int>(s.MessageColumn, 1, TextScreen::kCols);
  const int cursorRow = screen.CursorRow(), cursorCol = screen.CursorCol();
  std::string saved;
  for (int c = col; c <= TextScreen::kCols; ++c) saved += static_cast<char>(screen.At(row, c).ch);

  screen.SetColor(0, 0);
  screen.PrintAt(row, col, std::string(saved.size(), ' '));
  screen.Locate(row, col);
  RunCommand(lib.platform, "ATTRIB /? >" + std::string(kAttribAnswerFile));
  bool complained = false;
  for (int c = col; c < col + 10; ++c) complained = complained || screen.At(row, c).ch != ' ';

  std::string folder;
  if (complained) {
    // ATTRIB is not on the search path: the Windows folders may hold it.
    s.StatusCode = kAttribNotFound;
    for (char drive : WindowsDrives(lib)) {
      const std::string windows = WindowsDir(lib, std::string(1, drive));
      if (windows.empty()) continue;
      for (std::string_view below : kAttribFolders) {
        if (PathCheck(lib, windows + std::string(below) + "ATTRIB.EXE") != 0) {
          folder = windows + std::string(below);
          s.StatusCode = status::kOk;
          break;
        }
      }
      if (!folder.empty()) break;
    }
  }

  screen.SetColor(15, 0);
  screen.PrintAt(row, col, saved);
  screen.SetColor(7, 0);
  screen.Locate(cursorRow, cursorCol);
  state.probed = true;
  state.folder = folder;
  return folder;
}

}  // namespace kevul
