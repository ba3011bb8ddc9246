// The context of the forms program's routines: the library context, what
// the routines keep for the run of the program, and the services wired
// together. The field services take their page-field tables (list 8) and
// bookkeeping lists (list 6) from the calculation lists, the record write of
// a form page runs the form-status bookkeeping, and a complete annual
// return carries its VAT payment into the F24.
//
// The program's routine table (formsroutines.h) calls the routines with
// this context; a routine that runs another by number (the calculator's op
// 16) goes through the form engine's table.
#pragma once

#include "common/text/taxid.h"
#include "forms/accountingarchive.h"
#include "forms/calclists.h"
#include "forms/companydirectory.h"
#include "forms/fieldvalues.h"
#include "forms/pagecalc.h"

namespace kevul {

struct Library;
struct FormEngine;

struct FormsProgram {
  explicit FormsProgram(Library& library);
  FormsProgram(const FormsProgram&) = delete;
  FormsProgram& operator=(const FormsProgram&) = delete;

  Library& lib;
  FieldServices fields;
  CalcLists lists;
  PageCalculator calculator;
  CompanyDirectoryState directory;
  AccountingArchiveState accounting;
  TaxIdState taxId;
  // The engine whose table runs routines by number; set by the program
  // once its engine is made.
  FormEngine* engine = nullptr;
  // The VAT payment lines of the F24 for the company of the open list row
  // (PaymentLinesAllCompanies with FormText(83) "*"), which the carry of a
  // complete annual return runs; wired by the program.
  FormStatusHook paymentLines;
};

// Runs the routine of RoutineCode through the engine's table; a number
// without a routine stops the program (the engine ends), as any call of the
// dispatcher. False when it did not run.
bool RunRoutineByNumber(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
