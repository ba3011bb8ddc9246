// KEVUL8: the installation and maintenance program as its own executable,
// built a second time as INSTALLA, the installer of the installation
// media. Its command line is what the operator typed after the program's
// name.
#include <string>

#include "install/installer.h"
#include "install/phases.h"

#ifndef KEVUL_INSTALLER_NAME
#define KEVUL_INSTALLER_NAME "KEVUL8"
#endif

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return kevul::RunExecutable(
      KEVUL_INSTALLER_NAME,
      [&commandLine](kevul::Platform& p, kevul::SharedBlock& shared) {
        return kevul::install::RunInstaller(p, shared, commandLine);
      },
      {std::string(kevul::install::kReleaseSection)});
}
