// The routines of the pages that the operations program edits: the records
// of the forms archive, the telematic filer pages (maps 210 to 213), the
// report print page that refuses to print, and the section check of the
// VAT payment lines.
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct Library;
struct OperationsProgram;

// The filer pages.
inline constexpr int kVatFilerMap = 210, kVatFileChoiceMap = 211, kF24FilerMap = 212, kF24FileChoiceMap = 213;

// R1002: reads row RecordNoArg of table RecordTypeArg for the list entry
// (the forms program's read, at every call; after a read error it waits
// for a key as long as it takes).
void ReadQuadroRecord(OperationsProgram& program, FormState& state, FormText& text);
// R2001: RecordText back to its record of the forms archive, unless the
// read failed; a record beyond the end of the file is not written.
void WriteRecordBack(OperationsProgram& program, FormState& state, FormText& text);
// R3020: a field of a filer page drawn (the form's title, the ENT page's
// three fields).
void ShowFormTitle(OperationsProgram& program, FormState& state, FormText& text);
// R5015: a last-or-new-file page entered.
void StartFileChoicePage(OperationsProgram& program, FormState& state, FormText& text);
// R5016: the F24 filer page entered (the rows of the filer's kind).
void EnableF24TelematicRows(OperationsProgram& program, FormState& state, FormText& text);
// R6015: before input on a filer page.
void PrepareTelematicPage(OperationsProgram& program, FormState& state, FormText& text);
// R8019, R8029: after input on the VAT and ENT, or the F24, filer pages.
void HandleVatTelematicForms(OperationsProgram& program, FormState& state, FormText& text);
void HandleF24TelematicForms(OperationsProgram& program, FormState& state, FormText& text);
// R8035: after input on the report print page.
void RefuseReportPrint(OperationsProgram& program, FormState& state, FormText& text);

// The section check of the operations program: with the list number in
// SectionList (1, 2, 4, 5, 6; 3 reads nothing), SectionResult = 0 nothing
// filled, 1 partly, 2 complete. As the forms program's check, with this
// program's own lists and without the warning of a missing payment date.
void EvaluateSectionList(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
