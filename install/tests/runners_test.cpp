/*
 * Checks the routines that run DOS commands for the installer and turn their answers into
 * StatusCode: the archiver, ATTRIB, the copies and the diskette format. Archiver output is judged
 * line by line, first through JudgeArchiverLine alone and then through RunArjCommand, with a batch
 * file in the archiver's place to produce chosen answers. The other tests let the simulated
 * machine carry out the command and look at the files, the echoed command in row 10 and the time
 * spent waiting.
 */
#include <gtest/gtest.h>

#include "install/results.h"
#include "install/runners.h"
#include "install_world.h"
#include "platform/commands.h"

using namespace kevul;
using namespace kevul::install;
using kevul::testsupport::InstallWorld;
using kevul::testsupport::MachineSettings;

namespace {

TEST(ArchiverAnswer, LinesAreJudgedByTheirWords) {
  struct Case {
    std::string line;
    bool afterZeroFiles;
    bool failure, ok, skipped, ignored, mapInUse, unknownHf2;
  };
  // After the line come the context flag and the six expected marks in the order of the fields.
  // "Found 1 error(s)!" is ignored only when zero files were reported before it; two errors are a
  // failure even then. A skipped file also counts as ok. The marks for the map in use and for the
  // unknown switch come on top of the failure mark and do not replace it.
  const Case cases[] = {
      {"Extracting KEVUL8.EXE                          0% 100%OK        ", false, false, false, false, false, false, false},
      {"Extracting KEVULMAP   OK", false, false, true, false, false, false, false},
      {"KEVUL8.EXE                 is same or newer, Skipped KEVUL8.EXE", false, false, true, true, false, false, false},
      {"     1 file(s)", false, false, false, false, false, false, false},
      {"Found     1 error(s)!", true, false, false, false, true, false, false},
      {"Found     1 error(s)!", false, true, false, false, false, false, false},
      {"Found     2 error(s)!", true, true, false, false, false, false, false},
      {"Error (2): No such file or directory", false, true, false, false, false, false, false},
      {"Bad header", false, true, false, false, false, false, false},
      {"Out of memory", false, true, false, false, false, false, false},
      {"Can't open KEVULMAP", false, true, false, false, false, true, false},
      {"Can't read file or unexpected end of file", false, true, false, false, false, false, false},
      {"Invalid switch: -HF2", false, true, false, false, false, false, true},
      {"Invalid archive", false, true, false, false, false, false, false},
      {"Processing archive: KEVULDP1.ARJ", false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    const ArchiverLine j = JudgeArchiverLine(c.line, c.afterZeroFiles);
    // Six checks follow for each line; the trace names the line in whichever of them fails.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(j.failure, c.failure);
    EXPECT_EQ(j.ok, c.ok);
    EXPECT_EQ(j.skipped, c.skipped);
    EXPECT_EQ(j.ignored, c.ignored);
    EXPECT_EQ(j.mapInUse, c.mapInUse);
    EXPECT_EQ(j.unknownHf2, c.unknownHf2);
  }
  // The backspaces and percentages of the progress display go, and so do the blanks at the end,
  // while the two blanks before the first backspace stay. A line without progress comes back
  // unchanged.
  EXPECT_EQ(WithoutProgress("Extracting KEVUL8.EXE  \b\b\b\b 0%\b\b\b100%OK   "), "Extracting KEVUL8.EXE  OK");
  EXPECT_EQ(WithoutProgress("Extracting KEVUL8.EXE OK"), "Extracting KEVUL8.EXE OK");
}

// An archiver stand-in: a batch file of the current folder that answers
// with fixed lines and notes each command line it was given.
class StandInArchiver : public ::testing::Test {
 protected:
  void Answer(const std::vector<std::string>& lines) {
    // Six parameters are noted, so a command with more would be recorded cut short. The append
    // keeps one line per call, which lets a test count the calls.
    std::string bat = "@ECHO OFF\r\nECHO %1 %2 %3 %4 %5 %6 >>CALLS.TXT\r\n";
    // An empty answer line needs "ECHO." because a bare ECHO prints whether echoing is on.
    for (const std::string& l : lines) bat += (l.empty() ? std::string("ECHO.") : "ECHO " + l) + "\r\n";
    w.Write("c/KEVUL/ARJ.BAT", bat);
  }
  std::string Calls() const { return w.Read("c/KEVUL/CALLS.TXT"); }
  InstallWorld w;
};

TEST_F(StandInArchiver, AnOlderArchiverGetsTheCommandAgainWithoutHf2) {
  Answer({"Invalid switch -HF2"});
  RunArjCommand(*w.lib, "ARJ E KEVULDP1 KEVULDPP -Y -HF2");
  // The blanks at the ends come from the unused parameters: with five given, %6 is empty and
  // leaves two blanks before the redirection, and with four there are three.
  EXPECT_EQ(Calls(), "E KEVULDP1 KEVULDPP -Y -HF2  \r\nE KEVULDP1 KEVULDPP -Y   \r\n");
  EXPECT_EQ(w.shared.StatusCode, result::kExtractFailed) << "the answer stays a failure the second time";
  EXPECT_EQ(w.editor.LastPanel, 3) << "a failed installation step shows the advice";
}

TEST_F(StandInArchiver, OutcomesByAnswer) {
  struct Case {
    std::vector<std::string> answer;
    std::int16_t entry;     // StatusCode on entry
    std::int16_t editOption;
    std::int16_t result;
  };
  // An entry value of -9 asks for the distinction that nothing was newer: files only skipped then
  // give -1, while with 0 on entry the same kind of answer is plain success. An EditOption of -1
  // switches a failure to the compression code, even for a map that cannot be opened, which
  // otherwise means other users are connected.
  const Case cases[] = {
      {{"Extracting KEVUL8.EXE   OK", "     1 file(s)"}, 0, 0, 0},
      {{"KEVUL8.EXE is same or newer, Skipped KEVUL8.EXE", "     0 file(s)", "", "Found     1 error(s)!"}, -9, 0, -1},
      {{"KEVUL8.EXE is same or newer, Skipped KEVUL8.EXE"}, 0, 0, 0},
      {{"     0 file(s)", "", "Found     1 error(s)!"}, 0, 0, 0},
      {{"Can't open KEVULMAP"}, 0, 0, result::kOtherUsersConnected},
      {{"Can't open KEVULMAP"}, 0, -1, result::kCompressFailed},
      {{"Bad header"}, 0, -1, result::kCompressFailed},
      {{"Error (2): No such file or directory"}, 0, 0, result::kExtractFailed},
  };
  for (const Case& c : cases) {
    Answer(c.answer);
    // Both fields are set in every round because RunArjCommand leaves its result in StatusCode,
    // which is also one of its inputs.
    w.shared.StatusCode = c.entry;
    w.editor.EditOption = c.editOption;
    RunArjCommand(*w.lib, "ARJ E KEVULDP1 KEVUL8.EXE -Y");
    EXPECT_EQ(w.shared.StatusCode, c.result) << c.answer.front();
  }
}

TEST_F(StandInArchiver, ShownLinesAndTheirWaits) {
  Answer({"Processing archive: KEVULDP1.ARJ", "Extracting KEVUL1.EXE   OK", "     1 file(s)"});
  const double before = w.Seconds();
  RunArjCommand(*w.lib, "ARJ X KEVULDP1 *.* -U -Y");
  EXPECT_EQ(w.Row(10).substr(0, 24), "ARJ X KEVULDP1 *.* -U -Y");
  EXPECT_EQ(w.Row(11).substr(0, 14), "     1 file(s)") << "only a line that begins with a blank is shown";
  // Three lines were answered, yet the whole command takes about two seconds, so the waits do not
  // add up line by line to something longer.
  EXPECT_NEAR(w.Seconds() - before, 2, 0.5);
}

TEST(RealArchiver, ExtractsAndReportsADamagedArchive) {
  InstallWorld w;
  w.Write("c/KEVUL/KEVUL1.EXE", "forms");
  ASSERT_EQ(RunCommand(*w.platform, "ARJ A KEVULDP1 KEVUL1.EXE >NUL"), 0);
  w.platform->files.Kill("KEVUL1.EXE");
  RunArjCommand(*w.lib, "ARJ X KEVULDP1.ARJ *.* -U -Y -HF2");
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(w.Read("c/KEVUL/KEVUL1.EXE"), "forms");
  // Thirty bytes of a good archive keep its beginning but cut off the rest, so the file looks like
  // an archive and fails only when it is read.
  w.Write("c/KEVUL/KEVULDP2.ARJ", w.Read("c/KEVUL/KEVULDP1.ARJ").substr(0, 30));
  RunArjCommand(*w.lib, "ARJ X KEVULDP2.ARJ *.* -U -Y -HF2");
  EXPECT_EQ(w.shared.StatusCode, result::kExtractFailed);
}

TEST(ReadOnlyAttributes, SwitchesFilesAndOutcomes) {
  InstallWorld w;
  w.Write("c/KEVUL/KEVUL1.EXE", "forms");
  w.Write("c/KEVUL/KEVULLAS/PAGE1.LAS", "overlay");
  std::string a = "+R KEVUL*.EXE";
  SetReadOnly(*w.lib, a);
  EXPECT_EQ(w.shared.StatusCode, 0);
  // The argument is split in place: the file part is removed and the switches remain. A caller
  // that needs the files again must keep its own copy, as the next steps show by assigning the
  // text anew.
  EXPECT_EQ(a, "+R");
  EXPECT_EQ(w.Row(10).substr(0, 20), "Attrib +R KEVUL*.EXE");
  std::uint8_t attributes = 0;
  ASSERT_EQ(w.platform->files.GetAttributes("KEVUL1.EXE", attributes), DosError::None);
  EXPECT_TRUE(attributes & dosattr::ReadOnly);

  a = "-S -H -R *.*";
  SetReadOnly(*w.lib, a);
  EXPECT_EQ(a, "-S -H -R");
  EXPECT_EQ(w.Row(10).substr(0, 21), "Attrib -S -H -R *.*  ") << "files given: one pass";
  ASSERT_EQ(w.platform->files.GetAttributes("KEVUL1.EXE", attributes), DosError::None);
  EXPECT_FALSE(attributes & dosattr::ReadOnly);

  // No files given: the overlay folder gets its own pass.
  w.platform->files.SetAttributes("KEVULLAS\\PAGE1.LAS", dosattr::ReadOnly);
  // The whole folder is done before its overlays, so row 10 holds the command of the last pass,
  // the one for KEVULLAS.
  a = "-R";
  SetReadOnly(*w.lib, a);
  EXPECT_EQ(w.Row(10).substr(0, 24), "Attrib -R KEVULLAS\\*.*  ");
  ASSERT_EQ(w.platform->files.GetAttributes("KEVULLAS\\PAGE1.LAS", attributes), DosError::None);
  EXPECT_FALSE(attributes & dosattr::ReadOnly);

  // A file that is not there: ATTRIB's message stands at row 11.
  const double before = w.Seconds();
  a = "-R NOFILE.EXE";
  SetReadOnly(*w.lib, a);
  EXPECT_EQ(w.shared.StatusCode, result::kWriteProtected);
  // The wait of at least 20 seconds gives the user time to read the message before the next step
  // overwrites it.
  EXPECT_GE(w.Seconds() - before, 20);
}

TEST(ReadOnlyAttributes, NothingIsAddedOnTheDevelopmentMachine) {
  InstallWorld w;
  // The folder KEDROSOU in the root of C is what marks the machine. The call still reports
  // success, so the installation goes on without the protection.
  w.Write("c/KEDROSOU/NOTE.TXT");
  w.Write("c/KEVUL/KEVUL1.EXE", "forms");
  std::string a = "+R KEVUL*.EXE";
  SetReadOnly(*w.lib, a);
  EXPECT_EQ(w.shared.StatusCode, 0);
  std::uint8_t attributes = 0;
  ASSERT_EQ(w.platform->files.GetAttributes("KEVUL1.EXE", attributes), DosError::None);
  EXPECT_FALSE(attributes & dosattr::ReadOnly);
}

TEST(ReadOnlyAttributes, WithoutAttribEveryCallDoesNothing) {
  // The machine is told that it has no ATTRIB command. That must count as success and not as a
  // protected file, or an installation would stop for a missing tool.
  InstallWorld w(MachineSettings().Set("commands", "missing", "ATTRIB"));
  w.Write("c/KEVUL/KEVUL1.EXE", "forms");
  std::string a = "+R KEVUL*.EXE";
  SetReadOnly(*w.lib, a);
  EXPECT_EQ(w.shared.StatusCode, 0);
  // The second call starts from the full text again, and it is after this call that the argument
  // is seen to be untouched.
  a = "+R KEVUL*.EXE";
  SetReadOnly(*w.lib, a);
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(a, "+R KEVUL*.EXE") << "not even the switches are taken";
}

TEST(Copies, SeveralFilesGoThroughXcopy) {
  InstallWorld w(MachineSettings().Drive('X', "", testsupport::kRemovable));
  w.Folder("x");
  w.platform->dos.SetDrive('X', DriveConfig{w.Host("x"), true, false, true, 0});
  w.Write("c/KEVUL/KEVUL_CD/KEVULDP1.ARJ", "one");
  w.Write("c/KEVUL/KEVUL_CD/KEVULDP2.ARJ", "two");
  w.Folder("x/KEVUL_CD");
  // The wildcard makes this a copy of several files. Row 10 still shows it as COPY, although
  // another command does the work.
  CopyWithCheck(*w.lib, "KEVUL_CD\\*.*", "X:\\KEVUL_CD");
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(w.Row(10).substr(0, 29), "COPY KEVUL_CD\\*.* X:\\KEVUL_CD");
  EXPECT_EQ(w.Read("x/KEVUL_CD/KEVULDP2.ARJ"), "two");
  // The message position must be back on the message line, row 1 and column 33, when the copy
  // ends, since later messages are printed there.
  EXPECT_EQ(w.shared.MessageRow, 1);
  EXPECT_EQ(w.shared.MessageColumn, 33);

  // One file through the library's copy; a missing source fails with its code.
  CopyWithCheck(*w.lib, "KEVUL_CD\\KEVULDP1.ARJ", "KEVULDP1.ARS");
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(w.Read("c/KEVUL/KEVULDP1.ARS"), "one");
}

TEST(Copies, AFailedCopyShowsItsMessageAndWaitsForAKey) {
  // One key ends the copy's own pause, the other the wait after its message.
  InstallWorld w({}, "{Enter}{Enter}");
  // With fewer keys than waits the test would not get past the call, so both Enters are needed.
  CopyWithCheck(*w.lib, "NOFILE.ARJ", "KEVULDP1.ARS");
  EXPECT_NE(w.shared.StatusCode, 0);
  EXPECT_FALSE(w.Exists("c/KEVUL/KEVULDP1.ARS"));
  EXPECT_NE(w.Row(1).substr(32, 10), std::string(10, ' ')) << "the copy's message on the message line";
}

TEST(Copies, XcopyTargetGetsItsSwitchesAndAnswerFiles) {
  InstallWorld w;
  w.Write("c/KEVUL/A.TXT", "a");
  w.Folder("c/SAVE");
  std::string target = "\\SAVE\\ >NUL";
  w.shared.MessageRow = 1;
  w.shared.MessageColumn = 33;
  XcopyFiles(*w.lib, "*.TXT", target);
  EXPECT_EQ(target, "\\SAVE\\/Q/Y >NULMSG");
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_EQ(w.Read("c/SAVE/A.TXT"), "a");
  w.platform->dos.SetReady('A', false);
  target = "A:\\ >NUL";
  XcopyFiles(*w.lib, "*.TXT", target);
  EXPECT_EQ(w.shared.StatusCode, kXcopyFailed);
}

TEST(DisketteFormat, CommandByDosVersion) {
  // The three samples show the steps: 3.3 only deletes the files, 4.01 formats with /U, and 6.22
  // adds /Q for a quick format. DOS reads "<KEVULDPF> ZLVMSG" as input from the first file and
  // output to the second.
  EXPECT_EQ(PrepareDiskCommand(3.3, 'A'), "DEL A:*?.*");
  EXPECT_EQ(PrepareDiskCommand(4.01, 'A'), "FORMAT A:/U <KEVULDPF> ZLVMSG");
  EXPECT_EQ(PrepareDiskCommand(6.22, 'B'), "FORMAT B:/U/Q <KEVULDPF> ZLVMSG");
}

TEST(DisketteFormat, AFormatThatFailsGives405) {
  InstallWorld w;
  w.Write("a/OLD.TXT", "old");
  // FORMAT takes its answers from this file instead of the keyboard: an empty line, then N.
  // Without it the command would wait for keys.
  w.Write("c/KEVUL/KEVULDPF", "\r\nN\r\n");
  w.shared.MessageText = "Disco 1: formattazione in corso...";
  PrepareTargetDisk(*w.lib, "A");
  EXPECT_EQ(w.shared.StatusCode, 0);
  EXPECT_FALSE(w.Exists("a/OLD.TXT"));
  // The /Q shows that the default machine reports a DOS recent enough for the quick format. The
  // text compared stops one character before the end of ZLVMSG.
  EXPECT_EQ(w.Row(10).substr(0, 30), "FORMAT A:/U/Q <KEVULDPF> ZLVMS");
  // With the drive not ready the same call must fail, and the 0 left by the first run must be
  // replaced by the error code.
  w.platform->dos.SetReady('A', false);
  PrepareTargetDisk(*w.lib, "A");
  EXPECT_EQ(w.shared.StatusCode, result::kFormatFailed);
}

}  // namespace
