/*
 * Runs KillFiles on small throwaway drives and checks the result by which files and folders
 * remain. shared.StatusCode carries data both ways: a test stores the mode in it before the call
 * and reads the result from it afterwards, 0 for done and 101 for failure. The mode therefore has
 * to be set anew before a call, and the table-driven tests build a fresh DriveWorld for each case.
 * Files are made under host paths such as c/X/A.TMP, while the patterns are DOS paths such as
 * C:\X\A.TMP.
 */
#include <gtest/gtest.h>

#include <vector>

#include "drive_world.h"
#include "telematic/drives.h"
#include "telematic/windirs.h"

namespace kevul {
namespace {

using testsupport::DriveWorld;
using testsupport::MachineSettings;

struct KillCase {
  const char* what;
  std::vector<const char*> files;  // host paths made before
  int mode;
  const char* pattern;
  int status;
  // Naming a folder here, as in "c/X", proves that the folder itself was removed, not just
  // emptied.
  std::vector<const char*> gone;
  std::vector<const char*> kept;
};

TEST(KillFiles, DeletesAndRemovesTheFolderOfTemporaryFiles) {
  // Mode 0 shows the folder rule: with A.TMP alone, c/X goes too and the status is 0; with B.DAT
  // beside it, A.TMP is still deleted but the folder cannot go, which gives 101.
  const KillCase cases[] = {
      {"temporary file, folder emptied", {"c/X/A.TMP"}, 0, "C:\\X\\A.TMP", 0, {"c/X"}, {}},
      {"temporary file, folder still holds files", {"c/X/A.TMP", "c/X/B.DAT"}, 0, "C:\\X\\A.TMP", 101,
       {"c/X/A.TMP"}, {"c/X/B.DAT"}},
      {"no extension: every extension", {"c/K/KEVULERN", "c/K/KEVULERN.1", "c/K/KEVULERN.OLD", "c/K/KEVULERNX"}, 0,
       "C:\\K\\KEVULERN", 0, {"c/K/KEVULERN", "c/K/KEVULERN.1", "c/K/KEVULERN.OLD"}, {"c/K/KEVULERNX", "c/K"}},
      {"only separator at position 3", {"c/A.TMP", "c/B.TMP"}, -6, "C:\\A.TMP", 0, {"c/A.TMP"}, {"c/B.TMP"}},
      {"mode -5 always removes the folder", {"c/Y/A.DAT", "c/Y/B.DAT"}, -5, "C:\\Y\\*.*", 0, {"c/Y"}, {}},
      {"mode -4 keeps the folder of other files", {"c/Y/A.DAT"}, -4, "C:\\Y\\*.*", 0, {"c/Y/A.DAT"}, {"c/Y"}},
      {"lower-case temporary pattern", {"c/Z/A.TMP"}, -3, "c:\\z\\a.tmp", 0, {"c/Z"}, {}},
      {"nothing matches", {"c/X/B.DAT"}, 0, "C:\\X\\*.TMP", 101, {}, {"c/X/B.DAT"}},
      {"write-protected medium, no retry", {"e/A.DAT"}, -4, "E:\\A.DAT", 101, {}, {"e/A.DAT"}},
  };
  for (const auto& c : cases) {
    DriveWorld w;
    for (const char* f : c.files) w.Write(f);
    w.shared.StatusCode = static_cast<std::int16_t>(c.mode);
    KillFiles(*w.lib, c.pattern);
    EXPECT_EQ(w.shared.StatusCode, c.status) << c.what;
    for (const char* f : c.gone) EXPECT_FALSE(w.Exists(f)) << c.what << ": " << f;
    for (const char* f : c.kept) EXPECT_TRUE(w.Exists(f)) << c.what << ": " << f;
  }
}

TEST(KillFiles, PausesAfterTheDeletionByMode) {
  // Pairs of mode and expected pause in seconds; -9 stands for a mode without a pause of its own.
  const std::pair<int, double> cases[] = {{0, 1}, {-1, 1}, {-2, 1}, {-3, 0}, {-4, 0}, {-5, 1}, {-6, 0}, {-9, 0}};
  for (const auto& [mode, seconds] : cases) {
    DriveWorld w;
    w.Write("c/A.DAT");
    const double start = w.Seconds();
    w.shared.StatusCode = static_cast<std::int16_t>(mode);
    KillFiles(*w.lib, "C:\\A.DAT");
    EXPECT_EQ(w.shared.StatusCode, 0) << mode;
    EXPECT_NEAR(w.Seconds() - start, seconds, 0.1) << mode;
  }
}

TEST(KillFiles, ReadOnlyFileIsResetAndDeletedOnTheRetry) {
  DriveWorld w;
  w.Write("c/K/A.DAT");
  w.Write("c/K/B.DAT");
  // The read-only mark makes the first deletion fail on A.DAT, while B.DAT beside it is an
  // ordinary file.
  ASSERT_EQ(w.files().SetAttributes("C:\\K\\A.DAT", dosattr::ReadOnly), DosError::None);
  w.shared.MessageRow = 24;
  w.shared.MessageColumn = 1;
  w.shared.StatusCode = -3;
  KillFiles(*w.lib, "C:\\K\\*.DAT");
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_FALSE(w.Exists("c/K/A.DAT") || w.Exists("c/K/B.DAT"));
  // ATTMSG is the trace that the attribute reset ran; the next test relies on its absence.
  EXPECT_TRUE(w.Exists("c/ATTMSG"));
}

TEST(KillFiles, NoResetWhenNothingMatchesOrTheRetryIsSpent) {
  struct Case {
    int mode;
    const char* pattern;
  };
  // The first case has no file to reset; the other two meet a read-only file in modes that do not
  // retry.
  const Case cases[] = {{0, "C:\\K\\NONE.DAT"}, {-4, "C:\\K\\A.DAT"}, {-6, "C:\\K\\A.DAT"}};
  for (const auto& c : cases) {
    DriveWorld w;
    w.Write("c/K/A.DAT");
    ASSERT_EQ(w.files().SetAttributes("C:\\K\\A.DAT", dosattr::ReadOnly), DosError::None);
    w.shared.StatusCode = static_cast<std::int16_t>(c.mode);
    KillFiles(*w.lib, c.pattern);
    EXPECT_EQ(w.shared.StatusCode, 101) << c.pattern;
    EXPECT_TRUE(w.Exists("c/K/A.DAT")) << c.pattern;
    EXPECT_FALSE(w.Exists("c/ATTMSG")) << c.pattern;
  }
}

TEST(KillFiles, ResetThroughTheWindowsFolderWhenAttribIsNotOnThePath) {
  DriveWorld w(MachineSettings().Set("commands", "missing", "ATTRIB"));
  w.Write("c/WINDOWS/WIN.INI");
  w.Write("c/WINDOWS/SYSTEM32/ATTRIB.EXE");
  w.Write("c/K/A.DAT");
  ASSERT_EQ(w.files().SetAttributes("C:\\K\\A.DAT", dosattr::ReadOnly), DosError::None);
  w.shared.MessageRow = 24;
  w.shared.MessageColumn = 1;
  w.shared.StatusCode = 0;
  KillFiles(*w.lib, "C:\\K\\A.DAT");
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_FALSE(w.Exists("c/K/A.DAT"));
  // The folder where ATTRIB was found is kept in the module's state, with its closing backslash.
  EXPECT_EQ(w.lib->ProgramModule<AttribDirState>().folder, "C:\\WINDOWS\\SYSTEM32\\");
}

TEST(KillFiles, EmptyPatternDoesNothing) {
  DriveWorld w;
  w.shared.StatusCode = -3;
  KillFiles(*w.lib, "");
  // Neither 0 nor 101 is stored: the mode is still there, so the caller sees no result.
  EXPECT_EQ(w.shared.StatusCode, -3);
}

}  // namespace
}  // namespace kevul
