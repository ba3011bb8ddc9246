// A terminal session begun, suspended around a chain's exec, resumed and
// ended: the terminal's modes, colour pairs, glyphs and size.
#include "terminal_session.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "terminal_probe.h"
#include "terminal_rescue.h"

namespace kevul::terminal {

namespace {

// After asking the terminal for 80 x 25, the new size is watched in steps.
constexpr int kResizeStepMillis = 20;

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

std::string Capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// A terminfo string without its $<n> delays, to be written directly.
std::string WithoutPadding(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const auto close = s.find('>', i);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t w = ::write(fd, bytes.data(), bytes.size());
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(w));
  }
}

bool TerminalSize(int fd, int& rows, int& cols) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

bool Session::Start(std::string* error) {
  auto fail = [error](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (SessionOpen()) return fail("the terminal is already in use by this program");
  if (!::isatty(device_.inFd) || !::isatty(device_.outFd))
    return fail("the programs need a terminal (standard input and output are not one)");
  const std::string type = device_.termType.empty() ? std::string(std::getenv("TERM") ? std::getenv("TERM") : "")
                                                    : device_.termType;
  if (type.empty()) return fail("the terminal type is not set (TERM)");
  if (type == "dumb")
    return fail("the terminal type dumb cannot run the programs: it has no cursor movement, colours or function keys");

  // Wide characters need a UTF-8 character set for the CP437 glyphs.
  std::setlocale(LC_CTYPE, "");
  if (!Utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  const bool utf8 = Utf8Locale();

  if (::tcgetattr(device_.inFd, &shellModes_) != 0) return fail("the terminal modes cannot be read");

  AskForFullSize();
  const int outCopy = ::fcntl(device_.outFd, F_DUPFD_CLOEXEC, 3);
  const int inCopy = ::fcntl(device_.inFd, F_DUPFD_CLOEXEC, 3);
  outFile_ = outCopy >= 0 ? ::fdopen(outCopy, "w") : nullptr;
  inFile_ = inCopy >= 0 ? ::fdopen(inCopy, "r") : nullptr;
  if (!outFile_ || !inFile_) {
    if (outFile_) std::fclose(outFile_); else if (outCopy >= 0) ::close(outCopy);
    if (inFile_) std::fclose(inFile_); else if (inCopy >= 0) ::close(inCopy);
    outFile_ = inFile_ = nullptr;
    return fail("the terminal cannot be opened");
  }
  use_tioctl(TRUE);  // the size comes from the terminal, not from stale LINES/COLUMNS
  // An unknown type is found out first: a failed newterm leaks its screen.
  if (TerminalTypeKnown(type.c_str(), device_.outFd)) term_ = newterm(type.c_str(), outFile_, inFile_);
  if (!term_) {
    std::fclose(outFile_);
    std::fclose(inFile_);
    outFile_ = inFile_ = nullptr;
    return fail("the terminal type " + type + " is not known");
  }
  set_term(term_);
  started_ = true;
  SetSessionOpen(true);
  raw();
  noecho();
  nonl();
  nodelay(stdscr, TRUE);
  keypad(stdscr, FALSE);  // the input bytes are decoded here, keys and mouse alike
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);

  SetUpLooks(utf8);
  paletteCapable_ = mode_ == ColorMode::Colors16 && can_change_color();
  origColours_ = WithoutPadding(Capability("oc"));
  cursorStyle_ = Capability("Ss");
  cursorReset_ = WithoutPadding(Capability("Se"));
  mouseCapable_ = mouseWanted_ && !Capability("kmous").empty();

  if (!TerminalSize(device_.outFd, rows_, cols_)) getmaxyx(stdscr, rows_, cols_);
  if (rows_ != LINES || cols_ != COLS) resize_term(rows_, cols_);
  tooSmall_ = DecideSize(rows_, cols_, true) != SizeAction::Draw;
  if (device_.restoreOnSignals) ArmRescue(device_.outFd, shellModes_, UndoBytes());
  return true;
}

void Session::AskForFullSize() {
  // Most terminals open at 80 x 24: ask for 80 x 25 before starting, and
  // watch a moment for the new size (terminals that cannot just ignore it).
  int rows = 0, cols = 0;
  if (!TerminalSize(device_.outFd, rows, cols) || DecideSize(rows, cols, false) != SizeAction::AskToResize) return;
  const std::string request = "\x1B[8;" + std::to_string(std::max(rows, TextScreen::kRows)) + ";" +
                              std::to_string(std::max(cols, TextScreen::kCols)) + "t";
  WriteAll(device_.outFd, request);
  for (int waited = 0; waited < device_.resizeWaitMillis; waited += kResizeStepMillis) {
    ::poll(nullptr, 0, kResizeStepMillis);
    if (TerminalSize(device_.outFd, rows, cols) && DecideSize(rows, cols, true) == SizeAction::Draw) return;
  }
}

void Session::SetUpLooks(bool utf8) {
  if (has_colors()) {
    start_color();
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  }
  mode_ = ChooseColorMode(has_colors(), has_colors() ? COLORS : 0, has_colors() ? COLOR_PAIRS : 0);
  if (mode_ != ColorMode::Mono) {
    const int fgCount = mode_ == ColorMode::Colors16 ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < fgCount; ++fg) {
        const int pair = PairNumber(fg, bg, mode_);
        if (pair != 0)
          init_pair(static_cast<short>(pair), static_cast<short>(AnsiColor(fg, mode_)),
                    static_cast<short>(AnsiColor(bg, mode_)));
      }
  }
  for (int a = 0; a < 256; ++a) {
    const CellLook look = LookOf(static_cast<std::uint8_t>(a), mode_);
    Look& l = looks_[static_cast<std::size_t>(a)];
    l.pair = static_cast<short>(look.pair);
    l.hidden = look.hidden;
    l.attrs = A_NORMAL;
    if (look.bold) l.attrs |= A_BOLD;
    if (look.blink) l.attrs |= A_BLINK;
    if (look.reverse) l.attrs |= A_REVERSE;
  }
  for (int c = 0; c < 256; ++c) {
    const char32_t cp = cp437::kToUnicode[static_cast<std::size_t>(c)];
    wchar_t w = cp == 0 ? L' ' : static_cast<wchar_t>(cp);
    if (!utf8 && cp >= 0x80) w = L'?';  // no character set for the glyphs
    glyphs_[static_cast<std::size_t>(c)] = w;
  }
}

std::string Session::UndoBytes() const {
  std::string undo(kMouseOff);
  undo += origColours_;
  undo += WithoutPadding(Capability("sgr0"));
  undo += WithoutPadding(Capability("cnorm"));
  undo += cursorReset_;
  undo += WithoutPadding(Capability("rmcup"));
  undo += "\r\n";
  return undo;
}

void Session::End() {
  if (!started_) return;
  if (suspended_) {
    reset_prog_mode();
    suspended_ = false;
  }
  RestoreOriginalColours();
  if (tracking_) Emit(kMouseOff);
  if (!cursorReset_.empty()) Emit(cursorReset_);
  endwin();
  delscreen(term_);
  term_ = nullptr;
  std::fclose(outFile_);
  std::fclose(inFile_);
  outFile_ = inFile_ = nullptr;
  DisarmRescue();
  started_ = false;
  SetSessionOpen(false);
}

void Session::Emit(std::string_view bytes) {
  doupdate();  // the library's own output first
  WriteAll(device_.outFd, bytes);
}

void Session::Suspend() {
  if (!Active()) return;
  // The screen stays as it is for the next program, which repaints it from
  // the cells handed over; only the modes go back to the shell's.
  RestoreOriginalColours();
  if (tracking_) Emit(kMouseOff);
  doupdate();
  reset_shell_mode();
  DisarmRescue();
  suspended_ = true;
}

void Session::Resume() {
  if (!started_ || !suspended_) return;
  reset_prog_mode();
  suspended_ = false;
  if (device_.restoreOnSignals) ArmRescue(device_.outFd, shellModes_, UndoBytes());
  if (tracking_) Emit(kMouseOn);
  applied_ = kDefaultPalette;
  ApplyPalette();
  clearok(curscr, TRUE);
  fullRedraw_ = true;
  shownCursor_.reset();
  Present(screen_);
}

}  // namespace kevul::terminal
