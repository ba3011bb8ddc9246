#include "forms/formsroutines.h"

#include "forms/routinenumbers.h"
#include "routines/archive.h"
#include "routines/fieldchecks.h"
#include "routines/fieldentry.h"
#include "routines/pagecalc.h"
#include "routines/refundconditions.h"
#include "routines/returnentryhelp.h"
#include "routines/returnmapstart.h"
#include "routines/returnmasks.h"
#include "routines/returnpageentry.h"
#include "routines/returnstoredvalues.h"

namespace kevul {

namespace {

// One line a group of routines.
constexpr auto kFormsRoutines = routines::Join(
    routines::kArchive,
    routines::kFieldChecks,
    routines::kPageCalc,
    routines::kFieldEntry,
    routines::kReturnMapStart,
    routines::kReturnStoredValues,
    routines::kReturnMasks,
    routines::kReturnPageEntry,
    routines::kRefundConditions,
    routines::kReturnEntryHelp);

static_assert(IsSortedTable(kFormsRoutines.entries), "each number once");
static_assert(routines::OnlyProgramNumbers(kFormsRoutines.entries, kFormsProgramRoutineNumbers));

}  // namespace

std::span<const RoutineEntry<FormsProgram>> FormsRoutineEntries() { return kFormsRoutines.entries; }

}  // namespace kevul
