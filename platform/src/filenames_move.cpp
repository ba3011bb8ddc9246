// Deleting, renaming and replacing files by name: each holds the file
// exclusively while it works, so that a file held open is left untouched.
#include <sys/stat.h>

#include "platform/files.h"

#include "files_internal.h"

namespace kevul {

using namespace files_internal;

DosError FileTable::Exclusive(const std::string& hostPath, const std::function<int()>& op) {
  bool probeOnly = false;
  int fd = Retry([&] { return sys_->Open(hostPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0); });
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    probeOnly = true;
    fd = Retry([&] { return sys_->Open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0); });
  }
  if (fd < 0) return DosErrorFromErrno(errno);
  FdGuard guard(*sys_, fd);
  if (probeOnly) {
    const int h = HeldMarker(*sys_, fd, kOpen);
    if (h != 0) return h < 0 ? DosErrorFromErrno(errno) : DosError::PermissionDenied;
  } else if (const int err = SetMarker(*sys_, fd, F_WRLCK, kOpen)) {
    // Any handle, of this program or another, holds the file open.
    return LockError(err);
  }
  struct stat a {}, b {};
  if (Retry([&] { return sys_->Fstat(fd, &a); }) != 0) return DosErrorFromErrno(errno);
  if (Retry([&] { return sys_->Lstat(hostPath.c_str(), &b); }) != 0) return DosErrorFromErrno(errno);
  if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return DosError::PermissionDenied;
  if (op() != 0) return DosErrorFromErrno(errno);
  return DosError::None;
}

DosError FileTable::DeleteResolved(const ResolvedPath& p) {
  if (world_->ReadOnly(p.drive)) return DosError::PermissionDenied;
  const std::string host = p.HostPath();
  std::uint8_t a = 0;
  if (const DosError e = Attributes(host, a); e != DosError::None) return e;
  if (a & dosattr::Directory) return DosError::PathFileAccess;
  if (a & dosattr::ReadOnly) return DosError::PathFileAccess;
  return Exclusive(host, [&] { return Retry([&] { return sys_->Unlink(host.c_str()); }); });
}

DosError FileTable::Kill(std::string_view pattern) {
  ResolvedPath p;
  if (const DosError e = Resolve(pattern, p, true); e != DosError::None) return e;
  if (p.device != DosDevice::None || p.name.empty()) return DosError::BadFileName;
  if (!HasWildcards(p.name)) {
    if (!p.exists) return DosError::FileNotFound;
    return DeleteResolved(p);
  }
  std::vector<DirEntry> list;
  if (const DosError e = FindFiles(pattern, 0, list); e != DosError::None) return e;
  if (list.empty()) return DosError::FileNotFound;
  DosError first = DosError::None;
  for (const auto& entry : list) {
    ResolvedPath one;
    DosError e = Resolve(JoinDosPath(p.drive, p.folders) + (p.folders.empty() ? "" : "\\") + entry.name, one);
    if (e == DosError::None) e = one.exists ? DeleteResolved(one) : DosError::FileNotFound;
    if (e != DosError::None && first == DosError::None) first = e;
  }
  return first;
}

DosError FileTable::ResolveMove(std::string_view from, std::string_view to, ResolvedPath& a, ResolvedPath& b) const {
  if (const DosError e = ResolveExisting(from, a); e != DosError::None) return e;
  if (const DosError e = Resolve(to, b); e != DosError::None) return e;
  if (b.device != DosDevice::None || b.name.empty()) return DosError::BadFileName;
  if (!SameDisk(*world_, a.drive, b.drive)) return DosError::PathFileAccess;
  if (world_->ReadOnly(a.drive)) return DosError::PermissionDenied;
  return DosError::None;
}

DosError FileTable::Rename(std::string_view from, std::string_view to) {
  ResolvedPath a, b;
  if (const DosError e = ResolveMove(from, to, a, b); e != DosError::None) return e;
  if (b.exists) return DosError::FileAlreadyExists;
  const std::string src = a.HostPath();
  const std::string dst = b.hostDir + "/" + b.name;
  auto op = [&] { return Retry([&] { return sys_->Rename(src.c_str(), dst.c_str(), false); }); };
  if (a.isDir) return op() == 0 ? DosError::None : DosErrorFromErrno(errno);
  return Exclusive(src, op);
}

DosError FileTable::Replace(std::string_view from, std::string_view to) {
  ResolvedPath a, b;
  if (const DosError e = ResolveMove(from, to, a, b); e != DosError::None) return e;
  if (a.isDir || b.isDir) return DosError::PathFileAccess;
  const std::string src = a.HostPath();
  if (!b.exists) {
    const std::string dst = b.hostDir + "/" + b.name;
    return Exclusive(src, [&] { return Retry([&] { return sys_->Rename(src.c_str(), dst.c_str(), false); }); });
  }
  const std::string dst = b.HostPath();
  std::uint8_t attr = 0;
  if (const DosError e = Attributes(dst, attr); e != DosError::None) return e;
  if (attr & dosattr::ReadOnly) return DosError::PathFileAccess;
  DosError inner = DosError::None;
  const DosError outer = Exclusive(dst, [&] {
    inner = Exclusive(src, [&] { return Retry([&] { return sys_->Rename(src.c_str(), dst.c_str(), true); }); });
    return inner == DosError::None ? 0 : -1;
  });
  return inner != DosError::None ? inner : outer;
}

}  // namespace kevul
