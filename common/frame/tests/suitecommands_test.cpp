/*
 * Runs command lines on headless platforms and reads the result from the return code and the
 * screen rows.
 */
#include "common/frame/suitecommands.h"

#include <gtest/gtest.h>

#include "file_services_fixture.h"

namespace kevul {
namespace {

TEST(SuiteCommands, TheSuitesProgramsStartByNameAndOthersDoNot) {
  testsupport::FileServices f;
  Settings settings = f.platform->settings();
  // With echo in the program's place, its argument "A" on row 1 proves that it was started.
  settings.Set("programs", "kevul8", "/bin/echo");
  auto p = MakeHeadlessPlatform(settings);
  EXPECT_EQ(RunSuiteCommand(*p, "KEVUL8 A"), 0);
  EXPECT_EQ(p->screen.RowText(1).substr(0, 2), "A ");
  EXPECT_EQ(RunSuiteCommand(*p, "KEVUL9 A"), 1);
  EXPECT_EQ(p->screen.RowText(2).substr(0, 24), "Bad command or file name");
  // A program of the suite whose executable is missing.
  settings.Set("programs", "dir", f.dir.File("nobin"));
  auto q = MakeHeadlessPlatform(settings);
  EXPECT_EQ(RunSuiteCommand(*q, "KEVUL1"), 1);
  EXPECT_EQ(q->screen.RowText(1).substr(0, 24), "Bad command or file name");
}

}  // namespace
}  // namespace kevul
