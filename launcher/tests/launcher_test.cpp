#include <gtest/gtest.h>

#include "demo.h"
#include "platform/keys.h"
#include "options.h"
#include "temp_dir.h"

using namespace kevul;

TEST(LauncherDemo, EchoesKeysAndClicksAndEndsOnEsc) {
  Settings s;
  s.Set("headless", "keys", "a{F1}{S-F10}{Enter}{Click 4,6}{Esc}never");
  auto p = MakeHeadlessPlatform(s);
  SharedBlock shared;
  const auto outcome = launcher::DemoProgram(*p, shared);
  EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::End);
  EXPECT_EQ(p->input()->Remaining().size(), 5u);  // "never" was not read
}

TEST(LauncherDemo, KeyCodesFollowTheSharedNumbering) {
  struct Case { std::string key; int code; };
  const Case cases[] = {{"\r", -1}, {"\x1B", 11}, {"\t", 16}, {keys::Extended(59), 1},
                        {keys::Extended(93), 35}, {keys::Extended(113), 55}, {keys::Extended(71), 13},
                        {keys::Extended(83), 25}, {keys::Extended(134), 76}, {"x", 0}};
  for (const auto& c : cases) EXPECT_EQ(launcher::KeyCodeOf(c.key), c.code);
}

TEST(LauncherOptions, MachineFileMustExist) {
  testsupport::TempDir dir;
  dir.Write("m.ini", "[machine]\n");
  auto ok = launcher::ParseOptions({"--machine", dir.File("m.ini")});
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.machine, dir.File("m.ini"));
  EXPECT_NE(launcher::ParseOptions({"--machine", dir.File("none.ini")}).error, "");
  EXPECT_NE(launcher::ParseOptions({"-x"}).error, "");
  EXPECT_EQ(launcher::ParseOptions({}).error, "");
}
