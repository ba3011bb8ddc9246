// KEVUL0: where the forms program goes when the operator leaves; it ends
// the suite.
#include "common/frame/program.h"

int main() {
  return kevul::RunExecutable("KEVUL0", [](kevul::Platform& p, kevul::SharedBlock&) {
    p.screen.SetColor(7, 0);
    p.screen.Clear();
    p.Present();
    return kevul::ProgramOutcome::End(0);
  });
}
