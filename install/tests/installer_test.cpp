/*
 * Runs the whole installer on a headless machine and checks what it leaves behind: the message
 * line, the waits and tones, the files on disk and the shared block handed to the next program. A
 * table covers the ways a run can end, and separate tests cover the installer's own update and the
 * exit steps between two drives. A run started by another program goes back to it by a chain, with
 * the result in ProgramArgument; a run started alone simply ends. The files and the shared block
 * must be set up before RunInstaller, since the run decides its course from them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "install/installer.h"
#include "install/results.h"
#include "install_world.h"
#include "platform/commands.h"

using namespace kevul;
using namespace kevul::install;
using kevul::testsupport::InstallWorld;
using kevul::testsupport::MachineSettings;

namespace {

// The lengths the release announces for its two archives. The table tests the tolerance of five
// bytes around them: 3995 and 2005 are accepted, 4006 is not.
constexpr std::int64_t kLength1 = 4000, kLength2 = 2000;

// The lengths reach the installer as text settings of the machine. Without them a test has no
// announced length to measure its downloads against.
MachineSettings Release() {
  return MachineSettings()
      .Set("release", "archive1-length", std::to_string(kLength1))
      .Set("release", "archive2-length", std::to_string(kLength2));
}

// The message line of the installer: row 1 from column 33.
std::string MessageLine(const InstallWorld& w) { return w.ShownRow(1).substr(32); }

// Searching backwards from position 0 can match at the very start and nowhere else, so this is a
// prefix test. An empty head matches any text.
bool Starts(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// Whether the warning's sweeps from 440 Hz sounded (the message line's own
// tone is one of 876 Hz).
bool WarningSounded(const InstallWorld& w) {
  for (const ToneRecord& t : w.platform->recordedTones()->records)
    if (t.hertz == 440) return true;
  return false;
}

// One row of the table: first the state the run starts from, then what it must show and hand back.
// The fields are filled by position, so a new field belongs at the end with a default, as keys
// has, or the rows shift.
struct Situation {
  std::string name;
  std::string commandLine;
  // 0 stands for a run started alone, which must end. Another number is the calling program, which
  // the run must chain back to.
  std::int16_t currentProgram = 0;
  std::int16_t programArgument = 0;
  // Added after the world's own settings, so a row can replace a default such as the current
  // folder.
  MachineSettings more;
  std::function<void(InstallWorld&)> setUp;
  // The loop compares it in the rows that have a calling program.
  std::int16_t handedBack;  // ProgramArgument handed back (the code itself when the program ends)
  std::string message;
  // A lower bound, with ten seconds of room above it: 20 accepts from 20 up to just under 30
  // virtual seconds.
  double seconds;           // the message's wait
  bool warningTone = false;
  std::function<void(InstallWorld&)> check;
  // Left empty, the row expects no question at all: a run that waits for a key ends in
  // HeadlessScriptEnded.
  std::string keys = {};
};

// Writes downloads of the given lengths; a length of 0 leaves that file out. The content is one
// repeated letter, so a file can have the right length and still be no archive.
void Downloads(InstallWorld& w, std::int64_t first, std::int64_t second) {
  if (first > 0) w.Write("c/ZAZAVE/KEVULDP1.ARJ", std::string(static_cast<std::size_t>(first), 'a'));
  if (second > 0) w.Write("c/ZAZAVE/KEVULDP2.ARJ", std::string(static_cast<std::size_t>(second), 'b'));
}

TEST(Installer, ResultCodesBySituation) {
  const std::vector<Situation> situations = {
      {"a command other than A or B", "C", 0, 0, {}, nullptr, 298, "*Comando non valido", 0, false, nullptr},
      {"drive B on a machine with one diskette drive", "b:", 0, 0, MachineSettings().Set("machine", "diskettes", "1"),
       nullptr, 406, "*KEVUL incompleto: manca file KEVULPAR", 20, false,
       [](InstallWorld& w) {
         // With one diskette drive, the B asked for on the command line becomes A.
         EXPECT_EQ(w.editor.MapLineBuffer, "A");
         EXPECT_EQ(w.editor.EditOption, -1);
       }},
      {"DOS older than 5", "", 0, 0, MachineSettings().Set("machine", "dos", "4.01"), nullptr, 301,
       "*Versione DOS inferiore a 5", 10, false, nullptr},
      {"media preparation asked by the operations program", "", 1, -1, {},
       [](InstallWorld& w) {
         // The archiver, the disk program and the parameter file are all there, so it is the
         // failure marker that stops the run and not an incomplete installation.
         w.Write("c/KEVUL/ARJ.EXE");
         w.Write("c/KEVUL/KEDROPIA.EXE");
         w.Write("c/KEVUL/KEVULPAR", "X1501");
         w.Write("c/KEVUL/KEVULERI", "an installation failed");
       },
       407, "*Precedente aggiornamento non riuscito", 20, false,
       [](InstallWorld& w) { EXPECT_EQ(w.shared.NextProgram, 1); }},
      {"Internet update without the downloads", "", 11, 0, Release(), nullptr, 624,
       "*Aggiornamento via Internet mancante!", 3, true,
       [](InstallWorld& w) {
         // The text stops before the seconds, because the clock starts at 09:05:07 and moves on
         // while the run waits.
         EXPECT_TRUE(Starts(w.Read("c/KEVUL/KEVULERN"), "C:\\KEVUL errore aggiornam.KEVUL 27/12/26 09:05:"));
         EXPECT_EQ(w.shared.NextProgram, 11);
       }},
      {"Internet update with the second archive missing", "", 11, 0, Release(),
       [](InstallWorld& w) { Downloads(w, kLength1, 0); }, 623, "*Aggiornamento via Internet incompleto!", 3, true,
       [](InstallWorld& w) {
         EXPECT_FALSE(w.Exists("c/ZAZAVE/KEVULDP1.ARJ")) << "the next attempt downloads again";
       }},
      {"Internet update with an archive six bytes too long", "", 11, 0, Release(),
       [](InstallWorld& w) {
         // 4006 against 4000 is one byte past the tolerance, while the second archive fits
         // exactly.
         Downloads(w, kLength1 + 6, kLength2);
         w.Write("c/KEVUL/KEVULVPR.TMP", "restore");
       },
       620, "*Aggiornamento via Internet non valido!", 200, true,
       [](InstallWorld& w) {
         EXPECT_FALSE(w.Exists("c/KEVUL/KEVULVPR.TMP")) << "a failed run drops the restore request";
         // The second archive had the right length, but goes together with the bad one.
         EXPECT_FALSE(w.Exists("c/ZAZAVE/KEVULDP2.ARJ"));
       }},
      {"Internet update with both archives within five bytes", "", 11, 0, Release(),
       [](InstallWorld& w) {
         w.Write("c/KEVUL/KEVULPAR", "installed");
         // 3995 and 2005 lie just on the two edges of the tolerance, so the length check lets them
         // through and the run fails later, at unpacking.
         Downloads(w, kLength1 - 5, kLength2 + 5);
       },
       609,
       "*Decompressione programmi non riuscita", 90, false,
       [](InstallWorld& w) {
         EXPECT_TRUE(w.Exists("c/ZAZAVE/KEVULDP1.ARJ")) << "only a whole update removes the downloads";
         EXPECT_TRUE(w.Exists("c/KEVUL/KEVULERN")) << "the failed update stays marked";
       }},
      {"update from a diskette with no hard disk to write on", "", 1, 0, MachineSettings().Current("A:\\"),
       [](InstallWorld& w) { w.platform->dos.SetReadOnly('C', true); }, 319,
       std::string("*Errore di determinazione delle unit\x85 disco"), 90, false,
       [](InstallWorld& w) { EXPECT_EQ(w.editor.MapLineBuffer, "A"); }},
      {"update from a diskette without the program disk", "", 1, 0, MachineSettings().Current("A:\\"), nullptr, 307,
       "*Disco programmi 1 non valido", 3, false,
       [](InstallWorld& w) {
         EXPECT_EQ(w.editor.DecodeRequest, 0);
         EXPECT_EQ(w.platform->dos.CurrentDrive(), 'A') << "the exit steps go back to the start folder";
       },
       "{Enter}"},
  };
  for (const Situation& s : situations) {
    SCOPED_TRACE(s.name);
    InstallWorld w(s.more, s.keys);
    // Runs before the shared fields are set. It is the place for files and drives; a value it gave
    // to one of the three fields below would be overwritten.
    if (s.setUp) s.setUp(w);
    w.shared.CurrentProgram = s.currentProgram;
    w.shared.ProgramArgument = s.programArgument;
    w.shared.ProgramDir = "C:\\KEVUL\\";
    ProgramOutcome out;
    try {
      out = RunInstaller(*w.lib, s.commandLine);
    } catch (const HeadlessScriptEnded&) {
      // There is no outcome to check after this, so the row is reported and the loop goes on with
      // the next one.
      ADD_FAILURE() << "the run waited for a key the script does not have";
      continue;
    }
    // Compares as many characters as the expected text has, so whatever follows it on the row does
    // not matter.
    EXPECT_EQ(MessageLine(w).substr(0, s.message.size()), s.message);
    EXPECT_GE(w.Seconds(), s.seconds);
    EXPECT_LT(w.Seconds(), s.seconds + 10) << "the phases themselves wait a few seconds";
    EXPECT_EQ(WarningSounded(w), s.warningTone);
    if (s.currentProgram == 0) {
      EXPECT_EQ(out.kind, ProgramOutcome::Kind::End);
    } else {
      EXPECT_EQ(out.kind, ProgramOutcome::Kind::Chain);
      EXPECT_EQ(out.target, "C:\\KEVUL\\KEVUL");
      EXPECT_EQ(w.shared.ProgramArgument, s.handedBack);
      // The run names itself as the current program, 8, and the caller as the next one.
      EXPECT_EQ(w.shared.CurrentProgram, 8);
      EXPECT_EQ(w.shared.NextProgram, s.currentProgram);
    }
    // The run lock must be gone however the run ended, in the refused and failed rows too.
    EXPECT_FALSE(w.Exists("c/KEVUL/KEVULUPM.TMP"));
    if (s.check) s.check(w);
  }
}

// The phases use InstallSource for their own work, as phase 7 does when it sets A:\, yet the
// caller must find its own value again.
TEST(Installer, InstallSourceIsHandedBackAsReceived) {
  InstallWorld w(Release());
  w.shared.CurrentProgram = 11;
  w.shared.InstallSource = "D";
  w.shared.ProgramDir = "C:\\KEVUL\\";
  RunInstaller(*w.lib, "");
  EXPECT_EQ(w.shared.InstallSource, "D");
  EXPECT_EQ(w.shared.ProgramArgument, 624);
}

TEST(Installer, RunLockOfTheFolderIsRemovedAtTheEnd) {
  InstallWorld w(Release());
  // The lock is there before the run starts, so the run must also remove one it finds.
  w.Write("c/KEVUL/KEVULUPM.TMP", "Manutenzione di KEVUL in corso");
  w.shared.CurrentProgram = 11;
  RunInstaller(*w.lib, "");
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULUPM.TMP"));
}

// The installer's own update: the new KEVUL8.EXE is taken from the first
// downloaded archive and started with the same shared block.
class SelfUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    w.Write("c/KEVUL/ARJ.EXE", "the archiver");
    w.Write("c/KEVUL/KEVUL8.EXE", "old installer");
    w.Write("c/ZAZAVE/KEVUL8.EXE", "new installer");
    // ARJ gets names without a folder, so the current folder decides where KEVULDP1 is made and
    // where KEVUL8.EXE is read from.
    w.platform->dos.SetCurrentFolder('C', {"ZAZAVE"});
    // A fatal failure here also keeps the test body from running, so no test works with a missing
    // archive.
    ASSERT_EQ(RunCommand(*w.platform, "ARJ A KEVULDP1 KEVUL8.EXE >NUL"), 0);
    // The archive now holds the sole copy of the new installer.
    w.platform->files.Kill("KEVUL8.EXE");
    w.platform->dos.SetCurrentFolder('C', {"KEVUL"});
    w.shared.CurrentProgram = 11;
    // Asks the run to renew the installer first. The run sets it to 0 before it starts KEVUL8, or
    // the new one would begin the same update again.
    w.shared.InstallerMode = -11;
    w.shared.ProgramDir = "C:\\KEVUL\\";
  }
  // The fixture is built anew for each test, so every test starts with its own machine and disk.
  InstallWorld w{Release()};
};

TEST_F(SelfUpdate, TheNewInstallerIsExtractedAndStarted) {
  const ProgramOutcome out = RunInstaller(*w.lib, "");
  EXPECT_EQ(out.kind, ProgramOutcome::Kind::Chain);
  EXPECT_EQ(out.target, "C:\\KEVUL\\KEVUL8");
  EXPECT_EQ(w.Read("c/KEVUL/KEVUL8.EXE"), "new installer");
  EXPECT_EQ(w.shared.InstallerMode, 0) << "the new installer does not update itself again";
  EXPECT_EQ(w.shared.CurrentProgram, 11);
  // The command stays visible on row 10. Its path is relative, so it finds the download when the
  // run's current folder is C:\KEVUL.
  EXPECT_EQ(w.Row(10).substr(0, 36), "ARJ E ..\\ZAZAVE\\KEVULDP1 KEVUL8.EXE ");
}

// The archiver finds no such file ("0 file(s)", then "Found 1 error(s)"),
// which is no failure: the running installer is started once more, and the
// new run goes on without updating itself.
TEST_F(SelfUpdate, AnArchiveWithoutTheInstallerStartsTheRunningOneOnce) {
  // The archive made in SetUp goes first, so the new one holds OTHER.TXT and no installer.
  w.platform->files.Kill("C:\\ZAZAVE\\KEVULDP1.ARJ");
  w.Write("c/ZAZAVE/OTHER.TXT", "other");
  w.platform->dos.SetCurrentFolder('C', {"ZAZAVE"});
  ASSERT_EQ(RunCommand(*w.platform, "ARJ A KEVULDP1 OTHER.TXT >NUL"), 0);
  w.platform->dos.SetCurrentFolder('C', {"KEVUL"});
  ProgramOutcome out = RunInstaller(*w.lib, "");
  EXPECT_EQ(out.target, "C:\\KEVUL\\KEVUL8");
  EXPECT_EQ(w.Read("c/KEVUL/KEVUL8.EXE"), "old installer");
  // A new editor block and library with the same shared block stand for the chained start: what
  // the first run passes on is in the shared block and on the disk.
  EditorBlock editor;
  Library again(*w.platform, w.shared, editor);
  out = RunInstaller(again, "");
  EXPECT_EQ(out.target, "C:\\KEVUL\\KEVUL");
  // The downloads were checked (and found too short).
  EXPECT_EQ(w.shared.ProgramArgument, 620);
}

TEST_F(SelfUpdate, AProtectedInstallerEndsTheRunBeforeItsStart) {
  // ATTRIB finds nothing to change: its message stands where it answers.
  w.platform->files.Kill("KEVUL8.EXE");
  // Given a value so that the blank handed back can be told from a field left alone.
  w.shared.InstallSource = "C:\\KEVUL\\";
  const ProgramOutcome out = RunInstaller(*w.lib, "");
  EXPECT_EQ(out.target, "C:\\KEVUL\\KEVUL");
  EXPECT_EQ(w.shared.ProgramArgument, 621);
  EXPECT_EQ(w.shared.InstallSource, "") << "no start values were taken";
}

}  // namespace

namespace {

// A run that worked on another drive than the one it started from leaves
// its marker where the programs started from there see it.
TEST(InstallerExit, TheMarkerOfTheWorkingDriveGoesToTheStartDrive) {
  // The machine starts in D:\KEVUL and the script picks C, so the start drive and the working
  // drive differ.
  InstallWorld w(MachineSettings().Current("D:\\KEVUL"), "{Wait 0.1}C{Wait 0.1}{Enter}", "D");
  w.Write("d/KEVUL/KEVULPAR", "installed here");
  w.shared.CurrentProgram = 1;
  w.shared.ProgramDir = "D:\\KEVUL\\";
  RunInstaller(*w.lib, "");
  EXPECT_EQ(w.shared.ProgramArgument, result::kBadProgramDisk1) << "no program disk in A";
  EXPECT_TRUE(w.Exists("c/KEVUL/KEVULERI"));
  // Equal to the last byte, folder and time included, so D carries the working drive's own marker.
  EXPECT_EQ(w.Read("d/KEVUL/KEVULERI"), w.Read("c/KEVUL/KEVULERI"));
  EXPECT_EQ(w.platform->dos.CurrentFolderText(), "D:\\KEVUL") << "back in the start folder";
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULUPM.TMP"));
}

TEST(InstallerExit, WithoutAMarkerOnTheWorkingDriveTheStartDrivesGo) {
  // C is taken; the removal of D that is then offered is left empty.
  InstallWorld w(MachineSettings().Current("D:\\KEVUL"),
                 "{Wait 0.1}C{Wait 0.1}{Enter}{Wait 0.1} {Wait 0.1}{Enter}", "D");
  w.Write("d/KEVUL/KEVULPAR", "installed here");
  w.Write("d/KEVUL/KEVULERN", "an old failure");
  // A user connected to the target stops the run before it is marked.
  w.Write("c/KEVUL/KEVULUP3.TMP", "user 3");
  w.shared.CurrentProgram = 1;
  w.shared.ProgramDir = "D:\\KEVUL\\";
  RunInstaller(*w.lib, "");
  EXPECT_EQ(w.shared.ProgramArgument, result::kUsersConnected);
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULERI"));
  // The exit steps bring the start drive in line with the working drive. C has no marker, so the
  // one on D goes, while the installation there stays.
  EXPECT_FALSE(w.Exists("d/KEVUL/KEVULERN"));
  EXPECT_TRUE(w.Exists("d/KEVUL/KEVULPAR"));
}

}  // namespace

namespace {

// An update from a drive: the installer comes from that drive's archive,
// and nothing but the drive's letter is taken from InstallSource.
TEST(SelfUpdateFromADrive, OnlyTheDriveLetterIsTaken) {
  InstallWorld w(Release(), {}, "D");
  w.Write("c/KEVUL/ARJ.EXE", "the archiver");
  w.Write("c/KEVUL/KEVUL8.EXE", "old installer");
  w.Write("c/KEVUL/KEVULPAR", "parameters");
  // Lies in the root of D, where the archive is made next.
  w.Write("d/KEVUL8.EXE", "new installer");
  w.platform->dos.SetCurrentDrive('D');
  ASSERT_EQ(RunCommand(*w.platform, "ARJ A KEVULDP1 KEVUL8.EXE >NUL"), 0);
  w.platform->dos.SetCurrentDrive('C');
  w.shared.CurrentProgram = 1;
  w.shared.InstallerMode = -12;
  // Put whole into the ARJ command, this text would redirect the output over KEVULPAR. The run
  // takes the d, makes it D: and drops the rest, which the checks on KEVULPAR and on row 10
  // confirm.
  w.shared.InstallSource = "d >KEVULPAR";
  const ProgramOutcome out = RunInstaller(*w.lib, "");
  EXPECT_EQ(out.target, "C:\\KEVUL\\KEVUL8");
  EXPECT_EQ(w.Read("c/KEVUL/KEVUL8.EXE"), "new installer");
  EXPECT_EQ(w.Read("c/KEVUL/KEVULPAR"), "parameters");
  EXPECT_EQ(w.Row(10).substr(0, 31), "ARJ E D:\\KEVULDP1 KEVUL8.EXE -Y");
}

}  // namespace
