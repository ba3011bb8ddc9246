// The host calls of the DOS file layer, behind one small interface that the
// file table holds, so that tests can make any of them fail: once, or from
// the n-th call on, with the error the host would give (EIO, ENOSPC, EINTR,
// EACCES, ENOLCK, ...).
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

struct flock;

namespace kevul {

enum class SysCall : std::uint8_t {
  Open, Close, Pread, Pwrite, Fstat, Lstat, Ftruncate, Lock, Unlink, Rename, Mkdir, Rmdir, ReadDir,
  Chmod, GetAttr, SetAttr, Spawn, Send, Write, Wait, FreeSpace, SetTimes, Look,
  Count_
};

inline constexpr std::size_t kSysCallCount = static_cast<std::size_t>(SysCall::Count_);

// Every call returns what the host call returns (-1 with errno on failure).
//
// Calls on names take the descriptor of the folder the name lies in (a
// folder of a DOS drive, opened beneath the drive's own folder) and never
// follow a symbolic link in the name; kHostFolder stands for the process's
// current folder, for host paths given whole.
inline constexpr int kHostFolder = AT_FDCWD;

class SysCalls {
 public:
  virtual ~SysCalls() = default;
  virtual int Open(int dirFd, const char* name, int flags, mode_t mode);
  // A descriptor that only names a file or folder (O_PATH): to find names
  // in a folder, or to look at a file's state, never to read or write it.
  virtual int Look(int dirFd, const char* name, int flags);
  virtual int Close(int fd);
  virtual ssize_t Pread(int fd, void* buf, std::size_t n, off_t off);
  virtual ssize_t Pwrite(int fd, const void* buf, std::size_t n, off_t off);
  virtual int Fstat(int fd, struct stat* st);
  // The name itself, a symbolic link too, not what it leads to.
  virtual int Lstat(int dirFd, const char* name, struct stat* st);
  virtual int Ftruncate(int fd, off_t length);
  // fcntl with F_OFD_SETLK, F_OFD_SETLKW or F_OFD_GETLK.
  virtual int Lock(int fd, int cmd, struct flock* fl);
  virtual int Unlink(int dirFd, const char* name);
  // Without replace, an existing target is not overwritten (EEXIST).
  virtual int Rename(int fromDir, const char* from, int toDir, const char* to, bool replace);
  virtual int Mkdir(int dirFd, const char* name, mode_t mode);
  virtual int Rmdir(int dirFd, const char* name);
  // The names in the folder a descriptor is open on, without "." and "..".
  virtual int ReadDir(int dirFd, std::vector<std::string>& names);
  // The permissions and extended attributes of the file or folder a
  // descriptor is open on (one opened with O_PATH too).
  virtual int Chmod(int fd, mode_t mode);
  virtual ssize_t GetAttr(int fd, const char* name, void* value, std::size_t size);
  virtual int SetAttr(int fd, const char* name, const void* value, std::size_t size);
  // Starts argv[0] (searched on PATH) with stdinFd as its standard input;
  // returns the process id or -1.
  virtual pid_t Spawn(const std::vector<std::string>& argv, int stdinFd);
  // send() without SIGPIPE, on a socket.
  virtual ssize_t Send(int fd, const void* buf, std::size_t n);
  virtual ssize_t Write(int fd, const void* buf, std::size_t n);
  // Waits for a spawned process; its exit status, or -1.
  virtual int Wait(pid_t pid);
  // Bytes free for an unprivileged user on the file system of a path.
  virtual int FreeSpace(const char* path, std::int64_t& bytes);
  // Gives a file the modification time of another open file.
  virtual int SetTimes(int fd, const struct stat& like);
};

// Host calls with injected failures, for tests. A rule makes one kind of call
// fail with an errno: the skip-th call from now (0 = the next) fails, then
// either that call alone or every later one too. Calls are counted per kind.
class FaultySysCalls : public SysCalls {
 public:
  // The faults of a program's failure paths, from now on. A drive that does
  // not answer or is write-protected is a state of the drive instead
  // (DosWorld::SetReady, DosWorld::SetReadOnly).
  void DiskFull() { FailFrom(SysCall::Pwrite, ENOSPC); }
  void WriteError() { FailFrom(SysCall::Pwrite, EIO); }
  void ReadError() { FailFrom(SysCall::Pread, EIO); }

  void FailOnce(SysCall call, int err, int skip = 0) { Arm(call, err, skip, 1); }
  void FailFrom(SysCall call, int err, int skip = 0) { Arm(call, err, skip, kEveryLaterCall); }
  // The skip-th call from now and the count - 1 after it fail; later ones
  // succeed again.
  void FailCalls(SysCall call, int err, int skip, int count) { Arm(call, err, skip, count < 1 ? 1 : count); }
  void Clear() { rules_ = {}; }
  // Calls of a kind made so far, and whether an armed failure struck.
  std::uint64_t Calls(SysCall call) const { return calls_[Index(call)]; }
  bool Struck() const { return struck_; }
  void ResetCounts() { calls_ = {}; struck_ = false; }
  // Every write (Pwrite) stores at most half of what it is given, as a disk
  // that fills up part-way through a write does.
  bool halfWrites = false;

  int Open(int dirFd, const char* name, int flags, mode_t mode) override;
  int Look(int dirFd, const char* name, int flags) override;
  int Close(int fd) override;
  ssize_t Pread(int fd, void* buf, std::size_t n, off_t off) override;
  ssize_t Pwrite(int fd, const void* buf, std::size_t n, off_t off) override;
  int Fstat(int fd, struct stat* st) override;
  int Lstat(int dirFd, const char* name, struct stat* st) override;
  int Ftruncate(int fd, off_t length) override;
  int Lock(int fd, int cmd, struct flock* fl) override;
  int Unlink(int dirFd, const char* name) override;
  int Rename(int fromDir, const char* from, int toDir, const char* to, bool replace) override;
  int Mkdir(int dirFd, const char* name, mode_t mode) override;
  int Rmdir(int dirFd, const char* name) override;
  int ReadDir(int dirFd, std::vector<std::string>& names) override;
  int Chmod(int fd, mode_t mode) override;
  ssize_t GetAttr(int fd, const char* name, void* value, std::size_t size) override;
  int SetAttr(int fd, const char* name, const void* value, std::size_t size) override;
  pid_t Spawn(const std::vector<std::string>& argv, int stdinFd) override;
  ssize_t Send(int fd, const void* buf, std::size_t n) override;
  ssize_t Write(int fd, const void* buf, std::size_t n) override;
  int Wait(pid_t pid) override;
  int FreeSpace(const char* path, std::int64_t& bytes) override;
  int SetTimes(int fd, const struct stat& like) override;

 private:
  static constexpr int kEveryLaterCall = -1;
  struct Rule {
    bool armed = false;
    int left = 0;  // calls still to fail, or kEveryLaterCall
    int err = 0;
    std::uint64_t at = 0;  // call count at which it strikes
  };
  static std::size_t Index(SysCall c) { return static_cast<std::size_t>(c); }
  void Arm(SysCall call, int err, int skip, int count);
  // True when this call is to fail (errno set).
  bool Strike(SysCall call);
  std::array<Rule, kSysCallCount> rules_{};
  std::array<std::uint64_t, kSysCallCount> calls_{};
  bool struck_ = false;
};

}  // namespace kevul
