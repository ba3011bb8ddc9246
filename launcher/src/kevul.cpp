// KEVUL: the suite's start program.
#include <iostream>

#include "demo.h"
#include "options.h"

int main(int argc, char** argv) {
  const auto options = kevul::launcher::ParseOptions({argv + 1, argv + argc});
  if (!options.error.empty()) {
    std::cerr << options.error << "\n";
    return 2;
  }
  kevul::launcher::ApplyOptions(options);
  return kevul::RunExecutable("KEVUL", kevul::launcher::DemoProgram);
}
