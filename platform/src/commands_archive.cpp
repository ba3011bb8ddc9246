// ARJ and UNARJ through the host's `arj`: the DOS names of the command
// line become host paths, DOS wildcards are matched here (the host archiver
// matches case by case and takes "*.*" for names with a dot only), and the
// archiver's own answer is the command's output.
#include <algorithm>
#include <array>
#include <cctype>

#include "command_console.h"
#include "command_paths.h"
#include "command_programs.h"
#include "command_shell.h"
#include "command_words.h"
#include "platform/dospath.h"
#include "platform/hostprocess.h"

namespace kevul {

namespace {

constexpr const char* kArchiver = "arj";

// A host path as the archiver is given it: relative to its working folder
// when it lies below it, so that the archive keeps DOS-like relative names.
std::string Relative(const std::string& hostPath, const std::string& workDir) {
  if (!workDir.empty() && hostPath.size() > workDir.size() && hostPath.compare(0, workDir.size(), workDir) == 0 &&
      hostPath[workDir.size()] == '/')
    return hostPath.substr(workDir.size() + 1);
  return hostPath;
}

// The host path of a DOS file that may not exist yet; "" when its folder
// does not.
std::string HostTarget(Platform& p, const std::string& dosPath) {
  ResolvedPath r;
  if (p.files.Resolve(dosPath, r) != DosError::None || r.device != DosDevice::None) return {};
  if (r.exists) return r.HostPath();
  return r.hostDir + "/" + (r.hostName.empty() ? UpperAscii(r.name) : r.hostName);
}

// The names stored in an archive (as the host archiver lists them), and
// those that must not be extracted: names that climb out of the folder and
// symbolic links.
bool ListArchive(Platform& p, const std::string& hostArchive, std::vector<std::string>& names,
                 std::vector<std::string>* unsafe = nullptr) {
  HostRun run;
  run.argv = {kArchiver, "v", hostArchive};
  const WorkFolder folder = CurrentHostFolder(p);
  run.workDir = folder.path;
  run.workDirFd = folder.Descriptor();
  const HostResult res = RunHostProgram(run);
  if (!res.started || res.exitCode != 0 || res.output.find("is not an ARJ archive") != std::string::npos) return false;
  std::size_t pos = 0;
  while (pos < res.output.size()) {
    std::size_t end = res.output.find('\n', pos);
    if (end == std::string::npos) end = res.output.size();
    std::string line = res.output.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // "001) KEVULLAS/KEVUL1.LAS", then " 11 UNIX  ... -rw-r--r-- ..."
    if (line.size() > 5 && std::isdigit(static_cast<unsigned char>(line[0])) && line.find(") ") == 3) {
      names.push_back(line.substr(5));
      if (unsafe && ClimbsOut(names.back())) unsafe->push_back(names.back());
    } else if (unsafe && !names.empty() && line.find(" UNIX ") != std::string::npos && line.find(" l") != std::string::npos &&
               line.find(" lr") != std::string::npos) {
      unsafe->push_back(names.back());
    }
  }
  return true;
}

// Whether a stored name matches a DOS file pattern: by its last part, or by
// its whole path when the pattern has one.
bool StoredMatches(const std::string& stored, const std::string& pattern) {
  std::string dosStored = UpperAscii(stored);
  std::replace(dosStored.begin(), dosStored.end(), '/', '\\');
  const std::string pat = UpperAscii(pattern);
  const std::size_t ps = pat.rfind('\\');
  const std::size_t ss = dosStored.rfind('\\');
  const std::string storedName = ss == std::string::npos ? dosStored : dosStored.substr(ss + 1);
  if (ps == std::string::npos) return DosMatch(pat, storedName);
  const std::string storedFolder = ss == std::string::npos ? std::string() : dosStored.substr(0, ss);
  return storedFolder == pat.substr(0, ps) && DosMatch(pat.substr(ps + 1), storedName);
}

bool IsAddCommand(char c) { return c == 'A' || c == 'U' || c == 'F' || c == 'M'; }
bool IsExtractCommand(char c) { return c == 'E' || c == 'X'; }

// The archiver with the words given, its answer the command's output.
int RunArchiver(CommandShell& sh, CommandIo& io, std::vector<std::string> argv) {
  return RunHost(sh, io, std::move(argv), {}, false, true);
}

}  // namespace

bool ClimbsOut(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

bool IsArjArchive(Platform& p, const std::string& hostPath) {
  if (!HostProgramAvailable(kArchiver)) return false;
  std::vector<std::string> names;
  return ListArchive(p, hostPath, names);
}

namespace {

int ArjCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  if (!HostProgramAvailable(kArchiver)) {
    io.Err(kBadCommand);
    return 1;
  }
  const std::vector<std::string> words = SplitBlanks(tail);
  if (words.empty()) return RunArchiver(sh, io, {kArchiver});

  std::vector<std::string> switches, positional, excludes;
  bool selfExtracting = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.size() > 1 && (w[0] == '-' || w[0] == '/')) {
      const std::string u = UpperAscii(w.substr(1));
      if (u.size() > 1 && u[0] == 'X') {
        excludes.push_back(u.substr(1));
        continue;
      }
      if (u.rfind("JE", 0) == 0) selfExtracting = true;
      switches.push_back("-" + w.substr(1));
    } else {
      positional.push_back(w);
    }
  }
  const std::string command = UpperAscii(words[0]);
  const char verb = command.size() == 1 ? command[0] : '?';
  if (positional.empty()) {
    std::vector<std::string> argv{kArchiver, command};
    argv.insert(argv.end(), switches.begin(), switches.end());
    return RunArchiver(sh, io, argv);
  }

  // The archive: ".ARJ" when its name has no extension (".EXE" for a
  // self-extracting one being made).
  std::string archive = UpperAscii(positional[0]);
  if (NamePart(archive).find('.') == std::string::npos)
    archive += (IsAddCommand(verb) && selfExtracting) ? ".EXE" : ".ARJ";
  if (DriveProblemShown(p, io, archive)) return 1;
  const std::string workDir = CurrentHostFolder(p).path;
  std::string hostArchive = HostTarget(p, archive);
  if (hostArchive.empty()) {
    io.Err("Path not found - " + archive + "\r\n");
    return 1;
  }
  hostArchive = Relative(hostArchive, workDir);
  std::vector<std::string> argv{kArchiver, command, hostArchive};

  std::vector<std::string> specs(positional.begin() + 1, positional.end());
  if (IsAddCommand(verb)) {
    // The files to add, found the DOS way, less the excluded ones.
    for (const auto& spec : specs) {
      std::string pattern = UpperAscii(spec);
      if (!HasWildcards(pattern)) {
        ResolvedPath r;
        if (p.files.Resolve(pattern, r) == DosError::None && r.exists && r.isDir) pattern += "\\*.*";
      }
      std::vector<DirEntry> found;
      p.files.FindFiles(pattern, 0, found);
      const std::string folder = FolderPart(pattern);
      bool any = false;
      for (const auto& f : found) {
        if (f.attributes & dosattr::Directory) continue;
        const bool excluded = std::any_of(excludes.begin(), excludes.end(),
                                          [&](const std::string& x) { return StoredMatches(f.name, x); });
        if (excluded) continue;
        const std::string host = HostTarget(p, folder + f.name);
        if (host.empty()) continue;
        argv.push_back(Relative(host, workDir));
        any = true;
      }
      if (!any && found.empty()) {
        // Nothing of that name: the archiver tells so in its own words. The
        // name is given as the DOS world places it, so that it cannot name a
        // host file beyond the drive; a folder that does not exist stays one
        // word the archiver cannot find.
        ResolvedPath r;
        if (p.files.Resolve(pattern, r, true) == DosError::None && r.device == DosDevice::None && !r.name.empty()) {
          argv.push_back(Relative(r.hostDir + "/" + r.hostName, workDir));
        } else {
          std::string asGiven = spec;
          std::replace(asGiven.begin(), asGiven.end(), '/', '\\');
          argv.push_back(asGiven);
        }
      }
    }
    if (specs.empty()) {
      std::vector<DirEntry> found;
      p.files.FindFiles("*.*", 0, found);
      for (const auto& f : found)
        if (!(f.attributes & dosattr::Directory)) argv.push_back(Relative(HostTarget(p, f.name), workDir));
    }
  } else {
    // A target folder closes the command line of an extraction.
    std::string targetFolder;
    if (IsExtractCommand(verb) && !specs.empty()) {
      const std::string& last = specs.back();
      ResolvedPath r;
      const bool folderText = last.back() == '\\' || last.back() == ':';
      if (folderText || (p.files.Resolve(last, r) == DosError::None && r.exists && r.isDir)) {
        if (p.files.Resolve(last, r) != DosError::None) {
          io.Err("Path not found - " + last + "\r\n");
          return 1;
        }
        targetFolder = r.HostPath() + "/";
        specs.pop_back();
      }
    }
    std::vector<std::string> stored, unsafe;
    ResolvedPath ar;
    const bool listed =
        p.files.Resolve(archive, ar) == DosError::None && ar.exists && ListArchive(p, ar.HostPath(), stored, &unsafe);
    if (IsExtractCommand(verb) && !unsafe.empty()) {
      // Every path from data stays inside the DOS drives.
      io.Out("ERROR: " + unsafe.front() + " would be extracted outside its folder\r\n");
      return 1;
    }
    if (listed && !specs.empty()) {
      std::vector<std::string> chosen;
      for (const auto& s : stored) {
        const bool match = std::any_of(specs.begin(), specs.end(), [&](const std::string& x) { return StoredMatches(s, x); });
        const bool excluded = std::any_of(excludes.begin(), excludes.end(), [&](const std::string& x) { return StoredMatches(s, x); });
        if (match && !excluded) chosen.push_back(s);
      }
      if (chosen.size() == stored.size() && excludes.empty()) {
        // every file: the archiver's default
      } else if (chosen.empty()) {
        for (const auto& s : specs) argv.push_back(UpperAscii(s));
      } else {
        argv.insert(argv.end(), chosen.begin(), chosen.end());
      }
    } else {
      for (const auto& s : specs) argv.push_back(s);
    }
    if (!targetFolder.empty()) argv.push_back(targetFolder);
  }
  argv.insert(argv.end(), switches.begin(), switches.end());
  return RunArchiver(sh, io, argv);
}

// UNARJ [E|L|T|X] archive [folder]: the archiver's own commands of the same
// letters.
int UnarjCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  std::vector<std::string> words = SplitBlanks(tail);
  std::string line;
  if (!words.empty() && words[0].size() == 1 && std::string("ELTXelts").find(words[0][0]) != std::string::npos) {
    line = tail;
  } else {
    line = "E " + std::string(tail);
  }
  return ArjCommand(sh, io, line);
}

constexpr std::array<CommandEntry, 2> kArchiveCommands{{{"ARJ", ArjCommand, true}, {"UNARJ", UnarjCommand, true}}};

}  // namespace

CommandTable ArchiveCommands() { return kArchiveCommands; }

int RunSelfExtractor(CommandShell& sh, CommandIo& io, const std::string& dosPath, std::string_view tail) {
  return ArjCommand(sh, io, "X " + dosPath + " " + std::string(tail));
}

}  // namespace kevul
