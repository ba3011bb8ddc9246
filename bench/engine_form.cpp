// The form engine on a headless program, over a form page of 22 lines: a
// title, 20 rows of a name and an amount (shown through its picture) from
// one record of the data file, colour sets for the page, the fields, the
// prompt zone and the field under input.
//   FormPageDrawn: the page drawn again, text and fields, each time its
//     field is left (a routine asks for step 3); per page.
//   FormPageShown: a whole call of the engine: the map located, its lines
//     read from the map file, the page drawn, one field edited (Esc), left.
//   FieldCycle: one field entered, edited (two digits and Enter),
//     checked by its routine, shown and stored into its record, then left
//     for the next field; per field.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/engine/formcycle.h"
#include "common/engine/formengine.h"
#include "library_fixture.h"

namespace {

using namespace kevul;

// A map line: 80 screen columns, items from column 81.
std::string Line(const std::string& items, const std::string& screen = "") {
  std::string l = screen;
  l.resize(80, ' ');
  return l + items;
}

// n as `width` digits with leading zeros.
std::string Digits(int n, int width) {
  std::string out(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0 && n > 0; --i, n /= 10) out[static_cast<std::size_t>(i)] = static_cast<char>('0' + n % 10);
  return out;
}

constexpr int kRows = 20;
constexpr int kNameLength = 20, kAmountLength = 9;
constexpr int kRecordLength = kRows * (kNameLength + kAmountLength);

// Fields 2r-1 (a name, column 5) and 2r (an amount shown without input,
// column 40, picture of type 5) of row r on line r + 1, each at its columns
// of record 1; the names with the check routine 7001 and the leave routine
// 9001.
std::string MapFile() {
  std::vector<std::string> lines = {
      Line("F10000BENCH.IDX"),
      Line("F2" + Digits(kRecordLength, 4) + "BENCHDAT"),
      Line("M01000R0001C00701C11401C201030180C30007", "  Dichiarazione annuale - quadro VE"),
  };
  for (int r = 1; r <= kRows; ++r) {
    const int name = 2 * r - 1, amount = 2 * r;
    const int namePos = (r - 1) * (kNameLength + kAmountLength) + 1, amountPos = namePos + kNameLength;
    // Field, column, input length, display mode (2; 0 shows without
    // input), value type and sub-type, data file 2, record type 00, record
    // 001, position, length.
    lines.push_back(Line("D" + Digits(name, 2) + "05" + Digits(kNameLength, 2) + "211200001" + Digits(namePos, 3) +
                             Digits(kNameLength, 2) + "R7001R9001,D" + Digits(amount, 2) + "4012055200001" +
                             Digits(amountPos, 3) + Digits(kAmountLength, 2),
                         "VE" + Digits(r, 2)));
  }
  lines.push_back(Line("", " Invio=conferma  Esc=fine"));
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string Record() {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    std::string name = "Voce della riga " + Digits(r, 2);
    name.resize(kNameLength, ' ');
    out += name + "0" + Digits(r, 2) + "3456" + Digits(r, 2);
  }
  return out;
}

// A routine table of the benchmark's few routines; the checks are counted.
class Routines final : public RoutineTable {
 public:
  bool Run(int number, FormState& s, FormText&) override {
    switch (number) {
      case 1: s[TypeAheadOff] = -1; return true;  // keys typed ahead are the benchmark's
      case 7001: ++checks; return true;
      case 9001:
        if (redrawOnLeave && s[FieldKey] == keycode::kEnter) s[NextStep] = 3;
        if (!redrawOnLeave && s[CurrentField] == 2 * kRows - 1) s[TargetField] = 1;  // round again
        return true;
      default: return false;
    }
  }
  bool redrawOnLeave = false;
  long checks = 0;
};

struct Form {
  Form() {
    h.folder.Write("BENCHMAP", MapFile());
    h.folder.Write("BENCHDAT", Record());
    h.p().files.Open(1, "C:\\BENCHMAP", {FileMode::Binary, Access::Read, Share::DenyNone, 1});
  }
  // One call of the engine with this script typed.
  void Run(const std::string& script) {
    h.Type(script);
    std::int16_t file = 1, start = 0;
    RunFormMap(engine, file, start);
  }
  testsupport::HeadlessLibrary h;
  Routines routines;
  FormEngine engine{*h.lib, routines};
};

std::string Repeat(const std::string& keys, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += keys;
  return out;
}

constexpr int kPerCall = 200;

void BM_FormPageDrawn(benchmark::State& state) {
  Form form;
  form.routines.redrawOnLeave = true;
  const std::string script = Repeat("{Enter}", kPerCall) + "{Esc}";
  form.Run("{Esc}");  // header read and index built once
  for (auto _ : state) form.Run(script);
  if (form.engine.ended || form.routines.checks < kPerCall || form.h.Text(3, 5, 4) != "Voce")
    state.SkipWithError("the page was not drawn again");
  state.counters["page"] = benchmark::Counter(kPerCall, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_FormPageDrawn)->Unit(benchmark::kMillisecond);

void BM_FormPageShown(benchmark::State& state) {
  Form form;
  form.Run("{Esc}");
  for (auto _ : state) form.Run("{Esc}");
  if (form.engine.ended) state.SkipWithError("the engine stopped");
}
BENCHMARK(BM_FormPageShown)->Unit(benchmark::kMicrosecond);

void BM_FieldCycle(benchmark::State& state) {
  Form form;
  // Rounds of 20 fields, values of a round of 3: each field's value
  // changes every time, so that each cycle stores it.
  constexpr int kCycles = 201;
  const std::string script = Repeat("12{Enter}34{Enter}56{Enter}", kCycles / 3) + "{Esc}";
  form.Run("{Esc}");
  for (auto _ : state) form.Run(script);
  const std::string stored = form.h.folder.Read("BENCHDAT").substr(0, 2);
  if (form.engine.ended || form.routines.checks < kCycles || stored.find_first_not_of("123456") != std::string::npos)
    state.SkipWithError("the fields were not cycled");
  state.counters["field"] = benchmark::Counter(kCycles, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_FieldCycle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
