// Folders by name: made, removed and made current.
#include <algorithm>

#include "platform/files.h"

#include "files_internal.h"

namespace kevul {

using namespace files_internal;

// Makes the last component of the path below a parent folder that must already resolve. An empty
// name means the path stops at p.folders, so there is nothing to make and the call fails.
DosError FileTable::MkDir(std::string_view path) {
  ResolvedPath p;
  if (const DosError e = Resolve(path, p); e != DosError::None) return e;
  if (p.device != DosDevice::None || p.name.empty() || p.exists) return DosError::PathFileAccess;
  if (world_->ReadOnly(p.drive)) return DosError::PermissionDenied;
  // Another process can make the folder after Resolve looked, so EEXIST gives the same error as
  // p.exists above.
  if (Retry([&] { return sys_->Mkdir(p.DirFd(), p.name.c_str(), 0777); }) != 0)
    return errno == EEXIST ? DosError::PathFileAccess : DosErrorFromErrno(errno);
  return DosError::None;
}

DosError FileTable::RmDir(std::string_view path) {
  ResolvedPath p;
  if (const DosError e = Resolve(path, p); e != DosError::None) return e;
  if (p.device != DosDevice::None || p.name.empty()) return DosError::PathFileAccess;
  if (!p.exists || !p.isDir) return DosError::PathNotFound;
  if (world_->ReadOnly(p.drive)) return DosError::PermissionDenied;
  std::vector<std::string> target = p.folders;
  target.push_back(p.name);
  // Several letters can stand for one disk, so the current folder of each such letter is checked,
  // not only that of p.drive.
  for (char d : world_->Letters()) {
    if (!SameDisk(*world_, d, p.drive)) continue;
    const auto& cur = world_->CurrentFolder(d);
    // Whole components are compared: removing A\B is refused while A\B\C or A\B is current, but
    // not for A or A\BC.
    if (cur.size() >= target.size() && std::equal(target.begin(), target.end(), cur.begin()))
      return DosError::PathFileAccess;  // a current folder cannot be removed
  }
  if (Retry([&] { return sys_->Rmdir(p.DirFd(), p.hostName.c_str()); }) != 0) return DosErrorFromErrno(errno);
  return DosError::None;
}

DosError FileTable::ChDir(std::string_view path) {
  ResolvedPath p;
  if (const DosError e = Resolve(path, p); e != DosError::None) return e == DosError::FileNotFound ? DosError::PathNotFound : e;
  if (p.device != DosDevice::None || !p.exists || !p.isDir) return DosError::PathNotFound;
  std::vector<std::string> folder = p.folders;
  if (!p.name.empty()) folder.push_back(p.name);
  // Reached only after every check, so a failed call leaves the old folder current. The current
  // drive is not switched here.
  world_->SetCurrentFolder(p.drive, std::move(folder));
  return DosError::None;
}

}  // namespace kevul
