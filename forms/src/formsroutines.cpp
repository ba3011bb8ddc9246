#include "forms/formsroutines.h"

#include "forms/routinenumbers.h"
#include "routines/archive.h"
#include "routines/companylist.h"
#include "routines/crossfieldchecks.h"
#include "routines/fieldchecks.h"
#include "routines/fieldentry.h"
#include "routines/pagecalc.h"
#include "routines/personaldata.h"
#include "routines/printrequest.h"
#include "routines/quadrorules.h"
#include "routines/returnfieldroutines.h"
#include "routines/singlefieldchecks.h"

namespace kevul {

namespace {

// One line a group of routines.
constexpr auto kFormsRoutines = routines::Join(routines::kArchive, routines::kCompanyList, routines::kFieldChecks,
                                               routines::kPageCalc, routines::kPrintRequest,
                                               routines::kSingleFieldChecks, routines::kCrossFieldChecks,
                                               routines::kReturnFieldRoutines, routines::kFieldEntry,
                                               routines::kPersonalData, routines::kQuadroRules);

static_assert(IsSortedTable(kFormsRoutines.entries), "each number once");
static_assert(routines::OnlyProgramNumbers(kFormsRoutines.entries, kFormsProgramRoutineNumbers));

}  // namespace

std::span<const RoutineEntry<FormsProgram>> FormsRoutineEntries() { return kFormsRoutines.entries; }

}  // namespace kevul
