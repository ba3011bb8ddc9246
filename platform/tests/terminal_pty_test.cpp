// The terminal back-end on a pseudo-terminal: what it writes and how it
// reads keys, mouse reports and size changes, without a real terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <csignal>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "terminal.h"

using namespace kevul;
using namespace kevul::literals;

namespace {

class PtyTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) GTEST_SKIP() << "no pseudo-terminals here";
  }

  void TearDown() override {
    services_ = {};
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }

  void Resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &ws), 0);
  }

  terminal::Device PtyDevice(const char* type = "xterm-256color") const {
    terminal::Device device;
    device.inFd = device.outFd = slave_;
    device.termType = type;
    device.restoreOnSignals = false;
    device.resizeWaitMillis = 0;
    return device;
  }

  bool OpenTerminal(const Settings& settings = {}, const MachineFacts& machine = {}) {
    std::string error;
    const bool ok = terminal::OpenDevice(PtyDevice(), screen_, settings, machine, services_, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  // What the terminal was sent, up to and including needle; "" when it does
  // not come within a few seconds.
  std::string ReadUntil(std::string_view needle) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out_.find(needle) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return {};
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return {};
      out_.append(buf, static_cast<std::size_t>(n));
    }
    const std::size_t end = out_.find(needle) + needle.size();
    std::string got = out_.substr(0, end);
    out_.erase(0, end);
    return got;
  }

  // Writes a marker after everything the terminal was sent so far, and
  // returns all of that.
  std::string ReadAll() {
    const std::string marker = "<<end of output>>";
    EXPECT_EQ(::write(slave_, marker.data(), marker.size()), static_cast<ssize_t>(marker.size()));
    return ReadUntil(marker);
  }

  void Type(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  std::string NextKey() {
    for (int i = 0; i < 500; ++i) {
      std::string k = services_.keyboard->Poll();
      if (!k.empty()) return k;
      services_.clock->Idle();  // wakes as soon as input arrives
    }
    return "(no key)";
  }

  bool CanonicalMode() {
    termios t{};
    ::tcgetattr(slave_, &t);
    return (t.c_lflag & ICANON) != 0;
  }

  int master_ = -1, slave_ = -1;
  std::string out_;
  TextScreen screen_;
  terminal::TerminalServices services_;
};

TEST_F(PtyTerminal, RefusesUnknownTerminalsAndASecondSession) {
  terminal::TerminalServices other;
  std::string error;
  EXPECT_FALSE(terminal::OpenDevice(PtyDevice("no-such-terminal"), screen_, {}, {}, other, &error));
  EXPECT_NE(error.find("no-such-terminal"), std::string::npos) << error;
  EXPECT_FALSE(terminal::OpenDevice(PtyDevice("dumb"), screen_, {}, {}, other, &error));
  EXPECT_NE(error.find("dumb cannot run the programs"), std::string::npos) << error;

  ASSERT_TRUE(OpenTerminal());
  EXPECT_FALSE(terminal::OpenDevice(PtyDevice(), screen_, {}, {}, other, &error));
  EXPECT_NE(error.find("already in use"), std::string::npos) << error;
  services_ = {};
  EXPECT_TRUE(OpenTerminal());  // free again once the first session ended
}

TEST_F(PtyTerminal, OpensOnTheTerminalTypesOfConsolesAndMultiplexers) {
  // The Linux console's entry has no size of its own: it comes from the terminal.
  for (const char* type : {"linux", "screen", "tmux-256color", "xterm", "vt100"}) {
    std::string error;
    ASSERT_TRUE(terminal::OpenDevice(PtyDevice(type), screen_, {}, {}, services_, &error)) << type << ": " << error;
    screen_.PrintAt(1, 1, type);
    services_.display->Present(screen_);
    EXPECT_FALSE(ReadUntil(type).empty()) << type;
    services_ = {};
  }
}

TEST_F(PtyTerminal, ShowsTheScreenInUnicodeAndColourAndRedrawsOnlyChanges) {
  ASSERT_TRUE(OpenTerminal());
  screen_.SetColor(14, 1);
  screen_.PrintAt(3, 5, "Perché ═╗"_cp);
  services_.display->Present(screen_);
  const std::string first = ReadUntil("\xE2\x95\x97");  // the corner
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first.find("Perch\xC3\xA9 \xE2\x95\x90"), std::string::npos);
  EXPECT_NE(first.find("\033[93m"), std::string::npos);  // yellow
  EXPECT_NE(first.find("\033[44m"), std::string::npos);  // on blue

  // Unchanged: nothing is sent again; one changed cell: only that cell.
  services_.display->Present(screen_);
  screen_.Set(3, 6, Cell{'E', 0x1E});
  services_.display->Present(screen_);
  const std::string second = ReadAll();
  EXPECT_NE(second.find('E'), std::string::npos);
  EXPECT_EQ(second.find("Perch"), std::string::npos) << second;
}

TEST_F(PtyTerminal, KeysArriveAsDosKeysWithTheirShiftState) {
  ASSERT_TRUE(OpenTerminal());
  Type("\033[1;5Dx\033[24;2~\xC3\xA8\033a");
  EXPECT_EQ(NextKey(), keys::Extended(keys::kCtrlLeft));
  EXPECT_EQ(services_.keyboard->ShiftState(), kShiftCtrl);
  EXPECT_EQ(NextKey(), "x");
  EXPECT_EQ(services_.keyboard->ShiftState(), 0);
  EXPECT_EQ(NextKey(), keys::Extended(keys::kShiftF12));
  EXPECT_EQ(NextKey(), "\x8A");
  EXPECT_EQ(NextKey(), keys::Extended(keys::kAltA));
  // A lone ESC is the Esc key once the escape delay has passed.
  Type("\033");
  EXPECT_EQ(NextKey(), "\x1B");

  // Flush drops what was typed.
  Type("abc");
  pollfd p{slave_, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  services_.keyboard->Flush();
  Type("d");
  EXPECT_EQ(NextKey(), "d");
}

TEST_F(PtyTerminal, PaletteRegistersChangeTheTerminalsColours) {
  ASSERT_TRUE(OpenTerminal());
  EXPECT_TRUE(services_.display->SetPaletteRegister(11, 38));
  EXPECT_NE(ReadAll().find("\033]4;14;rgb:FF/AA/00"), std::string::npos);
  EXPECT_FALSE(services_.display->SetPaletteRegister(16, 1));
  EXPECT_FALSE(services_.display->SetPaletteRegister(3, 64));
  EXPECT_TRUE(services_.display->ResetPalette());
  EXPECT_NE(ReadAll().find("\033]104"), std::string::npos);
}

TEST_F(PtyTerminal, PaletteIsRefusedWhenTheMachineForbidsIt) {
  MachineFacts machine;
  machine.paletteAllowed = false;
  ASSERT_TRUE(OpenTerminal({}, machine));
  EXPECT_FALSE(services_.display->SetPaletteRegister(11, 38));
  EXPECT_FALSE(services_.display->ResetPalette());
}

TEST_F(PtyTerminal, MouseReportsBecomeDriverCoordinates) {
  ASSERT_TRUE(OpenTerminal());
  ASSERT_TRUE(services_.mouse->Installed());
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  services_.mouse->Call(ax, bx, cx, dx);
  EXPECT_EQ(ax, -1);
  EXPECT_EQ(bx, 2);
  EXPECT_NE(ReadAll().find("\033[?1003h"), std::string::npos);  // tracking starts with the reset

  Type("\033[<0;10;5M\033[<0;10;5m");  // a quick click at row 5, column 10
  pollfd p{slave_, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  ax = 3;
  services_.mouse->Call(ax, bx, cx, dx);
  EXPECT_EQ(bx, 1);
  EXPECT_EQ(cx, 72);
  EXPECT_EQ(dx, 32);
  for (int i = 0; i < 500; ++i) {  // the release is there already, or on its way
    ax = 3;
    services_.mouse->Call(ax, bx, cx, dx);
    if (bx == 0) break;
    services_.clock->Idle();
  }
  EXPECT_EQ(bx, 0);
}

TEST_F(PtyTerminal, MouseCanBeSwitchedOffInTheSettings) {
  Settings settings;
  settings.Set("machine", "mouse", "no");
  ASSERT_TRUE(OpenTerminal(settings));
  EXPECT_FALSE(services_.mouse->Installed());
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  services_.mouse->Call(ax, bx, cx, dx);
  EXPECT_EQ(ax, 0);
}

TEST_F(PtyTerminal, BellRingsAtMostFourTimesASecondAndOnlyWhenAsked) {
  Settings settings;
  settings.Set("machine", "sound", "Bell");
  ASSERT_TRUE(OpenTerminal(settings));
  for (int i = 0; i < 100; ++i) services_.tones->Sound(440 + 5 * i, 0.044);  // one rising sweep
  const std::string out = ReadAll();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 1) << out;
}

TEST_F(PtyTerminal, SilentByDefault) {
  ASSERT_TRUE(OpenTerminal());
  services_.tones->Sound(440, 1);
  const std::string out = ReadAll();
  EXPECT_EQ(out.find('\a'), std::string::npos);
}

TEST_F(PtyTerminal, ChainLeavesTheScreenAndModesForTheNextProgram) {
  ASSERT_TRUE(OpenTerminal());
  screen_.PrintAt(1, 1, "kept");
  services_.display->Present(screen_);
  ASSERT_FALSE(ReadUntil("kept").empty());
  EXPECT_FALSE(CanonicalMode());

  services_.suspend();
  EXPECT_TRUE(CanonicalMode());
  const std::string suspended = ReadAll();
  EXPECT_EQ(suspended.find("\033[?1049l"), std::string::npos) << "left the alternate screen";
  EXPECT_EQ(suspended.find("\033[2J"), std::string::npos) << "cleared the screen";

  services_.resume();  // the exec failed: the program goes on
  EXPECT_FALSE(CanonicalMode());
  EXPECT_FALSE(ReadUntil("kept").empty());  // repainted whole

  services_ = {};  // the end of the program
  EXPECT_TRUE(CanonicalMode());
  EXPECT_NE(ReadAll().find("\033[?1049l"), std::string::npos);
}

TEST_F(PtyTerminal, SmallTerminalIsAskedForItsSizeAndShowsWhatIsNeeded) {
  Resize(10, 40);
  ASSERT_TRUE(OpenTerminal());
  EXPECT_FALSE(ReadUntil("\033[8;25;80t").empty());
  screen_.PrintAt(1, 1, "hidden while too small");
  services_.display->Present(screen_);
  EXPECT_FALSE(ReadUntil("Terminale troppo piccolo (40 x 10).").empty());

  // Keys typed while the screen cannot be seen are dropped.
  Type("a");
  pollfd p{slave_, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  EXPECT_EQ(services_.keyboard->Poll(), "");

  Resize(25, 80);
  services_.display->Present(screen_);
  EXPECT_FALSE(ReadUntil("hidden while too small").empty());
  Type("b");
  EXPECT_EQ(NextKey(), "b");
}

// Ctrl-C on the notice of a terminal too small is the way out: the program
// ends as the interrupt signal would end it, the terminal put back.
TEST_F(PtyTerminal, CtrlCOnTheTooSmallNoticeEndsTheProgramAsTheSignalWould) {
  Resize(10, 40);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    terminal::Device device = PtyDevice();
    device.restoreOnSignals = true;
    terminal::TerminalServices services;
    std::string error;
    if (!terminal::OpenDevice(device, screen_, {}, {}, services, &error)) ::_exit(1);
    for (int i = 0; i < 1000; ++i) {  // a program waiting for a key
      if (!services.keyboard->Poll().empty()) ::_exit(2);
      services.clock->Idle();
    }
    ::_exit(3);
  }
  EXPECT_FALSE(ReadUntil("Ctrl-C").empty());
  EXPECT_FALSE(CanonicalMode());
  Type("\x03");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(CanonicalMode());
  EXPECT_NE(ReadAll().find("\033[?1049l"), std::string::npos) << "the terminal's own screen back";
}

// On a terminal larger than 80 x 25, a click beyond the screen's cells is
// no click at all (not one on its last row or column).
TEST_F(PtyTerminal, AClickBeyondTheScreenIsNoClick) {
  Resize(40, 120);
  ASSERT_TRUE(OpenTerminal());
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  services_.mouse->Call(ax, bx, cx, dx);
  struct Case {
    const char* report;  // a press and its release
    int buttons, col, row;
  };
  const Case cases[] = {
      {"\033[<0;10;30M\033[<0;10;30m", 0, 10, 25},  // below row 25
      {"\033[<0;100;5M\033[<0;100;5m", 0, 80, 5},   // right of column 80
      {"\033[<2;90;35M\033[<2;90;35m", 0, 80, 25},  // the right button, beyond both
      {"\033[<0;80;25M\033[<0;80;25m", 1, 80, 25},  // the last cell itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    Type(c.report);
    pollfd p{slave_, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    services_.clock->Idle();
    ax = 3;
    services_.mouse->Call(ax, bx, cx, dx);
    EXPECT_EQ(bx, c.buttons);
    EXPECT_EQ(cx, (c.col - 1) * mousedriver::kCellPixels);
    EXPECT_EQ(dx, (c.row - 1) * mousedriver::kCellPixels);
  }
}

}  // namespace
