// Headless services: a scripted keyboard and mouse, a virtual clock whose
// waits pass at once, recorded tones and an invisible display. Programs run
// on them exactly as on the terminal, so tests drive real screens quickly.
//
// Key script: characters stand for themselves (UTF-8 in the script, typed as
// CP437); braces hold named keys and events:
//   {Enter} {Esc} {F1} {S-F1} {C-F10} {A-F2} {A-X} {C-A} {Home} {S-Home} {#123}
//   {Move r,c}  {Press r,c}  {Release}  {RPress r,c}  {RRelease}  {Click r,c}
//   {Wait s}    the script pauses s seconds of virtual time
//   {{          a literal "{"
#pragma once

#include <cstdint>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"
#include "platform/services.h"

namespace kevul {

// The longest {Wait} of a key script, and the longest idle limit, in
// virtual seconds (about eleven days).
inline constexpr double kMaxScriptWait = 1'000'000;

struct ScriptEvent {
  enum class Kind { Key, Move, Press, Release, RightPress, RightRelease, Wait };
  Kind kind = Kind::Key;
  std::string key;          // Key: the DOS key string
  std::uint8_t shift = 0;   // Key: shift state while read
  int row = 0, col = 0;     // mouse events with a position
  double seconds = 0;       // Wait
  friend bool operator==(const ScriptEvent&, const ScriptEvent&) = default;
};

// Parses a key script; unknown names and numbers out of their range
// (a {Wait} from 0 to kMaxScriptWait seconds, a mouse position on the
// 25 x 80 screen, a {#n} from 0 to 255) are reported and skipped.
std::vector<ScriptEvent> ParseKeyScript(std::string_view script, std::vector<std::string>* errors = nullptr);
// Writes events back as a script (used to hand the rest of a script on).
std::string FormatKeyScript(const std::vector<ScriptEvent>& events);

// Thrown by the virtual clock when the script is used up and the program
// has waited for input longer than the idle limit: the run ends there.
struct HeadlessScriptEnded {};

class VirtualClock final : public Clock {
 public:
  // Start as "YYYY-MM-DD HH:MM:SS" (or a date alone); 2026-01-01 09:00 when empty.
  explicit VirtualClock(std::string_view start = {});
  LocalTime Now() override;
  void Idle() override;
  void Advance(double seconds);
  // The time the clock shows seconds from now (never past what it can count).
  std::int64_t MicrosAfter(double seconds) const;
  // Microseconds since 1970-01-01 local time.
  std::int64_t Micros() const { return micros_; }
  void SetMicros(std::int64_t m) { micros_ = m; }
  // Called on every Idle (the input uses it to pace the script).
  void SetIdleHook(std::function<void()> hook) { hook_ = std::move(hook); }
  double idleStep = 0.01;  // seconds each Idle lets pass

  static bool ParseStart(std::string_view text, std::int64_t& micros);

 private:
  std::int64_t micros_ = 0;
  std::function<void()> hook_;
};

// The script, shared by the headless keyboard and mouse so that keys and
// clicks arrive in script order.
class HeadlessInput {
 public:
  HeadlessInput(VirtualClock& clock, std::vector<ScriptEvent> events);

  void Append(std::vector<ScriptEvent> events);
  // Replaces what is left of the script (a chained program takes it over).
  void Replace(std::vector<ScriptEvent> events);
  // Keyboard side.
  std::string PollKey();
  void FlushKeys();  // scripted keys are never dropped: they count as typed after
  std::uint8_t Shift() const { return shift_; }
  // Mouse side: applies the next mouse event when due; returns the state.
  void PollMouse();
  void MouseInUse() { mouseInUse_ = true; }
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }
  bool Left() const { return left_; }
  bool Right() const { return right_; }
  // The pointer stays on the screen, as the driver keeps it.
  void MoveMouse(int row, int col);

  bool Exhausted() const { return events_.empty(); }
  std::vector<ScriptEvent> Remaining() const { return {events_.begin(), events_.end()}; }
  // Virtual seconds of input waiting allowed after the script is used up.
  double idleLimit = 600;
  void OnIdle(double step);

 private:
  bool HoldingForWait();
  void ApplyMouse(const ScriptEvent& e);
  VirtualClock& clock_;
  std::deque<ScriptEvent> events_;
  std::uint8_t shift_ = 0;
  bool mouseInUse_ = false;
  bool pendingObservation_ = false;
  int mouseRow_ = mousedriver::kHomeRow, mouseCol_ = mousedriver::kHomeCol;
  bool left_ = false, right_ = false;
  bool waiting_ = false;
  std::int64_t waitUntil_ = 0;
  double idleAfterEnd_ = 0;
};

class HeadlessKeyboard final : public Keyboard {
 public:
  // present: shows the screen before each look for a key, as the terminal
  // does (so that the screen last shown is the one a key was typed on).
  explicit HeadlessKeyboard(HeadlessInput& in, std::function<void()> present = {})
      : in_(in), present_(std::move(present)) {}
  std::string Poll() override {
    if (present_) present_();
    return in_.PollKey();
  }
  void Flush() override { in_.FlushKeys(); }
  std::uint8_t ShiftState() override { return in_.Shift(); }

 private:
  HeadlessInput& in_;
  std::function<void()> present_;
};

class HeadlessMouse final : public MouseDriver {
 public:
  HeadlessMouse(HeadlessInput& in, bool installed) : in_(in), installed_(installed) {}
  bool Installed() const override { return installed_; }
  void Call(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) override;
  int ShowLevel() const { return showLevel_; }

 private:
  HeadlessInput& in_;
  bool installed_;
  int showLevel_ = -1;  // the driver's cursor counter: shown when 0
};

struct ToneRecord {
  double hertz;
  double ticks;
  friend bool operator==(const ToneRecord&, const ToneRecord&) = default;
};

// Records every tone; the virtual clock advances by its length.
class RecordingTones final : public Tones {
 public:
  explicit RecordingTones(VirtualClock* clock = nullptr) : clock_(clock) {}
  void Sound(double hertz, double ticks) override;
  std::vector<ToneRecord> records;

 private:
  VirtualClock* clock_;
};

class HeadlessDisplay final : public Display {
 public:
  explicit HeadlessDisplay(bool paletteAllowed = true) : paletteAllowed_(paletteAllowed) {}
  // Keeps what it was shown: a run's dump is the last screen the program
  // showed, whatever it did to its cells after.
  void Present(const TextScreen& screen) override;
  // The screen last shown; null before the first.
  const TextScreen* Shown() const { return shown_ ? &*shown_ : nullptr; }
  bool SetPaletteRegister(int index, int egaColor) override;
  bool ResetPalette() override;
  int presents = 0;
  // Current palette: register i holds an EGA colour (defaults as the adapter's).
  std::array<int, 16> palette = DefaultPalette();
  static std::array<int, 16> DefaultPalette();

 private:
  bool paletteAllowed_;
  std::optional<TextScreen> shown_;
  const TextScreen* shownFrom_ = nullptr;
  std::uint64_t shownGeneration_ = 0;
};

// The 25 rows as UTF-8 text, one line each; with attributes, each row is
// followed by a line of 80 two-digit hex attribute bytes.
std::string DumpScreen(const TextScreen& screen, bool attributes);

}  // namespace kevul
