// The terminal back-end: the text screen shown through ncursesw, keys and
// mouse decoded from the terminal's input bytes, the real clock and the
// terminal bell. Only the back-end's sources see the terminal library.
#include "terminal.h"

#include <poll.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "ascii.h"
#include "terminal_session.h"

namespace kevul::terminal {

namespace {

// A tone that comes sooner than this after the last bell is dropped, not queued.
constexpr auto kBellGap = std::chrono::milliseconds(250);
constexpr int kIdleMillis = 10;

}  // namespace

// ---------------------------------------------------------------- clock, bell

void Session::Idle() {
  // Without a usable terminal this is a plain sleep. Polling a hung-up descriptor would return at
  // once, and a program waiting in a loop would spin.
  if (!Active() || hungUp_) {
    ::poll(nullptr, 0, kIdleMillis);
    return;
  }
  Present(screen_);  // what a timed wait shows is seen during the wait
  ReadInput();  // new input ends the pause early; keys already read do not
  pollfd p{device_.inFd, POLLIN, 0};
  ::poll(&p, 1, kIdleMillis);
}

// Tones outside 37 to 32767 hertz, or without length, stay silent. A dropped tone does not move
// lastBell_: tones at 0, 100 and 300 ms ring, drop and ring. The steady clock keeps the gap right
// when the system time is changed.
void Session::Sound(double hertz, double ticks) {
  if (!bell_ || !Active() || hertz < 37 || hertz > 32767 || ticks <= 0) return;
  const SteadyTime now = std::chrono::steady_clock::now();
  if (lastBell_ && now - *lastBell_ < kBellGap) return;
  lastBell_ = now;
  beep();
}

namespace {

// ---------------------------------------------------------------- services

class TerminalDisplay final : public Display {
 public:
  // Each service holds a share of the one session, so the session outlives whichever of them is
  // released first.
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
  // The registers go by reference so that the session can write its answers back into them.
  void Call(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) override {
    s_->MouseCall(ax, bx, cx, dx);
  }

 private:
  std::shared_ptr<Session> s_;
};

class TerminalClock final : public Clock {
 public:
  explicit TerminalClock(std::shared_ptr<Session> s) : s_(std::move(s)) {}
  // Reads the host's clock without touching the session; only Idle needs the terminal.
  LocalTime Now() override {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    ::localtime_r(&ts.tv_sec, &tm);
    LocalTime t;
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2.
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

// Only "bell", in upper or lower case, turns the bell on; a missing or different value means
// silence.
bool SoundIsBell(const Settings& settings) {
  return ascii::Lower(settings.GetOr("machine", "sound", "silent")) == "bell";
}

}  // namespace

bool OpenDevice(const Device& device, TextScreen& screen, const Settings& settings, const MachineFacts& machine,
                TerminalServices& out, std::string* error) {
  const bool mouse = settings.GetBool("machine", "mouse", true);
  auto session = std::make_shared<Session>(screen, device, machine, mouse, SoundIsBell(settings));
  // Nothing in out is touched before the start succeeds, so after a false return it is as the
  // caller left it.
  if (!session->Start(error)) return false;
  out.display = std::make_unique<TerminalDisplay>(session);
  out.keyboard = std::make_unique<TerminalKeyboard>(session);
  out.mouse = std::make_unique<TerminalMouse>(session);
  out.clock = std::make_unique<TerminalClock>(session);
  out.tones = std::make_unique<TerminalTones>(session);
  // The two callbacks hold the session weakly: a copy kept somewhere must not keep the terminal
  // session open, and once the session is gone they do nothing.
  std::weak_ptr<Session> weak = session;
  out.suspend = [weak] {
    if (auto s = weak.lock()) s->Suspend();
  };
  out.resume = [weak] {
    if (auto s = weak.lock()) s->Resume();
  };
  // The type is hidden behind void, but the shared pointer still destroys a Session, once this
  // share and those of the five services are gone.
  out.session = std::move(session);
  return true;
}

bool Open(TextScreen& screen, const Settings& settings, const MachineFacts& machine, TerminalServices& out,
          std::string* error) {
  return OpenDevice(Device{}, screen, settings, machine, out, error);
}

}  // namespace kevul::terminal
