// The virtual clock of a headless run: its waits pass at once.
#include "platform/headless.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kevul {

namespace {
// The LL suffixes make this a 64-bit product: 86,400,000,000 does not fit in 32 bits.
constexpr std::int64_t kMicrosPerDay = 86400LL * 1000000LL;
}

// Writes micros only on success, so a failed parse leaves the caller's value alone.
bool VirtualClock::ParseStart(std::string_view text, std::int64_t& micros) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const std::string t(text);
  // A date alone, or with hours and minutes (and seconds); nothing after.
  int used = 0, usedTime = 0, usedSeconds = 0;
  // %n stores the characters read so far and is not counted in the result. "2026-01-01 09:00"
  // gives used 10, usedTime 16 and usedSeconds 0, so end becomes 16.
  if (std::sscanf(t.c_str(), "%4d-%2d-%2d%n %2d:%2d%n:%2d%n", &y, &mo, &d, &used, &h, &mi, &usedTime, &s,
                  &usedSeconds) < 3)
    return false;
  const int end = usedSeconds ? usedSeconds : usedTime ? usedTime : used;
  if (static_cast<std::size_t>(end) != t.size()) return false;
  using namespace std::chrono;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  const auto days = sys_days{ymd}.time_since_epoch().count();
  micros = days * kMicrosPerDay + (h * 3600LL + mi * 60LL + s) * 1000000LL;
  return true;
}

VirtualClock::VirtualClock(std::string_view start) {
  if (start.empty() || !ParseStart(start, micros_)) ParseStart("2026-01-01 09:00:00", micros_);
}

LocalTime VirtualClock::Now() {
  using namespace std::chrono;
  std::int64_t days = micros_ / kMicrosPerDay;
  std::int64_t rest = micros_ % kMicrosPerDay;
  // Before 1970 the remainder is negative: -1 microsecond becomes day -1 with 86399999999 left,
  // the last microsecond of 1969.
  if (rest < 0) {
    rest += kMicrosPerDay;
    --days;
  }
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  LocalTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  const std::int64_t secs = rest / 1000000;
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  t.microsecond = static_cast<int>(rest % 1000000);
  return t;
}

std::int64_t VirtualClock::MicrosAfter(double seconds) const {
  // Time only goes on, and stops at the end of what the clock can count.
  constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();
  // Written as a negation so that NaN also leaves the time unchanged.
  if (!(seconds > 0)) return micros_;
  const double micros = seconds * 1e6;
  // The limit is checked before llround, whose result is unspecified beyond 64 bits.
  const std::int64_t step = micros >= static_cast<double>(kLast) ? kLast : std::llround(micros);
  // Subtracting from the limit avoids the overflow that adding first could cause.
  return micros_ > kLast - step ? kLast : micros_ + step;
}

void VirtualClock::Advance(double seconds) { micros_ = MicrosAfter(seconds); }

// The hook runs after the step, so it sees the new time.
void VirtualClock::Idle() {
  Advance(idleStep);
  if (hook_) hook_();
}

}  // namespace kevul
