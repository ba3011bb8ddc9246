// Batch files and the commands that work inside them: ECHO, REM, PAUSE,
// CALL, GOTO and IF.
#include <array>
#include <cstdlib>

#include "ascii.h"
#include "command_paths.h"
#include "command_shell.h"
#include "command_words.h"
#include "platform/dospath.h"

namespace kevul {

namespace {

int EchoCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  // The text after the one separator that follows ECHO, blanks kept.
  std::string_view text = tail;
  // A dot right after ECHO means plain text, with no look for ON or OFF: "ECHO.ON" prints "ON" and
  // "ECHO." prints an empty line.
  if (!text.empty() && (ascii::IsBlank(text.front()) || text.front() == '.')) {
    const bool dot = text.front() == '.';
    text.remove_prefix(1);
    if (dot) {
      io.Out(std::string(text) + "\r\n");
      return 0;
    }
  }
  // The trimmed upper-case copy serves only to recognise the word. What is printed is the text
  // itself, so "ECHO  hi" keeps its second blank.
  const std::string word = TrimRight(UpperAscii(TrimLeft(text)));
  if (word.empty()) {
    io.Out(sh.echo ? "ECHO is on\r\n" : "ECHO is off\r\n");
    return 0;
  }
  if (word == "OFF" || word == "ON") {
    // RunBatch reads this flag before it shows each line and puts the old value back at its end,
    // so ECHO OFF in a batch file lasts no longer than that file.
    sh.echo = word == "ON";
    return 0;
  }
  io.Out(std::string(text) + "\r\n");
  return 0;
}

int RemCommand(CommandShell&, CommandIo&, std::string_view) { return 0; }

int PauseCommand(CommandShell&, CommandIo& io, std::string_view) {
  io.Out("Press any key to continue . . .");
  std::string line;
  // The result is not looked at: when there is no more input, the batch file simply goes on.
  io.ReadLine(line);
  io.Out("\r\n");
  return 0;
}

// Runs the rest of the line with pendingCall raised. Clearing ranBatch afterwards is what brings
// control back: RunBatch leaves its loop when it finds that flag set after a line.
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
    std::string label = words.empty() ? std::string() : UpperAscii(words[0]);
    if (!label.empty() && label.front() == ':') label.erase(0, 1);
    // An empty gotoLabel means that no jump is wanted, so GOTO without a name stores one blank. No
    // word from SplitBlanks equals a blank, and RunBatch then reports a missing label.
    sh.gotoLabel = label.empty() ? std::string(" ") : label;
  }
  return sh.level;
}

// IF [NOT] EXIST name command, IF [NOT] ERRORLEVEL n command,
// IF [NOT] text1==text2 command.
int IfCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  std::string_view rest = TrimLeft(tail);
  // Takes the next word off the front of rest, or gives an empty one at the end. What is left
  // after the condition is the command to run.
  auto word = [&] {
    rest = TrimLeft(rest);
    std::size_t e = 0;
    while (e < rest.size() && !ascii::IsBlank(rest[e])) ++e;
    std::string w(rest.substr(0, e));
    rest.remove_prefix(e);
    return w;
  };
  std::string first = word();
  bool negate = false;
  if (UpperAscii(first) == "NOT") {
    negate = true;
    first = word();
  }
  bool holds = false;
  const std::string cond = UpperAscii(first);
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
      // True at or above the number: level 2 satisfies ERRORLEVEL 1. Text without a number counts
      // as 0.
      holds = sh.level >= std::atoi(arg.c_str());
    }
  } else {
    const std::size_t eq = first.find("==");
    if (eq == std::string::npos) {
      io.Err("Syntax error\r\n");
      return 1;
    }
    // The comparison minds upper and lower case, and both sides must stand in one word without
    // blanks. Quotes are ordinary characters, so "%1"=="" holds when the parameter is missing.
    holds = first.substr(0, eq) == first.substr(eq + 2);
  }
  // Here the condition failed, or it held under NOT. The command is skipped and the level stays as
  // it was.
  if (holds == negate) return sh.level;
  return sh.RunLine(TrimLeft(rest), io);
}

// Puts parameters in place of %0 to %9. A missing one becomes nothing, %% becomes one percent
// sign, and any other percent sign stays. With params {A.BAT, X}, "%1%%%2" gives "X%".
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

constexpr std::array<CommandEntry, 6> kBatchCommands{{
    {"ECHO", EchoCommand, false}, {"REM", RemCommand, false}, {"PAUSE", PauseCommand, false},
    {"CALL", CallCommand, false}, {"IF", IfCommand, false},   {"GOTO", GotoCommand, false},
}};

}  // namespace

CommandTable BatchCommands() { return kBatchCommands; }

// A batch file is read up to this many lines; a run of batch files that
// loops is stopped after this many lines run.
constexpr std::size_t kMaxBatchLines = 10000;
constexpr int kMaxBatchSteps = 100000;

int CommandShell::RunBatch(const std::string& dosPath, const std::vector<std::string>& args, CommandIo& io) {
  // This comes before any counter changes, so the early returns here have nothing to undo.
  if (TooDeep(io)) return 1;
  std::vector<std::string> lines;
  {
    // The whole file is read and closed before its first line runs. No file number stays in use
    // during nested batch files, and GOTO can search backwards as well as forwards.
    const int n = OpenFreeNumber(p, dosPath, kSharedTextInput);
    if (n == 0) {
      io.Err("Batch file missing\r\n");
      return 1;
    }
    std::string l;
    while (lines.size() < kMaxBatchLines && p.files.LineInput(n, l) == DosError::None) lines.push_back(l);
    p.files.Close(n);
  }
  std::vector<std::string> params{dosPath};
  params.insert(params.end(), args.begin(), args.end());

  const bool outerEcho = echo;
  echo = true;
  ++depth;
  ++batchDepth;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The count belongs to the shell, so nested files add to it. It rises before labels and empty
    // lines are skipped, which means they count too.
    if (++linesRun > kMaxBatchSteps) {
      io.Err("Batch file stopped: it runs without end\r\n");
      level = 1;
      break;
    }
    const std::string line = Substitute(TrimLeft(lines[i]), params);
    // Trimmed again because a missing parameter at the front can leave blanks. The view points
    // into line, which must live until RunLine returns.
    std::string_view text = TrimLeft(line);
    if (text.empty() || text.front() == ':') continue;
    bool quiet = false;
    if (text.front() == '@') {
      quiet = true;
      text = TrimLeft(text.substr(1));
    }
    if (echo && !quiet) io.Out("\r\n" + Prompt() + std::string(text) + "\r\n");
    level = RunLine(text, io);
    // A batch file started without CALL does not come back to this one, so the remaining lines are
    // dropped.
    if (ranBatch) {
      ranBatch = false;
      break;
    }
    if (!gotoLabel.empty()) {
      std::size_t target = lines.size();
      // The search starts at the top and the first match wins. Only the first word after the colon
      // counts.
      for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string_view l = TrimLeft(lines[k]);
        if (l.empty() || l.front() != ':') continue;
        const auto lw = SplitBlanks(l.substr(1));
        if (!lw.empty() && UpperAscii(lw[0]) == gotoLabel) {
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
      // This is the label's own line; the loop's increment moves on to the one after it.
      i = target;
    }
  }
  // The loop is left by break, not by return, so that the counters and the echo state are put back
  // on every way out.
  --batchDepth;
  --depth;
  echo = outerEcho;
  return level;
}

}  // namespace kevul
