// Copying a file by name, through a temporary file beside the target.
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

#include "files_internal.h"

namespace kevul {

using namespace files_internal;

namespace {

// The text of a DOS path below a resolved folder.
std::string Below(const ResolvedPath& folder, const std::string& name) {
  std::vector<std::string> parts = folder.folders;
  if (!folder.name.empty()) parts.push_back(folder.name);
  parts.push_back(name);
  return JoinDosPath(folder.drive, parts);
}

}  // namespace

DosError FileTable::Copy(std::string_view from, std::string_view to) {
  ResolvedPath a, b;
  if (const DosError e = ResolveExisting(from, a); e != DosError::None) return e;
  if (a.isDir) return DosError::PathFileAccess;
  if (const DosError e = Resolve(to, b); e != DosError::None) return e;
  if (b.device != DosDevice::None) return DosError::BadFileName;
  if (b.name.empty() || b.isDir) {
    const ResolvedPath folder = b;
    if (const DosError e = Resolve(Below(folder, a.name), b); e != DosError::None) return e;
  }
  if (b.isDir) return DosError::PathFileAccess;
  if (world_->ReadOnly(b.drive)) return DosError::PermissionDenied;
  const HostEntry src = EntryOf(a);
  const HostEntry dst = b.exists ? EntryOf(b) : Beside(b, b.name);
  struct stat ss {}, ds {};
  if (b.exists) {
    if (Retry([&] { return sys_->Lstat(src.dir, src.name.c_str(), &ss); }) == 0 &&
        Retry([&] { return sys_->Lstat(dst.dir, dst.name.c_str(), &ds); }) == 0 && ss.st_dev == ds.st_dev &&
        ss.st_ino == ds.st_ino)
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
  HostEntry temp;
  OpenFile out;
  DosError e = DosError::PermissionDenied;
  for (int tries = 0; tries < 16 && e != DosError::None; ++tries) {
    const std::uint32_t n = (static_cast<std::uint32_t>(::getpid()) * 131u + ++tempCounter_) & 0xFFFFFu;
    char name[16];
    std::snprintf(name, sizeof name, "~KC%05X.TMP", n);
    temp = Beside(b, name);
    struct stat st {};
    if (Retry([&] { return sys_->Lstat(temp.dir, name, &st); }) == 0) continue;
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
      e = Exclusive(dst, [&] { return Move(temp, dst, true); });
    } else if (Move(temp, dst, false) != 0) {
      e = DosErrorFromErrno(errno);
    }
  }
  if (e != DosError::None) sys_->Unlink(temp.dir, temp.name.c_str());
  return e;
}

}  // namespace kevul
