// The session's input: the terminal's bytes read and decoded into keys and
// the mouse, and the mouse driver's pointer over them.
#include "terminal_session.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/keys.h"
#include "terminal_rescue.h"

namespace kevul::terminal {

namespace {

// An ESC not followed by more bytes within this time is the Esc key; Alt
// with a key arrives as ESC and the key in one burst.
constexpr auto kEscapeDelay = std::chrono::milliseconds(40);
constexpr std::size_t kTypeAhead = 256;
// Ctrl-C as the keyboard gives it.
constexpr char kCtrlCKey[] = {static_cast<char>(keys::kCtrlC), '\0'};

}  // namespace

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
      // Keys typed while the screen cannot be shown would act unseen; only
      // Ctrl-C is heard then, and ends the program as the signal would.
      if (tooSmall_ && e.key.key == kCtrlCKey) EndAsInterrupted();
      if (!tooSmall_ && keys_.size() < kTypeAhead) keys_.push_back(std::move(e.key));
    } else if (e.kind == InputEvent::Kind::Mouse) {
      // No clicks on a screen that cannot be seen, nor beyond the 80 x 25
      // cells of a larger terminal (releases still count).
      const bool onScreen = e.mouse.row >= 1 && e.mouse.row <= TextScreen::kRows && e.mouse.col >= 1 &&
                            e.mouse.col <= TextScreen::kCols;
      if ((tooSmall_ || !onScreen) && e.mouse.kind == MouseReport::Kind::Press) e.mouse.kind = MouseReport::Kind::Move;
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

}  // namespace kevul::terminal
