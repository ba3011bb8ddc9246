// Programs and chaining. Each program of the suite is a function from its
// platform and the shared block to an outcome: end, or chain to the program
// a DOS target names ("C:\KEVUL\KEVUL3"). The same function runs as its own
// executable (the chain then execs the next one, handing over the block,
// files 1 and 2 and the screen) or, for tests, inside one process.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/blocks.h"
#include "platform/platform.h"

namespace kevul {

struct ProgramOutcome {
  enum class Kind { End, Chain };
  Kind kind = Kind::End;
  int exitCode = 0;
  std::string target;  // the chain target as the program names it

  static ProgramOutcome End(int code = 0) { return {Kind::End, code, {}}; }
  static ProgramOutcome ChainTo(std::string target) { return {Kind::Chain, 0, std::move(target)}; }
};

using ProgramMain = std::function<ProgramOutcome(Platform&, SharedBlock&)>;

// The files that survive a chain: the map file and the forms archive.
inline constexpr int kMapFileNumber = 1;
inline constexpr int kArchiveFileNumber = 2;

// The program a chain target names: the name after the last "\" or ":",
// without ".EXE", in upper case; nullopt when it is not a program name.
std::optional<std::string> ChainProgramName(std::string_view target);

// Host executable of a program: [programs] <name> = path in the settings, or
// the lower-case name in [programs] dir (default: beside the running one).
std::string ProgramExecutable(const Settings& settings, const std::string& name);

// What a program leaves on entry: every file but 1 and 2 closed, the
// archive record bound to file 2.
void EnterProgram(Platform& platform, SharedBlock& shared);

// Appends the screen to the headless dump file, if the settings name one.
void DumpHeadlessScreen(Platform& platform, std::string_view program, std::string_view note);

// Shows a chain failure on the bottom row ("loses nothing": the block and
// files stay as they were).
void ShowChainFailure(Platform& platform, std::string_view text);

class ProgramTable {
 public:
  void Add(std::string name, ProgramMain main) { programs_[std::move(name)] = std::move(main); }
  const ProgramMain* Find(const std::string& name) const {
    auto it = programs_.find(name);
    return it == programs_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, ProgramMain> programs_;
};

struct ChainRecord {
  std::vector<std::string> programs;  // every program run, in order
  int exitCode = 0;
  std::string failure;  // why the chain stopped early, if it did
};

// Runs a program and every program it chains to in this process, with one
// platform (screen, files) and one block, as the executables would.
ChainRecord RunChainInProcess(const ProgramTable& table, const std::string& first, Platform& platform,
                              SharedBlock& shared, int maxSteps = 1000);

// main() of an executable: sets up the platform (terminal, or headless when
// the machine settings say so), takes over a hand-over from the previous
// program, runs the program and performs its chain. Machine settings with
// a line that is not understood are reported, each line with its number,
// and the program does not start (exit code 2); ownSections are sections
// the program reads itself.
int RunExecutable(std::string_view name, const ProgramMain& main, const std::vector<std::string>& ownSections = {});

}  // namespace kevul
