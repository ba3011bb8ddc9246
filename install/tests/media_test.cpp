/*
 * Checks how an installation set is made from an installed program folder and written to a stick
 * or diskette. The first test covers the helpers for the parameter record, the version text and
 * the archive commands. The others run the whole installer with scripted keys, over a folder that
 * InstalledPrograms fills beforehand. What comes out is judged by the files on the medium, the
 * message line and a listing of the archive.
 */
#include <gtest/gtest.h>

#include <set>

#include "install/installer.h"
#include "install/media.h"
#include "install/phases.h"
#include "install/results.h"
#include "install_world.h"
#include "platform/commands.h"
#include "platform/cp437.h"
#include "telematic/drives.h"

using namespace kevul;
using namespace kevul::install;
using namespace kevul::literals;
using kevul::testsupport::InstallWorld;
using kevul::testsupport::MachineSettings;

namespace {

// The columns from 6 on hold filler that a new installation would not have, so a column
// SetParameterRecord failed to replace shows up at once.
std::string InstalledParameters() {
  std::string r = " 1502xDE123456789012345678901234567890123";
  r.resize(80, '*');
  return r;
}

TEST(MediaSet, ParameterRecordOfANewInstallation) {
  const std::string r = SetParameterRecord(InstalledParameters());
  // Asserted first, because the substr calls below would throw on a record that is too short.
  ASSERT_EQ(r.size(), 80u);
  EXPECT_EQ(r.substr(0, 5), " 1502") << "the installed version";
  // 35 fixed characters take the place of columns 6 to 40, so the settings of the installation the
  // set was made from do not travel with it.
  EXPECT_EQ(r.substr(5, 35), "NCC         20 1SNNNSNNN SSCS   1  ");
  EXPECT_EQ(r.substr(40), InstalledParameters().substr(40)) << "columns 41 to 80 as installed";
  // 5, 75 and 3 characters make the 83 of a record with its sub-release.
  EXPECT_EQ(PreparedVersionText(" 1502" + std::string(75, ' ') + "   "), " 15.02");
  EXPECT_EQ(PreparedVersionText(" 0902" + std::string(75, ' ') + "1  "), "  9.02.1");
  // An entry that starts with a digit is short for an ARJ command on that archive: 1 becomes ARJ A
  // KEVULDP1 and the rest follows unchanged. The first list entry, checked next, is a full command
  // and passes as it is.
  EXPECT_EQ(ArchiveCommand("1 -HF2 KEVULLAS\\*.*"), "ARJ A KEVULDP1 -HF2 KEVULLAS\\*.*");
  EXPECT_EQ(ArchiveCommand(kArchiveList[0]), kArchiveList[0]);
}

// The program folder of an installation, ready to make a set from.
void InstalledPrograms(InstallWorld& w) {
  // Each file's content carries its own name, so a copy on the medium can be traced to its source.
  for (const char* name : {"ARJ.EXE", "UNARJ.EXE", "KEDROPIA.EXE", "INSTALLA.EXE", "KEVUL.EXE", "KEVUL0.EXE",
                           "KEVUL1.EXE", "KEVUL3.EXE", "KEVUL6.EXE", "KEVUL7.EXE", "KEVUL8.EXE", "KEVULMAP.IND",
                           "KEVULPRT.020", "KEVUL.ICO", "KEVULWI.PIF", "KETAB01", "KEVULMAP", "KEVULDAT", "KEVULARC"})
    w.Write(std::string("c/KEVUL/") + name, std::string("program ") + name);
  // The blank second record means no sub-release, which is why the messages show plain 15.02.
  w.Write("c/KEVUL/KEVULPAR", InstalledParameters() + std::string(80, ' '));
  w.Write("c/KEVUL/KEVULLAS/PAGE1.LAS", "overlay");
}

TEST(MediaPreparation, AnEmptyStickGetsTheSetAndTheInstaller) {
  InstallWorld w(MachineSettings(), "{Wait 0.1}E{Wait 0.1}{Enter}");
  w.Folder("e");
  // E is mounted here as a removable drive, since the letters given to InstallWorld become fixed
  // ones.
  w.platform->dos.SetDrive('E', DriveConfig{w.Host("e"), true, false, true, 0});
  InstalledPrograms(w);
  w.shared.CurrentProgram = 1;
  w.shared.ProgramArgument = -1;
  w.shared.ProgramDir = "C:\\KEVUL\\";
  ProgramOutcome out;
  out = RunInstaller(*w.lib, "");
  EXPECT_EQ(out.target, "C:\\KEVUL\\KEVUL");
  EXPECT_EQ(w.shared.ProgramArgument, result::kPreparationDone);
  EXPECT_EQ(w.editor.DecodeRequest, 5);
  // The stick's title, the version written over its end.
  EXPECT_EQ(w.ShownRow(2).substr(34, 36), std::string("─────Preparazione memoria USB  15.02"_cp));
  EXPECT_EQ(w.ShownRow(1).substr(32, 40), "Preparazione memoria USB 15.02 terminata");
  for (const char* name : {"KEDROPIA.EXE", "KEVULARJ.EXE", "KEVULDP1.ARJ", "KEVULDP2.ARJ"})
    EXPECT_TRUE(w.Exists(std::string("e/KEVUL_CD/") + name)) << name;
  // INSTALLA.EXE goes to the root of the stick, outside the folder that holds the set.
  EXPECT_EQ(w.Read("e/INSTALLA.EXE"), "program INSTALLA.EXE");
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULDPE")) << "the preparation's marker goes when it ends well";
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULUPM.TMP"));
  // Compares the 40 columns made up of the version and the fixed settings.
  EXPECT_EQ(w.Read("c/KEVUL/KEVULDPP").substr(0, 40), SetParameterRecord(InstalledParameters()).substr(0, 40));
  // The set installs: the archive holds the programs, not the forms archive.
  std::string stick = "E";
  // HasInstallSet answers -1 when it finds a set and changes its argument from the drive letter to
  // the folder of the set.
  EXPECT_EQ(HasInstallSet(*w.lib, stick), -1);
  EXPECT_EQ(stick, "E:\\KEVUL_CD\\");
  ASSERT_EQ(RunCommand(*w.platform, "ARJ L E:\\KEVUL_CD\\KEVULDP1.ARJ >LIST.TXT"), 0);
  // The listing was redirected without a folder, so it lands in the current one, C:\KEVUL.
  const std::string list = w.Read("c/KEVUL/LIST.TXT");
  EXPECT_NE(list.find("KEVULMAP"), std::string::npos);
  // KEVULARC lies in the program folder as well, so its absence shows that it was left out on
  // purpose.
  EXPECT_EQ(list.find("KEVULARC"), std::string::npos);
}

// Enter on the empty drive brings the message and a new question, which Esc then answers. Without
// the asking again, the last key would not be needed.
TEST(MediaPreparation, ADiskDriveWithoutADisketteIsAskedAgain) {
  InstallWorld w(MachineSettings().Drive('A', "", testsupport::kRemovable | testsupport::kAbsent),
                 "{Wait 0.1}A{Wait 0.1}{Enter}{Wait 0.1}{Esc}");
  // The drive stays, now with a host folder, but its fourth field is false where a mounted
  // diskette has true.
  w.platform->dos.SetDrive('A', DriveConfig{w.Host("a"), true, false, false, 0});
  InstalledPrograms(w);
  w.shared.CurrentProgram = 0;
  // Collects the texts the message line shows while the run idles, because the one about the
  // missing diskette is replaced before the run ends.
  std::set<std::string> messages;
  VirtualClock* vc = w.platform->virtualClock();
  HeadlessInput* in = w.platform->input();
  vc->SetIdleHook([&] {
    in->OnIdle(vc->idleStep);
    messages.insert(w.platform->screen.RowText(1).substr(32, 36));
  });
  const ProgramOutcome out = RunInstaller(*w.lib, "A");
  EXPECT_EQ(out.kind, ProgramOutcome::Kind::End);
  // Converted to code page 437, where the accented letter is one byte, so the text matches the 36
  // characters cut from the row.
  EXPECT_TRUE(messages.contains(std::string("Unità A: dischetto non inserito     "_cp)));
  EXPECT_EQ(w.ShownRow(1).substr(32, 22), "*Operazione interrotta");
  // A cancelled preparation must release the run lock too.
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULUPM.TMP"));
}

}  // namespace
