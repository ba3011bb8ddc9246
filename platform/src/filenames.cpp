// The file table's services that look at names: where a name lies, the
// drives, directory search and attributes.
#include <algorithm>
#include <set>
#include <sys/stat.h>

#include "platform/files.h"

#include "files_internal.h"

namespace kevul {

using namespace files_internal;

namespace {

// The host cannot keep the extended attribute (its absence is no error).
bool NotKept(int err) { return err == ENODATA || err == ENOTSUP || err == EOPNOTSUPP; }

// The bits of a file's extended attribute (0 when it has none); 0 when
// read, else the errno.
int ReadExtraBits(SysCalls& sys, int fd, std::uint8_t& bits) {
  const ssize_t r = Retry([&] { return sys.GetAttr(fd, kAttrName, &bits, 1); });
  // A missing attribute falls through with r at -1, so the next line sets bits to 0 and the caller
  // sees success.
  if (r < 0 && !NotKept(errno)) return errno;
  // An empty attribute value returns 0 bytes and counts as no bits too.
  if (r != 1) bits = 0;
  return 0;
}

}  // namespace

// Without a world no path resolves. The methods here that use world_ directly do so after a
// Resolve that succeeded, or test it first, so this check must stay ahead of them.
DosError FileTable::Resolve(std::string_view path, ResolvedPath& out, bool wildcards) const {
  if (!world_) return DosError::PathNotFound;
  return world_->Resolve(*sys_, path, out, wildcards);
}

// A device, or a path with no last name ("C:\DATA\" or ".."), is a bad name even though its folder
// exists. On success p.name is filled and the entry was there at the time of the look; it may be
// gone by the time it is used.
DosError FileTable::ResolveExisting(std::string_view path, ResolvedPath& p) const {
  if (const DosError e = Resolve(path, p); e != DosError::None) return e;
  if (p.device != DosDevice::None || p.name.empty()) return DosError::BadFileName;
  return p.exists ? DosError::None : DosError::FileNotFound;
}

// Asked from the cheapest answer to the dearest: the letter is known, the drive is ready, and last
// the host folder behind it is looked at.
DosError FileTable::DriveState(char letter) const {
  if (!world_ || !world_->HasDrive(letter)) return DosError::PathNotFound;
  if (!world_->Ready(letter)) return DosError::DiskNotReady;
  return DriveRootState(*sys_, world_->Drive(letter)->root);
}

bool FileTable::DriveAnswers(char letter) const { return DriveState(letter) == DosError::None; }

// The drive is checked first, so that an unknown or unready one gives its own DOS error and not
// whatever the host says of the folder. Bytes is set to 0 before any check can fail.
DosError FileTable::FreeSpace(char letter, std::int64_t& bytes) const {
  bytes = 0;
  if (const DosError e = DriveState(letter); e != DosError::None) return e;
  if (Retry([&] { return sys_->FreeSpace(world_->Drive(letter)->root.c_str(), bytes); }) != 0)
    return DosErrorFromErrno(errno);
  return DosError::None;
}

// On None the caller owns fd and must close it (the callers here wrap it in an FdGuard at once);
// on any error fd is negative and nothing is left open.
DosError FileTable::LookAt(const HostEntry& at, int& fd, struct stat& st) const {
  fd = Retry([&] { return sys_->Look(at.dir, at.name.c_str(), kNameFlags); });
  // A refused link counts as not there, the same answer as for a link opened as itself, so that a
  // directory search passes over it instead of failing.
  if (fd < 0) return errno == ELOOP ? DosError::FileNotFound : DosErrorFromErrno(errno);
  DosError e = DosError::None;
  // The errno is turned into a DOS error here, before the Close below can change it.
  if (Retry([&] { return sys_->Fstat(fd, &st); }) != 0) e = DosErrorFromErrno(errno);
  // Only files and folders are part of the DOS world (a link opened as itself is neither).
  else if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) e = DosError::FileNotFound;
  if (e != DosError::None) {
    sys_->Close(fd);
    fd = -1;
  }
  return e;
}

// Two sources make up the DOS attributes: Hidden and System come from the stored byte, ReadOnly
// from the host mode. A file with no stored byte and a writable mode gives Archive alone; a folder
// with none gives Directory alone and never shows ReadOnly or Archive.
DosError FileTable::AttributesOf(int fd, const struct stat& st, std::uint8_t& attributes) const {
  std::uint8_t x = 0;
  if (const int err = ReadExtraBits(*sys_, fd, x)) return DosErrorFromErrno(err);
  attributes = static_cast<std::uint8_t>(x & (kXHidden | kXSystem));
  if (S_ISDIR(st.st_mode)) {
    attributes |= dosattr::Directory;
  } else {
    if (ReadOnlyMode(st.st_mode)) attributes |= dosattr::ReadOnly;
    // The archive bit is stored turned round, so that a file nobody has marked, whose byte reads
    // as 0, has Archive set.
    if (!(x & kXNoArchive)) attributes |= dosattr::Archive;
  }
  return DosError::None;
}

// The mode and the stored byte are read through one descriptor, so both belong to the same file
// even if the name is given to another meanwhile.
DosError FileTable::Attributes(const HostEntry& at, std::uint8_t& attributes) const {
  int fd = -1;
  struct stat st {};
  if (const DosError e = LookAt(at, fd, st); e != DosError::None) return e;
  FdGuard guard(*sys_, fd);
  return AttributesOf(fd, st, attributes);
}

DosError FileTable::FindFiles(std::string_view pattern, std::uint8_t attributes, std::vector<DirEntry>& out) const {
  out.clear();
  ResolvedPath p;
  if (const DosError e = Resolve(pattern, p, true); e != DosError::None) return e;
  // A device name is no error in a search: the list is empty and the call succeeds.
  if (p.device != DosDevice::None) return DosError::None;
  // A path that ends in a folder, such as "C:\DATA\", lists everything in it.
  const std::string pat = p.name.empty() ? "*.*" : p.name;
  std::vector<std::string> names;
  if (Retry([&] { return sys_->ReadDir(p.DirFd(), names); }) != 0) return DosErrorFromErrno(errno);
  // Host names in byte order: of spellings that differ only in case, the
  // first (the upper-case one when present) is the file DOS sees.
  std::sort(names.begin(), names.end());
  std::set<std::string> seen;
  for (const auto& n : names) {
    if (!IsDosSpelling(n)) continue;
    const std::string dos = UpperAscii(n);
    if (!seen.insert(dos).second || !DosMatch(pat, dos)) continue;
    DirEntry e;
    e.name = dos;
    int fd = -1;
    struct stat st {};
    if (const DosError err = LookAt(Beside(p, n), fd, st); err != DosError::None) {
      if (err == DosError::FileNotFound) continue;  // gone since the listing, or not a file
      return err;
    }
    FdGuard guard(*sys_, fd);
    if (const DosError err = AttributesOf(fd, st, e.attributes); err != DosError::None) return err;
    const std::uint8_t special = e.attributes & (dosattr::Hidden | dosattr::System | dosattr::Directory);
    // Hidden, System and Directory must each be asked for, while ReadOnly and Archive never keep
    // an entry out. With only Directory asked for, a hidden folder leaves Hidden over and is
    // skipped, but ordinary files are still listed.
    if ((special & ~attributes) != 0) continue;
    e.size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
    e.modified = static_cast<std::int64_t>(st.st_mtime);
    out.push_back(std::move(e));
  }
  // Sorted again by DOS name, since the host order differs: "B.TXT" comes before "a.txt" in bytes,
  // but A.TXT belongs before B.TXT.
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  // A folder below the root lists itself and its parent first.
  if ((attributes & dosattr::Directory) && !p.folders.empty() && DosMatch(pat, ".")) {
    // Put in after the sort, which would not be sure to leave the dots in front.
    out.insert(out.begin(), {DirEntry{".", dosattr::Directory, 0, 0}, DirEntry{"..", dosattr::Directory, 0, 0}});
  }
  return DosError::None;
}

DosError FileTable::GetAttributes(std::string_view path, std::uint8_t& attributes) const {
  attributes = 0;
  ResolvedPath p;
  if (const DosError e = ResolveExisting(path, p); e != DosError::None) return e;
  return Attributes(EntryOf(p), attributes);
}

DosError FileTable::SetAttributes(std::string_view path, std::uint8_t attributes) {
  ResolvedPath p;
  if (const DosError e = ResolveExisting(path, p); e != DosError::None) return e;
  if (world_->ReadOnly(p.drive)) return DosError::PermissionDenied;
  int opened = -1;
  struct stat st {};
  if (const DosError e = LookAt(EntryOf(p), opened, st); e != DosError::None) return e;
  // Everything below works through this descriptor, so the mode and the stored byte are changed on
  // the file that was looked at.
  FdGuard fd(*sys_, opened);
  const bool file = S_ISREG(st.st_mode);
  if (file) {
    // ReadOnly takes every write bit away (0664 becomes 0444); clearing it gives back only the
    // owner's (0444 becomes 0644), so group and other write bits do not return. The mask 07777
    // leaves out the file type, which chmod does not take.
    const mode_t mode = (attributes & dosattr::ReadOnly) ? (st.st_mode & 07777 & ~mode_t{0222})
                                                         : ((st.st_mode & 07777) | S_IWUSR);
    // An unchanged mode is not set again: the host lets only the owner change it, and a call with
    // nothing to change would fail for others.
    if (mode != (st.st_mode & 07777) && Retry([&] { return sys_->Chmod(fd.get(), mode); }) != 0)
      return DosErrorFromErrno(errno);
  }
  // The byte is built afresh from the request, not merged with the stored one. A folder never gets
  // kXNoArchive, as its Archive bit has no meaning here.
  std::uint8_t want = 0;
  if (attributes & dosattr::Hidden) want |= kXHidden;
  if (attributes & dosattr::System) want |= kXSystem;
  if (file && !(attributes & dosattr::Archive)) want |= kXNoArchive;
  std::uint8_t have = 0;
  if (const int err = ReadExtraBits(*sys_, fd.get(), have)) return DosErrorFromErrno(err);
  // Nothing is written when nothing changes. On a host that cannot keep the attribute, have reads
  // as 0, so a plain request (want 0) still succeeds there.
  if (want == have) return DosError::None;
  // Reading forgives a host that cannot keep the attribute, but writing does not: the bits asked
  // for would be lost without a word.
  if (Retry([&] { return sys_->SetAttr(fd.get(), kAttrName, &want, 1); }) != 0)
    return NotKept(errno) ? DosError::PathFileAccess : DosErrorFromErrno(errno);
  return DosError::None;
}

}  // namespace kevul
