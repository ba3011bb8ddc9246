// The routine dispatcher.
#include "common/engine/dispatcher.h"

#include "common/frame/library.h"
#include "common/text/numtext.h"

namespace kevul {

// CallRoutine runs the routine that RoutineCode asks for. When the table's Run gives false, it
// clears the screen, shows this text there and returns false, which ends the caller's phase.
std::string MissingRoutineText(int engineStep, int routineCode) {
  // Adding 10000 keeps the leading zeros: 45 becomes 10045, shown as 0045.
  const std::string digits = DecimalText(static_cast<double>(routineCode) + 10000);
  return "********* Fase" + DecimalText(engineStep) + " : routine R" + digits.substr(digits.size() - 4) +
         " non prevista";
}

bool CallRoutine(Library& lib, RoutineTable& routines, FormState& state, FormText& text) {
  const int code = state[RoutineCode];
  if (routines.Run(RoutineLookupNumber(code), state, text)) return true;
  TextScreen& screen = lib.platform.screen;
  screen.SetColor(14, 0);
  screen.Clear();
  screen.Print(MissingRoutineText(state[EngineStep], code));
  lib.platform.Present();
  return false;
}

}  // namespace kevul
