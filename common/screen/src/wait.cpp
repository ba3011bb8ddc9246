// WaitSeconds, PauseForKey, PauseOrKey and WaitForAnyKey.
#include "common/screen/wait.h"

#include <algorithm>

#include "common/frame/library.h"

namespace kevul {

namespace {

constexpr double kDay = 86400;

// Lets the seconds pass on the timer; `each` runs before every idle step and
// ends the wait early by returning true.
template <typename Each>
void WaitOnTimer(Clock& clock, double seconds, Each each) {
  if (!(seconds > 0)) return;
  seconds = std::min(seconds, kDay);
  double last = clock.Timer(), waited = 0;
  while (waited < seconds) {
    if (each()) return;
    clock.Idle();
    const double now = clock.Timer();
    double step = now - last;
    if (step < 0) step += kDay;  // past midnight
    waited += step;
    last = now;
  }
}

}  // namespace

void WaitSeconds(Library& lib, float seconds) {
  WaitOnTimer(lib.platform.clock(), static_cast<double>(seconds), [] { return false; });
  lib.platform.keyboard().Flush();
}

std::string PauseForKey(Library& lib, double seconds) {
  std::string key;
  WaitOnTimer(lib.platform.clock(), seconds, [&] {
    key = lib.platform.keyboard().Poll();
    if (!key.empty()) return true;
    lib.platform.Present();
    return false;
  });
  return key;
}

bool PauseOrKey(Library& lib, double seconds) { return !PauseForKey(lib, seconds).empty(); }

std::string WaitForAnyKey(Library& lib) {
  for (;;) {
    std::string key = lib.platform.keyboard().Poll();
    if (!key.empty()) return key;
    lib.platform.Present();
    lib.platform.clock().Idle();
  }
}

}  // namespace kevul
