// The command interpreter: command lines, their redirections, and what a
// command name runs.
#include "platform/commands.h"

#include <array>

#include "ascii.h"
#include "command_paths.h"
#include "command_programs.h"
#include "command_shell.h"
#include "command_words.h"
#include "platform/dospath.h"

namespace kevul {

namespace {

// The command families in the order they are asked.
constexpr std::array<CommandTable (*)(), 7> kFamilies{BatchCommands, SystemCommands, FileCommands, ListingCommands,
                                                      FolderCommands, DiskCommands, ArchiveCommands};

// A line's redirected output: the file is emptied, or appended to.
constexpr OpenSpec RedirectedOutput(bool append) {
  return OpenSpec{append ? FileMode::Append : FileMode::Output, Access::Default, Share::Compatibility, 512};
}

// A line split at its redirections: the command, and the names its output
// and its input go to.
struct Redirections {
  std::string rest;
  std::string out, in;
  bool append = false;
};

// Redirections may stand anywhere in the line: "DIR >A.TXT /W" leaves the command "DIR  /W" and
// the output name "A.TXT". The last one in each direction wins. A ">" with no name after it leaves
// the name empty, which RunLine takes as no redirection.
Redirections ParseRedirections(std::string_view line) {
  Redirections r;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c != '>' && c != '<') {
      r.rest += c;
      ++i;
      continue;
    }
    bool append = false;
    ++i;
    if (c == '>' && i < line.size() && line[i] == '>') {
      append = true;
      ++i;
    }
    while (i < line.size() && ascii::IsBlank(line[i])) ++i;
    std::string name;
    while (i < line.size() && !ascii::IsBlank(line[i]) && line[i] != '<' && line[i] != '>' && line[i] != '|') name += line[i++];
    if (c == '>') {
      r.out = name;
      // Set together with the name, so in ">A >>B" the flag belongs to B.
      r.append = append;
    } else {
      r.in = name;
    }
  }
  return r;
}

// Closes the redirection files of one command when it ends.
struct OpenedNumbers {
  Platform& p;
  std::vector<int> numbers;
  // Runs on each way out of RunLine, so an input file already open is closed even when the output
  // file fails. Numbers taken over from the parent are not in the list and stay open.
  ~OpenedNumbers() {
    for (int n : numbers) p.files.Close(n);
  }
};

bool IsDriveChange(std::string_view word) {
  return word.size() == 2 && word[1] == ':' && ascii::IsLetter(word[0]);
}

}  // namespace

const CommandEntry* FindCommand(std::string_view name, bool onPath) {
  for (const auto family : kFamilies)
    for (const auto& c : family())
      if (c.name == name && c.onPath == onPath) return &c;
  return nullptr;
}

// ---------------------------------------------------------------- the shell

std::string CommandShell::Prompt() const { return p.dos.CurrentFolderText() + ">"; }

int CommandShell::RunLine(std::string_view line, CommandIo& parent) {
  if (TooDeep(parent)) return 1;
  const Redirections red = ParseRedirections(line);
  CommandIo io(p);
  // The line starts with the parent's handles, so a command in a batch file writes where the batch
  // file's output goes. A redirection changes them for this line only.
  io.outNumber_ = parent.outNumber_;
  io.inNumber_ = parent.inNumber_;
  OpenedNumbers opened{p, {}};
  // CON is the console itself: the screen and the keyboard.
  auto console = [&](const std::string& name) {
    ResolvedPath r;
    return p.files.Resolve(name, r) == DosError::None && r.device == DosDevice::Con;
  };
  if (!red.in.empty() && console(red.in)) {
    // Number 0 is the console, even when the parent's own input is redirected.
    io.inNumber_ = 0;
  } else if (!red.in.empty()) {
    const int n = OpenFreeNumber(p, red.in, kSharedTextInput);
    if (n == 0) {
      parent.Err("File not found\r\n");
      return 1;
    }
    opened.numbers.push_back(n);
    io.inNumber_ = n;
  }
  if (!red.out.empty() && console(red.out)) {
    io.outNumber_ = 0;
  } else if (!red.out.empty()) {
    // The file is opened before the command is looked up, so a line with an unknown command still
    // creates or empties it.
    const int n = OpenFreeNumber(p, red.out, RedirectedOutput(red.append));
    if (n == 0) {
      parent.Err("File creation error\r\n");
      return 1;
    }
    opened.numbers.push_back(n);
    io.outNumber_ = n;
  }

  std::string_view text = TrimLeft(red.rest);
  while (!text.empty() && text.front() == '@') text = TrimLeft(text.substr(1));
  // Nothing but redirections or "@" was on the line, so the exit code stays as it was in the
  // interpreter.
  if (text.empty()) return interp.ErrorLevel();

  // The command name ends at a blank or a switch; "ECHO." is ECHO too.
  std::size_t end = 0;
  while (end < text.size() && !ascii::IsBlank(text[end]) && text[end] != '/' && text[end] != ',' && text[end] != ';' &&
         text[end] != '=' && text[end] != '+')
    ++end;
  std::string name(text.substr(0, end));
  std::string_view tail = text.substr(end);
  const std::string upper = UpperAscii(name);
  // The tail starts at the dot: "ECHO.TEXT" passes ".TEXT". The pointer is used unchecked, so ECHO
  // must stay in a family's table with onPath false, and so must CD below.
  if (upper.rfind("ECHO.", 0) == 0) return FindCommand("ECHO", false)->run(*this, io, text.substr(4));
  // "CD.." and "CD\" need no blank.
  if ((upper.rfind("CD.", 0) == 0 || upper.rfind("CD\\", 0) == 0) && upper.size() > 2)
    return FindCommand("CD", false)->run(*this, io, " " + std::string(text.substr(2)));

  if (IsDriveChange(upper)) {
    const char d = upper[0];
    if (!p.dos.HasDrive(d) || p.dos.SetCurrentDrive(d) != DosError::None) {
      io.Err("Invalid drive\r\n");
      return 1;
    }
    return 0;
  }

  // A backslash, colon or dot asks for a file, so "DIR.EXE" skips the built-in DIR, while plain
  // "DIR" runs it even when a DIR.BAT exists.
  const bool plain = upper.find_first_of("\\:.") == std::string::npos;
  if (plain) {
    if (const CommandEntry* c = FindCommand(upper, false)) return c->run(*this, io, tail);
  }

  const std::string base = [&] {
    std::string b = UpperAscii(NamePart(name));
    const std::size_t dot = b.find('.');
    return dot == std::string::npos ? b : b.substr(0, dot);
  }();
  // Looked up before the DOS programs because a batch file of the same name goes first, and
  // because the steps below need to know whether a file is there.
  const ProgramFile file = FindProgramFile(p, name);
  const bool noFolder = FolderPart(name).empty();
  // A name given with a folder must be a file that is there. A bare name goes on, as the programs
  // below need no file.
  if (file.dosPath.empty() && !noFolder) {
    io.Err(kBadCommand);
    return 1;
  }
  if (file.ext == "BAT") {
    // A batch file started without CALL from another one ends that one.
    const bool called = pendingCall;
    // Cleared before the batch file runs, so that CALL covers this one and not another started
    // from inside it.
    pendingCall = false;
    const int rc = RunBatch(file.dosPath, SplitBlanks(tail), io);
    if (!called) ranBatch = true;
    return rc;
  }

  if (const CommandEntry* ext = FindCommand(base, true)) {
    // The missing setting hides a DOS program only while no file of that name is found. A hidden
    // one falls through to the steps below.
    if (!file.dosPath.empty() || !MissingFromPath(p, base)) return ext->run(*this, io, tail);
  }
  if (const CommandInterpreter::Program* prog = interp.FindProgram(base)) return (*prog)(io, SplitArguments(tail));
  if (auto standIn = p.settings().Get("commands", base)) {
    const std::vector<std::string> argv = SplitArguments(*standIn);
    const bool wait = p.settings().GetBool("commands", base + ".wait", true);
    if (!argv.empty()) return RunHost(*this, io, argv, tail, false, wait);
  }
  const std::string suite = interp.LocateSuiteProgram(base);
  if (!suite.empty()) return RunHost(*this, io, {suite}, tail, true, true);
  // Tested last, and the extension first, because IsArjArchive starts the host archiver to list
  // the file.
  if (!file.dosPath.empty() && (file.ext == "EXE" || file.ext == "COM") && IsArjArchive(p, file.hostPath))
    return RunSelfExtractor(*this, io, file.dosPath, tail);
  io.Err(kBadCommand);
  return 1;
}

bool CommandShell::TooDeep(CommandIo& io) const {
  // Depth 16 still runs and 17 is refused.
  if (depth <= kMaxDepth) return false;
  io.Err("Out of environment space\r\n");
  return true;
}

// ---------------------------------------------------------------- the interpreter

CommandInterpreter::CommandInterpreter(Platform& platform) : platform_(platform) {}

// Names are kept in upper case because RunLine looks them up that way. Adding a name again
// replaces its program.
void CommandInterpreter::AddProgram(std::string name, Program program) {
  programs_[UpperAscii(name)] = std::move(program);
}

const CommandInterpreter::Program* CommandInterpreter::FindProgram(const std::string& name) const {
  auto it = programs_.find(name);
  return it == programs_.end() ? nullptr : &it->second;
}

int CommandInterpreter::Run(std::string_view line) {
  if (TrimLeft(line).empty()) return errorLevel_;
  CommandShell sh(*this, platform_);
  // Each line gets a new shell, so batch state starts afresh. The last exit code is handed over so
  // that ERRORLEVEL carries from line to line.
  sh.level = errorLevel_;
  CommandIo io(platform_);
  errorLevel_ = sh.RunLine(line, io);
  return errorLevel_;
}

// The interpreter lives for this one line, so programs added to another interpreter are not found
// here.
int RunCommand(Platform& platform, std::string_view line) {
  CommandInterpreter interp(platform);
  return interp.Run(line);
}

}  // namespace kevul
