// A chain between two real executables: A starts, opens files 1 and 2 and
// chains to B, which chains back to A, which ends. "Alone" is A starting and
// ending without chaining; the difference, halved, is the cost of one chain
// (exec, hand-over of the block, the files kept open, the screen).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "machine_settings.h"

// Times child processes by wall clock. Each benchmark builds one Fixture, which writes the data
// files and one settings file per mode before timing starts, and removes the folder when it ends.
// Run then picks the mode by pointing KEVUL_MACHINE at the matching settings file, starts the
// first executable and turns its exit status into a bool. Both benchmarks start the same
// executable, so only the settings differ between them.
extern char** environ;

namespace {

struct Fixture {
  std::filesystem::path dir;
  std::string exe;
  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("kevul_bench_chain_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "MAP.TXT") << "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n";
    std::string recs;
    for (int r = 1; r <= 5; ++r) {
      std::string rec = "RECORD " + std::to_string(r);
      // Pads to a fixed 80 bytes with no line ends, so record r starts at byte (r - 1) * 80:
      // record 3 at 160, and the file is 400 bytes.
      rec.resize(80, ' ');
      recs += rec;
    }
    std::ofstream(dir / "KEVULARC", std::ios::binary) << recs;
    char buf[4096];
    // readlink writes no terminator, so the string below takes its length from n; a failure gives
    // an empty path.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    const std::string self(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    // Two steps up, then bin: /x/bench/prog gives /x/bin.
    const std::string bin = (std::filesystem::path(self).parent_path().parent_path() / "bin").string();
    exe = bin + "/chain_test_a";
    for (const char* mode : {"alone", "chain"}) {
      std::ofstream(dir / (std::string(mode) + ".ini")) << kevul::testsupport::MachineSettings()
                                                               .Keys("")
                                                               .Set("test", "map", (dir / "MAP.TXT").string())
                                                               .Set("test", "archive", (dir / "KEVULARC").string())
                                                               .Set("test", "mode", mode)
                                                               .Set("programs", "kevula", exe)
                                                               .Set("programs", "kevulb", bin + "/chain_test_b")
                                                               .Text();
    }
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
  bool Run(const char* mode) {
    const std::string ini = (dir / (std::string(mode) + ".ini")).string();
    ::setenv("KEVUL_MACHINE", ini.c_str(), 1);
    char* argv[] = {const_cast<char*>("KEVULA"), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // An exec keeps the process id, so this one wait lasts until the whole chain has ended.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

void BM_ProgramAlone(benchmark::State& state) {
  Fixture f;
  for (auto _ : state)
    if (!f.Run("alone")) state.SkipWithError("program failed");
}
// The work happens in a child, which this process's own CPU time would leave out.
BENCHMARK(BM_ProgramAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChainRoundTrip(benchmark::State& state) {
  Fixture f;
  for (auto _ : state)
    if (!f.Run("chain")) state.SkipWithError("chain failed");
}
BENCHMARK(BM_ChainRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
