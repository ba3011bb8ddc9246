// The print requests of the operations program: the rows of the operations
// list that print a list open the print-options page (map 207 for the VAT
// payments, 206 for the companies and the extraction criteria) with the
// print routine in PrintRoutine and the title in OptionsTitle.
//
// RunPrintRequest (R8031) checks the page's fields as the forms program
// does, except that field 6 takes the refund list and that the year
// refusals show the message archive's messages 429 and 434 with the years
// in the window. On confirmation, when field 4 is open, it sets the printer
// up or, for the file kinds (PrintKind below -12), prepares the output
// file; it then runs the print routine, and hands a file printed without
// error to the office program. ParameterRecord is cut back to the suite's
// 160 columns after a print to a file.
#pragma once

#include <string_view>

#include "common/engine/formstate.h"
#include "telematic/operationsprogram.h"

namespace kevul {

inline constexpr int kVatPaymentsOptionsMap = 207;
inline constexpr int kListOptionsPageMap = 206;

// The name of a print routine's output file, without ".TXT".
std::string_view PrintOutputName(int printRoutine);

// The output file of a print to a file: the accounting product's
// parameters (KEDROPAR in the folder of all users) loaded into
// ParameterRecord from column 161, the output letter, name and layout
// written into columns 128-145, OutputFile = the output folder + the name,
// the plain-text filter told to keep page breaks, and the file opened as
// channel 10 with the plain-text switch on. In: PrintRoutine, PrintLines,
// PrintKind, PrintCopies. Out: FieldAuxText the name, FieldDisplay the
// layout code, StatusCode kept from entry, or 99 (the message shown): the
// print does not run.
void PrepareFileOutput(Library& lib, FormState& state);

void RunPrintRequest(OperationsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
