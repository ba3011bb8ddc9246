// Stands in for the start program KEVUL in the transfer program's chain
// test: shows the fields of the shared block that it was handed and ends.
#include <string>

#include "common/frame/program.h"

int main() {
  return kevul::RunExecutable("KEVUL", [](kevul::Platform& p, kevul::SharedBlock& s) {
    const std::string column81 = s.ParameterRecord.size() > 80 ? s.ParameterRecord.substr(80, 1) : "";
    p.screen.SetColor(7, 0);
    p.screen.PrintAt(24, 1, "Received " + std::to_string(s.ReturnStatus) + " " + s.TransferYear + " " +
                                std::to_string(s.NextProgram) + " " + std::to_string(s.CurrentProgram) + " [" +
                                column81 + "]");
    return kevul::ProgramOutcome::End(0);
  });
}
