// Where a DOS path lies on the host: each name matched case-blind against
// the host spellings that are DOS names, each folder opened beneath the one
// before it, from the drive's own folder down, never through a symbolic
// link.
#include "platform/dosworld.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "files_internal.h"
#include "platform/syscalls.h"

namespace kevul {

using namespace files_internal;

HostFolder::~HostFolder() {
  if (fd_ >= 0) ::close(fd_);
}

DosError DosWorld::FindHostName(SysCalls& sys, int dirFd, const std::string& dosName, std::string& hostName,
                                bool& isDir) {
  struct stat st {};
  // A file or folder (nothing else is part of the DOS world) under a spelling.
  auto take = [&](const std::string& spelling) {
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return false;
    hostName = spelling;
    isDir = S_ISDIR(st.st_mode);
    return true;
  };
  // The upper-case spelling first: the usual case, and the preferred one.
  if (Retry([&] { return sys.Lstat(dirFd, dosName.c_str(), &st); }) == 0) {
    if (take(dosName)) return DosError::None;
  } else if (errno != ENOENT) {
    return errno == ENOTDIR ? DosError::PathNotFound : DosErrorFromErrno(errno);
  }
  std::vector<std::string> names;
  if (Retry([&] { return sys.ReadDir(dirFd, names); }) != 0) return DosErrorFromErrno(errno);
  std::vector<std::string> candidates;
  for (const auto& n : names)
    if (n != dosName && IsDosSpelling(n) && UpperAscii(n) == dosName) candidates.push_back(n);
  std::sort(candidates.begin(), candidates.end());
  for (const auto& n : candidates) {
    if (Retry([&] { return sys.Lstat(dirFd, n.c_str(), &st); }) != 0) {
      if (errno == ENOENT) continue;
      return DosErrorFromErrno(errno);
    }
    if (take(n)) return DosError::None;
  }
  return DosError::FileNotFound;
}

DosError DosWorld::Resolve(SysCalls& sys, std::string_view path, ResolvedPath& out, bool wildcards) const {
  out = ResolvedPath{};
  DosPathParts p;
  if (const DosError e = ParseDosPath(path, p, wildcards); e != DosError::None) return e;
  out.drive = p.drive ? p.drive : current_;
  if (p.device != DosDevice::None) {
    out.device = p.device;
    out.name = DeviceName(p.device);
    return DosError::None;
  }
  const DriveConfig* cfg = Drive(out.drive);
  if (!cfg) return DosError::PathNotFound;
  if (!cfg->ready) return DosError::DiskNotReady;
  std::vector<std::string> comps = p.fromRoot ? std::vector<std::string>{} : CurrentFolder(out.drive);
  ApplyComponents(comps, p.parts);
  const bool lastIsName =
      !p.endsWithSeparator && !p.parts.empty() && p.parts.back() != "." && p.parts.back() != "..";
  if (lastIsName) {
    out.name = comps.back();
    comps.pop_back();
  }
  int rootFd = -1;
  if (const DosError e = OpenDriveRoot(sys, cfg->root, rootFd); e != DosError::None) return e;
  auto folder = std::make_shared<const HostFolder>(rootFd);
  std::string host = cfg->root;
  for (const auto& name : comps) {
    if (HasWildcards(name)) return DosError::BadFileName;
    std::string hn;
    bool isDir = false;
    const DosError e = FindHostName(sys, folder->fd(), name, hn, isDir);
    if (e == DosError::FileNotFound || (e == DosError::None && !isDir)) return DosError::PathNotFound;
    if (e != DosError::None) return e;
    // The folder itself: a link put in its place since the look is refused.
    const int fd = Retry([&] { return sys.Look(folder->fd(), hn.c_str(), kFolderFlags); });
    if (fd < 0) return FolderOpenError(errno);
    folder = std::make_shared<const HostFolder>(fd);
    host += "/" + hn;
  }
  out.folders = std::move(comps);
  out.hostDir = host;
  out.folder = std::move(folder);
  if (out.name.empty()) {
    out.exists = out.isDir = true;
    return DosError::None;
  }
  if (wildcards && HasWildcards(out.name)) {
    out.hostName = out.name;
    return DosError::None;
  }
  const DosError e = FindHostName(sys, out.DirFd(), out.name, out.hostName, out.isDir);
  if (e == DosError::None) {
    out.exists = true;
  } else if (e == DosError::FileNotFound) {
    out.hostName = out.name;
  } else {
    return e;
  }
  return DosError::None;
}

}  // namespace kevul
