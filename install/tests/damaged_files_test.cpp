// Damaged installer files: each gives the run's own message or is read as
// what it still holds, nothing else is lost, and nothing crashes.
#include <gtest/gtest.h>

#include "install/installer.h"
#include "install/installfiles.h"
#include "install/phases.h"
#include "install/results.h"
#include "install_world.h"
#include "platform/commands.h"

using namespace kevul;
using namespace kevul::install;
using kevul::testsupport::InstallWorld;
using kevul::testsupport::MachineSettings;

namespace {

// The marker counts by being there, not by what it says: KEVULERI is written empty and the run
// still ends with the previous-update message. A ProgramArgument of -1 from program 1 is the
// request for a media preparation.
TEST(DamagedFiles, AMarkerOfNothingStillStopsAMediaPreparation) {
  InstallWorld w;
  for (const char* name : {"ARJ.EXE", "KEDROPIA.EXE"}) w.Write(std::string("c/KEVUL/") + name);
  w.Write("c/KEVUL/KEVULPAR", "X");  // cut short: still the parameter file
  w.Write("c/KEVUL/KEVULERI", "");
  w.shared.CurrentProgram = 1;
  w.shared.ProgramArgument = -1;
  w.shared.ProgramDir = "C:\\KEVUL\\";
  RunInstaller(*w.lib, "");
  EXPECT_EQ(w.shared.ProgramArgument, result::kPreviousUpdateFailed);
  // The message begins at offset 32 of row 1, which is column 33, and 38 is its exact length.
  EXPECT_EQ(w.ShownRow(1).substr(32, 38), "*Precedente aggiornamento non riuscito");
  EXPECT_EQ(w.Read("c/KEVUL/KEVULPAR"), "X");
  EXPECT_TRUE(w.Exists("c/KEVUL/KEVULERI"));
}

// The cut file is put inside the set's archive, so phase 5 has to unpack it before it can compare
// versions. A set whose version can't be read must count as a failure, not as a newer one.
TEST(DamagedFiles, ASetWhoseParameterFileIsCutShortIsNotInstalledOverANewerOne) {
  InstallWorld w;
  w.shared.CurrentProgram = 11;
  std::string installed = " 1502NCC";
  // Two records of 80 characters. The second is blank, so the installed version is 15.02 without a
  // sub-release.
  installed.resize(160, ' ');
  w.Write("c/KEVUL/KEVULPAR", installed);
  w.Write("c/KEVUL/KEVULDPP", " 1");
  ASSERT_EQ(RunCommand(*w.platform, "ARJ A KEVULDP1 KEVULDPP >NUL"), 0);
  // The loose copy goes, so the two characters phase 5 works with come out of KEVULDP1.
  w.platform->files.Kill("KEVULDPP");
  w.editor.SourceKind = 2;
  Phase5CheckProgramDisk1(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, result::kInstallFailed);
  EXPECT_EQ(w.editor.LastPanel, 5) << "the operator is told why";
  EXPECT_EQ(w.Read("c/KEVUL/KEVULPAR"), installed);
}

TEST(DamagedFiles, ADriveRecordOrParameterFileOfGarbageIsReadAsItStands) {
  InstallWorld w({}, "{Wait 0.1}{Enter}", "D");
  // The length is given because the text holds a NUL: built from the literal alone, the string
  // would end after three bytes.
  const std::string garbage("\x01\x02\xff\x00zz", 6);
  w.Write("c/KEVUL/KEVULPAR", garbage);
  w.Write("c/KEVUL/KEVULDRV", garbage);
  w.shared.CurrentProgram = 1;
  w.editor.MapLineBuffer = "A";
  Phase3ChooseTarget(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(w.editor.CharWork, "C,D") << "no backup drive read out of the garbage";
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULDRV")) << "a drive record naming no drive goes";
  EXPECT_EQ(w.Read("c/KEVUL/KEVULPAR"), garbage);
}

TEST(DamagedFiles, AnIconLogCutShortIsWrittenAnewWhole) {
  InstallWorld w(MachineSettings().Set("machine", "windows", "xp"));
  w.Write("c/WINDOWS/WIN.INI", "[windows]");
  w.Write("c/WINDOWS/SYSTEM32/CMD.EXE", "cmd");
  w.Write("c/USERS/PUBLIC/DESKTOP/KEVULWIN", "Windows: KEV");
  w.Write("c/KEVUL/KEVUL.ICO", "icon");
  // The two PIF files differ in content, so the last check shows which one was copied: on this
  // machine, set to Windows XP, it is KEVULNT.PIF.
  w.Write("c/KEVUL/KEVULWI.PIF", "9x");
  w.Write("c/KEVUL/KEVULNT.PIF", "run C:\\KEVUL\\KEVUL.EXE");
  Phase16InstallDesktopIcon(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, 0);
  const std::string log = w.Read("c/USERS/PUBLIC/DESKTOP/KEVULWIN");
  EXPECT_EQ(log.size(), kIconLogLength);
  // The text before the number takes 56 characters: 38 of wording, 17 of date and time, one blank.
  // The two digits make it 58, so a log that had kept the old twelve characters in front would
  // fail here.
  EXPECT_EQ(log.substr(56), "03");
  EXPECT_EQ(w.Read("c/USERS/PUBLIC/DESKTOP/KEVUL.PIF"), "run C:\\KEVUL\\KEVUL.EXE");
}

TEST(DamagedFiles, ADownloadThatIsNoArchiveEndsTheUpdateWithItsMessage) {
  // The expected lengths are set to 10 and both files hold ten characters, so they pass the length
  // check and the run gets as far as unpacking them.
  InstallWorld w(MachineSettings().Set("release", "archive1-length", "10").Set("release", "archive2-length", "10"));
  w.Write("c/KEVUL/KEVULPAR", "installed");
  w.Write("c/ZAZAVE/KEVULDP1.ARJ", "0123456789");
  w.Write("c/ZAZAVE/KEVULDP2.ARJ", "0123456789");
  w.shared.CurrentProgram = 11;
  w.shared.ProgramDir = "C:\\KEVUL\\";
  RunInstaller(*w.lib, "");
  // This run started by program 11 hands the code back raised by 300, while a run started by
  // program 1 hands back kBadProgramDisk1 as it is.
  EXPECT_EQ(w.shared.ProgramArgument, result::kExtractFailed + 300);
  EXPECT_EQ(w.ShownRow(1).substr(32, 38), "*Decompressione programmi non riuscita");
  EXPECT_EQ(w.Read("c/KEVUL/KEVULPAR"), "installed");
  EXPECT_TRUE(w.Exists("c/KEVUL/KEVULERN")) << "the failed update stays marked";
}

}  // namespace
