// Starting a host program as an argument list: never through a shell, with
// a working folder, a standard input and its output (standard output and
// error together) captured or left on the terminal.
#pragma once

#include <string>
#include <vector>

namespace kevul {

struct HostRun {
  std::vector<std::string> argv;  // argv[0] is searched on PATH
  std::string workDir;            // "" keeps the current one
  int workDirFd = -1;             // the working folder, open: used in place of workDir
  int stdinFd = -1;               // an open file it reads (not taken over); -1 reads /dev/null
  bool capture = true;            // false: the program shares our terminal
  bool wait = true;               // false: started on its own (a desktop
                                  // program), its output dropped
};

// Exit codes as a shell gives them: a program that could not be run, and
// this plus the signal for a program a signal ended.
inline constexpr int kNotRun = 127;
inline constexpr int kKilledBySignal = 128;

struct HostResult {
  bool started = false;  // false: the program could not be run
  int exitCode = -1;     // its exit status (128 + signal when killed; 0 when not waited for)
  std::string output;    // what it wrote, when captured
};

HostResult RunHostProgram(const HostRun& run);

// Whether a program of that name can be found on PATH (or is a path that
// can be executed).
bool HostProgramAvailable(const std::string& name);

}  // namespace kevul
