// The checks of the print-options pages' six fields (period, year, copies or
// lines per page, printer, printer kind, the form of the forms list), which
// the forms program and the operations program share; each program's own
// routine adds what it does on confirmation.
#pragma once

#include "common/engine/formstate.h"
#include "forms/formsprogram.h"

namespace kevul {

// Codes of the year field that a program may show in its own words.
inline constexpr int kAdvanceYearCode = 105, kAnnualYearCode = 106;

struct PrintOptionsRules {
  // Field 6 refuses the refund list (it is part of the annual return).
  bool refuseRefundList = true;
  // Codes 105 and 106: null shows the composed text; else the program shows
  // its own message (the typed year in four digits given) before the pause.
  void (*showYearMessage)(Library& lib, const FormState& state, int code, long year) = nullptr;
};

// Checks the current field of the options page (its refusals shown, with
// StatusCode and FieldError the code, then a pause); true when Enter ended
// the page's last field without an error: the page is confirmed.
bool CheckPrintOptions(FormsProgram& program, FormState& state, FormText& text, const PrintOptionsRules& rules);

// The confirmed page's print routine (PrintRoutine) run by number, with
// the words of fields 3 and 4 kept in OptionWords.
void RunPrintRoutine(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
