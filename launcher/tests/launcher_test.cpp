#include <gtest/gtest.h>

#include "options.h"
#include "temp_dir.h"

using namespace kevul;

TEST(LauncherOptions, MachineFileMustExist) {
  testsupport::TempDir dir;
  dir.Write("m.ini", "[machine]\n");
  auto ok = launcher::ParseOptions({"--machine", dir.File("m.ini")});
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.machine, dir.File("m.ini"));
  EXPECT_NE(launcher::ParseOptions({"--machine", dir.File("none.ini")}).error, "");
  EXPECT_NE(launcher::ParseOptions({"-x"}).error, "");
  EXPECT_EQ(launcher::ParseOptions({"--user", "12"}).user, 12);
  for (const char* bad : {"0", "1000", "x", ""}) EXPECT_NE(launcher::ParseOptions({"--user", bad}).error, "") << bad;
  EXPECT_EQ(launcher::ParseOptions({}).error, "");
}
