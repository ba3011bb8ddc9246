// Loading the print job from the hand-over file, setting the printer or
// the list file up, and what the job leaves for the forms program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/engine/formstate.h"
#include "common/printing/jobsetup.h"

namespace kevul {

struct PrintProgram;

// The file number of the hand-over file and of the layouts while they are
// read.
inline constexpr int kLayoutFileNumber = 3;
// The end marker of a job (the page-break marker of mode 27 is the
// driver's, jobsetup.h).
inline constexpr std::string_view kPlainTextEndMarker = "\x87\x87\x87\x87";

// Loads KEVULCOM.USE into the program's arrays. False, with the message
// shown and left in MessageText for the forms program, when the file is
// missing ("inesistente"; nothing is created), cannot be opened ("errore"
// and the status), is not a whole hand-over file ("danneggiato"; it is
// deleted, so that it blocks no later print) or holds a text of more than
// 798 characters.
bool LoadPrintJob(PrintProgram& program);

// The printer set-up of a job that prints (not a control-list job to a
// file): the port, the printer kind, the dot-matrix initialisation. False
// when the printer did not answer: the job is given up (JobState 5, the
// print kind 0).
bool SetUpPrinter(PrintProgram& program);

// The file of a job to a file (`file` its name, PrintFileName): the
// accounting product's parameters, the file's name and kind in
// ParameterRecord, OutputFile (in the accounting product's output folder),
// and the file opened as channel 10 with the plain-text filter on.
// StatusCode 99 (the message shown) when it cannot be.
void PrepareFileOutput(PrintProgram& program, const std::string& file);

// The name of a form print to a file: the hand-over's own name for a print
// that has none (the office hand-over builds the document of every print
// from the section of that name).
inline constexpr std::string_view kFormsFileName = "STAMPE.TXT";

// The file a job to a file writes: the control lists' list file
// (ListFileName + ".TXT"), the forms' kFormsFileName.
std::string PrintFileName(const FormState& state);

// Print kinds below -12 write a file.
bool IsFileKind(int kind);

// The list file's name for the selector (FormState 481) and the job's form:
// 20 "IVALISTA", 23 "CDALISTA"; any other selector (the forms program
// leaves -1 or 0 there) takes the form's: the data communication (23)
// "CDALISTA", every other form "IVALISTA".
std::string ListFileName(int selector, int form);

// The printer-kind letters of ParameterRecord from column 129 and the page
// length in columns 144-145, after a print; nothing is written for a print
// kind outside the letters (0 after a printer failure).
void NotePrinterKind(PrintProgram& program);

}  // namespace kevul
