// Inside the file table: the sharing markers, lock helpers and the state of
// one open file, shared by the sources of the table.
#pragma once

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "lock_census.h"
#include "platform/files.h"

namespace kevul::files_internal {

// Marker bytes of the sharing state, far beyond any data a file can hold.
constexpr off_t kMarkerBase = off_t{1} << 62;
// kDeciding is held by an open while it decides whether it may share the
// file (see FileTable::AcquireShare); kBlind by a handle that is not in the
// file's census of record locks (lock_census.h).
enum Marker : int {
  kOpen = 0, kAccRead, kAccWrite, kDenyRead, kDenyWrite, kCompat, kNonCompat, kDeciding, kBlind, kMarkerCount
};
// Record locks cover data bytes only: a whole-file lock ends at the markers.
constexpr std::int64_t kWholeFile = static_cast<std::int64_t>(kMarkerBase);

constexpr int kEintrTries = 16;
// The extended attribute that keeps a file's DOS attributes.
constexpr char kAttrName[] = "user.kevul.dosattr";
// Bits of the extended attribute: hidden, system, and "archive cleared"
// (a file without the attribute has its archive bit, as a new file has).
constexpr std::uint8_t kXHidden = 0x02, kXSystem = 0x04, kXNoArchive = 0x20;

// Repeats a host call interrupted by a signal, a bounded number of times.
template <class F>
auto Retry(F f) {
  for (int i = 0;; ++i) {
    auto r = f();
    if (r >= 0 || errno != EINTR || i + 1 >= kEintrTries) return r;
  }
}

// A descriptor closed when the scope ends, unless released.
class FdGuard {
 public:
  FdGuard(SysCalls& sys, int fd) : sys_(sys), fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0) sys_.Close(fd_);
  }
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  SysCalls& sys_;
  int fd_;
};

// 0 when placed, else the errno.
inline int SetLock(SysCalls& sys, int fd, short type, off_t start, off_t len) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  return Retry([&] { return sys.Lock(fd, F_OFD_SETLK, &fl); }) == 0 ? 0 : errno;
}

inline int SetMarker(SysCalls& sys, int fd, short type, Marker m) { return SetLock(sys, fd, type, kMarkerBase + m, 1); }

// Whether another open file description holds a lock on the range: 1 yes,
// 0 no, -1 error (errno). A lock query the host refuses counts as held.
inline int Held(SysCalls& sys, int fd, off_t start, off_t len) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  if (Retry([&] { return sys.Lock(fd, F_OFD_GETLK, &fl); }) != 0) return (errno == EACCES || errno == EAGAIN) ? 1 : -1;
  return fl.l_type == F_UNLCK ? 0 : 1;
}

inline int HeldMarker(SysCalls& sys, int fd, Marker m) { return Held(sys, fd, kMarkerBase + m, 1); }

inline DosError LockError(int err) {
  return (err == EAGAIN || err == EACCES) ? DosError::PermissionDenied : DosErrorFromErrno(err);
}

inline bool ReadOnlyMode(mode_t m) { return (m & S_IWUSR) == 0; }

// A folder of a drive opened to find names in, and a name opened only to
// look at it: neither ever follows a symbolic link (a folder that is one is
// not a folder).
constexpr int kFolderFlags = O_DIRECTORY | O_NOFOLLOW;
constexpr int kNameFlags = O_NOFOLLOW;

// A folder of the path that cannot be opened as one: gone, or not a folder.
inline DosError FolderOpenError(int err) {
  return (err == ENOENT || err == ENOTDIR || err == ELOOP) ? DosError::PathNotFound : DosErrorFromErrno(err);
}

// Opens a drive's own host folder, the one place a host path is followed
// as the settings give it: 71 when it is not there (a diskette taken out, a
// share gone), else the host's error.
inline DosError OpenDriveRoot(SysCalls& sys, const std::string& root, int& fd) {
  fd = Retry([&] { return sys.Look(kHostFolder, root.c_str(), O_DIRECTORY); });
  if (fd >= 0) return DosError::None;
  return (errno == ENOENT || errno == ENOTDIR) ? DosError::DiskNotReady : DosErrorFromErrno(errno);
}

// Whether a drive's host folder is there (see OpenDriveRoot).
inline DosError DriveRootState(SysCalls& sys, const std::string& root) {
  int fd = -1;
  const DosError e = OpenDriveRoot(sys, root, fd);
  if (fd >= 0) sys.Close(fd);
  return e;
}

// A name in an open host folder (kHostFolder with a whole host path), and
// its host path, for messages and host programs.
struct HostEntry {
  int dir = kHostFolder;
  std::string name;
  std::string path;
};
// The entry of a resolved name: its host spelling (the upper-case name of
// a file yet to be made).
inline HostEntry EntryOf(const ResolvedPath& p) { return {p.DirFd(), p.hostName, p.HostPath()}; }
// Another name in the folder of a resolved one.
inline HostEntry Beside(const ResolvedPath& p, const std::string& name) {
  return {p.DirFd(), name, p.hostDir + "/" + name};
}

// Whether two drives are one disk (an alias, or one host folder).
inline bool SameDisk(const DosWorld& w, char a, char b) {
  const DriveConfig* x = w.Drive(a);
  const DriveConfig* y = w.Drive(b);
  return x && y && x->root == y->root;
}

// The longest record a random file can have.
constexpr int kMaxRecordLength = 32767;
inline bool RecordLengthValid(int length) { return length >= 1 && length <= kMaxRecordLength; }

// What an open asks for: reading, writing, and whether a random or binary
// open without an access clause falls back to reading alone.
struct Wanted {
  bool read = false;
  bool write = false;
  bool fallback = false;
};
inline Wanted WantedAccess(const OpenSpec& spec) {
  Wanted w;
  switch (spec.mode) {
    case FileMode::Input: w.read = true; break;
    case FileMode::Output: case FileMode::Append: w.write = true; break;
    case FileMode::Random: case FileMode::Binary:
      w.read = spec.access != Access::Write;
      w.write = spec.access != Access::Read;
      w.fallback = spec.access == Access::Default;
      break;
  }
  return w;
}

// The sharing a handle holds: a compatibility open for reading of a
// read-only file counts as deny write, as DOS counted it.
inline Share SharingOf(Share asked, bool readOnlyFile, bool canWrite) {
  return asked == Share::Compatibility && readOnlyFile && !canWrite ? Share::DenyWrite : asked;
}

}  // namespace kevul::files_internal

namespace kevul {

struct FileTable::OpenFile {
  int fd = -1;
  OpenSpec spec;
  bool canRead = false;
  bool canWrite = false;
  bool readOnlyFile = false;
  // Why writing is refused: the file is read-only (75), or the medium is
  // write-protected (70, as DOS reported it at the first write).
  DosError writeRefused = DosError::PathFileAccess;
  bool compat = false;
  bool compatHolder = false;
  bool exclusive = false;  // denies reading and writing: no other handle exists
  std::uint64_t dev = 0, ino = 0;
  std::string hostPath;
  std::string dosName;
  std::int64_t position = 0;    // byte offset of the next access
  std::int64_t lastRecord = 0;  // record of the last GET or PUT
  bool pastEnd = false;         // the last read came up short
  std::string undo;             // the old bytes under the write in progress
  std::string ownBuffer;
  std::string* buffer = nullptr;  // bound record text, or ownBuffer
  std::vector<std::pair<std::int64_t, std::int64_t>> locks;  // start, length
  // The file's census of record locks, when this handle is in it; reads and
  // writes skip the lock check while it counts none (and no blind handle
  // was met). A handle outside a census that others are in takes no record
  // locks.
  std::unique_ptr<LockCensus> census;
  bool censusTrusted = false;
  bool locksForbidden = false;
  // Sequential input: bytes read ahead from aheadAt.
  std::string ahead;
  std::int64_t aheadAt = -1;
  // Devices.
  DosDevice device = DosDevice::None;
  int sinkFd = -1;
  pid_t sinkPid = -1;
  bool sinkSocket = false;
  bool sinkReady = true;

  // The handle's own record buffer: a random file's record of blanks.
  void UseOwnBuffer() {
    buffer = &ownBuffer;
    ownBuffer.assign(static_cast<std::size_t>(spec.mode == FileMode::Random ? std::max(spec.recordLength, 1) : 0), ' ');
  }
};

}  // namespace kevul
