/*
 * Puts the number into RoutineCode for the dispatch and restores the caller's code afterwards,
 * whether or not the routine ran.
 */
#include "payment/numbered.h"

#include "forms/formsprogram.h"

namespace kevul::payment {

bool RunNumbered(FormsProgram& program, FormState& state, FormText& text, int number) {
  const std::int16_t kept = state[RoutineCode];
  state[RoutineCode] = static_cast<std::int16_t>(number);
  const bool ran = RunRoutineByNumber(program, state, text);
  state[RoutineCode] = kept;
  return ran;
}

}  // namespace kevul::payment
