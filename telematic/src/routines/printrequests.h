// The print requests: the fields of the print-options pages and the print
// routine run on their confirmation.
#pragma once

#include "routines/routinegroup.h"
#include "telematic/printrequests.h"

namespace kevul::oproutines {

inline constexpr Group<1> kPrintRequests{{
    {8031, [](OperationsProgram& p, FormState& s, FormText& t) { RunPrintRequest(p, s, t); }},
}};

}  // namespace kevul::oproutines
