// The operations list, map 205: one row a record of KEVULUTI (file 3). The
// operator moves to a row, types "D" (this company) or "T" (all companies)
// into the row's box when it has one, and presses Enter; the row's
// operation runs through the dispatcher (linkoperation.h), which says
// where the cursor goes next. The function keys page the list, leave it,
// and open the print request page and the instructions.
#pragma once

#include <string>

#include "common/engine/formstate.h"

namespace kevul {

struct OperationsProgram;

// The list file, file 3, and its rows.
inline constexpr int kOperationsListFile = 3;
inline constexpr int kOperationLineLength = 82;
inline constexpr const char* kOperationsListName = "KEVULUTI";

// What the list keeps for the run of the program.
struct OperationsListState {
  bool opened = false;         // the first map line was read
  bool yearChangeSeen = false; // a pending change of year was seen (never cleared)
  bool updateLookedFor = false;
  std::string openedAs;        // the list file's name as file 3 holds it
};

// Opens KEVULUTI again as file 3 when file 3 is not it (closed, or another
// file that a page left open under the number), so that the list never
// reads a record of another file.
void KeepOperationsListOpen(OperationsProgram& program, FormState& state, FormText& text);

// R0009: the list's line routine (file 3, the program's places, the
// marker files of failed installations).
void OpenOperationsList(OperationsProgram& program, FormState& state, FormText& text);
// R3002: a row drawn (the cursor's start row, the update package, the
// change of year that starts by itself).
void PresetMenuOptions(OperationsProgram& program, FormState& state, FormText& text);
// R6006: before input of a row (the box's letter is what is edited).
void AdjustBracketField(OperationsProgram& program, FormState& state, FormText& text);
// R8015: after input of a row (the box's letter checked, the operation run).
void RunChosenOperation(OperationsProgram& program, FormState& state, FormText& text);
// R9002: a page that ends the program when it is left.
void CloseOperationsList(OperationsProgram& program, FormState& state, FormText& text);
// R9901: the list's keys.
void PageOperationsList(OperationsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
