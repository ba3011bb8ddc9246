// The headless key script target: a script parsed, written back and played
// on a headless platform. Invariants: every event it yields is within its
// range (a cell of the screen, a wait the clock can count); the script
// written back parses to the same events without a problem; the mouse
// driver only ever answers positions on the screen.
#include "targets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pieces.h"
#include "platform/platform.h"

namespace kevul::fuzz {

namespace {

constexpr std::string_view kPieces[] = {
    "a", "Z", "1", " ", "{Enter}", "{Esc}", "{Tab}", "{Bksp}", "{F1}", "{F10}", "{F12}", "{S-F3}", "{C-F10}",
    "{A-F2}", "{A-X}", "{A-=}", "{C-A}", "{C-Home}", "{S-Home}", "{Up}", "{PgDn}", "{Ins}", "{Del}", "{#0}",
    "{#65}", "{#255}", "{#256}", "{#-1}", "{{", "{", "}", "{Wait 0.5}", "{Wait 0}", "{Wait 1000000}",
    "{Wait 9223000000000}", "{Wait -1}", "{Wait nan}", "{Wait 1e-300}", "{Move 7,2147483647}", "{Move 1,1}",
    "{Click 25,80}", "{Click 26,1}", "{Click 0,0}", "{Press 3,4}", "{Press 3}", "{Release}", "{Release 2}",
    "{RPress 1,80}", "{RRelease}", "{Foo}", "{F13}", "{S-}", "{Wait}", "è", "°", "€", "\n", "\xff",
};

void ExpectInRange(const ScriptEvent& e) {
  using K = ScriptEvent::Kind;
  switch (e.kind) {
    case K::Move:
    case K::Press:
    case K::RightPress:
      EXPECT_TRUE(e.row >= 1 && e.row <= TextScreen::kRows && e.col >= 1 && e.col <= TextScreen::kCols)
          << e.row << "," << e.col;
      break;
    case K::Release:
    case K::RightRelease: EXPECT_TRUE(e.row == 0 && e.col == 0); break;
    case K::Wait: EXPECT_TRUE(std::isfinite(e.seconds) && e.seconds >= 0 && e.seconds <= kMaxScriptWait) << e.seconds; break;
    case K::Key:
      EXPECT_TRUE(e.key.size() == 1 || (e.key.size() == 2 && e.key[0] == '\0')) << e.key.size();
      break;
  }
}

}  // namespace

void FuzzKeyScript(std::span<const std::uint8_t> data) {
  const std::string script = Text(data);
  std::vector<std::string> errors;
  const auto events = ParseKeyScript(script, &errors);
  for (const auto& e : events) ExpectInRange(e);
  std::vector<std::string> again;
  const std::string written = FormatKeyScript(events);
  EXPECT_EQ(ParseKeyScript(written, &again), events) << written;
  EXPECT_EQ(again, std::vector<std::string>{}) << written;

  Settings s;
  s.Set("headless", "idle-limit", "1");
  auto platform = MakeHeadlessPlatform(s, written);
  MouseDriver& mouse = platform->mouse();
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  mouse.Call(ax, bx, cx, dx);
  try {
    for (int i = 0; i < 400; ++i) {
      platform->keyboard().Poll();
      ax = 3;
      mouse.Call(ax, bx, cx, dx);
      EXPECT_TRUE(cx >= 0 && cx <= (TextScreen::kCols - 1) * mousedriver::kCellPixels && dx >= 0 &&
                  dx <= (TextScreen::kRows - 1) * mousedriver::kCellPixels)
          << cx << "," << dx;
      platform->clock().Idle();
    }
  } catch (const HeadlessScriptEnded&) {
  }
}

std::vector<std::uint8_t> RandomKeyScriptInput(std::mt19937& rng, int variant) {
  return Bytes(Joined(rng, kPieces, static_cast<int>(rng() % 24) + 1, variant ? "" : " ", variant == 2 ? 3 : 40));
}

}  // namespace kevul::fuzz
