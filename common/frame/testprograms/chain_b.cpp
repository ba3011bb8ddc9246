/*
 * Runs ProgramB as KEVULB, accepting "test" as its own settings section.
 */
#include "chain_programs.h"

int main() { return kevul::RunExecutable("KEVULB", kevul::testprograms::ProgramB, {"test"}); }
