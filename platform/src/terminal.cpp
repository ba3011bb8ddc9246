// The terminal back-end: the text screen shown through ncursesw, keys and
// mouse decoded from the terminal's input bytes, the real clock and the
// terminal bell. Only this file sees the terminal library.
#include "terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>

#include "ascii.h"
#include "mouse_calls.h"
#include "platform/cp437.h"
#include "terminal_input.h"
#include "terminal_look.h"
#include "terminal_probe.h"

namespace kevul::terminal {

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// An ESC not followed by more bytes within this time is the Esc key; Alt
// with a key arrives as ESC and the key in one burst.
constexpr auto kEscapeDelay = std::chrono::milliseconds(40);
constexpr auto kBellGap = std::chrono::milliseconds(250);
constexpr int kIdleMillis = 10;
constexpr std::size_t kTypeAhead = 256;
// After asking the terminal for 80 x 25, the new size is watched in steps.
constexpr int kResizeStepMillis = 20;

// Mouse reports: buttons, drags and any motion (the program tracks the
// pointer between clicks), in the SGR encoding where the terminal has it.
constexpr std::string_view kMouseOn = "\x1B[?1000h\x1B[?1002h\x1B[?1003h\x1B[?1006h";
constexpr std::string_view kMouseOff = "\x1B[?1006l\x1B[?1003l\x1B[?1002l\x1B[?1000l";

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

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// ---------------------------------------------------------------- signals

// The one piece of mutable process-wide state of the platform. The
// terminal library is process-wide itself (one session at a time), and a
// fatal-signal handler can reach nothing but globals: it needs the shell's
// terminal modes and the bytes that undo ours, so that a killed program
// leaves a usable terminal behind. Armed while a session is open.
constexpr std::array<int, 5> kFatalSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT};

struct ProcessTerminal {
  bool sessionOpen = false;  // touched only outside handlers
  volatile std::sig_atomic_t armed = 0;
  int fd = -1;
  termios shellModes{};
  std::array<char, 512> undo{};
  std::size_t undoLength = 0;
  std::array<struct sigaction, kFatalSignals.size()> previous{};
};
ProcessTerminal gProcessTerminal;  // see above: the signal handler's state

void RescueTerminal(int sig) {
  ProcessTerminal& p = gProcessTerminal;
  if (p.armed) {
    p.armed = 0;
    const ssize_t ignored = ::write(p.fd, p.undo.data(), p.undoLength);
    (void)ignored;
    ::tcsetattr(p.fd, TCSADRAIN, &p.shellModes);
  }
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    if (kFatalSignals[i] == sig) ::sigaction(sig, &p.previous[i], nullptr);
  ::raise(sig);  // delivered on return, with the previous disposition
}

void ArmRescue(int fd, const termios& shellModes, const std::string& undo) {
  ProcessTerminal& p = gProcessTerminal;
  if (p.armed) return;
  p.fd = fd;
  p.shellModes = shellModes;
  p.undoLength = std::min(undo.size(), p.undo.size());
  std::memcpy(p.undo.data(), undo.data(), p.undoLength);
  struct sigaction action {};
  action.sa_handler = RescueTerminal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) ::sigaction(kFatalSignals[i], &action, &p.previous[i]);
  p.armed = 1;
}

void DisarmRescue() {
  ProcessTerminal& p = gProcessTerminal;
  if (!p.armed) return;
  p.armed = 0;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) ::sigaction(kFatalSignals[i], &p.previous[i], nullptr);
}

// ---------------------------------------------------------------- session

class Session final : private mousedriver::Pointer {
 public:
  Session(TextScreen& screen, const Device& device, const MachineFacts& machine, bool mouseWanted, bool bell)
      : screen_(screen), device_(device), machine_(machine), mouseWanted_(mouseWanted), bell_(bell) {}
  ~Session() override { End(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Start(std::string* error);

  void Present(const TextScreen& screen);
  bool SetPaletteRegister(int index, int egaColor);
  bool ResetPalette();

  std::string PollKey();
  void FlushKeys();
  std::uint8_t Shift() const { return shift_; }

  bool MouseInstalled() const { return mouseCapable_; }
  void MouseCall(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);

  void Idle();
  void Sound(double hertz, double ticks);

  void Suspend();
  void Resume();

 private:
  struct Look {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    bool hidden = false;
  };

  // The terminal's pointer, as the mouse driver's functions see it.
  void Reset() override;
  int Buttons() override;
  int Row() const override { return mouse_.Row(); }
  int Col() const override { return mouse_.Col(); }
  void MoveTo(int row, int col) override { mouse_.MoveTo(row, col); }

  bool Active() const { return started_ && !suspended_; }
  void AskForFullSize();
  void SetUpLooks(bool utf8);
  void End();
  void CheckSize();
  void DrawSizeMessage();
  void ShowCursor(CursorLook look);
  void ReadInput();
  void DecodePending();
  void ApplyPalette();
  void RestoreOriginalColours();
  void Emit(std::string_view bytes);
  std::string UndoBytes() const;

  TextScreen& screen_;
  Device device_;
  MachineFacts machine_;
  bool mouseWanted_;
  bool bell_;

  SCREEN* term_ = nullptr;
  FILE* outFile_ = nullptr;
  FILE* inFile_ = nullptr;
  termios shellModes_{};
  bool started_ = false;
  bool suspended_ = false;

  ColorMode mode_ = ColorMode::Mono;
  std::array<Look, 256> looks_{};
  std::array<wchar_t, 256> glyphs_{};
  std::string cursorStyle_;  // Ss, when the terminal can shape its cursor
  std::string cursorReset_;  // Se
  std::string origColours_;  // oc

  int rows_ = 0, cols_ = 0;
  bool tooSmall_ = false;
  bool messageShown_ = false;
  bool fullRedraw_ = true;
  TextScreen::Cells shadow_{};
  const TextScreen* shownScreen_ = nullptr;
  std::uint64_t shownGeneration_ = 0;
  std::optional<CursorLook> shownCursor_;

  bool paletteCapable_ = false;
  std::array<int, 16> palette_ = kDefaultPalette;
  std::array<int, 16> applied_ = kDefaultPalette;

  std::string pending_;
  std::optional<SteadyTime> incompleteSince_;
  std::deque<keys::KeyPress> keys_;
  std::uint8_t shift_ = 0;
  bool hungUp_ = false;

  bool mouseCapable_ = false;
  bool tracking_ = false;
  int showLevel_ = -1;
  MouseModel mouse_;

  std::optional<SteadyTime> lastBell_;
};

bool Session::Start(std::string* error) {
  auto fail = [error](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (gProcessTerminal.sessionOpen) return fail("the terminal is already in use by this program");
  if (!::isatty(device_.inFd) || !::isatty(device_.outFd))
    return fail("the programs need a terminal (standard input and output are not one)");
  const std::string type = device_.termType.empty() ? std::string(std::getenv("TERM") ? std::getenv("TERM") : "")
                                                    : device_.termType;
  if (type.empty() || type == "dumb") return fail("the terminal type is not set (TERM)");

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
  gProcessTerminal.sessionOpen = true;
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
  gProcessTerminal.sessionOpen = false;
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

// ---------------------------------------------------------------- display

void Session::CheckSize() {
  int rows = 0, cols = 0;
  if (!TerminalSize(device_.outFd, rows, cols) || (rows == rows_ && cols == cols_)) return;
  rows_ = rows;
  cols_ = cols;
  resize_term(rows, cols);
  clearok(curscr, TRUE);
  fullRedraw_ = true;
  messageShown_ = false;
  shownCursor_.reset();
  tooSmall_ = DecideSize(rows, cols, true) != SizeAction::Draw;
}

void Session::DrawSizeMessage() {
  if (messageShown_) return;
  werase(stdscr);
  attrset(A_NORMAL);
  const auto message = SizeMessage(rows_, cols_);
  for (std::size_t i = 0; i < message.size(); ++i)
    mvwaddnstr(stdscr, static_cast<int>(i), 0, message[i].c_str(), cols_);
  ShowCursor(CursorLook::Hidden);
  wnoutrefresh(stdscr);
  doupdate();
  messageShown_ = true;
  fullRedraw_ = true;  // the screen comes back whole once the size is right
}

void Session::ShowCursor(CursorLook look) {
  if (shownCursor_ == look) return;
  shownCursor_ = look;
  curs_set(look == CursorLook::Hidden ? 0 : look == CursorLook::Large ? 2 : 1);
  if (look != CursorLook::Hidden && !cursorStyle_.empty()) {
    // Blinking block or underline, as the adapter's cursor.
    const char* style = tparm(cursorStyle_.c_str(), look == CursorLook::Large ? 1 : 3);
    if (style) Emit(WithoutPadding(style));
  }
}

void Session::Present(const TextScreen& screen) {
  if (!Active()) return;
  CheckSize();
  if (tooSmall_) {
    DrawSizeMessage();
    return;
  }
  if (!fullRedraw_ && &screen == shownScreen_ && screen.Generation() == shownGeneration_) return;
  if (fullRedraw_) werase(stdscr);
  const auto& cells = screen.AllCells();
  cchar_t cc{};
  wchar_t text[2] = {L' ', L'\0'};
  for (int r = 0; r < TextScreen::kRows; ++r)
    for (int c = 0; c < TextScreen::kCols; ++c) {
      const auto i = static_cast<std::size_t>(r * TextScreen::kCols + c);
      const Cell cell = cells[i];
      if (!fullRedraw_ && cell == shadow_[i]) continue;
      shadow_[i] = cell;
      const Look& look = looks_[cell.attr];
      text[0] = look.hidden ? L' ' : glyphs_[cell.ch];
      setcchar(&cc, text, look.attrs, look.pair, nullptr);
      mvwadd_wch(stdscr, r, c, &cc);
    }
  ShowCursor(CursorLookOf(screen.CursorVisible(), screen.CursorStart(), screen.CursorEnd()));
  wmove(stdscr, screen.CursorRow() - 1, screen.CursorCol() - 1);
  wnoutrefresh(stdscr);
  doupdate();
  shownScreen_ = &screen;
  shownGeneration_ = screen.Generation();
  fullRedraw_ = false;
}

bool Session::SetPaletteRegister(int index, int egaColor) {
  if (!machine_.paletteAllowed || !paletteCapable_ || !Active()) return false;
  if (!PaletteEntryValid(index, egaColor)) return false;
  palette_[static_cast<std::size_t>(index)] = egaColor;
  ApplyPalette();
  return true;
}

bool Session::ResetPalette() {
  if (!machine_.paletteAllowed || !paletteCapable_ || !Active()) return false;
  palette_ = kDefaultPalette;
  ApplyPalette();
  return true;
}

void Session::ApplyPalette() {
  // A register back at its default shows the terminal's own colour again.
  bool backToOriginal = false;
  for (std::size_t i = 0; i < 16; ++i)
    if (palette_[i] != applied_[i] && palette_[i] == kDefaultPalette[i]) backToOriginal = true;
  if (backToOriginal && !origColours_.empty()) {
    Emit(origColours_);
    applied_ = kDefaultPalette;
  }
  bool changed = false;
  for (std::size_t i = 0; i < 16; ++i) {
    if (palette_[i] == applied_[i]) continue;
    const Rgb rgb = EgaRgb(palette_[i]);
    init_color(static_cast<short>(AnsiColor(static_cast<int>(i), mode_)), static_cast<short>(rgb.r),
               static_cast<short>(rgb.g), static_cast<short>(rgb.b));
    applied_[i] = palette_[i];
    changed = true;
  }
  if (changed) doupdate();
}

void Session::RestoreOriginalColours() {
  if (applied_ == kDefaultPalette) return;
  if (!origColours_.empty()) {
    Emit(origColours_);
  } else {
    for (std::size_t i = 0; i < 16; ++i) {
      const Rgb rgb = EgaRgb(kDefaultPalette[i]);
      init_color(static_cast<short>(AnsiColor(static_cast<int>(i), mode_)), static_cast<short>(rgb.r),
                 static_cast<short>(rgb.g), static_cast<short>(rgb.b));
    }
    doupdate();
  }
  applied_ = kDefaultPalette;
}

// ---------------------------------------------------------------- input

void Session::ReadInput() {
  if (!Active() || hungUp_) return;
  char buf[512];
  for (int round = 0; round < 16; ++round) {
    pollfd p{device_.inFd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) break;
    if (p.revents & (POLLERR | POLLNVAL)) {
      hungUp_ = true;
      break;
    }
    if (!(p.revents & (POLLIN | POLLHUP))) break;
    const ssize_t n = ::read(device_.inFd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      hungUp_ = true;  // the terminal went away
      break;
    }
    pending_.append(buf, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof buf) break;
  }
  DecodePending();
}

void Session::DecodePending() {
  while (!pending_.empty()) {
    InputEvent e = DecodeInput(pending_, false);
    if (e.kind == InputEvent::Kind::Incomplete) {
      const SteadyTime now = std::chrono::steady_clock::now();
      if (!incompleteSince_) incompleteSince_ = now;
      if (now - *incompleteSince_ < kEscapeDelay) return;
      e = DecodeInput(pending_, true);
    }
    incompleteSince_.reset();
    if (e.kind == InputEvent::Kind::Incomplete || e.length == 0) e.length = pending_.size();
    pending_.erase(0, e.length);
    if (e.kind == InputEvent::Kind::Key) {
      // Keys typed while the screen cannot be shown would act unseen.
      if (!tooSmall_ && keys_.size() < kTypeAhead) keys_.push_back(std::move(e.key));
    } else if (e.kind == InputEvent::Kind::Mouse) {
      // No clicks on a screen that cannot be seen (releases still count).
      if (tooSmall_ && e.mouse.kind == MouseReport::Kind::Press) e.mouse.kind = MouseReport::Kind::Move;
      mouse_.Apply(e.mouse);
    }
  }
}

std::string Session::PollKey() {
  if (!Active()) return {};
  Present(screen_);
  ReadInput();
  if (keys_.empty()) return {};
  keys::KeyPress k = std::move(keys_.front());
  keys_.pop_front();
  shift_ = k.shift;
  return std::move(k.key);
}

void Session::FlushKeys() {
  ReadInput();
  keys_.clear();  // an incomplete sequence stays: its rest is on the way
}

void Session::MouseCall(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
  if (!mouseCapable_) return;
  mousedriver::Call(*this, showLevel_, ax, bx, cx, dx);
}

void Session::Reset() {
  mouse_.MoveTo(mousedriver::kHomeRow, mousedriver::kHomeCol);
  mouse_.TakeButtons();
  if (!tracking_ && Active()) {
    Emit(kMouseOn);
    tracking_ = true;
  }
}

int Session::Buttons() {
  ReadInput();
  return mouse_.TakeButtons();
}

// ---------------------------------------------------------------- clock, bell

void Session::Idle() {
  if (!Active() || hungUp_) {
    ::poll(nullptr, 0, kIdleMillis);
    return;
  }
  Present(screen_);  // what a timed wait shows is seen during the wait
  ReadInput();  // new input ends the pause early; keys already read do not
  pollfd p{device_.inFd, POLLIN, 0};
  ::poll(&p, 1, kIdleMillis);
}

void Session::Sound(double hertz, double ticks) {
  if (!bell_ || !Active() || hertz < 37 || hertz > 32767 || ticks <= 0) return;
  const SteadyTime now = std::chrono::steady_clock::now();
  if (lastBell_ && now - *lastBell_ < kBellGap) return;
  lastBell_ = now;
  beep();
}

// ---------------------------------------------------------------- services

class TerminalDisplay final : public Display {
 public:
  explicit TerminalDisplay(std::shared_ptr<Session> s) : s_(std::move(s)) {}
  void Present(const TextScreen& screen) override { s_->Present(screen); }
  bool SetPaletteRegister(int index, int egaColor) override { return s_->SetPaletteRegister(index, egaColor); }
  bool ResetPalette() override { return s_->ResetPalette(); }

 private:
  std::shared_ptr<Session> s_;
};

class TerminalKeyboard final : public Keyboard {
 public:
  explicit TerminalKeyboard(std::shared_ptr<Session> s) : s_(std::move(s)) {}
  std::string Poll() override { return s_->PollKey(); }
  void Flush() override { s_->FlushKeys(); }
  std::uint8_t ShiftState() override { return s_->Shift(); }

 private:
  std::shared_ptr<Session> s_;
};

class TerminalMouse final : public MouseDriver {
 public:
  explicit TerminalMouse(std::shared_ptr<Session> s) : s_(std::move(s)) {}
  bool Installed() const override { return s_->MouseInstalled(); }
  void Call(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) override {
    s_->MouseCall(ax, bx, cx, dx);
  }

 private:
  std::shared_ptr<Session> s_;
};

class TerminalClock final : public Clock {
 public:
  explicit TerminalClock(std::shared_ptr<Session> s) : s_(std::move(s)) {}
  LocalTime Now() override {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    ::localtime_r(&ts.tv_sec, &tm);
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = std::min(tm.tm_sec, 59);  // a leap second counts as :59
    t.microsecond = static_cast<int>(ts.tv_nsec / 1000);
    return t;
  }
  void Idle() override { s_->Idle(); }

 private:
  std::shared_ptr<Session> s_;
};

class TerminalTones final : public Tones {
 public:
  explicit TerminalTones(std::shared_ptr<Session> s) : s_(std::move(s)) {}
  void Sound(double hertz, double ticks) override { s_->Sound(hertz, ticks); }

 private:
  std::shared_ptr<Session> s_;
};

bool SoundIsBell(const Settings& settings) {
  return ascii::Lower(settings.GetOr("machine", "sound", "silent")) == "bell";
}

}  // namespace

bool OpenDevice(const Device& device, TextScreen& screen, const Settings& settings, const MachineFacts& machine,
                TerminalServices& out, std::string* error) {
  const bool mouse = settings.GetBool("machine", "mouse", true);
  auto session = std::make_shared<Session>(screen, device, machine, mouse, SoundIsBell(settings));
  if (!session->Start(error)) return false;
  out.display = std::make_unique<TerminalDisplay>(session);
  out.keyboard = std::make_unique<TerminalKeyboard>(session);
  out.mouse = std::make_unique<TerminalMouse>(session);
  out.clock = std::make_unique<TerminalClock>(session);
  out.tones = std::make_unique<TerminalTones>(session);
  std::weak_ptr<Session> weak = session;
  out.suspend = [weak] {
    if (auto s = weak.lock()) s->Suspend();
  };
  out.resume = [weak] {
    if (auto s = weak.lock()) s->Resume();
  };
  out.session = std::move(session);
  return true;
}

bool Open(TextScreen& screen, const Settings& settings, const MachineFacts& machine, TerminalServices& out,
          std::string* error) {
  return OpenDevice(Device{}, screen, settings, machine, out, error);
}

}  // namespace kevul::terminal
