// Deleting, renaming and replacing files by name: each holds the file
// exclusively while it works, so that a file held open is left untouched.
#include <sys/stat.h>

#include "platform/files.h"

#include "files_internal.h"

namespace kevul {

using namespace files_internal;

// Opens the file, takes or tests its open marker, makes sure the name still means that file, then
// runs op while the descriptor is open. The op returns 0, or another value with errno telling why.
// The guard closes the descriptor on every way out after the open.
DosError FileTable::Exclusive(const HostEntry& at, const std::function<int()>& op) {
  bool probeOnly = false;
  const char* name = at.name.c_str();
  // O_NONBLOCK keeps the open from waiting on a pipe, and O_NOFOLLOW refuses a link in the last
  // name.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  // Opened for writing because a write lock needs a descriptor that can write.
  int fd = Retry([&] { return sys_->Open(at.dir, name, O_RDWR | kFlags, 0); });
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    probeOnly = true;
    fd = Retry([&] { return sys_->Open(at.dir, name, O_RDONLY | kFlags, 0); });
  }
  if (fd < 0) return DosErrorFromErrno(errno);
  FdGuard guard(*sys_, fd);
  if (probeOnly) {
    // A file that opens only for reading cannot take the write lock, so its marker is merely asked
    // about: a positive answer means some handle holds the file.
    const int h = HeldMarker(*sys_, fd, kOpen);
    if (h != 0) return h < 0 ? DosErrorFromErrno(errno) : DosError::PermissionDenied;
  } else if (const int err = SetMarker(*sys_, fd, F_WRLCK, kOpen)) {
    // Any handle, of this program or another, holds the file open.
    return LockError(err);
  }
  struct stat a {}, b {};
  if (Retry([&] { return sys_->Fstat(fd, &a); }) != 0) return DosErrorFromErrno(errno);
  if (Retry([&] { return sys_->Lstat(at.dir, name, &b); }) != 0) return DosErrorFromErrno(errno);
  // Between the open and the lock the name may have been given to another file. The device and
  // inode of both must agree, or op would act on a file that is not held.
  if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return DosError::PermissionDenied;
  if (op() != 0) return DosErrorFromErrno(errno);
  return DosError::None;
}

DosError FileTable::DeleteResolved(const ResolvedPath& p) {
  if (world_->ReadOnly(p.drive)) return DosError::PermissionDenied;
  const HostEntry at = EntryOf(p);
  std::uint8_t a = 0;
  if (const DosError e = Attributes(at, a); e != DosError::None) return e;
  // Folders and read-only files are turned away here because the host would not reliably do it:
  // unlink asks for write permission on the folder, not on the file.
  if (a & dosattr::Directory) return DosError::PathFileAccess;
  if (a & dosattr::ReadOnly) return DosError::PathFileAccess;
  return Exclusive(at, [&] { return Retry([&] { return sys_->Unlink(at.dir, at.name.c_str()); }); });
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
  // With no attributes asked for, the list leaves out hidden and system files and folders. A name
  // without wildcards took the way above, so a hidden file can be deleted by its exact name.
  if (const DosError e = FindFiles(pattern, 0, list); e != DosError::None) return e;
  if (list.empty()) return DosError::FileNotFound;
  // One failure does not stop the rest: each match is tried, and the first error is what the
  // caller gets.
  DosError first = DosError::None;
  for (const auto& entry : list) {
    ResolvedPath one;
    // Each name is resolved anew from the drive and its full folder list. At the root no separator
    // is added; below it one goes between folder and name.
    DosError e = Resolve(JoinDosPath(p.drive, p.folders) + (p.folders.empty() ? "" : "\\") + entry.name, one);
    if (e == DosError::None) e = one.exists ? DeleteResolved(one) : DosError::FileNotFound;
    if (e != DosError::None && first == DosError::None) first = e;
  }
  return first;
}

// The checks Rename and Replace share. Whether the target exists is left in b for them to judge,
// since Rename refuses an existing one and Replace writes over it.
DosError FileTable::ResolveMove(std::string_view from, std::string_view to, ResolvedPath& a, ResolvedPath& b) const {
  if (const DosError e = ResolveExisting(from, a); e != DosError::None) return e;
  if (const DosError e = Resolve(to, b); e != DosError::None) return e;
  if (b.device != DosDevice::None || b.name.empty()) return DosError::BadFileName;
  if (!SameDisk(*world_, a.drive, b.drive)) return DosError::PathFileAccess;
  if (world_->ReadOnly(a.drive)) return DosError::PermissionDenied;
  return DosError::None;
}

// Moves a name to another in open folders, the target kept when replace is false.
int FileTable::Move(const HostEntry& from, const HostEntry& to, bool replace) {
  // Gives 0, or a failure with errno set, which is the form Exclusive expects of its op.
  return Retry([&] { return sys_->Rename(from.dir, from.name.c_str(), to.dir, to.name.c_str(), replace); });
}

DosError FileTable::Rename(std::string_view from, std::string_view to) {
  ResolvedPath a, b;
  if (const DosError e = ResolveMove(from, to, a, b); e != DosError::None) return e;
  // An early answer only: Move is still told not to replace, for a target that appears after this
  // look.
  if (b.exists) return DosError::FileAlreadyExists;
  const HostEntry src = EntryOf(a);
  const HostEntry dst = Beside(b, b.name);
  auto op = [&] { return Move(src, dst, false); };
  // A folder cannot be opened for writing, so Exclusive would fail on it; it is renamed without
  // being held.
  if (a.isDir) return op() == 0 ? DosError::None : DosErrorFromErrno(errno);
  return Exclusive(src, op);
}

DosError FileTable::Replace(std::string_view from, std::string_view to) {
  ResolvedPath a, b;
  if (const DosError e = ResolveMove(from, to, a, b); e != DosError::None) return e;
  if (a.isDir || b.isDir) return DosError::PathFileAccess;
  const HostEntry src = EntryOf(a);
  if (!b.exists) {
    const HostEntry dst = Beside(b, b.name);
    return Exclusive(src, [&] { return Move(src, dst, false); });
  }
  const HostEntry dst = EntryOf(b);
  std::uint8_t attr = 0;
  if (const DosError e = Attributes(dst, attr); e != DosError::None) return e;
  if (attr & dosattr::ReadOnly) return DosError::PathFileAccess;
  DosError inner = DosError::None;
  // The target is held outside and the source inside, so both are held when the move runs. If the
  // target is in use, the source is never touched.
  const DosError outer = Exclusive(dst, [&] {
    inner = Exclusive(src, [&] { return Move(src, dst, true); });
    return inner == DosError::None ? 0 : -1;
  });
  // The inner error goes first, because the outer one is then made from an errno that may no
  // longer fit. When the target itself could not be held, inner is still None and outer tells why.
  return inner != DosError::None ? inner : outer;
}

}  // namespace kevul
