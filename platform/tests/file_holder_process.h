// The second program of the sharing tests: a real process
// (kevul_file_holder) that opens, reads, writes and locks on command, one
// line a command, and answers with the DOS error number and any data.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kevul::testing {

// Finds the program from the environment, or else beside the running test: /build/tests/t gives
// /build/bin/kevul_file_holder.
inline std::string HolderExecutable() {
  if (const char* bin = std::getenv("KEVUL_BIN_DIR")) return std::string(bin) + "/kevul_file_holder";
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "kevul_file_holder")
      .string();
}

class Holder {
 public:
  // Does not throw or report when a pipe or the start fails. Ask Alive() before sending anything.
  explicit Holder(const std::string& settings) {
    int in[2], out[2];
    // Close-on-exec keeps the pipes' own descriptors out of the child, which gets just the copies
    // made on 0 and 1.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    const std::string exe = HolderExecutable();
    std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>(settings.c_str()), nullptr};
    if (::posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    // The child's ends are closed by now, so a child that dies gives end of file and Reply returns
    // "no answer" instead of waiting forever.
    to_ = in[1];
    from_ = ::fdopen(out[0], "r");
  }
  // Send waits for the answer to "quit" before the child is reaped. After Kill this step is
  // skipped.
  ~Holder() {
    if (pid_ > 0) {
      Send("quit");
      ::waitpid(pid_, nullptr, 0);
    }
    if (from_) std::fclose(from_);
    if (to_ >= 0) ::close(to_);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  bool Alive() const { return pid_ > 0 && from_; }
  std::string Send(const std::string& line) {
    const std::string l = line + "\n";
    if (::write(to_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) return "write failed";
    return Reply();
  }
  std::string Reply() {
    char buf[4096];
    if (!std::fgets(buf, sizeof buf, from_)) return "no answer";
    std::string r = buf;
    if (!r.empty() && r.back() == '\n') r.pop_back();
    return r;
  }
  int Code(const std::string& line) { return std::atoi(Send(line).c_str()); }
  void Kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // Keeps the destructor from sending "quit" to a process that is gone and already reaped.
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  FILE* from_ = nullptr;
};

}  // namespace kevul::testing
