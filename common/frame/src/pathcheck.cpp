// PathCheck: the library's tests of files and folders by DOS name.
#include "common/frame/pathcheck.h"

#include <algorithm>

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "platform/dospath.h"

namespace kevul {

namespace {

// "X" becomes "X:", and a "\" closes the folder text.
std::string CompleteFolder(std::string folder) {
  if (folder.size() == 1) folder += ':';
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

char DriveOfPath(const Platform& p, std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' && text::IsLetter(path[0])) return text::Upper(path[0]);
  return p.dos.CurrentDrive();
}

}  // namespace

std::int16_t PathCheck(Library& lib, std::string_view path) {
  Platform& p = lib.platform;
  FileTable& files = p.files;
  if (path.empty()) return 0;
  const char first = path[0];
  if (first == '%' || first == '@') {
    std::string_view rest = path.substr(1);
    std::string testName = "~.TMP";
    if (!rest.empty() && rest[0] == '@') {
      testName = "~.EXE";
      rest.remove_prefix(1);
    }
    const std::string target = CompleteFolder(std::string(rest)) + testName;
    if (first == '%') {
      if (files.MkDir(target) != DosError::None) return 0;
      return files.RmDir(target) == DosError::None ? -1 : 0;
    }
    const int n = files.FreeNumber();
    if (n == 0 || files.Open(n, target, OpenSpec{FileMode::Output, Access::Default, Share::Compatibility, 512}) != DosError::None)
      return 0;
    const DosError closed = files.Close(n);
    const DosError killed = files.Kill(target);
    return closed == DosError::None && killed == DosError::None ? -1 : 0;
  }
  if (first == '#') {
    // CHDIR changes the current folder of the drive it names, and back.
    const std::string folder = text::UpperCase(path.substr(1));
    const char drive = DriveOfPath(p, folder);
    if (!p.dos.HasDrive(drive)) return 0;
    const std::vector<std::string> remembered = p.dos.CurrentFolder(drive);
    const bool changed = files.ChDir(folder) == DosError::None;
    p.dos.SetCurrentFolder(drive, remembered);
    return changed ? -1 : 0;
  }
  std::string name(path);
  const std::string_view lastFour = std::string_view(name).substr(name.size() > 4 ? name.size() - 4 : 0);
  if (lastFour.find('.') == std::string_view::npos) name += '.';
  // A name that ends at a folder ("C:\KEVUL\", "..") matches no file: the
  // search lists that folder's files only as DIR does.
  DosPathParts parts;
  if (ParseDosPath(name, parts, true) != DosError::None || parts.endsWithSeparator || parts.parts.empty() ||
      parts.parts.back() == "." || parts.parts.back() == "..")
    return 0;
  std::vector<DirEntry> found;
  if (files.FindFiles(name, 0, found) != DosError::None) return 0;
  return std::any_of(found.begin(), found.end(), [](const DirEntry& e) { return !(e.attributes & dosattr::Directory); })
             ? -1
             : 0;
}

}  // namespace kevul
