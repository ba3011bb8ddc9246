// Writes the calculation lists KEVULDAT from their readable description
// (forms/calclistwriter.h).
//   make_calclists DESCRIPTION OUTPUT
// A description with faults is refused, each fault named by its line, and
// nothing is written.
#include "forms/calclistwriter.h"
#include "generator_main.h"

int main(int argc, char** argv) {
  return kevul::tools::GeneratorMain(argc, argv, "make_calclists", [](std::string_view description) {
    const kevul::CalcListFileResult r = kevul::WriteCalcListFile(description);
    return kevul::tools::Generated{r.bytes, r.problems};
  });
}
