// A routine of the program's table run by its number, as the engine runs
// it (the common routines of the pages that the payment forms' routines
// run first).
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

namespace payment {

// Runs routine `number` with RoutineCode kept as it was; false when it did
// not run.
bool RunNumbered(FormsProgram& program, FormState& state, FormText& text, int number);

}  // namespace payment
}  // namespace kevul
