// KEVUL8: the installation and maintenance program as its own executable.
// Its command line is what the operator typed after the program's name.
#include <string>

#include "install/installer.h"
#include "install/phases.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return kevul::RunExecutable(
      "KEVUL8",
      [&commandLine](kevul::Platform& p, kevul::SharedBlock& shared) {
        return kevul::install::RunInstaller(p, shared, commandLine);
      },
      {std::string(kevul::install::kReleaseSection)});
}
