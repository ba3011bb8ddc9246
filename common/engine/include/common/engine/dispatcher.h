// The routine dispatcher: a routine number (phase * 1000 + case) reaches a
// routine of the running program, called with the form engine's two arrays.
// Each program that uses the form engine has its own table of routines; the
// frame is the same. A number without a routine stops the program.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "common/engine/formstate.h"
#include "common/engine/packedcodes.h"

namespace kevul {

struct Library;

// The routines of one program.
class RoutineTable {
 public:
  virtual ~RoutineTable() = default;
  // Runs the routine of the number (phase * 1000 + case, phase 0 to 9);
  // false when the program has none of that number.
  virtual bool Run(int number, FormState& state, FormText& text) = 0;
};

// A program's routine: its context and the two arrays.
template <typename Program>
struct RoutineEntry {
  std::int16_t number;
  void (*run)(Program&, FormState&, FormText&);
};

// A table of routines as constant data, sorted by number, bound to the
// context of the program that runs them.
template <typename Program>
class ProgramRoutines final : public RoutineTable {
 public:
  ProgramRoutines(Program& program, std::span<const RoutineEntry<Program>> entries)
      : program_(program), entries_(entries) {}
  bool Run(int number, FormState& state, FormText& text) override {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                                     [](const RoutineEntry<Program>& e, int n) { return e.number < n; });
    if (it == entries_.end() || it->number != number || it->run == nullptr) return false;
    it->run(program_, state, text);
    return true;
  }

 private:
  Program& program_;
  std::span<const RoutineEntry<Program>> entries_;
};

// Whether a table is sorted by number without repeats (for the programs'
// compile-time checks of their tables).
template <typename Program, std::size_t N>
constexpr bool IsSortedTable(const RoutineEntry<Program> (&entries)[N]) {
  for (std::size_t i = 1; i < N; ++i)
    if (entries[i - 1].number >= entries[i].number) return false;
  return true;
}

// Whether a program's table (sorted by number) holds exactly the numbers of
// the program's list of routine numbers. Only the numbers are compared: a
// table's routines are lambdas, and a compiler with the sanitizers does not
// take the address of a lambda's function as a constant.
template <typename Program, std::size_t N, std::size_t M>
constexpr bool CoversExactly(const RoutineEntry<Program> (&table)[N], const std::array<std::int16_t, M>& numbers) {
  if (N != M || !IsSortedTable(table)) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (table[i].number != numbers[i]) return false;
  return true;
}

// The number a routine code is looked up by: phase = code / 1000 and case =
// code mod 1000, both truncated toward zero; a phase outside 1 to 9 is phase
// 0. So 12005 runs routine 5, and a negative code finds nothing.
constexpr int RoutineLookupNumber(int code) {
  RoutineNumber routine = RoutineNumber::Decode(code);
  if (routine.phase < 1 || routine.phase >= kRoutinePhases) routine.phase = 0;
  return routine.Code();
}

// Runs the routine of RoutineCode. Without one, the screen turns yellow on
// black and is cleared, "********* Fase <EngineStep> : routine R<nnnn> non
// prevista" is printed, and false comes back: the program must end.
bool CallRoutine(Library& lib, RoutineTable& routines, FormState& state, FormText& text);

// The stop line of a routine number without a routine.
std::string MissingRoutineText(int engineStep, int routineCode);

}  // namespace kevul
