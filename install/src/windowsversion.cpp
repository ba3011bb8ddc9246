// The Windows version and system folder, as the command interpreter and
// the drives tell them.
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "holds.h"
#include "common/frame/pathcheck.h"
#include "install/probes.h"
#include "platform/commands.h"
#include "telematic/drives.h"
#include "telematic/windirs.h"

namespace kevul::install {

namespace {

// The first line of the answer file that is not blank, upper-cased.
std::string FirstAnswerLine(Library& lib) {
  FileTable& files = lib.platform.files;
  const int number = files.FreeNumber();
  if (files.Open(number, kVersionAnswerFile, {FileMode::Input, Access::Read, Share::DenyNone, 512}) != DosError::None)
    return {};
  std::string line, found;
  while (found.empty() && !files.Eof(number) && files.LineInput(number, line) == DosError::None) {
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    found = text::UpperCase(line);
  }
  files.Close(number);
  return found;
}

// The codes that both readings of the answer know.
std::string LaterWindows(std::string_view line) {
  if (Holds(line, "WS [") && Holds(line, " 6.")) return "VI";
  if (Holds(line, " XP")) return "XP";
  if (Holds(line, " 2000 ")) return "20";
  return {};
}

// The codes of the first reading only, which win over the later ones.
std::string EarlierWindows(std::string_view line) {
  if (Holds(line, " NT") || (line.substr(0, 6) == "MS-DOS" && Holds(line, " 5."))) return "NT";
  if (Holds(line, " MI")) return "MI";
  if (Holds(line, " 98")) return "98";
  if (Holds(line, " 95")) return "95";
  return {};
}

}  // namespace

std::string WindowsVersion(Library& lib) {
  RunCommand(lib.platform, "VER >" + std::string(kVersionAnswerFile));
  std::string line = FirstAnswerLine(lib);
  std::string code = LaterWindows(line);
  if (std::string earlier = EarlierWindows(line); !earlier.empty()) code = earlier;
  if (code == "NT") {
    const std::string system = WindowsSystemDir(lib);
    if (!system.empty() && PathCheck(lib, system + "CMD.EXE") != 0) {
      RunCommand(lib.platform, system + "CMD/C VER >" + std::string(kVersionAnswerFile));
      // An answer that names none of the later versions leaves "NT".
      if (std::string later = LaterWindows(FirstAnswerLine(lib)); !later.empty()) code = later;
    }
  }
  return code;
}

std::string WindowsSystemDir(Library& lib) {
  for (const char drive : WindowsDrives(lib)) {
    const std::string windows = WindowsDir(lib, std::string(1, drive));
    if (windows.empty()) continue;
    const std::string system = windows + "\\SYSTEM32\\";
    if (PathCheck(lib, system + "*.*") != 0) return system;
  }
  return {};
}

}  // namespace kevul::install
