/*
 * Drives the key script parser, the virtual clock, the settings reader and whole headless
 * platforms, with no real keyboard, mouse or elapsed time. Most platform tests put a script into
 * the "headless" section of a Settings, build a platform from it, then act as a program would,
 * polling the keyboard, calling the mouse and idling the clock. Those calls are what move the
 * script on, so their order inside a test is part of what is checked. An empty string from Poll
 * means that no key is available yet, because the script is waiting or has run out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "platform/keys.h"
#include "platform/platform.h"

using namespace kevul;

namespace {

// Reduces a script to its key strings. The expectation inside fails the calling test when the
// script has errors, so callers need no check of their own.
std::vector<std::string> KeysOf(std::string_view script) {
  std::vector<std::string> errors;
  std::vector<std::string> out;
  for (const auto& e : ParseKeyScript(script, &errors)) out.push_back(e.key);
  EXPECT_TRUE(errors.empty()) << script << ": " << (errors.empty() ? "" : errors[0]);
  return out;
}

TEST(KeyScript, NamesGiveDosKeyStrings) {
  using keys::Extended;
  struct Case { const char* script; std::vector<std::string> keys; };
  // An extended key carries a code that depends on the modifier: F1 is 59 plain, 84 with Shift and
  // 104 with Alt. F11 and F12 have codes apart from the other ten, from 133 up. {#0} is written as
  // std::string(1, '\0') because a "\0" literal would convert to an empty string. The last row
  // shows letters outside ASCII becoming one byte each, and a line end becoming Enter.
  const Case cases[] = {
      {"ab", {"a", "b"}},
      {"{Enter}{Esc}{Tab}{Bksp}", {"\r", "\x1B", "\t", "\b"}},
      {"{F1}{F10}{S-F1}{C-F10}{A-F1}{A-F10}", {Extended(59), Extended(68), Extended(84), Extended(103), Extended(104), Extended(113)}},
      {"{F11}{F12}{S-F12}{C-F11}{A-F12}", {Extended(133), Extended(134), Extended(136), Extended(137), Extended(140)}},
      {"{Home}{Up}{PgUp}{Left}{Right}{End}{Down}{PgDn}{Ins}{Del}",
       {Extended(71), Extended(72), Extended(73), Extended(75), Extended(77), Extended(79), Extended(80), Extended(81), Extended(82), Extended(83)}},
      {"{C-Left}{C-Right}{C-End}{C-PgDn}{C-Home}", {Extended(115), Extended(116), Extended(117), Extended(118), Extended(119)}},
      {"{A-Q}{A-M}{A-1}{A-0}{A--}{A-=}", {Extended(16), Extended(50), Extended(120), Extended(129), Extended(130), Extended(131)}},
      {"{C-A}{C-Z}{#0}{#255}{{", {"\x01", "\x1A", std::string(1, '\0'), "\xFF", "{"}},
      {"è°\n", {"\x8A", "\xF8", "\r"}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeysOf(c.script), c.keys) << c.script;

  std::vector<std::string> errors;
  // The three braces give an error each: an unknown name, a wait that is no number and a click
  // without its column. The fourth error is the euro sign, which has no byte in the DOS character
  // set, while é has one.
  ParseKeyScript("{Nope}{Wait x}{Click 3}é€", &errors);
  EXPECT_EQ(errors.size(), 4u);
}

TEST(KeyScript, FormatsBackToTheSameEvents) {
  const std::string script = "ab{Enter}{S-F3}{A-X}{C-Home}{S-Home}{#7}{{{Click 3,7}{Wait 0.5}{RPress 2,2}{RRelease}{A-=}";
  const auto events = ParseKeyScript(script);
  // Compares events and not text, since the formatter may spell an event differently from the
  // script it came from.
  EXPECT_EQ(ParseKeyScript(FormatKeyScript(events)), events);
  // Control characters typed with Ctrl keep their shift state (a chain
  // hands the script on in this form), and waits their exact length.
  const auto shifted = ParseKeyScript("{C-A}{#1}{C-Z}{S-Tab}{Tab}{#200}{Wait 0.1}{Wait 123.456789}{Wait 1000000}");
  EXPECT_EQ(ParseKeyScript(FormatKeyScript(shifted)), shifted) << FormatKeyScript(shifted);
}

// Every number of a script is checked against its range, at both edges.
TEST(KeyScript, NumbersAtTheEdgesOfTheirRanges) {
  struct Case {
    const char* script;
    bool understood;
  };
  // Positions are row first, from 1,1 to 25,80, and a wait may be 1000000 but no more. 2147483648
  // is one above the largest 32-bit int, so it must be refused and not wrapped into range. Spaces
  // around a number are accepted.
  const Case cases[] = {
      {"{Wait 0}", true},          {"{Wait 1000000}", true},      {"{Wait 1000000.5}", false},
      {"{Wait 1e300}", false},     {"{Wait inf}", false},         {"{Wait }", false},
      {"{Move 1,1}", true},        {"{Move 25,80}", true},        {"{Move 26,1}", false},
      {"{Move 1,81}", false},      {"{Press 0,1}", false},        {"{RPress -1,5}", false},
      {"{Click 3, 7 }", true},     {"{Click 3,7,9}", false},      {"{Move 7,2147483648}", false},
      {"{#255}", true},            {"{#256}", false},             {"{#-1}", false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    const auto events = ParseKeyScript(c.script, &errors);
    EXPECT_EQ(errors.empty(), c.understood) << c.script;
    // Each script holds a single item, so a refused one must leave no event behind, not even one
    // with a clipped value.
    EXPECT_EQ(events.empty(), !c.understood) << c.script;
  }
}

// The clock stops at the end of what it can count, however long a wait.
TEST(VirtualClock, AdvancesNeverPastWhatItCanCount) {
  VirtualClock clock("2026-12-21 09:00:00");
  const std::int64_t start = clock.Micros();
  clock.Advance(-5);
  clock.Advance(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(clock.Micros(), start);
  // In microseconds this is 9223000000000000000, which fits a signed 64-bit count but leaves only
  // 372036854775807 for the time already on the clock. The 1e300 after it does not fit at all, and
  // the count must stay at its maximum without wrapping to a negative.
  clock.Advance(9223000000000.0);
  clock.Advance(1e300);
  EXPECT_EQ(clock.Micros(), std::numeric_limits<std::int64_t>::max());
  clock.Now();  // a date far beyond any, read without harm
}

TEST(HeadlessKeyboard, FlushKeepsScriptedKeysAndShiftFollowsTheKey) {
  Settings s;
  s.Set("headless", "keys", "x{S-Home}y");
  auto p = MakeHeadlessPlatform(s);
  // A program that clears typed-ahead keys before asking a question must still get its scripted
  // answer, so flushing drops nothing here.
  p->keyboard().Flush();
  EXPECT_EQ(p->keyboard().Poll(), "x");
  EXPECT_EQ(p->keyboard().ShiftState(), 0);
  p->keyboard().Flush();
  EXPECT_EQ(p->keyboard().Poll(), keys::Extended(keys::kHome));
  // The shift state belongs to the key polled last: 0 after "x", left Shift after {S-Home},
  // although the key string is that of a plain Home.
  EXPECT_EQ(p->keyboard().ShiftState(), kShiftLeft);
  EXPECT_EQ(p->keyboard().Poll(), "y");
  EXPECT_EQ(p->keyboard().Poll(), "");
}

TEST(VirtualClock, WaitsTakeNoRealTimeAndWrapAtMidnight) {
  Settings s;
  s.Set("headless", "clock", "2026-12-31 23:59:59");
  auto p = MakeHeadlessPlatform(s);
  Clock& clock = p->clock();
  EXPECT_EQ(clock.DateText(), "12-31-2026");
  EXPECT_EQ(clock.TimeText(), "23:59:59");
  const auto realStart = std::chrono::steady_clock::now();
  const double start = clock.Timer();
  EXPECT_DOUBLE_EQ(start, 86399.0);
  // A three-second wait, as a program polls it, across midnight.
  double target = start + 3;
  // Timer counts seconds since midnight and starts again at 0, so 86399 + 3 = 86402 becomes a
  // target of 2.
  if (target >= 86400) target -= 86400;
  int polls = 0;
  // Before midnight the timer reads 86399, already above the target of 2. The second condition
  // keeps the loop going until the day has turned.
  while (clock.Timer() < target || clock.Timer() > 86000) {
    clock.Idle();
    ++polls;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::milliseconds(500));
  // At least 290 polls in three seconds means that one Idle moves the clock by little more than 10
  // ms at most.
  EXPECT_GE(polls, 290);
  EXPECT_EQ(clock.DateText(), "01-01-2027");
  EXPECT_EQ(clock.TimeText(), "00:00:02");
  // Two seconds at the PC's 18.2 ticks a second are about 36, so the tick count must have
  // restarted at midnight as well.
  EXPECT_LT(clock.Ticks(), 60u);
}

TEST(HeadlessInput, ScriptWaitsHoldLaterKeysAndTheEndStopsTheRun) {
  Settings s;
  s.Set("headless", "keys", "a{Wait 2}b");
  s.Set("headless", "idle-limit", "5");
  auto p = MakeHeadlessPlatform(s);
  EXPECT_EQ(p->keyboard().Poll(), "a");
  EXPECT_EQ(p->keyboard().Poll(), "");
  // Taken after the empty poll, which has reached the wait, so that the two seconds are measured
  // from there.
  const double t0 = p->clock().Timer();
  std::string k;
  while ((k = p->keyboard().Poll()).empty()) p->clock().Idle();
  EXPECT_EQ(k, "b");
  EXPECT_NEAR(p->clock().Timer() - t0, 2.0, 0.02);
  // With the script used up, only the exception leaves this loop; without it the test would hang.
  EXPECT_THROW(
      {
        for (;;) p->clock().Idle();
      },
      HeadlessScriptEnded);
}

// The "z" stands behind a click that the program does not read. Polling the keyboard must neither
// release the key nor put off the idle limit, or the loop would not end.
TEST(HeadlessMouse, AClickNeverReadEndsTheRunAtTheIdleLimit) {
  Settings s;
  s.Set("headless", "keys", "{Click 25,8}z");
  s.Set("headless", "idle-limit", "5");
  auto p = MakeHeadlessPlatform(s);
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  p->mouse().Call(ax, bx, cx, dx);  // reset: the program has a mouse
  EXPECT_EQ(p->keyboard().Poll(), "");  // the click is out, waiting to be read
  EXPECT_THROW(
      {
        for (;;) {
          EXPECT_EQ(p->keyboard().Poll(), "");
          p->clock().Idle();
        }
      },
      HeadlessScriptEnded);
}

TEST(HeadlessMouse, ClicksArriveInScriptOrderAndAreSeenOnce) {
  Settings s;
  s.Set("headless", "keys", "k{Click 25,8}z");
  auto p = MakeHeadlessPlatform(s);
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  p->mouse().Call(ax, bx, cx, dx);
  EXPECT_EQ(ax, -1);
  // Function 3 of the mouse driver returns the buttons in bx and the position in pixels in cx and
  // dx. Cells are 8 pixels wide and high, so cx = 56 gives column 8 and dx = 192 gives row 25. The
  // tuple has the column before the row, the reverse of {Click 25,8}.
  auto state = [&] {
    ax = 3;
    p->mouse().Call(ax, bx, cx, dx);
    return std::tuple{bx, cx / 8 + 1, dx / 8 + 1};
  };
  EXPECT_EQ(state(), (std::tuple{0, 41, 13}));  // where the reset puts it
  EXPECT_EQ(p->keyboard().Poll(), "k");
  EXPECT_EQ(p->keyboard().Poll(), "");          // the press is applied
  EXPECT_EQ(p->keyboard().Poll(), "");          // and waits to be seen
  EXPECT_EQ(state(), (std::tuple{1, 8, 25}));
  EXPECT_EQ(state(), (std::tuple{0, 8, 25}));   // released
  EXPECT_EQ(p->keyboard().Poll(), "z");

  // Without a mouse driver nothing answers and clicks are dropped.
  s.Set("headless", "mouse", "no");
  auto q = MakeHeadlessPlatform(s);
  EXPECT_FALSE(q->mouse().Installed());
  // Asks for a reset again, since state() left 3 in ax. A driver would answer -1, so a 0 that
  // stays shows that none replied.
  ax = 0;
  q->mouse().Call(ax, bx, cx, dx);
  EXPECT_EQ(ax, 0);
  EXPECT_EQ(q->keyboard().Poll(), "k");
  // The dropped click still takes two empty polls, but then "z" comes through without any mouse
  // call.
  EXPECT_EQ(q->keyboard().Poll(), "");
  EXPECT_EQ(q->keyboard().Poll(), "");
  EXPECT_EQ(q->keyboard().Poll(), "z");
}

TEST(Settings, ParsesSectionsKeysAndReportsBadLines) {
  std::vector<std::string> errors;
  const auto s = Settings::Parse(
      "# machine\n[Machine]\nVideo = mono\n diskettes=1 \nbad line\n[headless\nkey = v = w\n; note\n[x]\n=3\n", &errors);
  EXPECT_EQ(s.GetOr("machine", "video", ""), "mono");
  EXPECT_EQ(s.GetInt("MACHINE", "Diskettes", 0), 1);
  // Only the first "=" splits a line. The unclosed "[headless" is an error and does not change the
  // section, so this key still lands in "machine".
  EXPECT_EQ(s.GetOr("machine", "key", ""), "v = w");
  // The three are "bad line", the unclosed section and "=3", which has no key.
  EXPECT_EQ(errors.size(), 3u);
  const auto m = MachineFacts::FromSettings(s);
  EXPECT_TRUE(m.Monochrome());
  // Bits 4 and 5 both set are the PC's code for a monochrome display.
  EXPECT_EQ(m.EquipmentByte() & 0x30, 0x30);
  // Bit 0 says that there are diskette drives and bits 6 and 7 hold their number less one, so one
  // drive gives 0x01.
  EXPECT_EQ(m.EquipmentWord() & 0xC1, 0x01);
  std::vector<std::string> merrs;
  const auto bad = MachineFacts::FromSettings(Settings::Parse("[machine]\nvideo = cga\ndos = x\n"), &merrs);
  // Each unknown value is reported and its field falls back to the default, here mode 3 and DOS 6.
  EXPECT_EQ(merrs.size(), 2u);
  EXPECT_EQ(bad.videoMode, 3);
  EXPECT_EQ(bad.dosMajor, 6);
  EXPECT_EQ(Settings::Parse(s.Serialize()).GetOr("machine", "video", ""), "mono");
}

}  // namespace

namespace kevul {
namespace {

// A program that ends clears its screen after the operator saw it: the run's
// dump is what was shown last, not the cleared cells.
TEST(HeadlessDisplay, TheScreenShownLastIsKeptForTheDump) {
  Settings s;
  s.Set("headless", "keys", "x");
  auto p = MakeHeadlessPlatform(s);
  EXPECT_EQ(&p->ShownScreen(), &p->screen);  // nothing shown yet: the screen itself
  p->screen.PrintAt(3, 5, "Fine lavoro");
  EXPECT_EQ(p->WaitKey(), "x");  // shown while the key was awaited
  p->screen.Clear();
  p->screen.PrintAt(1, 1, "never shown");
  // PrintAt counts columns from 1 and substr from 0, so column 5 is index 4.
  EXPECT_EQ(p->ShownScreen().RowText(3).substr(4, 11), "Fine lavoro");
  EXPECT_EQ(DumpScreen(p->ShownScreen(), false).find("never shown"), std::string::npos);
  p->Present();
  EXPECT_EQ(p->ShownScreen().RowText(1).substr(0, 11), "never shown");
}

}  // namespace
}  // namespace kevul
