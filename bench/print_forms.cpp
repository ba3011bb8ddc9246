// The annual return of 1,000 companies printed by the print program into
// the printer's sink file, as a print chosen in the forms program reaches
// it: the start program, the hand-over file, the print program and the
// chain back, on a machine folder of the sample installation with 1,000
// generated companies, every one marked "c". Aim: under 1 ms of CPU a page
// (the counter "a page").
#include <benchmark/benchmark.h>

#include <string>

#include "common/frame/program.h"
#include "forms/places.h"
#include "forms/printrequest.h"
#include "print/places.h"
#include "print/printprogram.h"
#include "sample/installation_sources.h"
#include "sample/machine_folder.h"
#include "startup.h"
#include "temp_dir.h"

namespace {

using namespace kevul;

constexpr int kCompanies = 1000;
// A job's entry is table / 1000 + 2 and the rest the row: the list's row
// 1000 is out of its reach.
constexpr std::size_t kReachable = kCompanies - 1;
constexpr std::size_t kRecord = 80;
constexpr std::string_view kPageTitle = "DICHIARAZIONE IVA ANNUALE";

struct Machine {
  Machine() {
    sample::MachineFolderOptions options;
    options.sources = sample::SampleSourceFolder();
    options.companies = kCompanies;
    ok = sample::WriteMachineFolder(folder.path(), options).ok();
    archive = folder.Read("c/KEVUL/KEVULARC");
    // Every company of the list with its return complete.
    for (std::size_t at = 0; at + kRecord <= archive.size(); at += kRecord)
      if (archive.compare(at + 8, 2, "02") == 0 && archive.substr(at + 15, 15).find_first_not_of(" _") != std::string::npos)
        archive[at + 31] = 'c';
    job[PrintJob] = printjob::kForms;
    job[FirstPrintEntry] = 1;
    job[LastPrintEntry] = kCompanies;
    job[PrintList] = 1;
    job[PrintForm] = 20;
    job[PrintLines] = 72;
    job[PrintPrinter] = 1;
    job[PrintKind] = -4;
    job[UserNo] = 1;
    job[Currency] = -2;
    job[PortOffered] = 1;
  }
  void Reset() {
    folder.Write("c/KEVUL/KEVULARC", archive);
    folder.Write("c/KEVUL/KEVULCOM.USE", HandoverFileBytes(job, {}));
    folder.Write("lpt1.prn", "");
  }
  ChainRecord Run() {
    Settings settings = Settings::Load(folder.File("machine.ini"));
    settings.Set("headless", "keys", "{Wait 1}{Enter}");
    settings.Set("headless", "idle-limit", "5");
    std::unique_ptr<Platform> platform = MakeHeadlessPlatform(settings);
    SharedBlock shared;
    ProgramTable table;
    table.Add("KEVUL", [](Platform& p, SharedBlock& s) { return launcher::StartProgram(p, s, {}); });
    table.Add("KEVUL1", [](Platform&, SharedBlock& s) {
      return s.CurrentProgram == 3 ? ProgramOutcome::End() : ProgramOutcome::ChainTo(s.ProgramDir + "KEVUL3");
    });
    table.Add("KEVUL3", RunPrintProgram);
    ChainRecord run = RunChainInProcess(table, "KEVUL", *platform, shared);
    platform->files.CloseAll();
    return run;
  }
  testsupport::TempDir folder;
  bool ok = false;
  std::string archive;
  FormState job;
};

void PrintTheReturnOf1000Companies(benchmark::State& state) {
  Machine m;
  if (!m.ok) {
    state.SkipWithError("no machine folder");
    return;
  }
  std::size_t pages = 0;
  std::string failure;
  for (auto _ : state) {
    state.PauseTiming();
    m.Reset();
    state.ResumeTiming();
    const ChainRecord run = m.Run();
    state.PauseTiming();
    const std::string sink = m.folder.Read("lpt1.prn");
    pages = 0;
    for (std::size_t at = sink.find(kPageTitle); at != std::string::npos; at = sink.find(kPageTitle, at + 1)) ++pages;
    if (!run.failure.empty() || pages != kReachable)
      failure = "not every page printed: " + std::to_string(pages) + " " + run.failure;
    state.ResumeTiming();
  }
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["a page"] = benchmark::Counter(static_cast<double>(pages),
                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(PrintTheReturnOf1000Companies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
