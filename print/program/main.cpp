// KEVUL3: the print program as its own executable.
#include "print/printprogram.h"

int main() { return kevul::RunExecutable("KEVUL3", kevul::RunPrintProgram); }
