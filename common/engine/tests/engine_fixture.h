// A form engine on a headless program for the cycle's tests: a map file
// "MAPPE" on drive C: open as file 1, a data file "DATI", and a table of
// routines that tests fill with lambdas and that logs every call.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/engine/formcycle.h"
#include "common/engine/formengine.h"
#include "library_fixture.h"
#include "map_lines.h"

namespace kevul::testsupport {

// Routines by number; each call is logged.
class TestRoutines final : public RoutineTable {
 public:
  using Routine = std::function<void(FormState&, FormText&)>;
  bool Run(int number, FormState& s, FormText& t) override {
    const auto it = routines.find(number);
    if (it == routines.end()) return false;
    calls.push_back(number);
    if (it->second) it->second(s, t);
    return true;
  }
  int Count(int number) const { return static_cast<int>(std::count(calls.begin(), calls.end(), number)); }
  std::map<int, Routine> routines;
  std::vector<int> calls;
};

// Map 100 (kind 1: PgDn goes on) with two text fields on record 1 of data
// file 2, field 1 with a check and a leave routine; map 200 with one field.
inline const std::vector<std::string> kTwoMaps = {
    L("F10000MAPPE.IDX"),
    L("F20010DATI"),
    L("M01001", "Anagrafica"),
    L("D01100521120000100105R7001R9001", "Nome"),
    L("D02100521120000100605", "Citta"),
    L("M02000", "Seconda pagina"),
    L("D01100521120000100105", "Campo"),
};

struct Engine {
  explicit Engine(std::string_view script, const std::vector<std::string>& lines = kTwoMaps) : h(script) {
    h.folder.Write("MAPPE", File(lines));
    h.folder.Write("DATI", "ROSSIROMA ");
    EXPECT_EQ(h.p().files.Open(1, "C:\\MAPPE", {FileMode::Binary, Access::Read, Share::DenyNone, 1}), DosError::None);
    routines.routines[7001] = {};
    routines.routines[9001] = {};
  }
  // RunFormMap; a script that runs out while the engine still waits for
  // the operator ends the test with HeadlessScriptEnded.
  void Run(int file = 1, int start = 0) {
    std::int16_t f = static_cast<std::int16_t>(file), m = static_cast<std::int16_t>(start);
    RunFormMap(e, f, m);
  }
  // The same, for runs that may end waiting: false when they did.
  bool RunUntilIdle(int file = 1, int start = 0) {
    try {
      Run(file, start);
    } catch (const HeadlessScriptEnded&) {
      return false;
    }
    return true;
  }
  FormState& s() { return e.state; }
  FormText& t() { return e.text; }
  HeadlessLibrary h;
  TestRoutines routines;
  FormEngine e{*h.lib, routines};
};

}  // namespace kevul::testsupport
