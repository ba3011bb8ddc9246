#include "telematic/operationsroutines.h"

#include <algorithm>
#include <iterator>

#include "routines/formsshared.h"
#include "routines/linkoperations.h"
#include "routines/operationslist.h"
#include "routines/operationspages.h"
#include "telematic/routinenumbers.h"
// One include a further group of routines, each below its concern's line.
// (telematic registers and files)

// (F24 telematic file, VAT payment lines)

// (accounting link, lire and euro, extraction rules)

// (archive save, restore and change of year; archive field query)

// (print requests of the operations program)
#include "routines/printrequests.h"


namespace kevul {

namespace {

// One line a group of routines: the groups of the list, of the pages and
// of the operations run as routines, and the forms program's routines that
// this program runs as they stand. Together they hold every number of the
// program's list; a further group goes below its concern's line. An operation reached as a routine (R8704 and the
// like) runs through the operation table, so a concern that builds an
// operation fills its slot there, not a routine here.
constexpr auto kOperationsRoutines = oproutines::Join(
    oproutines::kOperationsList,
    oproutines::kOperationsPages,
    oproutines::kLinkOperations,
    oproutines::kFormsShared,
    // (telematic registers and files)

    // (F24 telematic file, VAT payment lines)

    // (accounting link, lire and euro, extraction rules)

    // (archive save, restore and change of year; archive field query)

    // (print requests of the operations program)
    oproutines::kPrintRequests,

    oproutines::Group<0>{});

static_assert(IsSortedTable(kOperationsRoutines.entries), "each number once");
static_assert(routinegroups::OnlyProgramNumbers(kOperationsRoutines.entries, kOperationsProgramRoutineNumbers));
static_assert(CoversExactly(kOperationsRoutines.entries, kOperationsProgramRoutineNumbers),
              "every routine number of the operations program has its routine, and no other");

// The forms program's pages that this program opens.
constexpr int kFormsPages[] = {201, 202};

}  // namespace

std::span<const RoutineEntry<OperationsProgram>> OperationsRoutineEntries() { return kOperationsRoutines.entries; }

OperationsRoutineTable::OperationsRoutineTable(OperationsProgram& program)
    : routines_(program, OperationsRoutineEntries()), forms_(program.forms) {}

bool OperationsRoutineTable::Run(int number, FormState& state, FormText& text) {
  if (routines_.Run(number, state, text)) return true;
  const bool sharedPage = std::find(std::begin(kFormsPages), std::end(kFormsPages), state[MapNumber]) != std::end(kFormsPages);
  return sharedPage && forms_.Run(number, state, text);
}

}  // namespace kevul
