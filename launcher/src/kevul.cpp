// KEVUL: the suite's start program (a stand-in of the real one).
#include <iostream>

#include "options.h"
#include "startup.h"

int main(int argc, char** argv) {
  const auto options = kevul::launcher::ParseOptions({argv + 1, argv + argc});
  if (!options.error.empty()) {
    std::cerr << options.error << "\n";
    return 2;
  }
  // This has to come before RunExecutable, so that the setting is already in the environment when
  // the platform starts.
  kevul::launcher::ApplyOptions(options);
  kevul::launcher::StartOptions start;
  // The cast loses nothing: ParseOptions has refused numbers outside 1 to 999.
  start.userNumber = static_cast<std::int16_t>(options.user);
  return kevul::RunExecutable("KEVUL", [&start](kevul::Platform& p, kevul::SharedBlock& shared) {
    return kevul::launcher::StartProgram(p, shared, start);
  });
}
