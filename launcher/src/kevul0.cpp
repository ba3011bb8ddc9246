// KEVUL0: where the forms program goes when the operator leaves; it ends
// the session.
#include "startup.h"

int main() { return kevul::RunExecutable("KEVUL0", kevul::launcher::EndProgram); }
