/*
 * Checks how DOS drive letters, paths and printer names are mapped onto the host. The first test
 * builds a world straight from settings text. The others use a fixture whose file table resolves
 * and opens names against a world of drives, current folders and drive states, so a change made
 * through one shows through the other. Each test is an ordered script: later expectations rest on
 * files, folders and drive states left by earlier lines.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "dos_fixture.h"

using namespace kevul;
using kevul::testing::DosFixture;
using kevul::testsupport::MachineSettings;

namespace {

TEST(DosWorld, DrivesAndPrintersFromSettings) {
  std::vector<std::string> errors;
  // The parser and the world below add to one error list, so the count at the end covers both
  // stages.
  const Settings s = Settings::Parse(
      "[drives]\nC = /srv/c/\nA = /srv/a, removable, absent\nD = /srv/cd, read-only\nN = c:\nQ = /x, shiny\n"
      "Z = Y:\ncurrent = C:\\KEVUL\\DATA\n"
      "[printers]\nLPT1 = file /tmp/lpt1.prn\nLPT2 = command lpr -P \"office laser\"\nLPT2.ready = no\n"
      "LPT3 = fax it\nPRN = LPT2\nLPT9 = file x\n",
      &errors);
  const DosWorld w(s, &errors);
  // The trailing slash of "/srv/c/" is dropped, and the letter is looked up without regard to
  // case.
  EXPECT_EQ(w.Drive('c')->root, "/srv/c");
  EXPECT_TRUE(w.Removable('A'));
  EXPECT_FALSE(w.Ready('A'));
  EXPECT_TRUE(w.ReadOnly('D'));
  EXPECT_EQ(w.Drive('N'), w.Drive('C'));  // another name of C:
  // Z names Y:, which has no entry, so the letter Z is left without a drive.
  EXPECT_FALSE(w.HasDrive('Z'));
  EXPECT_EQ(w.CurrentDrive(), 'C');
  EXPECT_EQ(w.CurrentFolderText(), "C:\\KEVUL\\DATA");
  EXPECT_EQ(w.CurrentFolderText('N'), "N:\\");  // each name has its own current folder
  ASSERT_NE(w.Printer(DosDevice::Lpt1), nullptr);
  EXPECT_EQ(w.Printer(DosDevice::Lpt1)->kind, PrinterConfig::Kind::File);
  // PRN leads to LPT2 and so shows that printer's arguments and its ready = no. The quotes keep
  // "office laser" one argument.
  const PrinterConfig* prn = w.Printer(DosDevice::Prn);
  ASSERT_NE(prn, nullptr);
  EXPECT_EQ(prn->argv, (std::vector<std::string>{"lpr", "-P", "office laser"}));
  EXPECT_FALSE(prn->ready);
  EXPECT_EQ(w.Printer(DosDevice::Lpt3), nullptr);
  // The shiny flag, the alias of a missing drive, the fax sink and LPT9.
  EXPECT_EQ(errors.size(), 4u);
}

TEST(DosWorld, NamesMatchWithoutCaseAndNewNamesAreUpperCase) {
  DosFixture fx;
  fx.WriteC("Kevul/kevularc", "archive");
  fx.WriteC("Kevul/KEVULARC.BAK", "old");
  ResolvedPath p;
  // The trailing dot means an empty extension, so this matches the host's kevularc and not
  // KEVULARC.BAK.
  ASSERT_EQ(fx.files.Resolve("c:\\KEVUL\\KevulArc.", p), DosError::None);
  EXPECT_TRUE(p.exists);
  EXPECT_EQ(p.HostPath(), fx.Host("Kevul/kevularc"));
  EXPECT_EQ(p.DosPath(), "C:\\KEVUL\\KEVULARC");
  // The existing folder keeps its host spelling, Kevul, while the new file is created in upper
  // case.
  ASSERT_EQ(fx.files.Open(1, "\\kevul\\kevulnew.dat", OpenSpec{FileMode::Output}), DosError::None);
  fx.files.Close(1);
  EXPECT_TRUE(fx.ExistsC("Kevul/KEVULNEW.DAT"));
  // Two host spellings of one DOS name: the upper-case one is the file.
  fx.WriteC("Kevul/KEVULARC", "upper");
  ASSERT_EQ(fx.files.Resolve("C:\\KEVUL\\KEVULARC", p), DosError::None);
  EXPECT_EQ(p.hostName, "KEVULARC");
  std::vector<DirEntry> list;
  // A pattern without a dot leaves out KEVULARC.BAK, and the two host spellings count as one DOS
  // name, hence one entry.
  ASSERT_EQ(fx.files.FindFiles("C:\\KEVUL\\KEVULARC*", 0, list), DosError::None);
  ASSERT_EQ(list.size(), 1u);
}

TEST(DosWorld, CurrentDriveAndFolders) {
  DosFixture fx;
  fx.WriteC("KEVUL/DATA/X.TXT", "x");
  EXPECT_EQ(fx.files.ChDir("\\kevul"), DosError::None);
  EXPECT_EQ(fx.files.ChDir("data"), DosError::None);
  EXPECT_EQ(fx.world.CurrentFolderText(), "C:\\KEVUL\\DATA");
  ResolvedPath p;
  ASSERT_EQ(fx.files.Resolve("X.TXT", p), DosError::None);
  EXPECT_TRUE(p.exists);
  // Two steps up from C:\KEVUL\DATA reach the root. The third stays there instead of failing.
  ASSERT_EQ(fx.files.Resolve("..\\..\\..\\KEVUL\\DATA\\X.TXT", p), DosError::None);
  EXPECT_TRUE(p.exists);
  EXPECT_EQ(fx.files.ChDir("MISSING"), DosError::PathNotFound);
  EXPECT_EQ(fx.files.ChDir("X.TXT"), DosError::PathNotFound);
  // Neither refused ChDir above, to a missing folder and to a file, has moved the current folder.
  EXPECT_EQ(fx.world.CurrentFolderText(), "C:\\KEVUL\\DATA");
  EXPECT_EQ(fx.world.SetCurrentDrive('n'), DosError::None);
  EXPECT_EQ(fx.world.CurrentFolderText(), "N:\\");
  ASSERT_EQ(fx.files.Resolve("C:X.TXT", p), DosError::None);  // C:'s own current folder
  EXPECT_TRUE(p.exists);
  EXPECT_EQ(fx.world.SetCurrentDrive('Q'), DosError::PathNotFound);
  EXPECT_EQ(fx.files.RmDir("C:\\KEVUL"), DosError::PathFileAccess);  // C:'s current folder lies in it
}

TEST(DosWorld, DriveFactsAndMissingDrives) {
  DosFixture fx(MachineSettings().Drive('B', "nowhere", testsupport::kRemovable));
  EXPECT_TRUE(fx.files.DriveAnswers('C'));
  EXPECT_TRUE(fx.files.DriveAnswers('N'));
  EXPECT_FALSE(fx.files.DriveAnswers('B'));  // its folder is not there
  EXPECT_FALSE(fx.files.DriveAnswers('Q'));
  fx.world.SetReady('A', false);
  EXPECT_FALSE(fx.files.DriveAnswers('A'));
  // A drive that is set up but does not answer is not ready, while a letter without a drive is a
  // path not found. Each open here fails, which leaves number 1 free for the next.
  const std::vector<std::pair<const char*, DosError>> cases = {
      {"A:\\X.TXT", DosError::DiskNotReady},  {"B:\\X.TXT", DosError::DiskNotReady},
      {"Q:\\X.TXT", DosError::PathNotFound},  {"C:\\NOFOLDER\\X.TXT", DosError::PathNotFound},
      {"D:\\NEW.TXT", DosError::PermissionDenied},
  };
  for (const auto& [name, err] : cases)
    EXPECT_EQ(fx.files.Open(1, name, OpenSpec{FileMode::Output}), err) << name;
  fx.world.SetReady('A', true);
  EXPECT_EQ(fx.files.Open(1, "A:\\X.TXT", OpenSpec{FileMode::Output}), DosError::None);
  fx.files.Close(1);
  fx.world.SetReadOnly('A', true);  // the write-protect tab
  // The tab stops changes to a file that is already there, and deleting it, but not reading it.
  EXPECT_EQ(fx.files.Open(1, "A:\\X.TXT", OpenSpec{FileMode::Append}), DosError::PermissionDenied);
  EXPECT_EQ(fx.files.Kill("A:\\X.TXT"), DosError::PermissionDenied);
  EXPECT_EQ(fx.files.Open(1, "A:\\X.TXT", OpenSpec{FileMode::Input}), DosError::None);
}

}  // namespace
