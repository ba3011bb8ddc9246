#include <gtest/gtest.h>

#include "demo.h"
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
