// The operations program's routine table: its routines by number, sorted,
// each called with the program's context. The table holds only numbers of
// the program's list (routinenumbers.h); once every number of the list has
// its routine the table is checked to cover the list exactly.
#pragma once

#include <span>

#include "common/engine/dispatcher.h"
#include "telematic/operationsprogram.h"

namespace kevul {

std::span<const RoutineEntry<OperationsProgram>> OperationsRoutineEntries();

class OperationsRoutineTable final : public RoutineTable {
 public:
  explicit OperationsRoutineTable(OperationsProgram& program);
  bool Run(int number, FormState& state, FormText& text) override;

 private:
  ProgramRoutines<OperationsProgram> routines_;
};

}  // namespace kevul
