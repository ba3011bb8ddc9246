// A field that holds a code of a code table KETABnn (R8003): the typed
// code cleaned, looked up by code or by word, the table's pick list (a
// pop-up map) opened on the record found, and the chosen record's code and
// description copied into the archive and onto the screen.
//
// The field's table is prepared when the field is entered (R6901): file 3
// open on KETABnn with its records over FormText(63), and the places below.
#pragma once

#include "common/engine/formstate.h"
#include "forms/returnplaces.h"

namespace kevul {

struct FormsProgram;

// The code and description sub-fields: each its screen column, display
// length, archive table, record, position and length.
inline constexpr int kSubFieldValues = kCodeFieldDescriptorValues;
inline constexpr StatePlace CodeSubField = CodeFieldDescriptors.first;
inline constexpr StatePlace DescriptionSubField = CodeFieldDescriptors.first + kSubFieldValues;
namespace subfield {
inline constexpr int kColumn = 0, kDisplayLength = 1, kTable = 2, kRecord = 3, kPosition = 4, kLength = 5;
}  // namespace subfield
// The code's length as typed.
inline constexpr StatePlace CodeLength = CodeSubField + subfield::kDisplayLength;
// The search: by code (1) or by word (2), the column it starts at, the
// length compared, and the record last found.
inline constexpr StatePlace SearchKind = PickSearchOn;
inline constexpr StatePlace SearchColumn = PickFirstEntry;
inline constexpr StatePlace ComparedLength = PickLength;
inline constexpr StatePlace LastRecordFound = PickOffset;
namespace searchkind {
inline constexpr int kByCode = 1, kByWord = 2;
}  // namespace searchkind
// The pick list: its rows a page, the records of the table, its map and
// the field to go to in it.
inline constexpr StatePlace PickRows = PickScrollStep;
inline constexpr StatePlace TableRecords = CodeTableRecords;
inline constexpr StatePlace PickListMap = CodeRulePopupMap;
inline constexpr StatePlace PickListField = CodeRuleGotoField;
inline constexpr int kCodeTableFile = 3;

// Finds the trimmed EntryText in the open table (by SearchKind) and
// positions the pick list on the record found; outside the pick list it
// asks for the pick list to open. Not found exactly: "* Codice non
// trovato" or "* Parola non trovata", FieldError -2.
void LookupCodeTable(FormsProgram& program, FormState& state, FormText& text);

// Writes the chosen record's code and description (EntryText and
// EntryDisplay, part after part) into their archive places and shows the
// description at the descriptions' row.
void CopyTableRecord(FormsProgram& program, FormState& state, FormText& text);

// EntryText and EntryDisplay = the screen's characters at the field.
void ReadFieldFromScreen(FormsProgram& program, FormState& state, FormText& text);

// Keeps the digits and capital letters of the first CodeLength characters
// of EntryText, packed to the left; none left: FieldError 99.
void KeepAlnum(FormState& state, FormText& text);

void R8003(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
