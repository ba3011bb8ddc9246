// The context of the operations program's routines: the library context,
// the forms program's context (the routines both programs hold are the
// forms program's own, run as they stand), and the form engine that runs
// them. What a routine or an operation keeps for the run lives in
// lib.ProgramModule<T>().
//
// The program's routine table (operationsroutines.h) calls the routines
// with this context; the operations of the list (operations.h) take only
// the library context and the engine's two arrays.
#pragma once

#include "forms/formsprogram.h"

namespace kevul {

struct Library;
struct FormEngine;

struct OperationsProgram {
  explicit OperationsProgram(Library& library) : lib(library), forms(library) {}
  OperationsProgram(const OperationsProgram&) = delete;
  OperationsProgram& operator=(const OperationsProgram&) = delete;

  Library& lib;
  // The forms program's routines that the operations program runs too
  // (the archive read, the glyphs of a map line, the print options, ...).
  FormsProgram forms;
  // The engine whose table runs routines by number; set by the program
  // once its engine is made.
  FormEngine* engine = nullptr;
};

}  // namespace kevul
