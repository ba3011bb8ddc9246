// The routines of the pages the operations program edits: the archive
// records, the telematic filer pages, the report print page, and the three
// that do nothing (a map that names them finds a routine).
#pragma once

#include "routines/routinegroup.h"
#include "telematic/operationspages.h"

namespace kevul::oproutines {

inline constexpr Group<12> kOperationsPages{{
    {1002, [](OperationsProgram& p, FormState& s, FormText& t) { ReadQuadroRecord(p, s, t); }},
    {2001, [](OperationsProgram& p, FormState& s, FormText& t) { WriteRecordBack(p, s, t); }},
    {3020, [](OperationsProgram& p, FormState& s, FormText& t) { ShowFormTitle(p, s, t); }},
    {5015, [](OperationsProgram& p, FormState& s, FormText& t) { StartFileChoicePage(p, s, t); }},
    {5016, [](OperationsProgram& p, FormState& s, FormText& t) { EnableF24TelematicRows(p, s, t); }},
    {5901, [](OperationsProgram&, FormState&, FormText&) {}},
    {6015, [](OperationsProgram& p, FormState& s, FormText& t) { PrepareTelematicPage(p, s, t); }},
    {6901, [](OperationsProgram&, FormState&, FormText&) {}},
    {7901, [](OperationsProgram&, FormState&, FormText&) {}},
    {8019, [](OperationsProgram& p, FormState& s, FormText& t) { HandleVatTelematicForms(p, s, t); }},
    {8029, [](OperationsProgram& p, FormState& s, FormText& t) { HandleF24TelematicForms(p, s, t); }},
    {8035, [](OperationsProgram& p, FormState& s, FormText& t) { RefuseReportPrint(p, s, t); }},
}};

}  // namespace kevul::oproutines
