// KEVUL6: the operations program as its own executable.
#include "telematic/operationsstart.h"

int main() { return kevul::RunExecutable("KEVUL6", kevul::RunOperationsProgram); }
