// KEVUL1, the forms program: its start code, the set-up routine of the
// company list, and the two keys of the list that leave the program.
//
// The program runs the form engine on the map file (file 1) from the
// company list, its first map; when the engine returns it chains to the
// program NextProgram names. The list's first line runs R0001 every time the
// list is read: KEVUL1's defaults, the saved list position, the marker
// files of failed installations, the version test, and the hand-over fields
// the previous program left.
#pragma once

#include <cstdint>
#include <string>

#include "common/engine/formstate.h"
#include "common/frame/program.h"
#include "forms/formsprogram.h"

namespace kevul {

// The programs of the suite by the number the hand-over fields carry.
namespace program {
inline constexpr std::int16_t kStart = -1;     // KEVUL
inline constexpr std::int16_t kLeave = 0;      // KEVUL0
inline constexpr std::int16_t kForms = 1;      // KEVUL1
inline constexpr std::int16_t kPrint = 3;      // KEVUL3
inline constexpr std::int16_t kOperations = 6; // KEVUL6
inline constexpr std::int16_t kTransfer = 7;   // KEVUL7
inline constexpr std::int16_t kInstaller = 8;  // KEVUL8
}  // namespace program

// What the forms program keeps for one start.
struct FormsStartState {
  bool firstRunDone = false;  // R0001 ran once
  // A routine ended the program without a chain (the version test, Ctrl-F2).
  bool endWithoutChain = false;
};

// The program entry of KEVUL1: returns the chain to the next program, or
// the end when a routine stopped the program.
ProgramOutcome RunFormsProgram(Platform& platform, SharedBlock& shared);

// The chain target of NextProgram: ProgramDir + "KEVUL" + the last digit of
// its decimal text, or ProgramDir + "KEVUL" for -1.
std::string ChainTarget(const SharedBlock& shared);

// R0001 InitProgram: the line routine of the list's status line.
void R0001(FormsProgram& program, FormState& state, FormText& text);

// Key 5 of the list, and every hand-over to another program (with
// NextProgram 3 it writes the hand-over file for the print program).
void LeaveCompanyList(FormsProgram& program, FormState& state, FormText& text);
// Key 6 of the list: to the operations program.
void SwitchToOperations(FormsProgram& program, FormState& state, FormText& text);

// SavedListPosition (FormState 508-517) to and from ParameterRecord
// columns 89-108.
void SaveListPosition(const FormState& state, SharedBlock& shared);
void LoadListPosition(FormState& state, const SharedBlock& shared);
// FormState 510-514 take the list's place now: map, group, first entry,
// offset, field.
void NoteListPlace(FormState& state);

// Ends the program at once, without a chain: the engine returns and the
// start code ends.
void EndWithoutChain(FormsProgram& program);

}  // namespace kevul
