// KEVUL7: the archive transfer program as its own executable.
#include "transfer/transfer.h"

int main() { return kevul::RunExecutable("KEVUL7", kevul::TransferProgram); }
