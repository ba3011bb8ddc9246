#include "lock_census.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "files_internal.h"
#include "platform/syscalls.h"

namespace kevul {

using namespace files_internal;

namespace {

constexpr char kCensusFolder[] = "/dev/shm";
constexpr std::size_t kCensusSize = sizeof(std::atomic<std::uint64_t>);
// The count is shared between processes: it must need no lock of its own.
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
// Tries at settling on one census when others make and remove it meanwhile.
constexpr int kAttachRounds = 4;

// One name a data file (its disk, inode and owner: a census left by a file
// that is gone never passes for that of another owner's file).
std::string CensusPath(const struct stat& st) {
  char name[96];
  std::snprintf(name, sizeof name, "%s/kevul-locks-%llx-%llx-%llx", kCensusFolder,
                static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                static_cast<unsigned long long>(st.st_uid));
  return name;
}

// Read and write for each class of users that may open the data file at
// all (reading or writing), nothing for the others.
mode_t CensusMode(mode_t file) {
  mode_t m = 0;
  if (file & (S_IRUSR | S_IWUSR)) m |= S_IRUSR | S_IWUSR;
  if (file & (S_IRGRP | S_IWGRP)) m |= S_IRGRP | S_IWGRP;
  if (file & (S_IROTH | S_IWOTH)) m |= S_IROTH | S_IWOTH;
  return m;
}

// Makes the census whole under a name of its own, then puts it in place
// (so that no one ever meets a census half made); its descriptor, or -1
// (EEXIST: another program put one in place first).
int MakeCensus(SysCalls& sys, const struct stat& st, const std::string& path, std::uint32_t serial) {
  const uid_t me = ::geteuid();
  if (me != st.st_uid && me != 0) {
    errno = EPERM;  // only its owner can give it the file's owner
    return -1;
  }
  const std::string temp = path + "." + std::to_string(::getpid()) + "." + std::to_string(serial);
  const int fd = Retry([&] { return sys.Open(kHostFolder, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600); });
  if (fd < 0) return -1;
  mode_t mode = CensusMode(st.st_mode);
  // The data file's own owner and group; a group it cannot give loses the
  // group's access.
  if (::fchown(fd, me == 0 ? st.st_uid : static_cast<uid_t>(-1), st.st_gid) != 0) mode &= ~mode_t{S_IRWXG};
  int err = 0;
  if (::fchmod(fd, mode) != 0 || Retry([&] { return sys.Ftruncate(fd, static_cast<off_t>(kCensusSize)); }) != 0 ||
      Retry([&] { return sys.Rename(kHostFolder, temp.c_str(), kHostFolder, path.c_str(), false); }) != 0)
    err = errno;
  if (err == 0) return fd;
  sys.Unlink(kHostFolder, temp.c_str());
  sys.Close(fd);
  errno = err;
  return -1;
}

// Whether a census found under the name is the file's own: made for its
// owner. Another user's file under the name is no census at all.
bool OwnCensus(const struct stat& census, const struct stat& st) {
  return S_ISREG(census.st_mode) && census.st_uid == st.st_uid;
}

}  // namespace

bool LockCensus::Exists(SysCalls& sys, const struct stat& st) {
  struct stat cs {};
  return Retry([&] { return sys.Lstat(kHostFolder, CensusPath(st).c_str(), &cs); }) == 0 && OwnCensus(cs, st);
}

std::unique_ptr<LockCensus> LockCensus::Attach(SysCalls& sys, const struct stat& st, Attached& why) {
  const std::string path = CensusPath(st);
  why = Attached::NoCensus;
  for (int round = 0; round < kAttachRounds; ++round) {
    int fd = Retry([&] { return sys.Open(kHostFolder, path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK, 0); });
    if (fd < 0 && errno == ENOENT) {
      fd = MakeCensus(sys, st, path, static_cast<std::uint32_t>(round));
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) return nullptr;  // none, and none can be made here
    } else if (fd < 0) {
      // The file's own census, that this program may not use, forbids record
      // locks; anything else under the name is none.
      why = Exists(sys, st) ? Attached::Forbidden : Attached::NoCensus;
      return nullptr;
    }
    FdGuard guard(sys, fd);
    struct stat cs {};
    if (Retry([&] { return sys.Fstat(fd, &cs); }) != 0) {
      why = Attached::Forbidden;
      return nullptr;
    }
    if (!OwnCensus(cs, st)) return nullptr;
    if (cs.st_size < static_cast<off_t>(kCensusSize)) {
      why = Attached::Forbidden;
      return nullptr;
    }
    // Attached: a shared lock on its first byte, waited for while the last
    // handle that goes away removes it; one removed meanwhile is let go.
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    if (Retry([&] { return sys.Lock(fd, F_OFD_SETLKW, &fl); }) != 0 || Retry([&] { return sys.Fstat(fd, &cs); }) != 0) {
      why = Attached::Forbidden;
      return nullptr;
    }
    if (cs.st_nlink == 0) continue;
    void* map = ::mmap(nullptr, kCensusSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
      why = Attached::Forbidden;
      return nullptr;
    }
    why = Attached::Yes;
    return std::unique_ptr<LockCensus>(new LockCensus(guard.release(), path, static_cast<std::atomic<std::uint64_t>*>(map)));
  }
  why = Attached::Forbidden;
  return nullptr;
}

LockCensus::~LockCensus() {
  ::munmap(count_, kCensusSize);
  // The last attached handle removes the census: it alone gets its first
  // byte exclusively. (Plain host calls: the table's may be gone by now.)
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  struct stat mine {}, named {};
  if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0 && ::fstat(fd_, &mine) == 0 &&
      ::lstat(name_.c_str(), &named) == 0 && mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
    ::unlink(name_.c_str());
  ::close(fd_);
}

}  // namespace kevul
