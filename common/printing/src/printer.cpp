// The printer driver PrintLine and the printer tests CheckPrinter and
// PrinterReady.
//
// One call of PrintLine: a pending reopen of the port, the command in
// PrintCommand, the job start (title and prompt), then a loop that reads a
// waiting key (Esc interrupts), shows a changed printer state on the message
// line, waits when the printer is not ready, asks the operator when the
// printer has to be prepared, treats the line through the back-ends that
// are on and writes it. A line that cannot be written is printed again
// after the wait, until it prints or the operator presses Esc; it is taken
// up at the step that failed, so that no back-end treats it twice.
#include <algorithm>
#include <string>
#include <string_view>

#include "common/base/int16.h"
#include "common/base/packed.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/printing/printer.h"
#include "common/screen/editor.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"

namespace kevul {

namespace {

using namespace std::string_view_literals;
using text::Code;

constexpr std::string_view kPrompt = "Preparare la stampante e Invio";
constexpr std::string_view kPromptHead = "Preparare la stampante";
constexpr std::string_view kRunning = "Stampa in corso...";
constexpr std::string_view kNotReady = "Stampante non pronta";
constexpr std::string_view kNotAccessible = "File non accessibile";
constexpr std::string_view kInterrupted = "Stampa interrotta";
constexpr std::string_view kEnded = "Stampa terminata";
constexpr std::string_view kEndMark = "\0\0"sv;
constexpr char kEsc = 27;
constexpr int kWaitMap = 30003, kAlignmentMap = 30004;
constexpr double kNotReadyWait = 3.0;
// A LastMessageCode no state has: the state is shown again.
constexpr std::int16_t kStateShownAgain = status::kErrorShown;

DosDevice PortDevice(int n) {
  switch (n) {
    case 1: return DosDevice::Lpt1;
    case 2: return DosDevice::Lpt2;
    case 3: return DosDevice::Lpt3;
    default: return DosDevice::None;
  }
}

std::string PortName(int port) { return "LPT" + std::to_string(port) + ":"; }

void OpenPort(Library& lib, int port) {
  FileTable& files = lib.platform.files;
  files.Close(kPrintChannel);
  // A port that cannot be opened shows at the first write as not ready.
  files.Open(kPrintChannel, PortName(port), OpenSpec{FileMode::Output});
}

// The alignment test's text: the box line, "@", further "@" for pending form
// feeds, then the operator prompt.
void StartAlignment(Library& lib) {
  PrinterDriverState& d = *lib.printer;
  std::string& t = lib.editor.PrintText;
  const std::size_t first = t.find_first_not_of(' ');
  d.keyLetter = first == std::string::npos ? ' ' : t[first];
  const std::size_t at = t.find('@');
  const std::string box = t.substr(0, at);
  std::string rest = at == std::string::npos ? std::string() : t.substr(at + 1);
  const std::size_t feeds = std::min(rest.find_first_not_of('@'), rest.size());
  d.pendingFormFeeds += static_cast<int>(feeds);
  rest.erase(0, feeds);
  d.alignPrompt = rest.empty() ? "Tasto " + std::string(1, d.keyLetter) + " per centrare la casella, Invio=stampa  " : rest;
  d.title = " ";
  // Condensed off, the smallest line spacing, the box, and a CR alone so
  // that every print overwrites the box in place.
  t = "\x12\x1b" "3\x01" + box + "\r";
  d.lastLine = t;
}

// The line-spacing prefix of the line after a confirmed alignment test, with
// the pending form feeds after its last escape sequence.
void ApplyPrefix(Library& lib) {
  PrinterDriverState& d = *lib.printer;
  std::string& t = lib.editor.PrintText;
  if (t.ends_with('#')) d.pendingFormFeeds = 0;
  t.insert(0, "\x1b" "3$" "\x1b" "2");
  std::size_t afterLast = 0;
  for (std::size_t i = 0; i < t.size();) {
    if (t[i] != kEsc) {
      ++i;
      continue;
    }
    std::size_t length = 2;
    if (i + 1 < t.size() && "-+3ACJ"sv.find(t[i + 1]) != std::string_view::npos) length = 3;
    i = std::min(i + length, t.size());
    afterLast = i;
  }
  t.insert(afterLast, static_cast<std::size_t>(std::max(d.pendingFormFeeds, 0)), '\f');
  d.pendingFormFeeds = 0;
}

// Shows a printer state on the message line and takes it as the state last
// shown; returns the text shown.
std::string ShowState(Library& lib, std::int16_t state, bool alignment) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  PrinterDriverState& d = *lib.printer;
  const std::int16_t status = s.StatusCode;
  auto compose = [&](std::string_view title) {
    std::string text;
    switch (state) {
      case printstate::kReady:
        text = std::string(title) + (alignment ? d.alignPrompt : d.prompt);
        break;
      case printstate::kPrinting:
        text = std::string(title) + std::string(kRunning);
        break;
      case printstate::kNotReady:
        text = "*" + std::string(title) + std::string(d.plainText ? kNotAccessible : kNotReady);
        break;
      case printstate::kInterrupted:
        text = "*" + std::string(title) + std::string(kInterrupted);
        break;
      default:
        text = std::string(title) + std::string(kEnded);
        break;
    }
    return text;
  };
  std::string text = compose(d.title);
  if (state == printstate::kNotReady && !d.exportState.message.empty()) {
    text = d.exportState.message;
    d.exportState.message.clear();
  }
  if ((state == printstate::kReady || state == printstate::kPrinting) && !s.MessageText.empty()) text = s.MessageText;
  const int column = s.MessageRow == 0 ? 33 : s.MessageRow == -1 ? 31 : s.MessageColumn;
  if (static_cast<int>(text.size()) > 81 - column && s.MessageText.empty()) text = compose({});
  e.FieldMask = text;
  s.MessageText = text;
  ShowMessage(lib);
  s.StatusCode = status;
  s.LastMessageCode = state;
  return text;
}

// The end mark of an interrupted or ended job, and the end record of the
// export, at the state's first showing.
void MarkEnd(Library& lib, std::int16_t state) {
  EditorBlock& e = lib.editor;
  PrinterDriverState& d = *lib.printer;
  if (state == printstate::kInterrupted) e.PrintText += kEndMark;
  if (state == printstate::kJobEnd) {
    e.PrintText += kEndMark;
    if (d.exportOn) e.PrintText.insert(0, 4, static_cast<char>(135));
    // A job end printed again keeps its end mark and end record.
    d.lastLine = e.PrintText;
  }
}

enum class OperatorAnswer { GoOn, Interrupt, Accept, PrintAgain, PromptAgain };

// The one-key field of the operator's answer: bright white on black, level
// 3, repeat level 3, text.
constexpr ColorPair kAnswerColors{15, 0};
constexpr FieldAttributeCode kAnswerAttributes{3, 3, 1};

// Waits for the operator with the field editor in one-key mode after the
// message (a one-column field for the alignment test).
OperatorAnswer AskOperator(Library& lib, bool alignment, const std::string& shown) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  const PrinterDriverState& d = *lib.printer;
  const int row = s.MessageRow > 0 ? s.MessageRow : 1;
  const int column = s.MessageRow > 0 ? s.MessageColumn : 33;
  for (;;) {
    s.FieldLength = ClampInt16(alignment ? 1 : 0);
    s.FieldRow = ClampInt16(row);
    s.FieldColumn = ClampInt16(std::clamp(column + static_cast<int>(std::min<std::size_t>(shown.size(), 80)), 1, 80));
    // The letter typed at the last prompt goes.
    if (alignment) lib.platform.screen.PrintAt(s.FieldRow, s.FieldColumn, " ");
    s.FieldColors = kAnswerColors.Code();
    s.FieldAttributes = kAnswerAttributes.Code();
    s.CursorColumn = -1;
    s.KeyCode = ClampInt16(-(alignment ? kAlignmentMap : kWaitMap));
    e.FieldMask.clear();
    const std::int16_t state = s.StatusCode;
    EditField(lib);
    s.StatusCode = state;
    e.FieldMask = shown;
    const int key = s.KeyCode;
    if (key == keycode::kF5 || key == keycode::kEsc) return OperatorAnswer::Interrupt;
    if (alignment) {
      // A character typed fills the one-column field and ends the editing.
      if (key == 0) {
        const char typed = e.FieldText.empty() ? ' ' : e.FieldText[0];
        return text::Upper(typed) == text::Upper(d.keyLetter) ? OperatorAnswer::PrintAgain
                                                              : OperatorAnswer::PromptAgain;
      }
      if (key == keycode::kEnter || key == keycode::kF9 || key == keycode::kF10) return OperatorAnswer::Accept;
      continue;
    }
    if (key == keycode::kEnter || key == keycode::kF9 || key == keycode::kF10 || key == 0) return OperatorAnswer::GoOn;
  }
}

// One step of a line's way out, when it is the line's next one: a back-end
// that is on treats the line as the steps before left it. A step that
// fails leaves the line as it was, to be taken up again at that step.
template <typename Treat>
DosError Step(UnwrittenLine& u, OutputStep step, bool on, Treat treat) {
  if (u.next != step) return DosError::None;
  if (on) {
    std::string treated = u.text;
    if (const int e = treat(treated); e != 0) return static_cast<DosError>(e);
    u.text = std::move(treated);
  }
  u.next = static_cast<OutputStep>(static_cast<int>(step) + 1);
  return DosError::None;
}

// The back-ends that are on, in their order, then the last touches; the
// line is then written. Returns the error of the output (0 none). A line
// given again after a failure goes on from the step that failed.
DosError Output(Library& lib, bool jobEnd) {
  PrinterDriverState& d = *lib.printer;
  std::string& t = lib.editor.PrintText;
  UnwrittenLine& u = d.unwritten;
  if (!u.active || u.line != t) u = {true, t, t, OutputStep::Filters, false};
  u.jobEnd = u.jobEnd || jobEnd;
  auto filters = [&](std::string& l) {
    if (d.pcl) ToPclLine(lib, l);
    if (d.plainText) PlainTextLine(lib, l);
    return 0;
  };
  if (const DosError e = Step(u, OutputStep::Filters, true, filters); e != DosError::None) return e;
  auto spool = [&](std::string& l) { return SpoolLine(lib, l); };
  if (const DosError e = Step(u, OutputStep::Spool, d.spool, spool); e != DosError::None) return e;
  auto exported = [&](std::string& l) { return ExportLine(lib, l); };
  if (const DosError e = Step(u, OutputStep::Export, d.exportOn, exported); e != DosError::None) return e;
  // No layout: reported as "not ready" once, and the line printed without it.
  if (d.exportOn && !d.exportState.message.empty()) return DosError::DeviceIO;
  t = u.text;
  std::string out = t;
  if (const std::size_t blank = out.find(static_cast<char>(255)); blank != std::string::npos) out[blank] = ' ';
  if (out.ends_with(kEndMark)) out.resize(out.size() - 2);
  const DosError written =
      d.channel10 ? lib.platform.files.WriteText(kPrintChannel, out) : lib.platform.files.PrinterOutput(out);
  if (written == DosError::None) u.active = false;
  return written;
}

// Commands after which a line left unwritten is not taken up again: they
// change where and how lines go, or begin anew.
bool DropsUnwrittenLine(const PrintCommandCode& c) {
  if (c.ChoosesPort()) return true;
  switch (c.command) {
    case printcmd::kPrint: case printcmd::kNothing: case printcmd::kPrinting:
      return false;
    default:
      return c.IsSwitch() || c.command == printcmd::kJobStart || c.command == printcmd::kAlignment ||
             c.command == printcmd::kPrefix;
  }
}

void SetPrinting(SharedBlock& s) {
  s.StatusCode = printstate::kPrinting;
  s.LastMessageCode = status::kOk;
}

}  // namespace

std::int16_t PrinterReady(Library& lib) {
  return lib.platform.files.PrinterStatus(DosDevice::Prn) == DosError::None ? -1 : 0;
}

std::int16_t CheckPrinter(Library& lib, std::int16_t n) {
  FileTable& files = lib.platform.files;
  if (n >= 1 && n <= 3) {
    const int number = files.FreeNumber();
    if (number == 0) return 0;
    if (files.Open(number, PortName(n), OpenSpec{FileMode::Output}) != DosError::None) return 0;
    files.Close(number);
    return files.PrinterStatus(PortDevice(n)) == DosError::None ? -1 : 0;
  }
  if (n == 10) return PrinterReady(lib);
  if (n >= 11 && n <= 13) return files.WriteText(kPrintChannel, std::string()) == DosError::None ? -1 : 0;
  return 0;
}

void PrintLine(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  PrinterDriverState& d = *lib.printer;

  // 1. A port given before is opened now.
  if (d.reopen) {
    d.reopen = false;
    OpenPort(lib, d.port);
  }
  s.FieldLength = 0;
  d.lastLine = e.PrintText;

  // 2. The command.
  const PrintCommandCode command = PrintCommandCode::Decode(s.PrintCommand);
  s.PrintCommand = printcmd::kPrint;
  if (DropsUnwrittenLine(command)) d.unwritten = {};
  if (command.ChoosesPort()) {
    d.port = command.port;
    d.reopen = !command.callerChannel;
    d.channel10 = true;
    return;
  }
  // The -1xx form of a command that is no switch only returns.
  if (command.returnOnly && !command.IsSwitch()) return;
  const bool fileFilter = d.pcl || d.plainText;
  bool alignment = false;
  bool jobStart = false;
  switch (command.command) {
    case printcmd::kJobStart:
      jobStart = true;
      d.title.clear();
      s.LastMessageCode = status::kOk;
      if (d.spool || d.plainText) {
        if (s.StatusCode != printstate::kJobEnd) {
          s.StatusCode = printstate::kPrinting;
          // With plain text on the operator is told that the print runs.
          s.LastMessageCode = d.plainText ? status::kOk : printstate::kPrinting;
        }
      } else if (CheckPrinter(lib, ClampInt16(d.port + 10)) == 0) {
        s.StatusCode = printstate::kNotReady;
      } else if (s.StatusCode < printstate::kReady) {
        s.StatusCode = printstate::kReady;
      }
      break;
    case printcmd::kAlignment:
      if (!fileFilter) {
        StartAlignment(lib);
        alignment = true;
      }
      break;
    case printcmd::kPrefix:
      if (!fileFilter) {
        if (e.PrintText.empty()) return;
        ApplyPrefix(lib);
        // Printed again after a failure with its prefix and form feeds.
        d.lastLine = e.PrintText;
        d.title.clear();
        SetPrinting(s);
      }
      break;
    case printcmd::kAllOff:
      d.pcl = d.plainText = d.spool = d.exportOn = false;
      if (command.returnOnly) return;
      break;
    case printcmd::kPcl:
      d.pcl = true;
      SetPrinting(s);
      if (command.returnOnly) {
        if (e.PrintText.empty()) return;
        s.LastMessageCode = printstate::kPrinting;
      }
      break;
    case printcmd::kPlainText:
    case printcmd::kPlainTextToo:
    case printcmd::kPlainTextAlso:
      d.plainText = true;
      SetPrinting(s);
      if (command.returnOnly) return;
      break;
    case printcmd::kSpool:
      d.spool = true;
      if (command.returnOnly) return;
      break;
    case printcmd::kExport:
      d.plainText = d.exportOn = true;
      SetPrinting(s);
      if (command.returnOnly) return;
      break;
    case printcmd::kPrinting:
      SetPrinting(s);
      if (command.returnOnly) return;
      break;
    default:
      // kPrint and kNothing print; other commands have no effect of their
      // own, and -13 to -99 print.
      break;
  }

  // 3. A job begins at the first line printed without a title.
  if (d.title.empty()) {
    d.title = e.FieldAuxText;
    if (!d.title.empty() && Code(d.title.back()) >= '0') d.title += ' ';
    d.prompt = std::string(kPrompt);
    if (d.port != 0) d.prompt.insert(kPromptHead.size(), " " + std::to_string(d.port));
  }

  bool interrupt = false;
  bool notReadySeen = s.StatusCode == printstate::kNotReady;
  for (;;) {
    // 4. A key waiting in the keyboard; Esc interrupts.
    if (!interrupt) {
      const std::string key = lib.platform.keyboard().Poll();
      interrupt = key.size() == 1 && key[0] == kEsc;
    }
    if (alignment) s.StatusCode = CheckPrinter(lib, ClampInt16(d.port + 10)) ? printstate::kReady : printstate::kNotReady;
    if (interrupt) {
      interrupt = false;
      if (s.StatusCode == printstate::kNotReady) return;
      s.StatusCode = printstate::kInterrupted;
    }
    notReadySeen = notReadySeen || s.StatusCode == printstate::kNotReady;

    // 5. A changed state is shown.
    std::string shown;
    if (s.StatusCode != s.LastMessageCode && s.StatusCode >= printstate::kReady && s.StatusCode <= printstate::kJobEnd) {
      shown = ShowState(lib, s.StatusCode, alignment);
      MarkEnd(lib, s.StatusCode);
    }
    const bool askNow = !shown.empty() && s.StatusCode == printstate::kReady;

    // 6. The states above 101.
    if (s.StatusCode > printstate::kPrinting) {
      if (s.StatusCode == printstate::kNotReady && PauseForKey(lib, kNotReadyWait) == "\x1b") return;
      if (s.StatusCode == printstate::kInterrupted) return;
      if (e.PrintText.empty()) return;
      s.StatusCode = printstate::kPrinting;
    }

    // 7. The operator prepares the printer (or answers the alignment test).
    if (askNow || alignment) {
      const OperatorAnswer answer = AskOperator(lib, alignment, shown.empty() ? e.FieldMask : shown);
      if (answer == OperatorAnswer::Interrupt) {
        e.PrintText.clear();
        interrupt = true;
        continue;
      }
      if (answer == OperatorAnswer::Accept) {
        s.PrintCommand = printcmd::kPrefix;
        return;
      }
      if (answer == OperatorAnswer::PromptAgain) {
        s.LastMessageCode = kStateShownAgain;
        continue;
      }
    }

    // 8. Output.
    const DosError error = Output(lib, s.LastMessageCode == printstate::kJobEnd);

    // 9. After writing.
    if (error != DosError::None) s.StatusCode = printstate::kNotReady;
    if (jobStart && notReadySeen && error == DosError::None) {
      jobStart = false;
      s.StatusCode = printstate::kReady;
      e.PrintText.clear();
      continue;
    }
    if (s.StatusCode == printstate::kInterrupted) continue;
    if (error != DosError::None || s.StatusCode == printstate::kNotReady || alignment) {
      s.LastMessageCode = kStateShownAgain;
      e.PrintText = d.lastLine;
      continue;
    }
    if (d.unwritten.jobEnd) {
      // A job end printed only after a wait shows its end again.
      if (s.LastMessageCode != printstate::kJobEnd) ShowState(lib, printstate::kJobEnd, false);
      if (d.spool) {
        e.FieldText.clear();
        DeliverPrintFile(lib);
      }
    }
    return;
  }
}

}  // namespace kevul
