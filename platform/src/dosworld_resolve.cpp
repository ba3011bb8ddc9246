// Where a DOS path lies on the host: each name matched case-blind against
// the host spellings that are DOS names.
#include "platform/dosworld.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

#include "files_internal.h"
#include "platform/syscalls.h"

namespace kevul {

using namespace files_internal;

DosError DosWorld::FindHostName(SysCalls& sys, const std::string& hostDir, const std::string& dosName,
                                std::string& hostName, bool& isDir) {
  struct stat st {};
  // A file or folder (nothing else is part of the DOS world) under a spelling.
  auto take = [&](const std::string& spelling) {
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return false;
    hostName = spelling;
    isDir = S_ISDIR(st.st_mode);
    return true;
  };
  // The upper-case spelling first: the usual case, and the preferred one.
  const std::string exact = hostDir + "/" + dosName;
  if (Retry([&] { return sys.Lstat(exact.c_str(), &st); }) == 0) {
    if (take(dosName)) return DosError::None;
  } else if (errno != ENOENT) {
    return errno == ENOTDIR ? DosError::PathNotFound : DosErrorFromErrno(errno);
  }
  std::vector<std::string> names;
  if (Retry([&] { return sys.ReadDir(hostDir.c_str(), names); }) != 0) return DosErrorFromErrno(errno);
  std::vector<std::string> candidates;
  for (const auto& n : names)
    if (n != dosName && IsDosSpelling(n) && UpperAscii(n) == dosName) candidates.push_back(n);
  std::sort(candidates.begin(), candidates.end());
  for (const auto& n : candidates) {
    const std::string host = hostDir + "/" + n;
    if (Retry([&] { return sys.Lstat(host.c_str(), &st); }) != 0) {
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
  if (const DosError e = DriveRootState(sys, cfg->root); e != DosError::None) return e;
  std::string host = cfg->root;
  for (const auto& folder : comps) {
    if (HasWildcards(folder)) return DosError::BadFileName;
    std::string hn;
    bool isDir = false;
    const DosError e = FindHostName(sys, host, folder, hn, isDir);
    if (e == DosError::FileNotFound || (e == DosError::None && !isDir)) return DosError::PathNotFound;
    if (e != DosError::None) return e;
    host += "/" + hn;
  }
  out.folders = std::move(comps);
  out.hostDir = host;
  if (out.name.empty()) {
    out.exists = out.isDir = true;
    return DosError::None;
  }
  if (wildcards && HasWildcards(out.name)) {
    out.hostName = out.name;
    return DosError::None;
  }
  const DosError e = FindHostName(sys, host, out.name, out.hostName, out.isDir);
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
