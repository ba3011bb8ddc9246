// The suite started on a machine folder of the sample installation: from
// the start program to the company list drawn, with 10 and with 10,000
// companies (in this process, headless); and the real executables'
// chain from the start program through the forms program (left with F5) to
// the end program, beside a bare exec of a small program in the same run.
// Aims: the list drawn in under 20 ms with 10,000 companies; a chain within
// 2 times the bare exec.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "common/frame/program.h"
#include "forms/programstart.h"
#include "platform/settings.h"
#include "sample/installation_sources.h"
#include "sample/machine_folder.h"
#include "startup.h"

extern char** environ;

namespace {

using namespace kevul;

// A machine folder with `companies` generated companies (0: the sample's),
// made once for the run.
const std::filesystem::path& Folder(long companies) {
  static std::map<long, std::filesystem::path> folders;
  auto it = folders.find(companies);
  if (it != folders.end()) return it->second;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("kevul_bench_start_" + std::to_string(::getpid()) + "_" + std::to_string(companies));
  sample::MachineFolderOptions options;
  options.sources = sample::SampleSourceFolder();
  options.companies = companies;
  options.transferYear = "2026";
  sample::WriteMachineFolder(dir, options);
  return folders.emplace(companies, dir).first->second;
}

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec))
      if (entry.path().filename().string().rfind("kevul_bench_start_" + std::to_string(::getpid()), 0) == 0)
        std::filesystem::remove_all(entry.path(), ec);
  }
} cleanup;

void StartToCompanyList(benchmark::State& state) {
  const std::filesystem::path& dir = Folder(state.range(0));
  Settings settings = Settings::Load((dir / "machine.ini").string());
  settings.Set("headless", "keys", "");
  settings.Set("headless", "idle-limit", "0");
  ProgramTable table;
  table.Add("KEVUL", [](Platform& p, SharedBlock& s) { return launcher::StartProgram(p, s, {}); });
  table.Add("KEVUL1", RunFormsProgram);
  bool drawn = true;
  for (auto _ : state) {
    std::unique_ptr<Platform> platform = MakeHeadlessPlatform(settings);
    SharedBlock shared;
    const ChainRecord run = RunChainInProcess(table, "KEVUL", *platform, shared);
    drawn = drawn && run.programs.size() == 2 && platform->screen.RowText(8).find("  1 ") == 0;
    platform->files.CloseAll();
  }
  if (!drawn) state.SkipWithError("the list was not drawn");
}
BENCHMARK(StartToCompanyList)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

std::string BinFolder() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  const std::string self(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  return (std::filesystem::path(self).parent_path().parent_path() / "bin").string();
}

bool Spawn(const std::string& exe, const char* name) {
  char* argv[] = {const_cast<char*>(name), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BareExec(benchmark::State& state) {
  for (auto _ : state)
    if (!Spawn("/bin/true", "true")) state.SkipWithError("exec failed");
}
BENCHMARK(BareExec)->Unit(benchmark::kMillisecond)->UseRealTime();

// KEVUL, KEVUL1 (F5 at once), KEVUL0: three programs, two chains.
void StartFormsEndChain(benchmark::State& state) {
  const std::filesystem::path& dir = Folder(10);
  const std::string ini = (dir / "bench.ini").string();
  {
    std::ifstream in(dir / "machine.ini");
    std::ofstream out(ini);
    out << in.rdbuf() << "\n[headless]\nkeys = {F5}\nidle-limit = 0\n";
  }
  ::setenv("KEVUL_MACHINE", ini.c_str(), 1);
  const std::string exe = BinFolder() + "/kevul";
  for (auto _ : state)
    if (!Spawn(exe, "kevul")) state.SkipWithError("the chain failed");
}
BENCHMARK(StartFormsEndChain)->Unit(benchmark::kMillisecond)->UseRealTime();

// The end program alone: one start, no chain.
void EndProgramAlone(benchmark::State& state) {
  const std::filesystem::path& dir = Folder(10);
  ::setenv("KEVUL_MACHINE", (dir / "bench.ini").string().c_str(), 1);
  const std::string exe = BinFolder() + "/kevul0";
  for (auto _ : state)
    if (!Spawn(exe, "kevul0")) state.SkipWithError("the program failed");
}
BENCHMARK(EndProgramAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
