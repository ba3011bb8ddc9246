#include "forms/formsroutines.h"

#include "forms/routinenumbers.h"
#include "routines/archive.h"
#include "routines/companylist.h"
#include "routines/fieldchecks.h"
#include "routines/fieldentry.h"
#include "routines/guide.h"
#include "routines/pagecalc.h"
#include "routines/paymentforms.h"
#include "routines/printrequest.h"

namespace kevul {

namespace {

// One line a group of routines.
constexpr auto kFormsRoutines = routines::Join(routines::kArchive, routines::kCompanyList, routines::kFieldChecks,
                                                 routines::kFieldEntry, routines::kGuide, routines::kPageCalc,
                                                 routines::kPrintRequest, routines::kPaymentForms);

static_assert(IsSortedTable(kFormsRoutines.entries), "each number once");
static_assert(routines::OnlyProgramNumbers(kFormsRoutines.entries, kFormsProgramRoutineNumbers));

}  // namespace

std::span<const RoutineEntry<FormsProgram>> FormsRoutineEntries() { return kFormsRoutines.entries; }

}  // namespace kevul
