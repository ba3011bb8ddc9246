// The operations of the list that a map runs as routines of their own.
#pragma once

#include "routines/routinegroup.h"
#include "telematic/linkoperation.h"
#include "telematic/operations.h"

namespace kevul::oproutines {

// The operation is a template argument because a lambda converts to the plain function pointer
// Routine only without captures; an ordinary argument would have to be captured.
template <int Operation>
constexpr Routine RunAsRoutine() {
  return [](OperationsProgram& p, FormState& s, FormText& t) { RunOperationRoutine(p.lib, Operation, s, t); };
}

// Each number is bound to its operation at compile time; the size in Group<10> must change with
// the rows.
inline constexpr Group<10> kLinkOperations{{
    {8704, RunAsRoutine<operation::kVatPaymentLines>()},
    {8706, RunAsRoutine<operation::kVatPaymentsList>()},
    {8707, RunAsRoutine<operation::kCompaniesList>()},
    {8708, RunAsRoutine<operation::kInstallerRequest>()},
    {8709, RunAsRoutine<operation::kCriteriaPrint>()},
    {8710, RunAsRoutine<operation::kStartConfiguration>()},
    {8711, RunAsRoutine<operation::kRemoveMarkers>()},
    {8713, RunAsRoutine<operation::kVatTelematic>()},
    {8714, RunAsRoutine<operation::kF24Telematic>()},
    {8715, RunAsRoutine<operation::kCodeTable>()},
}};

}  // namespace kevul::oproutines
