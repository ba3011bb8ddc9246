// KEVUL1: the forms program as its own executable.
#include "forms/programstart.h"

int main() { return kevul::RunExecutable("KEVUL1", kevul::RunFormsProgram); }
