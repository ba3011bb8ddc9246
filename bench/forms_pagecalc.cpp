// The page calculator over a page whose section holds 100 items: twelve
// fields of the page and archive references, summed into totals and
// stored, run from the page cache as the operator leaves the page's first
// field (the engine's phase 8). Aim: a page recalculated in under 50
// microseconds.
#include <benchmark/benchmark.h>

#include <string>

#include "forms/archiveindex.h"
#include "forms/archivewriter.h"
#include "forms/calclistwriter.h"
#include "forms/formsprogram.h"
#include "forms/programplaces.h"
#include "library_fixture.h"

namespace {

using namespace kevul;

constexpr int kFields = 12;

std::string Two(int n) { return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

// Fields 1-6 in row 1 of table 21, 7-12 in row 2; each 11 long.
std::string DItem(int f) {
  const int record = f <= 6 ? 1 : 2, position = 14 + 11 * ((f - 1) % 6);
  std::string d = "D";
  d.append(Two(f)).append("2012155221").append("00").append(1, static_cast<char>('0' + record));
  d.append("0").append(Two(position)).append("11");
  return d;
}

// 100 items: four groups of 25, each 20 operands (page fields and
// references into table 20) and their stores.
std::string Section() {
  std::string items = "list 5 pages 2021\n2021";
  for (int group = 0; group < 4; ++group) {
    for (int i = 0; i < 10; ++i) items.append(" ").append(std::to_string(i % 2 == 0 ? 1 + i % 6 : 101 + i % 6));
    for (int i = 0; i < 10; ++i)
      items.append(" 1:20/").append(i < 5 ? "001" : "002").append("/0").append(Two(14 + 11 * (i % 5))).append(":11");
    items.append(" 2").append(Two(7 + group)).append(" 5").append(Two(1 + group)).append(" 8").append(Two(8 + group));
    items.append(" 3").append(Two(9 + group)).append(" 4").append(Two(12 - group));
  }
  return items + "\n";
}

void RunPageCalcOverAHundredItems(benchmark::State& state) {
  testsupport::HeadlessLibrary h({}, {}, 1000000);
  h.folder.Write("KEVULDAT", WriteCalcListFile(Section()).bytes);
  const ArchiveFileResult archive =
      WriteArchiveFile("table 20 4\ntable 21 4\ncompany A\nfield 20/001/14:11 00000000012\nfield 21/001/14:11 00000000005\n");
  h.folder.Write("KEVULARC", archive.bytes);
  ArchiveIndex index;
  ReadArchiveIndex(archive.bytes, index);
  UseArchiveIndex(h.shared, index);
  h.shared.CurrentCompany = 1;
  h.p().files.Open(2, "C:\\KEVULARC", {FileMode::Random, Access::Default, Share::DenyNone, 80});
  h.p().files.BindRecord(2, &h.shared.ArchiveRecord);
  FormsProgram program(*h.lib);
  FormState s;
  FormText t;
  s[MapNumber] = 2021;
  s[FormNumber] = 20;
  s[CurrentActivity] = 1;
  for (int line = 1; line <= kMapLines; ++line) t[ScreenLines(line)] = t[MapLines(line)] = std::string(80, ' ');
  for (int f = 1; f <= kFields; ++f) {
    t[MapLines(f + 2)] += DItem(f);
    s[FieldWord(f)] = static_cast<std::int16_t>((f + 2) * 1000 + 20);
  }
  s[CurrentField] = 1;
  s[InputRow] = 3;
  s[InputCol] = 20;
  s[InputLength] = 12;
  int typed = 0;
  RunPageCalc(program, s, t);  // the section read into the cache
  if (program.calculator.cache.size() != 100) state.SkipWithError("the section is not of 100 items");
  for (auto _ : state) {
    s[FieldChanged] = s[StoreFlag] = -1;
    t[EntryText] = std::to_string(++typed % 1000);
    t[CurrentMapLine] = t[MapLines(3)];
    RunPageCalc(program, s, t);
  }
  h.p().files.CloseAll();
}
BENCHMARK(RunPageCalcOverAHundredItems)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
