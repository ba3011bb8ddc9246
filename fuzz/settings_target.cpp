// The machine settings target: a settings text parsed, checked, written
// back and, when all of it is understood, made into a headless platform
// whose key script is played. Invariants: every problem names its line;
// settings that parse clean read back the same from their own text; the
// check says the same twice.
#include "targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>

#include "pieces.h"
#include "platform/platform.h"
#include "platform/settings_check.h"

namespace kevul::fuzz {

namespace {

// "line N: ..." with N a line of the text.
bool NamesALine(const std::string& problem, long lines) {
  constexpr std::string_view kLine = "line ";
  if (problem.rfind(kLine, 0) != 0) return false;
  long n = 0;
  const auto [p, ec] = std::from_chars(problem.data() + kLine.size(), problem.data() + problem.size(), n);
  return ec == std::errc{} && std::string_view(p).rfind(": ", 0) == 0 && n >= 1 && n <= lines;
}

constexpr std::string_view kLines[] = {
    "[machine]", "[Machine ]", "[drives]", "[printers]", "[commands]", "[headless]", "[programs]", "[test]",
    "[ ]", "[]", "[x", "[colours]", "# a comment", "; another", "", "   ", "garbage",
    "video = colour", "video = mono", "video = purple", "video = 7", "diskettes = 2", "diskettes = 9",
    "diskettes = two", "dos = 6.22", "dos = 5", "dos = x.y", "dos = 6.", "sound = bell", "sound = loud",
    "palette = yes", "palette = maybe", "mouse = no", "windows = xp", "windows = 3.1", "ver = MS-DOS 6",
    "cmd-ver = Windows", "turbo = on", "C = /tmp", "C = /nonexistent/folder", "C = c, removable",
    "A = /nonexistent, removable, absent", "D = /tmp, read-only", "D = /tmp, turbo", "N = C:", "N = Q:",
    "1 = /tmp", "current = C:\\", "current = Q:\\NOWHERE", "current = C:\\..\\..", "current = C:\\NOWHERE",
    "LPT1 = file spool.prn", "LPT2 = command cat", "LPT1 = fax", "LPT4 = file x", "LPT1.ready = no",
    "LPT1.ready = perhaps", "PRN = LPT2", "PRN = COM1", "path = C:\\DOS;C:\\WINDOWS", "path = C:\\A*B",
    "missing = ATTRIB XCOPY", "WINWORD = libreoffice --writer", "WINWORD.wait = no", "WINWORD.wait = often",
    "win.word = x", "WINWORD =", "keys = ab{Enter}{Wait 3}{Click 3,4}", "keys = {F13}{#300}{Foo}",
    "keys = {Wait 9223000000000}{Move 7,2147483647}", "keys = {Enter", "keys = è{{{Esc}",
    "clock = 2026-12-21 09:00:00", "clock = 2026-13-01", "clock = 2026-12-21", "idle-limit = 5",
    "idle-limit = -1", "idle-limit = 99999999", "dump = screens.txt", "dump-attributes = yes", "mouse = yes",
    "dir = /tmp", "kevul8 = /tmp/kevul8", "not a name = x", "mode = anything", "key = v = w", "=3",
};

}  // namespace

void FuzzSettings(std::span<const std::uint8_t> data) {
  const std::string text = Text(data);
  const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::vector<std::string> errors;
  const Settings s = Settings::Parse(text, &errors);
  for (const auto& e : errors) EXPECT_TRUE(NamesALine(e, lines)) << e;
  if (errors.empty()) {
    std::vector<std::string> again;
    const Settings back = Settings::Parse(s.Serialize(), &again);
    EXPECT_EQ(again, std::vector<std::string>{}) << "written back:\n" << s.Serialize();
    EXPECT_EQ(back.Serialize(), s.Serialize());
  }
  const std::vector<std::string> own = {"test"};
  const auto problems = CheckMachineSettings(s, own);
  for (const auto& p : problems) EXPECT_TRUE(NamesALine(p, lines)) << p;
  EXPECT_EQ(CheckMachineSettings(s, own), problems);
  if (!errors.empty() || !problems.empty()) return;
  // Understood whole: the platform starts on it and its script plays.
  auto platform = MakeHeadlessPlatform(s);
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  platform->mouse().Call(ax, bx, cx, dx);
  try {
    for (int i = 0; i < 200; ++i) {
      platform->keyboard().Poll();
      ax = 3;
      platform->mouse().Call(ax, bx, cx, dx);
      platform->clock().Idle();
    }
  } catch (const HeadlessScriptEnded&) {
  }
}

std::vector<std::uint8_t> RandomSettingsInput(std::mt19937& rng, int variant) {
  const std::string_view ends[] = {"\n", "\r\n", "\n\n"};
  std::string text = Joined(rng, kLines, static_cast<int>(rng() % 14) + 1, ends[variant % 3], variant == 3 ? 4 : 64);
  if (variant == 3 && rng() % 2) text.resize(rng() % (text.size() + 1));  // cut anywhere
  return Bytes(text);
}

}  // namespace kevul::fuzz
