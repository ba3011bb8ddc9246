// The file table's services on names: search, attributes, delete, rename,
// replace, copy and folders.
#include <algorithm>
#include <cstdio>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "files_internal.h"
#include "platform/files.h"

namespace kevul {

using namespace files_internal;

namespace {

struct Found {
  DirEntry entry;
  std::string hostName;
};

bool NotKept(int err) { return err == ENODATA || err == ENOTSUP || err == EOPNOTSUPP; }

// The text of a DOS path below a resolved folder.
std::string Below(const ResolvedPath& folder, const std::string& name) {
  std::vector<std::string> parts = folder.folders;
  if (!folder.name.empty()) parts.push_back(folder.name);
  parts.push_back(name);
  return JoinDosPath(folder.drive, parts);
}

}  // namespace

DosError FileTable::Resolve(std::string_view path, ResolvedPath& out, bool wildcards) const {
  if (!world_) return DosError::PathNotFound;
  return world_->Resolve(*sys_, path, out, wildcards);
}

DosError FileTable::DriveState(char letter) const {
  if (!world_ || !world_->HasDrive(letter)) return DosError::PathNotFound;
  if (!world_->Ready(letter)) return DosError::DiskNotReady;
  const std::string root = world_->Drive(letter)->root + "/";
  struct stat st {};
  if (Retry([&] { return sys_->Lstat(root.c_str(), &st); }) != 0)
    return (errno == ENOENT || errno == ENOTDIR) ? DosError::DiskNotReady : DosErrorFromErrno(errno);
  return S_ISDIR(st.st_mode) ? DosError::None : DosError::DiskNotReady;
}

bool FileTable::DriveAnswers(char letter) const { return DriveState(letter) == DosError::None; }

DosError FileTable::FreeSpace(char letter, std::int64_t& bytes) const {
  bytes = 0;
  if (const DosError e = DriveState(letter); e != DosError::None) return e;
  if (Retry([&] { return sys_->FreeSpace(world_->Drive(letter)->root.c_str(), bytes); }) != 0)
    return DosErrorFromErrno(errno);
  return DosError::None;
}

DosError FileTable::Attributes(const std::string& hostPath, std::uint8_t& attributes) const {
  DirEntry e;
  struct stat st {};
  if (Retry([&] { return sys_->Lstat(hostPath.c_str(), &st); }) != 0) return DosErrorFromErrno(errno);
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return DosError::FileNotFound;
  std::uint8_t x = 0;
  const ssize_t r = Retry([&] { return sys_->GetAttr(hostPath.c_str(), kAttrName, &x, 1); });
  if (r < 0 && !NotKept(errno)) return DosErrorFromErrno(errno);
  if (r != 1) x = 0;
  attributes = static_cast<std::uint8_t>(x & (kXHidden | kXSystem));
  if (S_ISDIR(st.st_mode)) {
    attributes |= dosattr::Directory;
  } else {
    if (ReadOnlyMode(st.st_mode)) attributes |= dosattr::ReadOnly;
    if (!(x & kXNoArchive)) attributes |= dosattr::Archive;
  }
  return DosError::None;
}

DosError FileTable::FindFiles(std::string_view pattern, std::uint8_t attributes, std::vector<DirEntry>& out) const {
  out.clear();
  ResolvedPath p;
  if (const DosError e = Resolve(pattern, p, true); e != DosError::None) return e;
  if (p.device != DosDevice::None) return DosError::None;
  const std::string pat = p.name.empty() ? "*.*" : p.name;
  std::vector<std::string> names;
  if (Retry([&] { return sys_->ReadDir(p.hostDir.c_str(), names); }) != 0) return DosErrorFromErrno(errno);
  // Host names in byte order: of spellings that differ only in case, the
  // first (the upper-case one when present) is the file DOS sees.
  std::sort(names.begin(), names.end());
  std::set<std::string> seen;
  for (const auto& n : names) {
    if (!IsDosSpelling(n)) continue;
    const std::string dos = UpperAscii(n);
    if (!seen.insert(dos).second || !DosMatch(pat, dos)) continue;
    const std::string host = p.hostDir + "/" + n;
    DirEntry e;
    e.name = dos;
    struct stat st {};
    if (Retry([&] { return sys_->Lstat(host.c_str(), &st); }) != 0) {
      if (errno == ENOENT) continue;
      return DosErrorFromErrno(errno);
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
    if (const DosError err = Attributes(host, e.attributes); err != DosError::None) {
      if (err == DosError::FileNotFound) continue;
      return err;
    }
    const std::uint8_t special = e.attributes & (dosattr::Hidden | dosattr::System | dosattr::Directory);
    if ((special & ~attributes) != 0) continue;
    e.size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
    e.modified = static_cast<std::int64_t>(st.st_mtime);
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  // A folder below the root lists itself and its parent first.
  if ((attributes & dosattr::Directory) && !p.folders.empty() && DosMatch(pat, ".")) {
    out.insert(out.begin(), {DirEntry{".", dosattr::Directory, 0, 0}, DirEntry{"..", dosattr::Directory, 0, 0}});
  }
  return DosError::None;
}

DosError FileTable::GetAttributes(std::string_view path, std::uint8_t& attributes) const {
  attributes = 0;
  ResolvedPath p;
  if (const DosError e = Resolve(path, p); e != DosError::None) return e;
  if (p.device != DosDevice::None || p.name.empty()) return DosError::BadFileName;
  if (!p.exists) return DosError::FileNotFound;
  return Attributes(p.HostPath(), attributes);
}

DosError FileTable::SetAttributes(std::string_view path, std::uint8_t attributes) {
  ResolvedPath p;
  if (const DosError e = Resolve(path, p); e != DosError::None) return e;
  if (p.device != DosDevice::None || p.name.empty()) return DosError::BadFileName;
  if (!p.exists) return DosError::FileNotFound;
  if (world_->ReadOnly(p.drive)) return DosError::PermissionDenied;
  const std::string host = p.HostPath();
  struct stat st {};
  if (Retry([&] { return sys_->Lstat(host.c_str(), &st); }) != 0) return DosErrorFromErrno(errno);
  const bool file = S_ISREG(st.st_mode);
  if (file) {
    const mode_t mode = (attributes & dosattr::ReadOnly) ? (st.st_mode & 07777 & ~mode_t{0222})
                                                         : ((st.st_mode & 07777) | S_IWUSR);
    if (mode != (st.st_mode & 07777) && Retry([&] { return sys_->Chmod(host.c_str(), mode); }) != 0)
      return DosErrorFromErrno(errno);
  }
  std::uint8_t want = 0;
  if (attributes & dosattr::Hidden) want |= kXHidden;
  if (attributes & dosattr::System) want |= kXSystem;
  if (file && !(attributes & dosattr::Archive)) want |= kXNoArchive;
  std::uint8_t have = 0;
  const ssize_t r = Retry([&] { return sys_->GetAttr(host.c_str(), kAttrName, &have, 1); });
  if (r < 0 && !NotKept(errno)) return DosErrorFromErrno(errno);
  if (r != 1) have = 0;
  if (want == have) return DosError::None;
  if (Retry([&] { return sys_->SetAttr(host.c_str(), kAttrName, &want, 1); }) != 0)
    return NotKept(errno) ? DosError::PathFileAccess : DosErrorFromErrno(errno);
  return DosError::None;
}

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

namespace {
bool SameDisk(const DosWorld& w, char a, char b) {
  const DriveConfig* x = w.Drive(a);
  const DriveConfig* y = w.Drive(b);
  return x && y && x->root == y->root;
}
}  // namespace

DosError FileTable::ResolveMove(std::string_view from, std::string_view to, ResolvedPath& a, ResolvedPath& b) const {
  if (const DosError e = Resolve(from, a); e != DosError::None) return e;
  if (a.device != DosDevice::None || a.name.empty()) return DosError::BadFileName;
  if (!a.exists) return DosError::FileNotFound;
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

DosError FileTable::Copy(std::string_view from, std::string_view to) {
  ResolvedPath a, b;
  if (const DosError e = Resolve(from, a); e != DosError::None) return e;
  if (a.device != DosDevice::None || a.name.empty()) return DosError::BadFileName;
  if (!a.exists) return DosError::FileNotFound;
  if (a.isDir) return DosError::PathFileAccess;
  if (const DosError e = Resolve(to, b); e != DosError::None) return e;
  if (b.device != DosDevice::None) return DosError::BadFileName;
  if (b.name.empty() || b.isDir) {
    const ResolvedPath folder = b;
    if (const DosError e = Resolve(Below(folder, a.name), b); e != DosError::None) return e;
  }
  if (b.isDir) return DosError::PathFileAccess;
  if (world_->ReadOnly(b.drive)) return DosError::PermissionDenied;
  const std::string src = a.HostPath();
  const std::string dst = b.exists ? b.HostPath() : b.hostDir + "/" + b.name;
  struct stat ss {}, ds {};
  if (b.exists) {
    if (Retry([&] { return sys_->Lstat(src.c_str(), &ss); }) == 0 &&
        Retry([&] { return sys_->Lstat(dst.c_str(), &ds); }) == 0 && ss.st_dev == ds.st_dev && ss.st_ino == ds.st_ino)
      return DosError::PathFileAccess;  // a file cannot be copied onto itself
    std::uint8_t attr = 0;
    if (const DosError e = Attributes(dst, attr); e != DosError::None) return e;
    if (attr & dosattr::ReadOnly) return DosError::PathFileAccess;
  }

  OpenFile in;
  if (const DosError e = OpenInto(in, src, true, false, OpenSpec{FileMode::Binary, Access::Read, Share::DenyWrite, 1});
      e != DosError::None)
    return e;
  // The temporary file: an 8.3 name beside the target that no other copy uses.
  std::string temp;
  OpenFile out;
  DosError e = DosError::PermissionDenied;
  for (int tries = 0; tries < 16 && e != DosError::None; ++tries) {
    const std::uint32_t n = (static_cast<std::uint32_t>(::getpid()) * 131u + ++tempCounter_) & 0xFFFFFu;
    char name[16];
    std::snprintf(name, sizeof name, "~KC%05X.TMP", n);
    temp = b.hostDir + "/" + name;
    struct stat st {};
    if (Retry([&] { return sys_->Lstat(temp.c_str(), &st); }) == 0) continue;
    e = OpenInto(out, temp, false, false, OpenSpec{FileMode::Binary, Access::ReadWrite, Share::DenyReadWrite, 1});
    if (e != DosError::None && e != DosError::FileAlreadyExists && e != DosError::PermissionDenied) break;
  }
  if (e != DosError::None) {
    CloseFile(in);
    return e;
  }
  std::string block(65536, '\0');
  std::int64_t at = 0;
  for (;;) {
    std::size_t got = 0;
    e = ReadAt(in, at, block.data(), block.size(), got);
    if (e != DosError::None || got == 0) break;
    e = WriteAt(out, at, block.data(), got);
    if (e != DosError::None) break;
    at += static_cast<std::int64_t>(got);
  }
  if (e == DosError::None) {
    // The copy keeps the date and time of its source, as COPY kept them (a
    // time that cannot be set leaves the copy's own).
    struct stat st {};
    if (Retry([&] { return sys_->Fstat(in.fd, &st); }) == 0) sys_->SetTimes(out.fd, st);
  }
  const DosError ce1 = CloseFile(in);
  const DosError ce2 = CloseFile(out);
  if (e == DosError::None) e = ce1 != DosError::None ? ce1 : ce2;
  if (e == DosError::None) {
    if (b.exists) {
      e = Exclusive(dst, [&] { return Retry([&] { return sys_->Rename(temp.c_str(), dst.c_str(), true); }); });
    } else if (Retry([&] { return sys_->Rename(temp.c_str(), dst.c_str(), false); }) != 0) {
      e = DosErrorFromErrno(errno);
    }
  }
  if (e != DosError::None) sys_->Unlink(temp.c_str());
  return e;
}

DosError FileTable::MkDir(std::string_view path) {
  ResolvedPath p;
  if (const DosError e = Resolve(path, p); e != DosError::None) return e;
  if (p.device != DosDevice::None || p.name.empty() || p.exists) return DosError::PathFileAccess;
  if (world_->ReadOnly(p.drive)) return DosError::PermissionDenied;
  const std::string host = p.hostDir + "/" + p.name;
  if (Retry([&] { return sys_->Mkdir(host.c_str(), 0777); }) != 0)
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
  for (char d : world_->Letters()) {
    if (!SameDisk(*world_, d, p.drive)) continue;
    const auto& cur = world_->CurrentFolder(d);
    if (cur.size() >= target.size() && std::equal(target.begin(), target.end(), cur.begin()))
      return DosError::PathFileAccess;  // a current folder cannot be removed
  }
  const std::string host = p.HostPath();
  if (Retry([&] { return sys_->Rmdir(host.c_str()); }) != 0) return DosErrorFromErrno(errno);
  return DosError::None;
}

DosError FileTable::ChDir(std::string_view path) {
  ResolvedPath p;
  if (const DosError e = Resolve(path, p); e != DosError::None) return e == DosError::FileNotFound ? DosError::PathNotFound : e;
  if (p.device != DosDevice::None || !p.exists || !p.isDir) return DosError::PathNotFound;
  std::vector<std::string> folder = p.folders;
  if (!p.name.empty()) folder.push_back(p.name);
  world_->SetCurrentFolder(p.drive, std::move(folder));
  return DosError::None;
}

}  // namespace kevul
