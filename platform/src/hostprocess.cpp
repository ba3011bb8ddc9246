/*
 * Runs programs of the host and tells whether one can be found. RunHostProgram either spawns the
 * program, gathers its output if asked and waits for its exit code, or passes it to StartDetached,
 * which returns once the program has been launched. In both ways a result with started false means
 * that it was not run. Descriptors are held in Fd, so the early returns close them, but the write
 * end of a pipe must be closed by hand before reading, or the end of the data is never seen.
 */
#include "platform/hostprocess.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kevul {

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  void Reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Pairs init with destroy, so that each return after the setup frees the action list.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

}  // namespace

namespace {

// Starts a program that outlives the call: a child starts it in a session of
// its own and ends at once, so nothing is left to wait for. A pipe that
// closes on exec tells whether the program could be run.
HostResult StartDetached(const HostRun& run, std::vector<char*>& args) {
  HostResult result;
  int report[2] = {-1, -1};
  if (::pipe2(report, O_CLOEXEC) != 0) return result;
  Fd readEnd(report[0]);
  Fd writeEnd(report[1]);
  const pid_t child = ::fork();
  if (child < 0) return result;
  if (child == 0) {
    ::setsid();
    // The first child leaves at once with _exit, which does not flush stdio buffers copied from
    // the parent. The second is not a session leader and is adopted by the system, so the caller
    // never has to reap it.
    if (::fork() != 0) ::_exit(0);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    // The descriptor takes precedence over the path; with neither, the program starts in the
    // caller's folder.
    const bool moved =
        run.workDirFd >= 0 ? ::fchdir(run.workDirFd) == 0 : run.workDir.empty() || ::chdir(run.workDir.c_str()) == 0;
    if (!moved) {
      const char failed = 1;
      [[maybe_unused]] const ssize_t n = ::write(writeEnd.fd, &failed, 1);
      ::_exit(kNotRun);
    }
    ::execvp(args[0], args.data());
    const char failed = 1;
    [[maybe_unused]] const ssize_t n = ::write(writeEnd.fd, &failed, 1);
    ::_exit(kNotRun);
  }
  // The parent's own copy would keep the pipe open, and the read below would block for ever.
  writeEnd.Reset();
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  char failed = 0;
  ssize_t n = 0;
  do {
    n = ::read(readEnd.fd, &failed, 1);
  } while (n < 0 && errno == EINTR);
  // End of file means that exec succeeded and closed the last write end. One byte read means that
  // the folder change or the exec failed.
  result.started = n == 0;
  result.exitCode = 0;
  return result;
}

}  // namespace

HostResult RunHostProgram(const HostRun& run) {
  HostResult result;
  if (run.argv.empty() || run.argv[0].empty()) return result;
  if (!run.wait) {
    std::vector<char*> args;
    for (const auto& a : run.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return StartDetached(run, args);
  }

  // A duplicate is used so that in can close it while the caller keeps stdinFd. Without one, the
  // program reads an empty input.
  Fd in(run.stdinFd >= 0 ? ::fcntl(run.stdinFd, F_DUPFD_CLOEXEC, 0) : ::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return result;
  int pipeFds[2] = {-1, -1};
  if (run.capture && ::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  Fd readEnd(pipeFds[0]);
  Fd writeEnd(pipeFds[1]);

  SpawnActions sa;
  // The copies made by dup2 lack close-on-exec, so 0, 1 and 2 stay open in the program while the
  // originals close.
  posix_spawn_file_actions_adddup2(&sa.actions, in.fd, 0);
  if (run.capture) {
    posix_spawn_file_actions_adddup2(&sa.actions, writeEnd.fd, 1);
    // Errors go into the same pipe as normal output, so result.output holds both in the order they
    // were written.
    posix_spawn_file_actions_adddup2(&sa.actions, writeEnd.fd, 2);
  }
  if (run.workDirFd >= 0) posix_spawn_file_actions_addfchdir_np(&sa.actions, run.workDirFd);
  else if (!run.workDir.empty()) posix_spawn_file_actions_addchdir_np(&sa.actions, run.workDir.c_str());

  std::vector<char*> args;
  args.reserve(run.argv.size() + 1);
  // The pointers refer to the strings in run, which must stay unchanged until the spawn.
  for (const auto& a : run.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &sa.actions, nullptr, args.data(), environ) != 0) return result;
  writeEnd.Reset();
  in.Reset();

  // The pipe is emptied before the wait: a program that fills it blocks until someone reads, and
  // waiting first would then never end.
  if (run.capture) {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(readEnd.fd, buf, sizeof buf);
      if (n > 0) {
        result.output.append(buf, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  // posix_spawnp itself reports a program that could not be executed.
  result.started = true;
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // Signal 9, for example, gives kKilledBySignal + 9.
    result.exitCode = kKilledBySignal + WTERMSIG(status);
  }
  return result;
}

// Follows the PATH search of a shell: a name with a slash is tested as it stands, any other in
// each folder in turn.
bool HostProgramAvailable(const std::string& name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // The equals sign lets a trailing empty entry count: in "/bin:" the second round starts at 5,
  // the size, and looks in the current folder.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    struct stat st {};
    // Folders usually have execute permission too, so access alone would accept a folder of that
    // name.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace kevul
