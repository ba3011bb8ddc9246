// The headless keyboard and mouse: the events of the key script, in order.
#include "platform/headless.h"

#include <algorithm>
#include <cmath>

#include "platform/screen.h"

#include "mouse_calls.h"

namespace kevul {

HeadlessInput::HeadlessInput(VirtualClock& clock, std::vector<ScriptEvent> events)
    : clock_(clock), events_(events.begin(), events.end()) {}

void HeadlessInput::MoveMouse(int row, int col) {
  mouseRow_ = std::clamp(row, 1, TextScreen::kRows);
  mouseCol_ = std::clamp(col, 1, TextScreen::kCols);
}

void HeadlessInput::Append(std::vector<ScriptEvent> events) {
  events_.insert(events_.end(), events.begin(), events.end());
}

// A {Wait} at the head holds the script until the virtual clock has passed it.
bool HeadlessInput::HoldingForWait() {
  while (!events_.empty() && events_.front().kind == ScriptEvent::Kind::Wait) {
    if (!waiting_) {
      waiting_ = true;
      waitUntil_ = clock_.MicrosAfter(events_.front().seconds);
    }
    if (clock_.Micros() < waitUntil_) return true;
    waiting_ = false;
    events_.pop_front();
  }
  return false;
}

void HeadlessInput::Replace(std::vector<ScriptEvent> events) {
  events_.assign(events.begin(), events.end());
  waiting_ = false;
  pendingObservation_ = false;
}

std::string HeadlessInput::PollKey() {
  if (HoldingForWait() || events_.empty() || pendingObservation_) return "";
  const ScriptEvent& e = events_.front();
  if (e.kind == ScriptEvent::Kind::Key) {
    std::string key = e.key;
    shift_ = e.shift;
    events_.pop_front();
    idleAfterEnd_ = 0;
    return key;
  }
  // A mouse event at the head: applied now when the program uses a mouse
  // (it must read it before later events come), dropped otherwise.
  if (mouseInUse_) {
    ApplyMouse(e);
    pendingObservation_ = true;
  }
  events_.pop_front();
  return "";
}

void HeadlessInput::FlushKeys() {
  // The type-ahead buffer is empty after a flush; scripted keys are typed
  // later by the operator, so none is dropped.
}

void HeadlessInput::ApplyMouse(const ScriptEvent& e) {
  using K = ScriptEvent::Kind;
  if (e.row > 0 && e.col > 0) MoveMouse(e.row, e.col);
  switch (e.kind) {
    case K::Press: left_ = true; break;
    case K::Release: left_ = false; break;
    case K::RightPress: right_ = true; break;
    case K::RightRelease: right_ = false; break;
    default: break;
  }
  idleAfterEnd_ = 0;
}

void HeadlessInput::PollMouse() {
  mouseInUse_ = true;
  if (!pendingObservation_ && !HoldingForWait() && !events_.empty() &&
      events_.front().kind != ScriptEvent::Kind::Key) {
    ApplyMouse(events_.front());
    events_.pop_front();
  }
  pendingObservation_ = false;
}

// Idle time counts once the script is used up, and also while a click waits
// for a program that never reads the mouse again: such a run ends at the
// idle limit instead of waiting for ever.
void HeadlessInput::OnIdle(double step) {
  if (!events_.empty() && !pendingObservation_) return;
  idleAfterEnd_ += step;
  if (idleAfterEnd_ > idleLimit) throw HeadlessScriptEnded{};
}

void HeadlessMouse::Call(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
  if (!installed_) return;
  // The pointer of the script: a reset marks the mouse in use, so that its
  // events wait to be seen.
  struct ScriptPointer final : mousedriver::Pointer {
    explicit ScriptPointer(HeadlessInput& input) : in(input) {}
    HeadlessInput& in;
    void Reset() override {
      in.MouseInUse();
      in.MoveMouse(mousedriver::kHomeRow, mousedriver::kHomeCol);
    }
    int Buttons() override {
      in.PollMouse();
      return (in.Left() ? mousedriver::kLeftButton : 0) | (in.Right() ? mousedriver::kRightButton : 0);
    }
    int Row() const override { return in.MouseRow(); }
    int Col() const override { return in.MouseCol(); }
    void MoveTo(int row, int col) override { in.MoveMouse(row, col); }
  } pointer(in_);
  mousedriver::Call(pointer, showLevel_, ax, bx, cx, dx);
}

}  // namespace kevul
