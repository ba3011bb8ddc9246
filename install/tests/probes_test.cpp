/*
 * Checks the routines that question the machine before an installation: cursor position, DOS and
 * Windows versions, folders, sibling install sets and write access. They take w.lib and answer
 * through a return value, through StatusCode or by changing the argument handed in. The box tests
 * work in two steps: LayOutProtectionBox is checked alone on hand-made findings, then
 * CheckWriteAccess is run on a machine with a protected file, and the same box is read from the
 * screen.
 */
#include <gtest/gtest.h>

#include "install/probes.h"
#include "install/results.h"
#include "install_world.h"
#include "platform/cp437.h"

using namespace kevul;
using namespace kevul::install;
using namespace kevul::literals;
using kevul::testsupport::InstallWorld;
using kevul::testsupport::MachineSettings;

namespace {

TEST(Probes, CursorGoesBelowTheLastUsedRow) {
  InstallWorld w;
  TextScreen& screen = w.platform->screen;
  // An empty screen must give row 1 and not a row outside the screen.
  CursorBelowLastLine(*w.lib);
  EXPECT_EQ(screen.CursorRow(), 1);
  screen.PrintAt(23, 80, "x");
  // Row 24 is left out of the search. If it counted, the cursor would have to go to row 25; with
  // row 23 as the last used one it goes to 24.
  screen.PrintAt(24, 1, "not counted");
  CursorBelowLastLine(*w.lib);
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorCol(), 1);
}

TEST(Probes, DosVersionAndFolders) {
  InstallWorld w(MachineSettings().Set("machine", "dos", "6.22"));
  EXPECT_DOUBLE_EQ(DosVersion(*w.lib), 6.22);
  // A file in the folder's place goes; an existing folder is no error.
  w.Write("c/KEVUL/KEVUL99", "a file");
  // The 7 is a marker: MakeDir must leave StatusCode as it found it, both when it replaces the
  // file and when the folder is already there. TryOpenForWrite, in contrast, overwrites it with
  // its own result.
  w.shared.StatusCode = 7;
  MakeDir(*w.lib, "C:\\KEVUL\\KEVUL99");
  MakeDir(*w.lib, "C:\\KEVUL\\KEVUL99");
  EXPECT_TRUE(std::filesystem::is_directory(w.Host("c/KEVUL/KEVUL99")));
  EXPECT_EQ(w.shared.StatusCode, 7);
  // The write test creates a missing file, and reports a protected one.
  TryOpenForWrite(*w.lib, "NEW.TMP");
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_TRUE(w.Exists("c/KEVUL/NEW.TMP"));
  w.platform->files.SetAttributes("NEW.TMP", dosattr::ReadOnly);
  TryOpenForWrite(*w.lib, "NEW.TMP");
  EXPECT_NE(w.shared.StatusCode, 0);
}

TEST(Probes, WindowsVersionFromVer) {
  struct Case {
    std::string windows;
    std::string code;
  };
  // The codes are two characters, or empty without Windows. Two of them are not plain
  // abbreviations: "me" gives MI, and "7" shares VI with Vista, so the code cannot tell those two
  // apart. A new world for each case keeps the files of one from reaching the next.
  for (const Case& c : {Case{"none", ""}, Case{"95", "95"}, Case{"98", "98"}, Case{"me", "MI"}, Case{"nt", "NT"},
                        Case{"2000", "20"}, Case{"xp", "XP"}, Case{"vista", "VI"}, Case{"7", "VI"}}) {
    InstallWorld w(MachineSettings().Set("machine", "windows", c.windows));
    w.Write("c/WINDOWS/WIN.INI", "[windows]");
    w.Write("c/WINDOWS/SYSTEM32/CMD.EXE", "cmd");
    EXPECT_EQ(WindowsVersion(*w.lib), c.code) << c.windows;
  }
  // Without the 32-bit interpreter the NT family stays "NT".
  InstallWorld w(MachineSettings().Set("machine", "windows", "xp"));
  w.Write("c/WINDOWS/WIN.INI", "[windows]");
  EXPECT_EQ(WindowsVersion(*w.lib), "NT");
  // The system folder is recognised by KERNEL32.DLL, which the version test above did not need.
  // Its path ends in a backslash so that a file name can be appended directly.
  EXPECT_EQ(WindowsSystemDir(*w.lib), "");
  w.Write("c/WINDOWS/SYSTEM32/KERNEL32.DLL", "k");
  EXPECT_EQ(WindowsSystemDir(*w.lib), "C:\\WINDOWS\\SYSTEM32\\");
}

TEST(Probes, AccountingInstallSet) {
  InstallWorld w(MachineSettings().Drive('D', "", testsupport::kReadOnly));
  w.Folder("d");
  w.platform->dos.SetDrive('D', DriveConfig{w.Host("d"), false, true, true, 0});
  for (const char* name : {"INSTALLA.EXE", "KEDROPIA.EXE", "KEDROARJ.EXE", "KEDRODP1.ARJ"}) w.Write(std::string("d/") + name);
  std::string d = "d";
  // The argument goes in as a bare letter and comes back as the folder where the set was found; -1
  // means found and 0 not found.
  EXPECT_EQ(HasSiblingInstallSet(*w.lib, d), -1);
  EXPECT_EQ(d, "D:\\");
  w.Write("d/README.TXT");
  // The letter has to be set again, since the successful call turned it into "D:\".
  d = "D";
  EXPECT_EQ(HasSiblingInstallSet(*w.lib, d), 0) << "one file more";
  // In the CD folder all six, the installer not needed.
  for (const char* name : {"KEDROPIA.EXE", "KEDROARJ.EXE", "KEDRODP1.ARJ", "KEDRODP2.ARJ", "KEDRODP3.ARJ"})
    w.Write(std::string("d/KEDRO_CD/") + name);
  d = "D";
  // README.TXT still spoils the root, so this match can only come from the KEDRO_CD folder.
  EXPECT_EQ(HasSiblingInstallSet(*w.lib, d), -1);
  EXPECT_EQ(d, "D:\\KEDRO_CD\\");
  std::string absent = "F";
  EXPECT_EQ(HasSiblingInstallSet(*w.lib, absent), 0);
  // A drive without a set leaves the argument as it was.
  EXPECT_EQ(absent, "F");
}

TEST(ProtectionBox, WidthByTheLongestLine) {
  struct Case {
    std::size_t longest;
    int left;
    std::size_t rowWidth;
  };
  // There are three widths, 52, 62 and 72, and the narrowest that holds the longest line plus four
  // columns is taken: 48 + 4 = 52 fits the first, 49 needs the second, 58 + 4 = 62 fills it and 59
  // needs the third. Left column and width add up to 80 each time, as in 28 + 52.
  for (const Case& c : {Case{48, 28, 52}, Case{49, 18, 62}, Case{58, 18, 62}, Case{59, 8, 72}}) {
    ProtectionFindings f;
    f.lines = {std::string(c.longest, 'x'), "short"};
    f.technician = true;
    const ProtectionBox box = LayOutProtectionBox(f);
    EXPECT_EQ(box.left, c.left) << c.longest;
    // Five rows frame the findings, so two lines give seven rows and the single line further down
    // gives six, with the advice at index 4.
    ASSERT_EQ(box.rows.size(), 7u);
    for (const std::string& row : box.rows) EXPECT_EQ(row.size(), c.rowWidth) << row;
  }
  ProtectionFindings f;
  f.lines = {"Disco___ C -impossibile aprire cartelle"};
  f.administrator = true;
  const ProtectionBox box = LayOutProtectionBox(f);
  EXPECT_EQ(box.rows[0], std::string("┌───────────────ERRORE DI PROTEZIONE───────────────┐"_cp));
  EXPECT_EQ(box.rows[2].substr(1, 42), " Disco___ C -impossibile aprire cartelle  ");
  EXPECT_EQ(box.rows[4].substr(1, 30), " Entrare come \"Amministratore\"");
  EXPECT_EQ(box.rows[5], std::string("└─────────────────────────────Invio per proseguire─┘"_cp));
  f.technician = true;
  // The administrator flag is still set from above, so both pieces of advice compete for the one
  // row.
  EXPECT_EQ(LayOutProtectionBox(f).rows[4].substr(1, 34), " Rivolgersi al tecnico di fiducia.") << "the technician wins";
}

TEST(ProtectionBox, AProtectedParameterFileStopsTheInstallation) {
  InstallWorld w(MachineSettings().Set("machine", "windows", "xp"));
  w.Write("c/WINDOWS/WIN.INI", "[windows]");
  w.Folder("c/USERS/PUBLIC/DESKTOP");
  w.Write("c/USERS/PUBLIC/DESKTOP/KEVULPAR", "parameters");
  w.platform->files.SetAttributes("C:\\USERS\\PUBLIC\\DESKTOP\\KEVULPAR", dosattr::ReadOnly);
  w.editor.EditOption = writecheck::kInstaller;
  CheckWriteAccess(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, result::kWriteProtected);
  EXPECT_EQ(w.editor.EditOption, 0);
  EXPECT_EQ(w.editor.PanelShown, -1);
  EXPECT_EQ(w.editor.FieldText, "C:\\USERS\\PUBLIC\\DESKTOP\\");
  const std::string line = "File____ C:\\USERS\\PUBLIC\\DESKTOP\\KEVULPAR     -protetto da scrittura";
  // The line is 68 characters long and needs the widest box, 68 + 4 = 72, at column 8. Border and
  // blank take columns 8 and 9, so the text starts at column 10, offset 9 here.
  EXPECT_EQ(w.Row(4).substr(9, line.size()), line);
  EXPECT_EQ(w.Row(6).substr(9, 33), "Rivolgersi al tecnico di fiducia.");
  EXPECT_EQ(w.Read("c/USERS/PUBLIC/DESKTOP/KEVULPAR"), "parameters") << "the test opens, never writes";

  // Writable again: nothing to report, the folder in FieldText.
  w.platform->files.SetAttributes("C:\\USERS\\PUBLIC\\DESKTOP\\KEVULPAR", 0);
  // The option must be set anew because the first call reset it to 0.
  w.editor.EditOption = writecheck::kInstallerFromSystem;
  CheckWriteAccess(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(w.editor.FieldText, "C:\\USERS\\PUBLIC\\DESKTOP\\");
}

TEST(ProtectionBox, TheBoxWaitsForItsKeysWhenAskedTo) {
  // Three keys are queued, of which only the last may end the wait. The test before this one
  // queues none and still returns, since its option does not ask for a wait.
  InstallWorld w(MachineSettings().Set("machine", "windows", "xp"), "a{F3}{Esc}");
  w.Write("c/WINDOWS/WIN.INI", "[windows]");
  w.Folder("c/USERS/PUBLIC/DESKTOP");
  w.Write("c/USERS/PUBLIC/DESKTOP/KEVULWIN", "log");
  w.platform->files.SetAttributes("C:\\USERS\\PUBLIC\\DESKTOP\\KEVULWIN", dosattr::ReadOnly);
  w.editor.EditOption = -2;
  CheckWriteAccess(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, result::kWriteProtected);
  // 11 is the code left by Esc. Had the letter or F3 closed the box, KeyCode would hold theirs.
  EXPECT_EQ(w.shared.KeyCode, 11) << "letters and other keys do not close it";
}

}  // namespace
