/*
 * Checks the drive helpers: whether a drive answers, whether there is a second diskette drive,
 * which file or base folder to use, where an installation set lies and which keys end a wait.
 * DriveWorld supplies a fixed disk, diskettes, a CD and an empty drive; cases that need different
 * files get a world of their own. Several helpers take their input from FieldText and leave
 * results there and in StatusCode or KeyCode, so some tests first load these with values that the
 * call has to replace. Yes-or-no answers are -1 and 0.
 */
#include "telematic/drives.h"

#include <gtest/gtest.h>

#include "drive_world.h"

namespace kevul {
namespace {

using testsupport::DriveWorld;
using testsupport::MachineSettings;

// ---------------------------------------------------------------- drive tests

struct DriveCase {
  const char* drive;
  // The number of diskette drives the machine reports, which is set apart from the drives that
  // exist: B has a folder in every case.
  int diskettes;
  int ready;
};

// A drive alone asks whether it can be read; a text with a file name asks whether that file can be
// created. So the write-protected E passes as "E" and fails as "E:\~.TMP", and a missing folder on
// C fails as well.
TEST(DriveReady, AnswersPerDriveAndProbeFile) {
  const DriveCase cases[] = {
      {"C", 2, -1},          {"c", 2, -1},        {"A", 2, -1},         {"B", 2, -1},
      {"B", 1, 0},           // one diskette drive: "B" is not even tried
      {"B:", 1, -1},         // ... but "B:" is
      {"B:\\", 1, -1},       {"F", 2, 0},         {"Q", 2, 0},          {"", 2, 0},
      {"1", 2, 0},           {"E", 2, -1},        {"E:\\~.TMP", 2, 0},  // write-protected
      {"D:~.TMP", 2, 0},     {"C:\\~.TMP", 2, -1}, {"A:~.TMP", 2, -1},  {"C:\\NOFOLDER\\~.TMP", 2, 0},
  };
  for (const auto& c : cases) {
    DriveWorld w(MachineSettings().Set("machine", "diskettes", std::to_string(c.diskettes)));
    w.Folder("c/KEVUL");
    w.Folder("a/SUB");
    // Both drives stand in a subfolder, so a test that changes folder or drive and does not return
    // shows up below.
    ASSERT_EQ(w.files().ChDir("C:\\KEVUL"), DosError::None);
    ASSERT_EQ(w.files().ChDir("A:\\SUB"), DosError::None);
    EXPECT_EQ(DriveReady(*w.lib, c.drive), c.ready) << c.drive << " with " << c.diskettes;
    EXPECT_EQ(w.platform->dos.CurrentFolderText('C'), "C:\\KEVUL") << c.drive;
    EXPECT_EQ(w.platform->dos.CurrentFolderText('A'), "A:\\SUB") << c.drive;
    EXPECT_EQ(w.platform->dos.CurrentDrive(), 'C') << c.drive;
    EXPECT_FALSE(w.Exists("c/~.TMP") || w.Exists("a/~.TMP")) << "probe left behind by " << c.drive;
  }
}

TEST(HasDriveB, FollowsTheEquipmentWord) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, -1}, {3, -1}, {4, -1}};
  for (const auto& [diskettes, answer] : cases) {
    // Drive B is in the drive set even when the count is 0 or 1, so the answer can only come from
    // the reported count.
    DriveWorld w(MachineSettings().Set("machine", "diskettes", std::to_string(diskettes)));
    EXPECT_EQ(HasDriveB(*w.lib), answer) << diskettes;
  }
}

TEST(TestDrive, StatusZeroOnlyForAnAnsweringDrive) {
  const std::pair<const char*, int> cases[] = {{"C", 0}, {"a", 0}, {"D", 0}, {"F", -1}, {"Q", -1}, {"", -1}};
  DriveWorld w;
  for (const auto& [text, status] : cases) {
    w.editor.FieldText = text;
    // 55 is neither of the two answers, so a call that leaves the status alone fails the case.
    w.shared.StatusCode = 55;
    TestDrive(*w.lib);
    EXPECT_EQ(w.shared.StatusCode, status) << text;
    EXPECT_EQ(w.platform->dos.CurrentFolderText('C'), "C:\\");
  }
}

// ---------------------------------------------------------------- FindFileOnDrive

struct FindCase {
  const char* spec;
  const char* fieldText;
  int status;
};

// The search text goes in through FieldText and the name found comes back there. If the drive can
// be read but nothing matches, the call lists it into DIRMSG in the current folder and returns
// "*.*". An error returns an empty name and a positive status.
TEST(FindFileOnDrive, FirstMatchListingOrError) {
  const FindCase cases[] = {
      {"A:*.TXT", "A.TXT", 0},   // the first in directory order
      {"A:B.TXT", "B.TXT", 0},
      {"A:*.DAT", "*.*", 0},     // A: could be listed, the file is not there
      {"C:\\KEVUL\\X.DAT", "*.*", 0},
      {"F:*.*", "", 71},         // no diskette
      {"A:X>C:\\X", "", 64},     // never becomes a redirection
      {"", "", 0},
  };
  for (const auto& c : cases) {
    DriveWorld w;
    // Written before A.TXT, so the first case cannot pass by taking the oldest file.
    w.Write("a/B.TXT");
    w.Write("a/A.TXT");
    w.Write("c/KEVUL/Y.DAT");
    w.shared.MessageRow = 24;
    w.shared.MessageColumn = 1;
    w.shared.MessageText = "*pending";
    w.editor.FieldText = c.spec;
    w.editor.EditOption = 7;
    FindFileOnDrive(*w.lib);
    EXPECT_EQ(w.editor.FieldText, c.fieldText) << c.spec;
    EXPECT_EQ(w.shared.StatusCode, c.status) << c.spec;
    // Only an error resets EditOption; a match, a listing and an empty search text keep the 7.
    EXPECT_EQ(w.editor.EditOption, c.status > 0 ? 0 : 7) << c.spec;
    EXPECT_EQ(w.shared.MessageText, "") << c.spec;
    const bool listed = std::string(c.fieldText) == "*.*";
    EXPECT_EQ(w.Exists("c/DIRMSG"), listed) << c.spec;
    // The pending message is shown only after a listing.
    EXPECT_EQ(w.Row(24).find("*pending") != std::string::npos, listed) << c.spec;
    EXPECT_FALSE(w.Exists("c/X")) << c.spec;
  }
}

TEST(FindFileOnDrive, ListingErrorOnTheScreenLeavesTheNameEmpty) {
  // Started from the CD: the listing's answer file cannot be written, and
  // the interpreter says so on the message line.
  DriveWorld w;
  ASSERT_EQ(w.platform->dos.SetCurrentDrive('D'), DosError::None);
  w.screen().SetColor(14, 1);
  // The marks show how much of the line is cleared: from MessageColumn 11 to column 80, so ten
  // marks stay and 70 blanks follow.
  w.screen().PrintAt(23, 1, std::string(80, '#'));
  w.shared.MessageRow = 23;
  w.shared.MessageColumn = 11;
  w.editor.FieldText = "A:*.DAT";
  FindFileOnDrive(*w.lib);
  EXPECT_EQ(w.editor.FieldText, "");
  // The status is 0 although no name came back, so a caller that looks only at StatusCode takes
  // this failure for success.
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(w.Row(23), std::string(10, '#') + std::string(70, ' '));
  // Attribute 0 is black on black, which keeps text printed here out of sight. It also means that
  // the caller's 14 on 1 has to be restored afterwards.
  EXPECT_EQ(w.screen().At(23, 11).attr, 0x00);
  EXPECT_EQ(w.screen().Attribute(), MakeAttribute(14, 1)) << "the caller's colours come back";
}

TEST(FindFileOnDrive, MessageRowZeroTakesTheCursorRow) {
  DriveWorld w;
  // MessageRow still has its starting value here. Only the row comes from the cursor: the column
  // becomes 1 although the cursor stands at 40.
  w.screen().Locate(17, 40);
  w.editor.FieldText = "A:NONE.DAT";
  FindFileOnDrive(*w.lib);
  EXPECT_EQ(w.editor.FieldText, "*.*");
  EXPECT_EQ(w.shared.MessageRow, 17);
  EXPECT_EQ(w.shared.MessageColumn, 1);
}

// ---------------------------------------------------------------- FindBaseFolder

TEST(FindBaseFolder, AllUsersFolderWithKevulparElseRootElseGiven) {
  struct Case {
    // The first letter is also the current drive, so "DA" starts on D with no C at all.
    const char* drives;
    std::vector<const char*> files;
    const char* base;
  };
  // KEVULPAR has to be there under exactly that name: with only KEVULPAR.BAK the answer falls back
  // to the root of C. The folder may be the newer one under USERS or the older one under its short
  // names.
  const Case cases[] = {
      {"DA", {}, "D:\\KEVUL\\"},  // no drive C
      {"CA", {}, "C:\\"},
      {"CA", {"c/WINDOWS/WIN.INI", "c/USERS/PUBLIC/DESKTOP/x"}, "C:\\"},
      {"CA", {"c/WINDOWS/WIN.INI", "c/USERS/PUBLIC/DESKTOP/x", "c/USERS/PUBLIC/KEVULPAR"}, "C:\\USERS\\PUBLIC\\"},
      {"CA", {"c/WINDOWS/WIN.INI", "c/USERS/PUBLIC/DESKTOP/x", "c/USERS/PUBLIC/KEVULPAR.BAK"}, "C:\\"},
      {"CA", {"c/WINDOWS/WIN.INI", "c/DOCUME~1/ALLUSE~1/DESKTOP/x", "c/DOCUME~1/ALLUSE~1/KEVULPAR"},
       "C:\\DOCUME~1\\ALLUSE~1\\"},
  };
  for (const auto& c : cases) {
    DriveWorld w({}, {}, c.drives);
    for (const char* f : c.files) w.Write(f);
    // The given folder comes back as the answer only without a drive C, but FieldBlank keeps it in
    // every case.
    w.editor.FieldText = "D:\\KEVUL\\";
    FindBaseFolder(*w.lib);
    EXPECT_EQ(w.editor.FieldText, c.base) << c.drives << " " << c.files.size();
    EXPECT_EQ(w.editor.FieldBlank, "D:\\KEVUL\\");
  }
}

// ---------------------------------------------------------------- installation set

TEST(HasInstallSet, ExactlyTheSetOnADisketteOrCd) {
  struct Case {
    const char* drive;
    std::vector<const char*> files;
    int answer;
    const char* folder;
  };
  // A diskette needs exactly four files, and a fifth one spoils the set. In KEVUL_CD the set is
  // the two programs and packages 1 and 2; INSTALLA.EXE may be there or not, one package or three
  // fail, and files in the CD's root do not count.
  const Case cases[] = {
      {"A", {"a/INSTALLA.EXE", "a/KEDROPIA.EXE", "a/KEVULARJ.EXE", "a/KEVULDP1.ARJ"}, -1, "A:\\"},
      {"a", {"a/INSTALLA.EXE", "a/KEDROPIA.EXE", "a/KEVULARJ.EXE", "a/KEVULDP1.ARJ"}, -1, "A:\\"},
      {"A:", {"a/INSTALLA.EXE", "a/KEDROPIA.EXE", "a/KEVULARJ.EXE", "a/KEVULDP1.ARJ"}, -1, "A:\\"},
      {"A", {"a/INSTALLA.EXE", "a/KEDROPIA.EXE", "a/KEVULARJ.EXE", "a/KEVULDP1.ARJ", "a/KEVULDP2.ARJ"}, 0, "A:\\"},
      {"A", {"a/INSTALLA.EXE", "a/KEDROPIA.EXE", "a/KEVULARJ.EXE", "a/KEVULDP1.ARJ", "a/README.TXT"}, 0, "A:\\"},
      {"A", {"a/KEDROPIA.EXE", "a/KEVULARJ.EXE", "a/KEVULDP1.ARJ"}, 0, "A:\\"},
      {"A", {}, 0, "A:\\"},
      {"D", {"d/KEVUL_CD/KEDROPIA.EXE", "d/KEVUL_CD/KEVULARJ.EXE", "d/KEVUL_CD/KEVULDP1.ARJ", "d/KEVUL_CD/KEVULDP2.ARJ"},
       -1, "D:\\KEVUL_CD\\"},
      {"D",
       {"d/KEVUL_CD/INSTALLA.EXE", "d/KEVUL_CD/KEDROPIA.EXE", "d/KEVUL_CD/KEVULARJ.EXE", "d/KEVUL_CD/KEVULDP1.ARJ",
        "d/KEVUL_CD/KEVULDP2.ARJ", "d/INSTALLA.EXE", "d/AUTORUN.INF"},
       -1, "D:\\KEVUL_CD\\"},
      {"D", {"d/KEVUL_CD/INSTALLA.EXE", "d/KEVUL_CD/KEDROPIA.EXE", "d/KEVUL_CD/KEVULARJ.EXE", "d/KEVUL_CD/KEVULDP1.ARJ"},
       0, "D:\\KEVUL_CD\\"},
      {"D",
       {"d/KEVUL_CD/KEDROPIA.EXE", "d/KEVUL_CD/KEVULARJ.EXE", "d/KEVUL_CD/KEVULDP1.ARJ", "d/KEVUL_CD/KEVULDP2.ARJ",
        "d/KEVUL_CD/KEVULDP3.ARJ"},
       0, "D:\\KEVUL_CD\\"},
      // A folder without the packages is no installation folder: the root is.
      {"D", {"d/KEVUL_CD/INSTALLA.EXE", "d/INSTALLA.EXE", "d/KEDROPIA.EXE", "d/KEVULARJ.EXE", "d/KEVULDP1.ARJ"}, -1,
       "D:\\"},
      {"F", {}, 0, "F"},  // no diskette: the text stays
  };
  for (const auto& c : cases) {
    DriveWorld w;
    for (const char* f : c.files) w.Write(f);
    // A copy that can be changed, because the call replaces the drive text with the folder it
    // looked in, in capitals and with a closing backslash.
    std::string drive = c.drive;
    EXPECT_EQ(HasInstallSet(*w.lib, drive), c.answer) << c.drive << " " << c.files.size();
    EXPECT_EQ(drive, c.folder) << c.drive << " " << c.files.size();
  }
}

// Only the drive letter of the text matters, so "D:\ANY" gives the same folder as "d". KEVUL_CD is
// chosen for the package in it: on B it holds just a text file, and the root is the answer.
TEST(InstallSourcePath, RootOrCdFolder) {
  DriveWorld w;
  w.Write("d/KEVUL_CD/KEVULDP1.ARJ");
  w.Write("b/KEVUL_CD/README.TXT");
  EXPECT_EQ(InstallSourcePath(*w.lib, "d"), "D:\\KEVUL_CD\\");
  EXPECT_EQ(InstallSourcePath(*w.lib, "D:\\ANY"), "D:\\KEVUL_CD\\");
  EXPECT_EQ(InstallSourcePath(*w.lib, "B"), "B:\\");
  EXPECT_EQ(InstallSourcePath(*w.lib, "F"), "F:\\");  // not ready: the root
  EXPECT_EQ(InstallSourcePath(*w.lib, ""), "");
}

// ---------------------------------------------------------------- WaitKey

TEST(WaitKey, OnlyTheFiveKeysEndIt) {
  // The last script sends letters, digits, other function keys and editing keys first; they all
  // have to be passed over until Down gives 22.
  const std::pair<const char*, int> cases[] = {
      {"{Enter}", -1}, {"{Esc}", 11}, {"{F5}", 5}, {"{Up}", 14}, {"{Down}", 22},
      {"a9 {F1}{F6}{S-F5}{Left}{PgDn}{Tab}{Bksp}{Del}{Down}", 22},
  };
  for (const auto& [keys, code] : cases) {
    DriveWorld w({}, keys);
    // Left over from an earlier key: the wait has to empty KeyText and replace the 99 in KeyCode.
    w.editor.KeyText = "x";
    w.shared.KeyCode = 99;
    WaitKey(*w.lib);
    EXPECT_EQ(w.shared.KeyCode, code) << keys;
    EXPECT_EQ(w.editor.KeyText, "") << keys;
  }
}

}  // namespace
}  // namespace kevul
