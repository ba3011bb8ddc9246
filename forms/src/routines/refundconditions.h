// The refund page of the annual return.
#pragma once

#include "forms/refundconditions.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

// One page's routines from three number ranges: 5005 falls among the numbers of kReturnPageEntry,
// 6007 among those of kReturnEntryHelp, 7016 and 7017 among those of kSingleFieldChecks.
inline constexpr Group<4> kRefundConditions{{
    {5005, [](FormsProgram& p, FormState& s, FormText& t) { R5005(p, s, t); }},
    {6007, [](FormsProgram& p, FormState& s, FormText& t) { R6007(p, s, t); }},
    {7016, [](FormsProgram& p, FormState& s, FormText& t) { R7016(p, s, t); }},
    {7017, [](FormsProgram& p, FormState& s, FormText& t) { R7017(p, s, t); }},
}};

}  // namespace kevul::routines
