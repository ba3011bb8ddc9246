/*
 * Runs ProgramA as KEVULA, accepting "test" as its own settings section.
 */
#include "chain_programs.h"

int main() { return kevul::RunExecutable("KEVULA", kevul::testprograms::ProgramA, {"test"}); }
