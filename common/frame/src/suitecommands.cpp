/*
 * Lets a command line start the suite's programs by name, by giving the interpreter a locator that
 * maps names to executable paths.
 */
#include "common/frame/suitecommands.h"

#include <algorithm>

#include "common/frame/program.h"
#include "platform/platform.h"

namespace kevul {

void AddSuitePrograms(CommandInterpreter& interp) {
  const Settings& settings = interp.platform().settings();
  // Holds a reference to the platform's settings, so the platform must outlive the interpreter.
  // Other names give "".
  interp.SetSuiteLocator([&settings](const std::string& name) {
    const bool ours = std::find(kSuitePrograms.begin(), kSuitePrograms.end(), name) != kSuitePrograms.end();
    return ours ? ProgramExecutable(settings, name) : std::string();
  });
}

int RunSuiteCommand(Platform& platform, std::string_view line) {
  CommandInterpreter interp(platform);
  AddSuitePrograms(interp);
  return interp.Run(line);
}

}  // namespace kevul
