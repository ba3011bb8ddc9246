// The virtual clock of a headless run: its waits pass at once.
#include "platform/headless.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace kevul {

namespace {
constexpr std::int64_t kMicrosPerDay = 86400LL * 1000000LL;
}

bool VirtualClock::ParseStart(std::string_view text, std::int64_t& micros) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const std::string t(text);
  const int n = std::sscanf(t.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  if (n != 3 && n != 5 && n != 6) return false;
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

void VirtualClock::Advance(double seconds) { micros_ += static_cast<std::int64_t>(std::llround(seconds * 1e6)); }

void VirtualClock::Idle() {
  Advance(idleStep);
  if (hook_) hook_();
}

}  // namespace kevul
