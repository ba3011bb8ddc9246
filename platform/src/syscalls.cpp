/*
 * Passes file, folder, attribute, process and socket requests on to the Linux kernel, and can make
 * chosen ones fail on demand. The plain calls mostly keep the kernel's own convention of -1 with
 * the reason in errno, so cleanup steps save errno and put it back. The failing class overrides
 * those calls: each override asks Strike first, and reaches the plain call when no armed rule
 * fires. Arm and Strike share one counter and one rule per kind of call, so a rule's position
 * depends on the calls already made.
 */
#include "platform/syscalls.h"

#include "platform/hostprocess.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

extern char** environ;

namespace kevul {


namespace {

// The path through which the host reaches the file a descriptor is open on,
// for the calls that refuse a descriptor opened only to name its file
// (O_PATH); without /proc the descriptor itself is tried.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
// ENOENT is read as a missing /proc; other errors are the real answer about the file, so they go
// back to the caller without a second try.
bool NoProc(int err) { return err == ENOENT; }

}  // namespace

// O_CLOEXEC is added to whatever flags the caller gives, so that programs started by Spawn do not
// inherit the descriptor.
int SysCalls::Open(int dirFd, const char* name, int flags, mode_t mode) {
  return ::openat(dirFd, name, flags | O_CLOEXEC, mode);
}
// An O_PATH descriptor needs no read permission on the file itself, but reading or writing through
// it fails with EBADF.
int SysCalls::Look(int dirFd, const char* name, int flags) { return ::openat(dirFd, name, flags | O_PATH | O_CLOEXEC); }
int SysCalls::Close(int fd) { return ::close(fd); }
// Both calls leave the file offset alone and may move fewer bytes than asked, so the caller has to
// look at the count.
ssize_t SysCalls::Pread(int fd, void* buf, std::size_t n, off_t off) { return ::pread(fd, buf, n, off); }
ssize_t SysCalls::Pwrite(int fd, const void* buf, std::size_t n, off_t off) { return ::pwrite(fd, buf, n, off); }
int SysCalls::Fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int SysCalls::Lstat(int dirFd, const char* name, struct stat* st) {
  return ::fstatat(dirFd, name, st, AT_SYMLINK_NOFOLLOW);
}
int SysCalls::Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int SysCalls::Lock(int fd, int cmd, struct flock* fl) { return ::fcntl(fd, cmd, fl); }
// Flag 0 removes files and links but refuses a folder; Rmdir passes AT_REMOVEDIR for that.
int SysCalls::Unlink(int dirFd, const char* name) { return ::unlinkat(dirFd, name, 0); }
int SysCalls::Rename(int fromDir, const char* from, int toDir, const char* to, bool replace) {
  if (replace) return ::renameat(fromDir, from, toDir, to);
  // The kernel checks and renames in one step here, failing with EEXIST when the target is there.
  const int r = ::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE);
  if (r == 0 || errno != EINVAL) return r;
  // A file system without the flag: the caller has checked the target.
  struct stat st {};
  // The target is looked at without following links, so a dangling link counts as present too.
  // EEXIST is what the flag would have given, so callers see one error for both routes.
  if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(fromDir, from, toDir, to);
}
int SysCalls::Mkdir(int dirFd, const char* name, mode_t mode) { return ::mkdirat(dirFd, name, mode); }
int SysCalls::Rmdir(int dirFd, const char* name) { return ::unlinkat(dirFd, name, AT_REMOVEDIR); }

// Opening "." anew gives a descriptor of its own for the stream to take over, so dirFd stays the
// caller's to close, and reading starts at the first entry. When reading fails midway, names keeps
// the entries found so far.
int SysCalls::ReadDir(int dirFd, std::vector<std::string>& names) {
  names.clear();
  // The folder itself, opened for reading (the descriptor may only name it).
  const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  DIR* d = ::fdopendir(fd);
  // fdopendir owns the descriptor only on success; on failure it must be closed by hand.
  if (!d) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  // readdir returns null both at the end and on an error, and only errno tells them apart. It is
  // cleared again after each entry because storing the name may change it.
  errno = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
    errno = 0;
  }
  const int err = errno;
  ::closedir(d);
  if (err != 0) {
    errno = err;
    return -1;
  }
  return 0;
}

// fchmod refuses an O_PATH descriptor, while chmod on the /proc path follows the link to the very
// file that is open.
int SysCalls::Chmod(int fd, mode_t mode) {
  if (::chmod(DescriptorPath(fd).c_str(), mode) == 0) return 0;
  if (!NoProc(errno)) return -1;
  return ::fchmod(fd, mode);
}
// The result is the attribute's length in bytes; a size of 0 asks for that length without copying
// the value.
ssize_t SysCalls::GetAttr(int fd, const char* name, void* value, std::size_t size) {
  const ssize_t r = ::getxattr(DescriptorPath(fd).c_str(), name, value, size);
  if (r >= 0 || !NoProc(errno)) return r;
  return ::fgetxattr(fd, name, value, size);
}
int SysCalls::SetAttr(int fd, const char* name, const void* value, std::size_t size) {
  if (::setxattr(DescriptorPath(fd).c_str(), name, value, size, 0) == 0) return 0;
  if (!NoProc(errno)) return -1;
  return ::fsetxattr(fd, name, value, size, 0);
}

// Returns as soon as the child is started; the caller must pass the pid to Wait to reap it. A
// program name without a slash is searched for in PATH.
pid_t SysCalls::Spawn(const std::vector<std::string>& argv, int stdinFd) {
  if (argv.empty()) {
    errno = EINVAL;
    return -1;
  }
  // The pointers borrow the strings in argv, which stay alive for the call; the list must end in a
  // null pointer.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, stdinFd, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawnp returns its error number instead of setting errno, so it is copied there to keep
  // the convention.
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return pid;
}

// MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that could end the
// process.
ssize_t SysCalls::Send(int fd, const void* buf, std::size_t n) { return ::send(fd, buf, n, MSG_NOSIGNAL); }
ssize_t SysCalls::Write(int fd, const void* buf, std::size_t n) { return ::write(fd, buf, n); }

int SysCalls::Wait(pid_t pid) {
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, 0) >= 0) break;
    if (errno != EINTR) return -1;
  }
  // Without further wait options only an ended child is reported, so one that did not exit was
  // ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : kKilledBySignal;
}

int SysCalls::FreeSpace(const char* path, std::int64_t& bytes) {
  struct statvfs v {};
  if (::statvfs(path, &v) != 0) return -1;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
  // give 4096000 bytes.
  bytes = static_cast<std::int64_t>(v.f_bavail) * static_cast<std::int64_t>(v.f_frsize);
  return 0;
}

int SysCalls::SetTimes(int fd, const struct stat& like) {
  const struct timespec times[2] = {like.st_atim, like.st_mtim};
  return ::futimens(fd, times);
}

// The rule starts at an absolute call number. After three calls (numbers 0 to 2), a skip of 2 sets
// it to 5, so two more calls pass and the next one fails. Arming the same kind again replaces its
// rule.
void FaultySysCalls::Arm(SysCall call, int err, int skip, int count) {
  Rule& r = rules_[Index(call)];
  r.armed = true;
  r.left = count;
  r.err = err;
  r.at = calls_[Index(call)] + static_cast<std::uint64_t>(skip < 0 ? 0 : skip);
}

bool FaultySysCalls::Strike(SysCall call) {
  // Calls are counted even with no rule armed, since Arm builds on this number.
  const std::uint64_t n = calls_[Index(call)]++;
  Rule& r = rules_[Index(call)];
  if (!r.armed || n < r.at) return false;
  // With a count of 2, the first strike leaves 1 and the second reaches 0 and disarms the rule.
  if (r.left != kEveryLaterCall && --r.left == 0) r.armed = false;
  struck_ = true;
  errno = r.err;
  return true;
}

// This expands to two statements, so it must be the whole body of a function. When the rule
// strikes, expr is never evaluated and the real call has no effect.
#define KEVUL_FAULTY(call, expr) \
  if (Strike(SysCall::call)) return -1; \
  return expr

int FaultySysCalls::Open(int d, const char* p, int f, mode_t m) { KEVUL_FAULTY(Open, SysCalls::Open(d, p, f, m)); }
int FaultySysCalls::Look(int d, const char* p, int f) { KEVUL_FAULTY(Look, SysCalls::Look(d, p, f)); }
int FaultySysCalls::Close(int fd) {
  // A failed close still releases the descriptor, as on Linux.
  if (Strike(SysCall::Close)) {
    const int err = errno;
    SysCalls::Close(fd);
    errno = err;
    return -1;
  }
  return SysCalls::Close(fd);
}
ssize_t FaultySysCalls::Pread(int fd, void* b, std::size_t n, off_t o) { KEVUL_FAULTY(Pread, SysCalls::Pread(fd, b, n, o)); }
ssize_t FaultySysCalls::Pwrite(int fd, const void* b, std::size_t n, off_t o) {
  // With halfWrites a request for 9 bytes writes 4 and reports 4, which exercises the caller's
  // handling of short writes. A single byte goes through whole, so a retrying caller still gets to
  // the end.
  KEVUL_FAULTY(Pwrite, SysCalls::Pwrite(fd, b, halfWrites && n > 1 ? n / 2 : n, o));
}
int FaultySysCalls::Fstat(int fd, struct stat* st) { KEVUL_FAULTY(Fstat, SysCalls::Fstat(fd, st)); }
int FaultySysCalls::Lstat(int d, const char* p, struct stat* st) { KEVUL_FAULTY(Lstat, SysCalls::Lstat(d, p, st)); }
int FaultySysCalls::Ftruncate(int fd, off_t l) { KEVUL_FAULTY(Ftruncate, SysCalls::Ftruncate(fd, l)); }
int FaultySysCalls::Lock(int fd, int c, struct flock* fl) { KEVUL_FAULTY(Lock, SysCalls::Lock(fd, c, fl)); }
int FaultySysCalls::Unlink(int d, const char* p) { KEVUL_FAULTY(Unlink, SysCalls::Unlink(d, p)); }
int FaultySysCalls::Rename(int fd, const char* a, int td, const char* b, bool r) {
  KEVUL_FAULTY(Rename, SysCalls::Rename(fd, a, td, b, r));
}
int FaultySysCalls::Mkdir(int d, const char* p, mode_t m) { KEVUL_FAULTY(Mkdir, SysCalls::Mkdir(d, p, m)); }
int FaultySysCalls::Rmdir(int d, const char* p) { KEVUL_FAULTY(Rmdir, SysCalls::Rmdir(d, p)); }
int FaultySysCalls::ReadDir(int d, std::vector<std::string>& n) { KEVUL_FAULTY(ReadDir, SysCalls::ReadDir(d, n)); }
int FaultySysCalls::Chmod(int fd, mode_t m) { KEVUL_FAULTY(Chmod, SysCalls::Chmod(fd, m)); }
ssize_t FaultySysCalls::GetAttr(int fd, const char* n, void* v, std::size_t s) {
  KEVUL_FAULTY(GetAttr, SysCalls::GetAttr(fd, n, v, s));
}
int FaultySysCalls::SetAttr(int fd, const char* n, const void* v, std::size_t s) {
  KEVUL_FAULTY(SetAttr, SysCalls::SetAttr(fd, n, v, s));
}
pid_t FaultySysCalls::Spawn(const std::vector<std::string>& a, int fd) { KEVUL_FAULTY(Spawn, SysCalls::Spawn(a, fd)); }
ssize_t FaultySysCalls::Send(int fd, const void* b, std::size_t n) { KEVUL_FAULTY(Send, SysCalls::Send(fd, b, n)); }
ssize_t FaultySysCalls::Write(int fd, const void* b, std::size_t n) { KEVUL_FAULTY(Write, SysCalls::Write(fd, b, n)); }
int FaultySysCalls::Wait(pid_t pid) {
  // The child is reaped in any case (but for an interruption, after which
  // the caller waits again), so that no zombie is left.
  if (Strike(SysCall::Wait)) {
    // Reaping may set errno itself, so the armed error is kept aside and put back.
    const int err = errno;
    if (err != EINTR) SysCalls::Wait(pid);
    errno = err;
    return -1;
  }
  return SysCalls::Wait(pid);
}

int FaultySysCalls::FreeSpace(const char* p, std::int64_t& b) { KEVUL_FAULTY(FreeSpace, SysCalls::FreeSpace(p, b)); }

int FaultySysCalls::SetTimes(int fd, const struct stat& like) { KEVUL_FAULTY(SetTimes, SysCalls::SetTimes(fd, like)); }

#undef KEVUL_FAULTY

}  // namespace kevul
