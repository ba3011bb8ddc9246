// The routines of the operations list: its file, the code pick list, the
// row's box and the chosen operation, the list's keys.
#pragma once

#include "routines/routinegroup.h"
#include "telematic/codepicklist.h"
#include "telematic/operationslist.h"

namespace kevul::oproutines {

inline constexpr Group<7> kOperationsList{{
    {9, [](OperationsProgram& p, FormState& s, FormText& t) { OpenOperationsList(p, s, t); }},
    {17, [](OperationsProgram& p, FormState& s, FormText& t) { BuildCodePickList(p, s, t); }},
    {3002, [](OperationsProgram& p, FormState& s, FormText& t) { PresetMenuOptions(p, s, t); }},
    {6006, [](OperationsProgram& p, FormState& s, FormText& t) { AdjustBracketField(p, s, t); }},
    {8015, [](OperationsProgram& p, FormState& s, FormText& t) { RunChosenOperation(p, s, t); }},
    {9002, [](OperationsProgram& p, FormState& s, FormText& t) { CloseOperationsList(p, s, t); }},
    {9901, [](OperationsProgram& p, FormState& s, FormText& t) { PageOperationsList(p, s, t); }},
}};

}  // namespace kevul::oproutines
