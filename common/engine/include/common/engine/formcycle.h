// The form engine's cycle: shows the maps of the map file one after the
// other and runs the cycle of every field (draw, edit, check, store, move),
// calling the program's routines through its table at fixed moments.
#pragma once

#include <cstdint>

namespace kevul {

struct FormEngine;

// Runs the maps of the map file open as |fileNo|, starting at map
// `startMap` (0: the first map of the file). A negative fileNo leaves every
// map after its first field; a negative startMap reads the header again and
// starts the arrays anew; both come back non-negative. KeyCode -11 on entry
// turns sign entry on for the call. Returns when TargetMap and TargetMapPos
// are both 0 at the end of a field (Esc, a one-shot map, a map of kind 4, a
// routine); a missing map or field, or a routine number without a routine,
// ends the program: `ended` is set and the call returns.
void RunFormMap(FormEngine& engine, std::int16_t& fileNo, std::int16_t& startMap);

}  // namespace kevul
