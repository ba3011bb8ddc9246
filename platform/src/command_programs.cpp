// Programs by name: the program files on the search path, the stand-ins of
// the settings and host programs, with their arguments as host paths.
#include "ascii.h"
#include "command_programs.h"

#include <algorithm>

#include "command_console.h"
#include "command_paths.h"
#include "command_words.h"
#include "platform/dospath.h"
#include "platform/hostprocess.h"

namespace kevul {

std::vector<std::string> SearchPath(const Settings& settings) {
  std::vector<std::string> out;
  const std::string path = settings.GetOr("commands", "path", "");
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    const std::string f = TrimRight(std::string(TrimLeft(path.substr(start, end - start))));
    if (!f.empty()) out.push_back(f);
    start = end + 1;
  }
  return out;
}

ProgramFile FindProgramFile(Platform& p, const std::string& name) {
  const std::string folder = FolderPart(name);
  const std::string base = UpperAscii(NamePart(name));
  std::vector<std::string> candidates;
  const std::size_t dot = base.find('.');
  if (dot != std::string::npos) {
    candidates.push_back(base);
  } else {
    for (const char* ext : {".COM", ".EXE", ".BAT"}) candidates.push_back(base + ext);
  }
  std::vector<std::string> folders{folder};
  if (folder.empty()) {
    for (std::string f : SearchPath(p.settings())) {
      if (f.back() != '\\' && f.back() != ':') f += '\\';
      folders.push_back(f);
    }
  }
  for (const auto& f : folders) {
    for (const auto& c : candidates) {
      ResolvedPath r;
      if (p.files.Resolve(f + c, r) != DosError::None || !r.exists || r.isDir) continue;
      ProgramFile pf;
      pf.dosPath = f + c;
      pf.hostPath = r.HostPath();
      const std::size_t d = c.find('.');
      pf.ext = d == std::string::npos ? std::string() : c.substr(d + 1);
      return pf;
    }
  }
  return {};
}

bool MissingFromPath(const Platform& p, std::string_view name) {
  for (const auto& w : SplitBlanks(p.settings().GetOr("commands", "missing", "")))
    if (UpperAscii(w) == name) return true;
  return false;
}

namespace {

// A DOS argument as a host program gets it: the host path of a file or
// folder of the DOS world, else the text itself.
std::string HostArgument(Platform& p, const std::string& arg) {
  if (arg.empty() || arg[0] == '/' || arg[0] == '-') return arg;
  ResolvedPath r;
  if (p.files.Resolve(arg, r) != DosError::None || r.device != DosDevice::None) {
    // A path the DOS world cannot place does not name a host file beyond
    // the drives either: "/" is a DOS separator, not the host's.
    if (!ClimbsOut(arg)) return arg;
    std::string word = arg;
    std::replace(word.begin(), word.end(), '/', '\\');
    return word;
  }
  if (r.exists) return r.HostPath();
  if (arg.find_first_of("\\/:") != std::string::npos) return r.hostDir + "/" + r.hostName;
  return arg;
}

// The arguments a program gets from its command tail: blanks part them,
// double quotes group them and are dropped. Each word, and each quoted
// part of a word ('/PF"C:\KEVUL\STAMPE.PDF"'), that names a file or folder
// of the DOS world becomes its host path.
std::vector<std::string> ProgramArguments(Platform& p, std::string_view tail) {
  std::vector<std::string> out;
  std::vector<std::pair<std::string, bool>> pieces;  // text, quoted
  bool quoted = false;
  auto finish = [&] {
    if (pieces.empty()) return;
    std::string word;
    if (pieces.size() == 1) {
      word = HostArgument(p, pieces[0].first);
    } else {
      for (const auto& [text, q] : pieces) word += q ? HostArgument(p, text) : text;
    }
    out.push_back(std::move(word));
    pieces.clear();
  };
  for (char c : tail) {
    if (c == '"') {
      quoted = !quoted;
      pieces.emplace_back(std::string(), quoted);
    } else if (ascii::IsBlank(c) && !quoted) {
      finish();
    } else {
      if (pieces.empty() || pieces.back().second != quoted) pieces.emplace_back(std::string(), quoted);
      pieces.back().first += c;
    }
  }
  finish();
  return out;
}

}  // namespace

int RunHost(CommandShell& sh, CommandIo& io, std::vector<std::string> argv, std::string_view tail, bool fullScreen,
            bool wait) {
  for (auto& a : ProgramArguments(sh.p, tail)) argv.push_back(std::move(a));
  HostRun run;
  run.argv = std::move(argv);
  WorkFolder folder;
  if (!HostWorkFolder(sh.p, io, folder)) return 1;
  run.workDir = folder.path;
  run.workDirFd = folder.Descriptor();
  run.stdinFd = io.InputDescriptor();
  run.capture = !fullScreen || sh.p.Headless();
  run.wait = wait;
  if (!run.capture) sh.p.SuspendForChain();
  HostResult res = RunHostProgram(run);
  if (!run.capture) sh.p.ResumeAfterChainFailure();
  if (!res.started) {
    io.Err(kBadCommand);
    return 1;
  }
  if (!res.output.empty()) io.Out(DosLines(res.output));
  return res.exitCode;
}

}  // namespace kevul
