// The form engine's context: what one program's form engine keeps for the
// life of the program (the two arrays, the map file's header and index) and
// the routine table of the program it serves.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/engine/dispatcher.h"
#include "common/engine/formstate.h"
#include "common/engine/mapfile.h"

namespace kevul {

struct Library;

// What the cycle keeps from one call of RunFormMap to the next.
struct FormCycleState {
  bool initialised = false;
  int lastFileNo = 0;
  bool oneShot = false;         // the last FileNo was negative: each map is left after its first field
  bool signEntry = false;       // KeyCode -11 on entry
  bool showMapField = false;    // map and field shown on the message line (key 80)
  bool startByPosition = false;  // the call's first map is looked for by position
  int hotSpotsMap = 0;          // map whose hot spots were last handed to GetKey
  bool hotSpotsDue = false;     // the same map was drawn again: its list rows are handed over again
  // A pop-up's copy of the caller's places and texts, and where the
  // caller's map lies in the map file.
  std::array<std::int16_t, PopupCallerState.Count()> callerState{};
  std::array<std::string, PopupCallerText.Count()> callerText{};
  double callerLinePosition = 0;
};

struct FormEngine {
  FormEngine(Library& library, RoutineTable& table) : lib(library), routines(table) {}
  // The record buffers of the data files are bound to places of `text`.
  FormEngine(const FormEngine&) = delete;
  FormEngine& operator=(const FormEngine&) = delete;

  Library& lib;
  RoutineTable& routines;
  FormState state;
  FormText text;
  MapFileState map;
  FormCycleState cycle;
  // Set when a stop message was shown: the program must end.
  bool ended = false;
};

// Runs the routine of RoutineCode through the program's table; false (and
// `ended` set) when there is none, and false too when the program was
// ended while the routine ran: a routine that runs another routine through
// this call, or stops the program with StopWithMessage, halts the engine as
// soon as it returns.
bool CallRoutine(FormEngine& engine);

// ParseMapItem on the engine's arrays: a routine chained to a row group's
// G item runs through the program's table. False when the program was
// ended meanwhile.
bool ParseMapItem(FormEngine& engine);

// Shows a message that ends the program on the message line, over screen
// rows `fromRow` to `toRow` cleared in yellow on black, and sets `ended`.
void StopWithMessage(FormEngine& engine, int fromRow, int toRow, std::string text);

}  // namespace kevul
