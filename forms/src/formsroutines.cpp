/*
 * Joins the routine groups into one table at compile time and runs a routine from it by number.
 * The build checks that table against the forms program's own list of numbers, and
 * FormsRoutineTable looks numbers up in it through routines_. When the current map is one of the
 * request pages, Run swaps some numbers for others before the lookup.
 */
#include "forms/formsroutines.h"

#include <algorithm>
#include <iterator>

#include "forms/routinenumbers.h"
#include "routines/archive.h"
#include "routines/companylist.h"
#include "routines/crossfieldchecks.h"
#include "routines/fieldchecks.h"
#include "routines/fieldentry.h"
#include "routines/guide.h"
#include "routines/pagecalc.h"
#include "routines/pagekeys.h"
#include "routines/paymentforms.h"
#include "routines/personaldata.h"
#include "routines/printrequest.h"
#include "routines/quadrorules.h"
#include "routines/refundconditions.h"
#include "routines/returnentryhelp.h"
#include "routines/returnfieldroutines.h"
#include "routines/returnmapstart.h"
#include "routines/returnmasks.h"
#include "routines/returnpageentry.h"
#include "routines/returnstoredvalues.h"
#include "routines/singlefieldchecks.h"

namespace kevul {

namespace {

// One line a group of routines.
constexpr auto kFormsRoutines = routines::Join(
    routines::kArchive,
    routines::kCompanyList,
    routines::kFieldChecks,
    routines::kPageCalc,
    routines::kPageKeys,
    routines::kPrintRequest,
    routines::kFieldEntry,
    routines::kReturnMapStart,
    routines::kReturnStoredValues,
    routines::kReturnMasks,
    routines::kReturnPageEntry,
    routines::kRefundConditions,
    routines::kReturnEntryHelp,
    routines::kGuide,
    routines::kPaymentForms,
    routines::kSingleFieldChecks,
    routines::kCrossFieldChecks,
    routines::kReturnFieldRoutines,
    routines::kPersonalData,
    routines::kQuadroRules);

// A wrong table stops the build here: a number brought in by two groups, a number without its
// routine, or a routine whose number is not on the program's list.
static_assert(IsSortedTable(kFormsRoutines.entries), "each number once");
static_assert(routines::OnlyProgramNumbers(kFormsRoutines.entries, kFormsProgramRoutineNumbers));
static_assert(CoversExactly(kFormsRoutines.entries, kFormsProgramRoutineNumbers),
              "every routine number of the forms program has its routine, and no other");

// On the request pages the routines both programs hold stand for the forms
// program's own: the routine number the map names, and the one run.
struct StandIn {
  int named;
  int run;
};
// With map 202 or 203 in the state, number 5901 runs 5902; on another map 5901 runs as itself. No
// number in the second column also stands in the first, and Run needs that: its loop goes on after
// a match, so a replaced number would be replaced again by a later row.
constexpr StandIn kRequestPageRoutines[] = {{5901, 5902}, {6901, 6002}, {7901, 7005}};
constexpr int kRequestPages[] = {202, 203};

}  // namespace

std::span<const RoutineEntry<FormsProgram>> FormsRoutineEntries() { return kFormsRoutines.entries; }

FormsRoutineTable::FormsRoutineTable(FormsProgram& program) : routines_(program, FormsRoutineEntries()) {}

bool FormsRoutineTable::Run(int number, FormState& state, FormText& text) {
  if (std::find(std::begin(kRequestPages), std::end(kRequestPages), state[MapNumber]) != std::end(kRequestPages))
    for (const StandIn& s : kRequestPageRoutines)
      if (s.named == number) number = s.run;
  return routines_.Run(number, state, text);
}

}  // namespace kevul
