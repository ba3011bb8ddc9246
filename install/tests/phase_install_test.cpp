/*
 * Runs the installation phases one at a time on a simulated machine and checks what each leaves
 * behind. A test builds an InstallWorld, whose drives are folders of the host ("c/KEVUL" stands
 * for C:\KEVUL), writes the files the phase will look for, sets the shared and editor fields that
 * an earlier phase would have filled, and then calls the phase with w.lib. The outcome is read
 * back from StatusCode, the screen rows and the files. Files and fields have to be in place before
 * the call, because the phase reads them as it runs.
 */
#include <gtest/gtest.h>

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

// Lays out a parameter record as one blank, the version and "NCC", filled with blanks to 160
// characters: "1502" gives " 1502NCC", so the version stands in columns 2 to 5.
std::string Parameters(std::string_view version) {
  std::string r = " " + std::string(version) + "NCC";
  r.resize(160, ' ');
  return r;
}

// The first archive of a release in the installation folder, holding its
// parameter file and the programs given.
void FirstArchive(InstallWorld& w, std::string_view version, const std::vector<std::string>& programs = {}) {
  // The archived record is the first 80 characters plus three blanks, 83 in all, while the
  // installed KEVULPAR of these tests is the full 160. The version lies well inside the part that
  // is kept.
  w.Write("c/KEVUL/KEVULDPP", Parameters(version).substr(0, 80) + "   ");
  std::string names = "KEVULDPP";
  for (const std::string& p : programs) {
    w.Write("c/KEVUL/" + p, "new " + p);
    names += " " + p;
  }
  // The names carry no path, so this works only while the current folder is C:\KEVUL. A failed
  // ASSERT leaves this helper alone and not the calling test, which would go on without an
  // archive.
  ASSERT_EQ(RunCommand(*w.platform, "ARJ A KEVULDP1 " + names + " >NUL"), 0);
  // The loose files go once they are archived; a program found in the folder after a phase can
  // then only have come out of the archive.
  w.platform->files.Kill("KEVULDPP");
  for (const std::string& p : programs) w.platform->files.Kill(p);
}

TEST(ShortcutPatch, PathsTakeTheInstallationDrive) {
  struct Case {
    std::string before, after;
    bool changed;
  };
  // The length is given because the text holds zero bytes: six characters of two bytes each make
  // 12. Built from the pointer alone, the string would end after "C".
  const std::string wideC("C\0:\0\\\0K\0E\0V\0", 12), wideF("F\0:\0\\\0K\0E\0V\0", 12);
  // Both the one-byte and the two-byte spelling are patched, also when they share one content. The
  // result is true only if something changed, so a path already on F gives false. In the last case
  // the text begins with the colon: there is no drive letter before it to replace.
  for (const Case& c : {Case{"xx C:\\KEVUL\\KEVUL.EXE yy C:\\KEVUL", "xx F:\\KEVUL\\KEVUL.EXE yy F:\\KEVUL", true},
                        Case{"path " + wideC + " end", "path " + wideF + " end", true},
                        Case{"C:\\KEVUL " + wideC, "F:\\KEVUL " + wideF, true},
                        Case{"F:\\KEVUL\\KEVUL.EXE", "F:\\KEVUL\\KEVUL.EXE", false},
                        Case{"C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS\\SYSTEM", false},
                        Case{":\\KEVUL at the start", ":\\KEVUL at the start", false}}) {
    std::string content = c.before;
    EXPECT_EQ(PatchShortcutPaths(content, 'F'), c.changed) << c.before;
    EXPECT_EQ(content, c.after);
  }
}

TEST(VersionCheck, AnOlderVersionFromMediaIsRefused) {
  InstallWorld w;
  w.shared.CurrentProgram = 11;
  w.Write("c/KEVUL/KEVULPAR", Parameters("1503"));
  FirstArchive(w, "1502");
  // This value is what separates the test from the next one, where 30 lets the same older archive
  // through.
  w.editor.SourceKind = 3;
  Phase5CheckProgramDisk1(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, result::kInstallFailed);
  EXPECT_EQ(w.editor.LastPanel, 5);
  // The stored "1502" is shown as " 15.02", six characters wide. Row 3 carries the version of the
  // archive and row 4 the installed one.
  EXPECT_EQ(w.Row(3).substr(64, 6), " 15.02");
  EXPECT_EQ(w.Row(4).substr(64, 6), " 15.03");
  EXPECT_EQ(w.Row(5).substr(33, 22), "Impossibile procedere.");
}

TEST(VersionCheck, AnOlderVersionFromTheInternetGoesOnWithThePanel) {
  InstallWorld w;
  w.shared.CurrentProgram = 11;
  w.Write("c/KEVUL/KEVULPAR", Parameters("1503"));
  FirstArchive(w, "1502");
  w.editor.SourceKind = 30;
  Phase5CheckProgramDisk1(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(w.editor.LastPanel, 5);
  // The version kept for the later steps is that of the archive, 15.02, and not the installed
  // 15.03.
  EXPECT_EQ(w.editor.IncrementBase, " 15.02");
}

TEST(VersionCheck, TheSameVersionAgainNeedsNoPanelAndNoYearSave) {
  InstallWorld w;
  w.shared.CurrentProgram = 11;
  w.Write("c/KEVUL/KEVULPAR", Parameters("1502"));
  FirstArchive(w, "1502");
  Phase5CheckProgramDisk1(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(w.editor.LastPanel, 0);
  EXPECT_EQ(w.editor.FieldBefore, " 15.02");
  // The folder's digits are the major less ten: 15 would give KEVUL05. Equal versions must not
  // create it.
  EXPECT_FALSE(w.Exists("c/KEVUL05"));
}

TEST(VersionCheck, TheFirstReleaseOfAMajorCompletesThePreviousYearFolder) {
  InstallWorld w;
  w.shared.CurrentProgram = 11;
  w.Write("c/KEVUL/KEVULPAR", Parameters("1501"));
  w.Write("c/KEVUL/KEVUL1.EXE", "the forms program");
  w.Write("c/KEVUL/KEVULDAT", "lists");
  w.Write("c/KEVUL/KEVULLAS/PAGE1.LAS", "overlay");
  // The two year digits stand at offset 22, after 22 blanks, and the line is 83 characters long.
  // It is the second line of the file, so the patch has to find it behind the first.
  std::string map = std::string(22, ' ') + "25" + std::string(56, ' ') + "M01";
  w.Write("c/KEVUL/KEVULMAP", "first line\r\n" + map + "\r\n");
  FirstArchive(w, "1501");
  Phase5CheckProgramDisk1(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, 0);
  // Major 15: the year before is that of major 14, the folder \KEVUL04.
  EXPECT_EQ(w.Read("c/KEVUL04/KEVUL1.EXE"), "the forms program");
  EXPECT_EQ(w.Read("c/KEVUL04/KEVULLAS/PAGE1.LAS"), "overlay");
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULMAP.04")) << "the same major: no map of that year is kept";
  // Only the two digits may differ from the installed map: "25" becomes "04", with the first line,
  // the blanks, "M01" and the line ends untouched.
  std::string yearMap = map;
  yearMap.replace(22, 2, "04");
  EXPECT_EQ(w.Read("c/KEVUL04/KEVULMAP"), "first line\r\n" + yearMap + "\r\n");
}

TEST(YearSave, WithoutTheProgramsTheSaveFails) {
  InstallWorld w;
  // The folder holds no programs at all, so there is nothing to save for major 14 and the call
  // must report it instead of leaving an empty year folder as a success.
  SaveYearVersion(*w.lib, "14", false);
  EXPECT_EQ(w.shared.StatusCode, result::kYearSaveFailed);
}

TEST(Extraction, AnInternetUpdateWithoutTheSecondArchiveTakesTheFirst) {
  InstallWorld w;
  w.shared.CurrentProgram = 11;
  // All three programs are in KEVULDP1 and no KEVULDP2 is written, so the phase has a single
  // archive to take them from.
  FirstArchive(w, "1502", {"KEVUL.EXE", "KEVUL0.EXE", "KEVUL1.EXE"});
  Phase12ExtractPrograms(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(w.Read("c/KEVUL/KEVUL1.EXE"), "new KEVUL1.EXE");
}

TEST(Extraction, MissingProgramsPutTheInstalledArchivesBack) {
  InstallWorld w;
  w.shared.CurrentProgram = 11;
  FirstArchive(w, "1502", {"KEVUL.EXE"});
  // The installed archives kept by phase 3.
  ASSERT_EQ(w.platform->files.Rename("KEVULDP1.ARJ", "KEVULDP1.ARS"), DosError::None);
  // The rename above must come first. ARJ's A command adds to an archive that already exists, so
  // without it KEVUL.EXE and KEVUL0.EXE would end up together and the new set would not be short
  // of a program.
  FirstArchive(w, "1503", {"KEVUL0.EXE"});
  Phase12ExtractPrograms(*w.lib);
  // Either failure code is accepted; what matters here is that the phase fails and the old state
  // returns.
  EXPECT_TRUE(w.shared.StatusCode == result::kInstallFailed || w.shared.StatusCode == result::kProbableFault);
  // The kept copy is gone because it took back its .ARJ name, which also puts aside the incomplete
  // 1503 archive.
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULDP1.ARS"));
  EXPECT_EQ(w.Read("c/KEVUL/KEVUL.EXE"), "new KEVUL.EXE") << "the installed programs are extracted again";
}

TEST(OldFiles, TheFormsArchiveIsKeptAndTheOldOverlaysGo) {
  InstallWorld w;
  w.Write("c/KEVUL/KEVULARC", "the companies");
  w.Write("c/KEVUL/KEVULLAS/OLD.LAS", "old overlay");
  w.Write("c/KEVUL/KEVULDP2.ARJ", "the new overlays");
  // This batch file lies in the root of C and not in \KEVUL, so the removal has to reach beyond
  // the installation folder.
  w.Write("c/KEVUL1.BAT", "rem");
  Phase10RemoveOldFiles(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(w.Read("c/KEVUL/KEVULARC.SSS"), "the companies");
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULLAS/OLD.LAS"));
  EXPECT_FALSE(w.Exists("c/KEVUL1.BAT"));
}

TEST(InstallDrive, EveryInstalledDriveRecordsTheDriveOfTheInstallation) {
  // The third argument adds D as a fixed drive next to C. Both are then named in the two editor
  // lists below.
  InstallWorld w({}, {}, "D");
  w.Folder("d/KEVUL");
  w.Write("c/KEVUL/KEVULERN", "an Internet update under way");
  w.editor.SpoolPath = "C,D";
  w.editor.CharWork = "C,D";
  Phase18RecordInstallDrive(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, result::kInstallDone);
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULERN"));
  // Both records name C, the drive of the installation, even the one that lies on D. The 41
  // characters compared end with the blank after "KEVUL"; what follows is not checked.
  EXPECT_EQ(w.Read("c/KEVUL/KEVULDRV").substr(0, 41), "C:\\KEVUL <- drive di installazione KEVUL ");
  EXPECT_EQ(w.Read("d/KEVUL/KEVULDRV").substr(0, 41), "C:\\KEVUL <- drive di installazione KEVUL ");
}

TEST(DesktopIcon, TheShortcutGoesToTheDesktopPatchedToTheInstallationDrive) {
  // The current folder is on F while Windows lies on C, so the phase has to read its templates
  // from one drive and write the shortcut to another.
  InstallWorld w(MachineSettings().Set("machine", "windows", "xp").Current("F:\\KEVUL"), {}, "F");
  w.Write("c/WINDOWS/WIN.INI", "[windows]");
  w.Write("c/WINDOWS/SYSTEM32/CMD.EXE", "cmd");
  w.Folder("c/USERS/PUBLIC/DESKTOP");
  // Ten bytes are five characters, "C:\KE": the two-byte path is recognised from these without the
  // rest of the name.
  const std::string wideC("C\0:\0\\\0K\0E\0", 10);
  w.Write("f/KEVUL/KEVUL.ICO", "icon");
  w.Write("f/KEVUL/KEVULWI.PIF", "for Windows 9x");
  w.Write("f/KEVUL/KEVULNT.PIF", "run C:\\KEVUL\\KEVUL.EXE in " + wideC);
  Phase16InstallDesktopIcon(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(w.Read("c/USERS/PUBLIC/DESKTOP/KEVUL.PIF"), "run F:\\KEVUL\\KEVUL.EXE in " + std::string("F\0:\0\\\0K\0E\0", 10));
  const std::string log = w.Read("c/USERS/PUBLIC/DESKTOP/KEVULWIN");
  EXPECT_EQ(log.substr(0, 38), "Windows: KEVUL.pif installato in data ");
  EXPECT_EQ(log.size(), kIconLogLength);
  // The fixed text takes 38 characters, and date and time with their blanks 18 more, as in
  // "01/01/26 10:00:00 ". The last two therefore begin at offset 56, which makes the whole log 58
  // long.
  EXPECT_EQ(log.substr(56), "03");
}

TEST(DesktopIcon, AShortcutThatRunsTheOldBatchIsReplaced) {
  InstallWorld w(MachineSettings().Set("machine", "windows", "xp"));
  w.Write("c/WINDOWS/WIN.INI", "[windows]");
  w.Write("c/WINDOWS/SYSTEM32/CMD.EXE", "cmd");
  w.Write("c/USERS/PUBLIC/DESKTOP/KEVUL.PIF", "run C:\\KEVUL\\kevul.bat");
  // The log is complete, as if the icon were already installed. The reference to kevul.bat inside
  // the shortcut must outweigh it, otherwise the old file would stay.
  w.Write("c/USERS/PUBLIC/DESKTOP/KEVULWIN", "Windows: KEVUL.pif installato in data 01/01/26 10:00:00 03");
  w.Write("c/KEVUL/KEVUL.ICO", "icon");
  w.Write("c/KEVUL/KEVULWI.PIF", "for Windows 9x");
  w.Write("c/KEVUL/KEVULNT.PIF", "run C:\\KEVUL\\KEVUL.EXE");
  Phase16InstallDesktopIcon(*w.lib);
  EXPECT_EQ(w.Read("c/USERS/PUBLIC/DESKTOP/KEVUL.PIF"), "run C:\\KEVUL\\KEVUL.EXE");
}

TEST(DesktopIcon, WithoutTheTemplatesTheIconFails) {
  InstallWorld w(MachineSettings().Set("machine", "windows", "xp"));
  // Windows is found through WIN.INI, but neither the icon nor a PIF template exists in C:\KEVUL.
  w.Write("c/WINDOWS/WIN.INI", "[windows]");
  Phase16InstallDesktopIcon(*w.lib);
  EXPECT_EQ(w.shared.StatusCode, result::kWindowsIconFailed);
}

}  // namespace
