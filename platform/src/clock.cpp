/*
 * Formats or computes each value from a single Now() reading, so results of separate calls can
 * straddle a second or midnight.
 */
#include "platform/services.h"

#include <cmath>
#include <cstdio>

namespace kevul {

std::string Clock::DateText() {
  const LocalTime t = Now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buf;
}

std::string Clock::TimeText() {
  const LocalTime t = Now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

double Clock::Timer() {
  const LocalTime t = Now();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.microsecond / 1e6;
}

// Rounds down to whole ticks: one second after midnight, 18.2065 gives 18.
std::uint32_t Clock::Ticks() { return static_cast<std::uint32_t>(std::floor(Timer() * kTicksPerSecond)); }

}  // namespace kevul
