// The stand-ins of the office programs: a host program from the settings,
// given the document's host path as its one argument.
#include "platform/office.h"

#include <string>

#include "command_paths.h"
#include "platform/dospath.h"
#include "platform/dosworld.h"
#include "platform/hostprocess.h"
#include "platform/platform.h"

namespace kevul {

OfficeStart StartOfficeProgram(Platform& p, std::string_view program, std::string_view document) {
  std::string name = UpperAscii(NamePart(program));
  if (const std::size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  const auto standIn = name.empty() ? std::nullopt : p.settings().Get("commands", name);
  if (!standIn) return OfficeStart::kNoProgram;
  std::vector<std::string> argv = SplitArguments(*standIn);
  if (argv.empty()) return OfficeStart::kNoProgram;

  // The document must be a file of the DOS drives; its host path is what
  // the program gets, nothing of the DOS text itself.
  ResolvedPath r;
  if (p.files.Resolve(document, r) != DosError::None || r.device != DosDevice::None || !r.exists || r.isDir ||
      !r.folder)
    return OfficeStart::kNoDocument;
  argv.push_back(r.HostPath());

  HostRun run;
  run.argv = std::move(argv);
  run.workDir = r.hostDir;
  run.workDirFd = r.DirFd();
  run.capture = true;
  run.wait = p.settings().GetBool("commands", name + ".wait", true);
  return RunHostProgram(run).started ? OfficeStart::kStarted : OfficeStart::kNotRun;
}

}  // namespace kevul
