/*
 * Checks the pauses against the headless clock, with keys coming from a script at set moments.
 * WaitSeconds throws away what is typed meanwhile, PauseForKey and PauseOrKey end at a key and
 * take it, and WaitForAnyKey has no time limit.
 */
#include "common/screen/wait.h"

#include <gtest/gtest.h>

#include "library_fixture.h"

using namespace kevul;
using testsupport::HeadlessLibrary;
using testsupport::MachineSettings;

TEST(WaitSeconds, LastsAsLongAcrossMidnight) {
  // The start is one second before midnight, so a time of day that falls back to 0 comes in the
  // middle of the 2 seconds.
  HeadlessLibrary h({}, MachineSettings().Clock("2026-01-01 23:59:59"));
  const double t0 = h.Seconds();
  WaitSeconds(*h.lib, 2.0f);
  EXPECT_NEAR(h.Seconds() - t0, 2.0, 0.02);
  const double t1 = h.Seconds();
  WaitSeconds(*h.lib, 0.5f);
  EXPECT_NEAR(h.Seconds() - t1, 0.5, 0.02);
  WaitSeconds(*h.lib, -1.0f);  // nothing to wait
}

TEST(WaitSeconds, KeysPressedMeanwhileAreDropped) {
  HeadlessLibrary h("{Wait 1}ab");
  WaitSeconds(*h.lib, 2.0f);
  EXPECT_EQ(h.p().keyboard().Poll(), "");
}

TEST(PauseForKey, EndsAfterItsTimeOrAtTheFirstKeyWhichItTakes) {
  struct Case {
    const char* script;
    double seconds;
    std::string key;
    double lasted;
  };
  const Case cases[] = {
      {"", 3, "", 3},                  // across midnight as long as any other
      {"{Wait 1}x", 3, "x", 1},        // a key ends it early
      {"{Wait 1}{Esc}", 3, "\x1b", 1},
      {"{Wait 4}x", 3, "", 3},         // a key after the pause stays for the caller
      {"x", 0, "", 0},                 // no pause at all
      {"x", -2, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script + std::string(" ") + std::to_string(c.seconds));
    HeadlessLibrary h(c.script, MachineSettings().Clock("2026-01-01 23:59:58"));
    const double t0 = h.Seconds();
    EXPECT_EQ(PauseForKey(*h.lib, c.seconds), c.key);
    EXPECT_NEAR(h.Seconds() - t0, c.lasted, 0.1);
  }
  // The first call takes the x after one second, so the second finds no key and runs out its time.
  HeadlessLibrary h("{Wait 1}x");
  EXPECT_TRUE(PauseOrKey(*h.lib, 2));
  EXPECT_FALSE(PauseOrKey(*h.lib, 1));
}

TEST(WaitForAnyKey, WaitsAsLongAsItTakesAndPresentsTheScreen) {
  HeadlessLibrary h("{Wait 7}{F2}");
  const int presents = h.p().headlessDisplay()->presents;
  const double t0 = h.Seconds();
  // F2 arrives as a zero byte and its scan code 60, which is "<"; the length 2 keeps the zero from
  // ending the string.
  EXPECT_EQ(WaitForAnyKey(*h.lib), std::string("\0<", 2));
  EXPECT_NEAR(h.Seconds() - t0, 7, 0.1);
  EXPECT_GT(h.p().headlessDisplay()->presents, presents);
}
