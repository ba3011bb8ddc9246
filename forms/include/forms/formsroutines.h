// The forms program's routine table: its routines by number, sorted, each
// called with the program's context. The table holds only numbers of the
// program's list (routinenumbers.h); once every number of the list has its
// routine the table is checked to cover the list exactly.
#pragma once

#include <span>

#include "common/engine/dispatcher.h"
#include "forms/formsprogram.h"

namespace kevul {

std::span<const RoutineEntry<FormsProgram>> FormsRoutineEntries();

// The table as the program's engine calls it. The print request page of the
// company list (map 202) is shown by the operations program too, so it
// names only routines that both programs hold (5901, 6901, 7901, 9901); on
// the request pages the forms program runs its own routines of the request
// in their place (5902, 6002, 7005).
class FormsRoutineTable final : public RoutineTable {
 public:
  explicit FormsRoutineTable(FormsProgram& program);
  bool Run(int number, FormState& state, FormText& text) override;

 private:
  ProgramRoutines<FormsProgram> routines_;
};

}  // namespace kevul
