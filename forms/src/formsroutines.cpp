#include "forms/formsroutines.h"

#include "forms/archive.h"
#include "forms/fieldchecks.h"
#include "forms/routinenumbers.h"

namespace kevul {

namespace {

using Entry = RoutineEntry<FormsProgram>;

constexpr Entry kFormsRoutines[] = {
    {1001, [](FormsProgram& p, FormState& s, FormText& t) { R1001(p.lib, s, t); }},
    {1002, [](FormsProgram& p, FormState& s, FormText& t) { R1002(p.lib, s, t); }},
    {2001, [](FormsProgram& p, FormState& s, FormText& t) { R2001(p.lib, s, t, p.fields.bookkeeping); }},
    {7901, [](FormsProgram& p, FormState& s, FormText& t) { R7901(p, s, t); }},
    {8001, [](FormsProgram& p, FormState& s, FormText& t) { R8001(p, s, t); }},
    {8004, [](FormsProgram& p, FormState& s, FormText& t) { RunPageCalc(p, s, t); }},
};

// Whether every number of the table is one of the program's.
template <std::size_t N, std::size_t M>
constexpr bool OnlyProgramNumbers(const Entry (&table)[N], const std::array<std::int16_t, M>& numbers) {
  for (const Entry& e : table) {
    bool found = false;
    for (std::int16_t n : numbers) found = found || n == e.number;
    if (!found || e.run == nullptr) return false;
  }
  return true;
}

static_assert(IsSortedTable(kFormsRoutines));
static_assert(OnlyProgramNumbers(kFormsRoutines, kFormsProgramRoutineNumbers));

}  // namespace

std::span<const RoutineEntry<FormsProgram>> FormsRoutineEntries() { return kFormsRoutines; }

}  // namespace kevul
