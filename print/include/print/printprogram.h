// KEVUL3, the print program. It runs one print job that the forms program
// left in the hand-over file KEVULCOM.USE: it loads the job into its own
// FormState and FormText, sets the printer (or the job's file) up, prints
// the control lists or the forms of the companies marked for printing,
// marks the printed companies in the forms archive, deletes the hand-over
// file and chains back to the forms program, with the job's result in
// MessageText.
//
// It relies on the map file (file 1) and the forms archive (file 2) being
// open from the forms program, and on ProgramDir, QuadroBases and
// CompanyBlockSize.
#pragma once

#include <string>

#include "common/engine/formstate.h"
#include "common/frame/program.h"

namespace kevul {

struct Library;

// What one run of the print program works on: the library context and the
// job's two arrays.
struct PrintProgram {
  explicit PrintProgram(Library& library) : lib(library) {}
  PrintProgram(const PrintProgram&) = delete;
  PrintProgram& operator=(const PrintProgram&) = delete;

  Library& lib;
  FormState state;
  FormText text;
};

// The program entry of KEVUL3: always the chain back to ProgramDir +
// "KEVUL1".
ProgramOutcome RunPrintProgram(Platform& platform, SharedBlock& shared);

// The job on the library context, from loading the hand-over file to the
// chain back (what RunPrintProgram runs); returns the chain target.
std::string RunPrintJob(PrintProgram& program);

}  // namespace kevul
