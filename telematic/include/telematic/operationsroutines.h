// The operations program's routine table: its routines by number, sorted,
// each called with the program's context. The table holds only numbers of
// the program's list (routinenumbers.h); once every number of the list has
// its routine the table is checked to cover the list exactly.
#pragma once

#include <span>

#include "common/engine/dispatcher.h"
#include "forms/formsroutines.h"
#include "telematic/operationsprogram.h"

namespace kevul {

std::span<const RoutineEntry<OperationsProgram>> OperationsRoutineEntries();

// The table as the program's engine calls it. The instructions window
// (map 201) and the print request page of the list (map 202) are the forms
// program's pages that this program opens too: a routine they name that
// this program does not hold (the instructions' key line) is the forms
// program's own, run as it stands, so that the page does not stop the
// program.
class OperationsRoutineTable final : public RoutineTable {
 public:
  explicit OperationsRoutineTable(OperationsProgram& program);
  bool Run(int number, FormState& state, FormText& text) override;

 private:
  ProgramRoutines<OperationsProgram> routines_;
  FormsRoutineTable forms_;
};

}  // namespace kevul
