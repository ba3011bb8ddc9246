// The command interpreter: command lines, redirection, the table of
// commands, programs by name and batch files.
#include "platform/commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "commands_internal.h"
#include "platform/dospath.h"
#include "platform/hostprocess.h"
#include "platform/keys.h"

namespace kevul {

// ---------------------------------------------------------------- standard handles

void CommandIo::Out(std::string_view text) {
  if (outNumber_ != 0) {
    platform_.files.WriteText(outNumber_, std::string(text));
  } else {
    platform_.screen.Teletype(text);
  }
}

void CommandIo::Err(std::string_view text) { platform_.screen.Teletype(text); }

bool CommandIo::ReadLine(std::string& line) {
  line.clear();
  if (inNumber_ != 0) {
    if (inEnded_) return false;
    if (platform_.files.LineInput(inNumber_, line) != DosError::None) {
      inEnded_ = true;
      return false;
    }
    return true;
  }
  // Typed at the keyboard, echoed as DOS echoes it.
  for (;;) {
    const std::string key = platform_.keyboard().Poll();
    if (key.empty()) {
      platform_.Present();
      platform_.clock().Idle();
      continue;
    }
    if (key.size() != 1) continue;  // extended keys do not type
    const char c = key[0];
    if (c == '\r') {
      platform_.screen.Teletype("\r\n");
      return true;
    }
    if (c == '\b') {
      if (!line.empty()) {
        line.pop_back();
        platform_.screen.Teletype("\b \b");
      }
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20) continue;
    line += c;
    platform_.screen.Teletype(std::string_view(&c, 1));
  }
}

// ---------------------------------------------------------------- helpers

namespace {

std::string Upper(std::string_view s) { return UpperAscii(s); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

}  // namespace

bool CommandWords::Has(std::string_view sw) const {
  return std::any_of(switches.begin(), switches.end(), [&](const std::string& s) { return s == sw; });
}

std::vector<std::string> SplitBlanks(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (IsBlank(c) || c == ',' || c == ';' || c == '=') {
      if (!cur.empty()) out.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

CommandWords SplitCommandWords(std::string_view tail) {
  CommandWords w;
  for (const auto& word : SplitBlanks(tail)) {
    std::size_t pos = 0;
    const std::size_t slash = word.find('/');
    if (slash != 0) {
      w.names.push_back(Upper(word.substr(0, slash)));
      if (slash == std::string::npos) continue;
      pos = slash;
    }
    while (pos < word.size()) {
      std::size_t next = word.find('/', pos + 1);
      if (next == std::string::npos) next = word.size();
      w.switches.push_back(Upper(word.substr(pos + 1, next - pos - 1)));
      pos = next;
    }
  }
  return w;
}

std::string FolderPart(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::string NamePart(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

namespace {
char DriveOf(Platform& p, std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
    return static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  return p.dos.CurrentDrive();
}
}  // namespace

std::string DriveProblem(Platform& p, std::string_view path) {
  const char d = DriveOf(p, path);
  if (!p.dos.HasDrive(d)) return "Invalid drive\r\n";
  if (!p.files.DriveAnswers(d)) return std::string("Not ready reading drive ") + d + "\r\n";
  return {};
}

std::string FileErrorText(DosError e, std::string_view name) {
  const std::string n(name);
  switch (e) {
    case DosError::FileNotFound: return "File not found - " + n + "\r\n";
    case DosError::PathNotFound: return "Path not found - " + n + "\r\n";
    case DosError::PathFileAccess: return "Access denied - " + n + "\r\n";
    case DosError::PermissionDenied: return "Sharing violation - " + n + "\r\n";
    case DosError::DiskFull: return "Insufficient disk space\r\n";
    case DosError::DiskNotReady: return "Not ready\r\n";
    case DosError::DiskMedia: return "Data error\r\n";
    case DosError::DeviceIO: return "General failure\r\n";
    case DosError::FileAlreadyExists: return "Duplicate file name or file not found\r\n";
    case DosError::BadFileName:
    case DosError::BadFileNameOrNumber: return "Invalid path or file name - " + n + "\r\n";
    default: {
      char buf[48];
      std::snprintf(buf, sizeof buf, "Error %d - ", static_cast<int>(Code(e)));
      return buf + n + "\r\n";
    }
  }
}

std::string CurrentHostFolder(Platform& p) {
  ResolvedPath r;
  const std::string cur = p.dos.CurrentFolderText();
  if (p.files.Resolve(cur, r) == DosError::None && r.exists && r.isDir) return r.HostPath();
  return {};
}

bool HostWorkFolder(Platform& p, CommandIo& io, std::string& folder) {
  folder = CurrentHostFolder(p);
  if (!folder.empty()) return true;
  const std::string problem = DriveProblem(p, "");
  io.Err(problem.empty() ? std::string("Invalid directory\r\n") : problem);
  return false;
}

// Output of a host program as a DOS console shows it: line feeds become
// CR LF.
std::string DosLines(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// ---------------------------------------------------------------- small built-in commands

namespace {

int EchoCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  // The text after the one separator that follows ECHO, blanks kept.
  std::string_view text = tail;
  if (!text.empty() && (IsBlank(text.front()) || text.front() == '.')) {
    const bool dot = text.front() == '.';
    text.remove_prefix(1);
    if (dot) {
      io.Out(std::string(text) + "\r\n");
      return 0;
    }
  }
  const std::string word = TrimRight(Upper(TrimLeft(text)));
  if (word.empty()) {
    io.Out(sh.echo ? "ECHO is on\r\n" : "ECHO is off\r\n");
    return 0;
  }
  if (word == "OFF" || word == "ON") {
    sh.echo = word == "ON";
    return 0;
  }
  io.Out(std::string(text) + "\r\n");
  return 0;
}

int ClsCommand(CommandShell& sh, CommandIo&, std::string_view) {
  sh.p.screen.SetAttribute(0x07);
  sh.p.screen.Clear();
  return 0;
}

int RemCommand(CommandShell&, CommandIo&, std::string_view) { return 0; }

// The version texts a Windows answers: its 16-bit VER, and CMD's VER.
struct WindowsVer {
  std::string_view key;
  std::string_view ver;  // empty: the DOS version
  std::string_view cmd;  // empty: no CMD
};
constexpr std::array<WindowsVer, 9> kWindows{{
    {"95", "Windows 95. [Version 4.00.950]", ""},
    {"98", "Windows 98 [Version 4.10.2222]", ""},
    {"ME", "Windows Millennium [Version 4.90.3000]", ""},
    {"NT", "MS-DOS Version 5.00.500", "Windows NT Version 4.0"},
    {"2000", "MS-DOS Version 5.00.500", "Microsoft Windows 2000 [Version 5.00.2195]"},
    {"XP", "MS-DOS Version 5.00.500", "Microsoft Windows XP [Version 5.1.2600]"},
    {"VISTA", "MS-DOS Version 5.00.500", "Microsoft Windows [Version 6.0.6002]"},
    {"7", "MS-DOS Version 5.00.500", "Microsoft Windows [Version 6.1.7601]"},
    {"NONE", "", ""},
}};

const WindowsVer* WindowsOf(const Platform& p) {
  const std::string key = Upper(p.settings().GetOr("machine", "windows", "none"));
  for (const auto& w : kWindows)
    if (w.key == key) return &w;
  return &kWindows.back();
}

bool HasCmd(const Platform& p) {
  return !WindowsOf(p)->cmd.empty() || p.settings().Get("machine", "cmd-ver").has_value();
}

std::string VerText(const Platform& p, bool cmd32) {
  if (cmd32) {
    if (auto v = p.settings().Get("machine", "cmd-ver")) return *v;
    return std::string(WindowsOf(p)->cmd);
  }
  if (auto v = p.settings().Get("machine", "ver")) return *v;
  const WindowsVer* w = WindowsOf(p);
  if (!w->ver.empty()) return std::string(w->ver);
  char buf[40];
  std::snprintf(buf, sizeof buf, "MS-DOS Version %d.%02d", p.machine().dosMajor, p.machine().dosMinor);
  return buf;
}

int VerCommand(CommandShell& sh, CommandIo& io, std::string_view) {
  io.Out("\r\n" + VerText(sh.p, sh.cmd32) + "\r\n\r\n");
  return 0;
}

int CmdCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  if (!HasCmd(sh.p)) {
    io.Err("Bad command or file name\r\n");
    return 1;
  }
  std::string_view rest = TrimLeft(tail);
  if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'C' || rest[1] == 'c' || rest[1] == 'K' || rest[1] == 'k')) {
    rest.remove_prefix(2);
  } else if (rest.empty()) {
    io.Out("\r\n" + VerText(sh.p, true) + "\r\n(C) Copyright 1985-2001 Microsoft Corp.\r\n");
    return 0;
  }
  const bool was = sh.cmd32;
  sh.cmd32 = true;
  ++sh.depth;
  const int rc = sh.RunLine(rest, io);
  --sh.depth;
  sh.cmd32 = was;
  return rc;
}

int PauseCommand(CommandShell&, CommandIo& io, std::string_view) {
  io.Out("Press any key to continue . . .");
  std::string line;
  io.ReadLine(line);
  io.Out("\r\n");
  return 0;
}

int CallCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  sh.pendingCall = true;
  const int rc = sh.RunLine(tail, io);
  sh.pendingCall = false;
  sh.ranBatch = false;
  return rc;
}

int GotoCommand(CommandShell& sh, CommandIo&, std::string_view tail) {
  // Only a batch file has labels to go to; the batch file makes the jump.
  const std::vector<std::string> words = SplitBlanks(tail);
  if (sh.batchDepth > 0) {
    std::string label = words.empty() ? std::string() : Upper(words[0]);
    if (!label.empty() && label.front() == ':') label.erase(0, 1);
    sh.gotoLabel = label.empty() ? std::string(" ") : label;
  }
  return sh.level;
}

// IF [NOT] EXIST name command, IF [NOT] ERRORLEVEL n command,
// IF [NOT] text1==text2 command.
int IfCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  std::string_view rest = TrimLeft(tail);
  auto word = [&] {
    rest = TrimLeft(rest);
    std::size_t e = 0;
    while (e < rest.size() && !IsBlank(rest[e])) ++e;
    std::string w(rest.substr(0, e));
    rest.remove_prefix(e);
    return w;
  };
  std::string first = word();
  bool negate = false;
  if (Upper(first) == "NOT") {
    negate = true;
    first = word();
  }
  bool holds = false;
  const std::string cond = Upper(first);
  if (cond == "EXIST" || cond == "ERRORLEVEL") {
    const std::string arg = word();
    if (arg.empty()) {
      io.Err("Syntax error\r\n");
      return 1;
    }
    if (cond == "EXIST") {
      std::vector<DirEntry> found;
      holds = sh.p.files.FindFiles(arg, 0, found) == DosError::None && !found.empty();
    } else {
      holds = sh.level >= std::atoi(arg.c_str());
    }
  } else {
    const std::size_t eq = first.find("==");
    if (eq == std::string::npos) {
      io.Err("Syntax error\r\n");
      return 1;
    }
    holds = first.substr(0, eq) == first.substr(eq + 2);
  }
  if (holds == negate) return sh.level;
  return sh.RunLine(TrimLeft(rest), io);
}

struct CommandEntry {
  std::string_view name;
  CommandHandler run;
  bool onPath;  // a program of DOS on the search path, not COMMAND.COM's own
};

// The commands of the interpreter: COMMAND.COM's own, then the programs of
// DOS and of the archiver that it stands in for.
constexpr std::array<CommandEntry, 27> kCommands{{
    {"DIR", DirCommand, false},       {"COPY", CopyCommand, false},     {"DEL", DelCommand, false},
    {"ERASE", DelCommand, false},     {"REN", RenameCommand, false},    {"RENAME", RenameCommand, false},
    {"MD", MdCommand, false},         {"MKDIR", MdCommand, false},      {"RD", RdCommand, false},
    {"RMDIR", RdCommand, false},      {"CD", CdCommand, false},         {"CHDIR", CdCommand, false},
    {"TYPE", TypeCommand, false},     {"ECHO", EchoCommand, false},     {"CLS", ClsCommand, false},
    {"VER", VerCommand, false},       {"REM", RemCommand, false},       {"PAUSE", PauseCommand, false},
    {"CALL", CallCommand, false},     {"IF", IfCommand, false},         {"GOTO", GotoCommand, false},
    {"ATTRIB", AttribCommand, true},  {"XCOPY", XcopyCommand, true},    {"FORMAT", FormatCommand, true},
    {"CMD", CmdCommand, true},        {"ARJ", ArjCommand, true},        {"UNARJ", UnarjCommand, true},
}};

const CommandEntry* FindCommand(std::string_view name, bool onPath) {
  for (const auto& c : kCommands)
    if (c.name == name && c.onPath == onPath) return &c;
  return nullptr;
}

// Splits a line at its redirections; false with a message when one names
// no file.
struct Redirections {
  std::string rest;
  std::string out, in;
  bool append = false;
};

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
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::string name;
    while (i < line.size() && !IsBlank(line[i]) && line[i] != '<' && line[i] != '>' && line[i] != '|') name += line[i++];
    if (c == '>') {
      r.out = name;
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
  ~OpenedNumbers() {
    for (int n : numbers) p.files.Close(n);
  }
};

bool IsDriveChange(std::string_view word) {
  return word.size() == 2 && word[1] == ':' && std::isalpha(static_cast<unsigned char>(word[0]));
}

}  // namespace

// ---------------------------------------------------------------- programs by name

namespace {

struct ProgramFile {
  std::string dosPath;  // "" when none was found
  std::string hostPath;
  std::string ext;  // "COM", "EXE", "BAT" or another
};

ProgramFile FindProgramFile(Platform& p, const std::string& name) {
  const std::string folder = FolderPart(name);
  const std::string base = Upper(NamePart(name));
  std::vector<std::string> candidates;
  const std::size_t dot = base.find('.');
  if (dot != std::string::npos) {
    candidates.push_back(base);
  } else {
    for (const char* ext : {".COM", ".EXE", ".BAT"}) candidates.push_back(base + ext);
  }
  std::vector<std::string> folders{folder};
  if (folder.empty()) {
    const std::string path = p.settings().GetOr("commands", "path", "");
    std::size_t start = 0;
    while (start < path.size()) {
      std::size_t end = path.find(';', start);
      if (end == std::string::npos) end = path.size();
      std::string f = std::string(TrimLeft(path.substr(start, end - start)));
      f = TrimRight(f);
      if (!f.empty()) {
        if (f.back() != '\\' && f.back() != ':') f += '\\';
        folders.push_back(f);
      }
      start = end + 1;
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
    if (Upper(w) == name) return true;
  return false;
}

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
    } else if (IsBlank(c) && !quoted) {
      finish();
    } else {
      if (pieces.empty() || pieces.back().second != quoted) pieces.emplace_back(std::string(), quoted);
      pieces.back().first += c;
    }
  }
  finish();
  return out;
}

int RunHost(CommandShell& sh, CommandIo& io, std::vector<std::string> argv, std::string_view tail, bool fullScreen,
            bool wait) {
  for (auto& a : ProgramArguments(sh.p, tail)) argv.push_back(std::move(a));
  HostRun run;
  run.argv = std::move(argv);
  if (!HostWorkFolder(sh.p, io, run.workDir)) return 1;
  run.stdinPath = io.InputHostPath();
  run.capture = !fullScreen || sh.p.Headless();
  run.wait = wait;
  if (!run.capture) sh.p.SuspendForChain();
  HostResult res = RunHostProgram(run);
  if (!run.capture) sh.p.ResumeAfterChainFailure();
  if (!res.started) {
    io.Err("Bad command or file name\r\n");
    return 1;
  }
  if (!res.output.empty()) io.Out(DosLines(res.output));
  return res.exitCode;
}

}  // namespace

// ---------------------------------------------------------------- the shell

std::string CommandShell::Prompt() const { return p.dos.CurrentFolderText() + ">"; }

int CommandShell::RunLine(std::string_view line, CommandIo& parent) {
  if (depth > 16) {
    parent.Err("Out of environment space\r\n");
    return 1;
  }
  const Redirections red = ParseRedirections(line);
  CommandIo io(p);
  io.outNumber_ = parent.outNumber_;
  io.inNumber_ = parent.inNumber_;
  io.inPath_ = parent.inPath_;
  OpenedNumbers opened{p, {}};
  // CON is the console itself: the screen and the keyboard.
  auto console = [&](const std::string& name) {
    ResolvedPath r;
    return p.files.Resolve(name, r) == DosError::None && r.device == DosDevice::Con;
  };
  if (!red.in.empty() && console(red.in)) {
    io.inNumber_ = 0;
    io.inPath_.clear();
  } else if (!red.in.empty()) {
    const int n = p.files.FreeNumber();
    ResolvedPath r;
    if (n == 0 || p.files.Open(n, red.in, OpenSpec{FileMode::Input, Access::Read, Share::DenyNone, 512}) != DosError::None) {
      parent.Err("File not found\r\n");
      return 1;
    }
    opened.numbers.push_back(n);
    io.inNumber_ = n;
    io.inPath_.clear();
    if (p.files.Resolve(red.in, r) == DosError::None && r.exists && r.device == DosDevice::None)
      io.inPath_ = r.HostPath();
  }
  if (!red.out.empty() && console(red.out)) {
    io.outNumber_ = 0;
  } else if (!red.out.empty()) {
    const int n = p.files.FreeNumber();
    const FileMode mode = red.append ? FileMode::Append : FileMode::Output;
    if (n == 0 || p.files.Open(n, red.out, OpenSpec{mode, Access::Default, Share::Compatibility, 512}) != DosError::None) {
      parent.Err("File creation error\r\n");
      return 1;
    }
    opened.numbers.push_back(n);
    io.outNumber_ = n;
  }

  std::string_view text = TrimLeft(red.rest);
  while (!text.empty() && text.front() == '@') text = TrimLeft(text.substr(1));
  if (text.empty()) return interp.ErrorLevel();

  // The command name ends at a blank or a switch; "ECHO." is ECHO too.
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end]) && text[end] != '/' && text[end] != ',' && text[end] != ';' &&
         text[end] != '=' && text[end] != '+')
    ++end;
  std::string name(text.substr(0, end));
  std::string_view tail = text.substr(end);
  const std::string upper = Upper(name);
  if (upper.rfind("ECHO.", 0) == 0) return EchoCommand(*this, io, text.substr(4));
  // "CD.." and "CD\" need no blank.
  if ((upper.rfind("CD.", 0) == 0 || upper.rfind("CD\\", 0) == 0) && upper.size() > 2)
    return CdCommand(*this, io, " " + std::string(text.substr(2)));

  if (IsDriveChange(upper)) {
    const char d = upper[0];
    if (!p.dos.HasDrive(d) || p.dos.SetCurrentDrive(d) != DosError::None) {
      io.Err("Invalid drive\r\n");
      return 1;
    }
    return 0;
  }

  const bool plain = upper.find_first_of("\\:.") == std::string::npos;
  if (plain) {
    if (const CommandEntry* c = FindCommand(upper, false)) return c->run(*this, io, tail);
  }

  const std::string base = [&] {
    std::string b = Upper(NamePart(name));
    const std::size_t dot = b.find('.');
    return dot == std::string::npos ? b : b.substr(0, dot);
  }();
  const ProgramFile file = FindProgramFile(p, name);
  const bool noFolder = FolderPart(name).empty();
  if (file.dosPath.empty() && !noFolder) {
    io.Err("Bad command or file name\r\n");
    return 1;
  }
  if (file.ext == "BAT") {
    // A batch file started without CALL from another one ends that one.
    const bool called = pendingCall;
    pendingCall = false;
    const int rc = RunBatch(file.dosPath, SplitBlanks(tail), io);
    if (!called) ranBatch = true;
    return rc;
  }

  if (const CommandEntry* ext = FindCommand(base, true)) {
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
  if (!file.dosPath.empty() && (file.ext == "EXE" || file.ext == "COM") && IsArjArchive(p, file.hostPath))
    return RunSelfExtractor(*this, io, file.dosPath, tail);
  io.Err("Bad command or file name\r\n");
  return 1;
}

// ---------------------------------------------------------------- batch files

namespace {

std::string Substitute(std::string_view line, const std::vector<std::string>& params) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    const char n = line[i + 1];
    if (n == '%') {
      out += '%';
      ++i;
    } else if (n >= '0' && n <= '9') {
      const std::size_t k = static_cast<std::size_t>(n - '0');
      if (k < params.size()) out += params[k];
      ++i;
    } else {
      out += '%';
    }
  }
  return out;
}

}  // namespace

int CommandShell::RunBatch(const std::string& dosPath, const std::vector<std::string>& args, CommandIo& io) {
  if (depth > 16) {
    io.Err("Out of environment space\r\n");
    return 1;
  }
  std::vector<std::string> lines;
  {
    const int n = p.files.FreeNumber();
    if (n == 0 || p.files.Open(n, dosPath, OpenSpec{FileMode::Input, Access::Read, Share::DenyNone, 512}) != DosError::None) {
      io.Err("Batch file missing\r\n");
      return 1;
    }
    std::string l;
    while (lines.size() < 10000 && p.files.LineInput(n, l) == DosError::None) lines.push_back(l);
    p.files.Close(n);
  }
  std::vector<std::string> params{dosPath};
  params.insert(params.end(), args.begin(), args.end());

  const bool outerEcho = echo;
  echo = true;
  ++depth;
  ++batchDepth;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (++linesRun > 100000) {
      io.Err("Batch file stopped: it runs without end\r\n");
      level = 1;
      break;
    }
    const std::string line = Substitute(TrimLeft(lines[i]), params);
    std::string_view text = TrimLeft(line);
    if (text.empty() || text.front() == ':') continue;
    bool quiet = false;
    if (text.front() == '@') {
      quiet = true;
      text = TrimLeft(text.substr(1));
    }
    if (echo && !quiet) io.Out("\r\n" + Prompt() + std::string(text) + "\r\n");
    level = RunLine(text, io);
    if (ranBatch) {
      ranBatch = false;
      break;
    }
    if (!gotoLabel.empty()) {
      std::size_t target = lines.size();
      for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string_view l = TrimLeft(lines[k]);
        if (l.empty() || l.front() != ':') continue;
        const auto lw = SplitBlanks(l.substr(1));
        if (!lw.empty() && Upper(lw[0]) == gotoLabel) {
          target = k;
          break;
        }
      }
      gotoLabel.clear();
      if (target == lines.size()) {
        io.Err("Label not found\r\n");
        level = 1;
        break;
      }
      i = target;
    }
  }
  --batchDepth;
  --depth;
  echo = outerEcho;
  return level;
}

// ---------------------------------------------------------------- the interpreter

CommandInterpreter::CommandInterpreter(Platform& platform) : platform_(platform) {}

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
  sh.level = errorLevel_;
  CommandIo io(platform_);
  errorLevel_ = sh.RunLine(line, io);
  return errorLevel_;
}

int RunCommand(Platform& platform, std::string_view line) {
  CommandInterpreter interp(platform);
  return interp.Run(line);
}

}  // namespace kevul
