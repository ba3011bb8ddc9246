// Every company's list record of a forms archive of 10,000 companies, read
// as the programs read them (the company directory's entries, one after the
// other, after its load) beside a plain read of the same records through
// the numbered-file layer. Aim: the list read within 1.5 times the plain
// read.
#include <benchmark/benchmark.h>

#include <string>

#include "forms/archive.h"
#include "forms/archiveindex.h"
#include "forms/archivewriter.h"
#include "forms/companydirectory.h"
#include "forms/places.h"
#include "library_fixture.h"

namespace {

using namespace kevul;

constexpr int kCompanies = 10000;

struct Archive {
  Archive() : h({}, {}, 1000000) {
    const ArchiveFileResult archive = WriteArchiveFile("table 20 1\ncompanies " + std::to_string(kCompanies) + " DITTA\n");
    h.folder.Write("KEVULARC", archive.bytes);
    ArchiveIndex index;
    ReadArchiveIndex(archive.bytes, index);
    UseArchiveIndex(h.shared, index);
    h.p().files.Open(kArchiveFile, "C:\\KEVULARC", {FileMode::Random, Access::Default, Share::DenyNone, 80});
    h.p().files.BindRecord(kArchiveFile, &h.shared.ArchiveRecord);
  }
  ~Archive() { h.p().files.CloseAll(); }
  testsupport::HeadlessLibrary h;
};

void CompanyDirectoryEntries(benchmark::State& state) {
  Archive a;
  CompanyDirectoryState directory;
  FormState s;
  FormText t;
  std::size_t names = 0;
  for (auto _ : state) {
    for (int k = 1; k <= kCompanies; ++k) {
      s[FieldSelector] = directory::kEntry;
      s[DescColumn] = static_cast<std::int16_t>(k);
      CompanyDirectory(directory, *a.h.lib, s, t);
      names += t[DirectoryName].size();
    }
    s[FieldSelector] = directory::kRelease;
    CompanyDirectory(directory, *a.h.lib, s, t);
  }
  benchmark::DoNotOptimize(names);
  if (names == 0) state.SkipWithError("no names read");
}
BENCHMARK(CompanyDirectoryEntries)->Unit(benchmark::kMillisecond);

void PlainReadOfTheListRecords(benchmark::State& state) {
  Archive a;
  FileTable& files = a.h.p().files;
  const int first = a.h.shared.CompanyListOffset + 8 + 1;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (int k = 0; k < kCompanies; ++k) {
      files.Get(kArchiveFile, first + k);
      bytes += a.h.shared.ArchiveRecord.size();
    }
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(PlainReadOfTheListRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
