// The end of every field of a form page: the function keys turned into page
// moves, the search, a print request, the instructions, and leaving the
// form (its status letter written back into the company list); the
// recalculation phase that walks the operator through every page; the
// search pop-up; and the print-options fields.
//
//   R9901  phase 9 of every form page and of the pop-ups opened from them
//   R9004  "*" page marks in the record, then R9901
//   R8016  the search pop-up (map 308) and the jump to what it found
//   R8031  the fields of the print-options pages (maps 206 and 209)
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/engine/formstate.h"
#include "forms/formsprogram.h"

namespace kevul {

// The pop-up maps the page keys open.
inline constexpr int kInstructionsMap = 201;
inline constexpr int kListRequestMap = 202;
inline constexpr int kFormRequestMap = 203;
inline constexpr int kListOptionsMap = 206;
inline constexpr int kFormOptionsMap = 209;
inline constexpr int kSearchMap = 308;
// FormStatusCode of a form in its recalculation phase, and from which code
// no print may be asked.
inline constexpr int kRecalcStatus = 67, kAccountingDataStatus = 68, kPrintedStatusCode = 69;

// What the search keeps for the run of the program.
struct SearchState {
  int tableForm = 0;                  // form whose quadro table is read
  std::array<std::int16_t, 27> quadroPages{};  // 1-26: page of quadro V + letter; 0: form * 100
  std::string lastText;               // the last text searched and the map of its hit
  int lastMap = 0;
  int lastLine = 0;                   // line of that hit in its map
};

void R9901(FormsProgram& program, FormState& state, FormText& text);
void R9004(FormsProgram& program, FormState& state, FormText& text);
void CheckRecalcPaging(FormsProgram& program, FormState& state, FormText& text);
void R8016(FormsProgram& program, FormState& state, FormText& text);
void R8031(FormsProgram& program, FormState& state, FormText& text);

// Leaving the open form: its status letter in the company list written
// back, and, when the form is left for the list, the list place to return
// to.
void LeaveForm(FormsProgram& program, FormState& state, FormText& text, bool toList);

}  // namespace kevul
