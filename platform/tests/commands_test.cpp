/*
 * Runs DOS command lines through the interpreter on a headless platform and compares exit codes,
 * screen rows and the host files behind the drives with what DOS would give. A Machine owns a
 * temporary folder whose subfolders act as drives, so a test plants files there, runs commands and
 * reads back what they left. Screen rows, files, the current drive and its folder carry over from
 * one Run to the next, so the order of calls decides which row an answer lands on. Tests clear the
 * screen or build a new Machine to start again at row 1, and the archiver tests are skipped where
 * arj is not installed.
 */
#include "platform/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/hostprocess.h"
#include "platform/platform.h"
#include "machine_settings.h"
#include "temp_dir.h"

namespace kevul {
namespace {

namespace fs = std::filesystem;
using testsupport::MachineSettings;

// A headless program on drives C: (fixed), A: (removable), B: (removable,
// no diskette), D: (read-only CD) and E: (removable, write-protected).
struct Machine {
  // The drive folders are made before the platform is built on them. The settings in more are
  // added after the drives, and keys is the keyboard input waiting for commands that ask, such as
  // FORMAT.
  explicit Machine(const MachineSettings& more = {}, std::string_view keys = {}) {
    for (const char* d : {"c", "a", "b", "d", "e"}) fs::create_directories(dir.path() / d);
    const MachineSettings settings = MachineSettings()
                                         .IdleLimit(5)
                                         .Drive('C', dir.File("c"))
                                         .Drive('A', dir.File("a"), testsupport::kRemovable)
                                         .Drive('B', dir.File("b"), testsupport::kRemovable | testsupport::kAbsent)
                                         .Drive('D', dir.File("d"), testsupport::kReadOnly)
                                         .Drive('E', dir.File("e"), testsupport::kRemovable | testsupport::kReadOnly)
                                         .Current("C:\\")
                                         .Add(more);
    platform = MakeHeadlessPlatform(settings.Build(), keys);
    shell = std::make_unique<CommandInterpreter>(*platform);
  }

  int Run(std::string_view line) { return shell->Run(line); }
  // A screen row without its trailing blanks.
  std::string Row(int r) const {
    // A row of blanks becomes an empty string, which ScreenBlank relies on. Expected texts
    // therefore cannot end in a blank, even when the command wrote one.
    std::string s = platform->screen.RowText(r);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  std::string Host(const std::string& rel) const { return dir.File(rel); }
  // rel starts at the temporary folder, so "c/X.DAT" is C:\X.DAT and a bare "X.DAT" lies beside
  // the drives, where no DOS path reaches. Parent folders are made on the way, so one call can
  // plant a nested file.
  void Write(const std::string& rel, const std::string& content) const {
    fs::create_directories(fs::path(dir.File(rel)).parent_path());
    dir.Write(rel, content);
  }
  std::string Read(const std::string& rel) const { return dir.Read(rel); }
  bool Exists(const std::string& rel) const { return fs::exists(dir.File(rel)); }
  // Rows count from 1. Tests use this to show that redirected output, or a question that should
  // not be asked, left nothing on the screen.
  bool ScreenBlank() const {
    for (int r = 1; r <= TextScreen::kRows; ++r)
      if (!Row(r).empty()) return false;
    return true;
  }

  // Members are destroyed in reverse order: first the interpreter, then the platform it was built
  // on, and last the folder that holds the drives. Keep this order when adding members.
  testsupport::TempDir dir;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<CommandInterpreter> shell;
};

// ---------------------------------------------------------------- answers on the screen

struct ScreenCase {
  const char* line;
  const char* expected;  // row 1 (the first row the command writes)
  int exitCode;
};

// Covers the wording and exit code of common failures. Most give 1, while a bad XCOPY switch and
// the FORMAT refusals give 4. The two ECHO lines show success: inner blanks are kept, and "ECHO."
// writes an empty line.
TEST(CommandInterpreter, ErrorsAppearOnTheScreenAtTheCursor) {
  const ScreenCase cases[] = {
      {"FOO", "Bad command or file name", 1},
      {"C:\\NOWHERE\\ATTRIB -R X", "Bad command or file name", 1},
      {"DIR Q:", "Invalid drive", 1},
      {"DIR B:", "Not ready reading drive B", 1},
      {"Q:", "Invalid drive", 1},
      {"DEL NOFILE.TXT", "File not found", 1},
      {"DEL", "Required parameter missing", 1},
      {"REN NOFILE.TXT NEW.TXT", "Duplicate file name or file not found", 1},
      {"ATTRIB -R NOFILE.EXE", "File not found - C:\\NOFILE.EXE", 1},
      {"ATTRIB -Q X", "Invalid switch - -Q", 1},
      {"XCOPY NOFILE.X A:\\/Q", "File not found - C:\\NOFILE.X", 1},
      {"XCOPY X.DAT A:\\ /Z", "Invalid switch - /Z", 4},
      {"FORMAT C:", "Parameters not supported by drive", 4},
      {"FORMAT Q:", "Invalid drive", 4},
      {"MD \\NOPARENT\\CHILD", "Unable to create directory", 1},
      {"CD \\NOFOLDER", "Invalid directory", 1},
      {"COPY NOFILE.X A:", "File not found - NOFILE.X", 1},
      {"CMD /C VER", "Bad command or file name", 1},
      {"ECHO hello  world", "hello  world", 0},
      {"ECHO.", "", 0},
  };
  for (const auto& c : cases) {
    // A new machine for each case puts its answer on row 1, whatever the case before it wrote or
    // changed.
    Machine m;
    EXPECT_EQ(m.Run(c.line), c.exitCode) << c.line;
    EXPECT_EQ(m.Row(1), c.expected) << c.line;
  }
}

TEST(CommandInterpreter, ErrorsStayOnTheScreenWhenTheOutputIsRedirected) {
  Machine m;
  // The cursor starts on row 11, so the message must appear there and not at the top of the
  // screen.
  m.platform->screen.Locate(11, 1);
  m.platform->screen.SetColor(0, 0);  // callers blank the line black on black
  m.Run("ATTRIB -R NOFILE.EXE >ATTMSG");
  EXPECT_EQ(m.Row(11), "File not found - C:\\NOFILE.EXE");
  // Attribute 0x00 shows that the error took the caller's colours. The text is in the cells, where
  // a program can read it back, though a user sees nothing.
  EXPECT_EQ(m.platform->screen.At(11, 1).attr, 0x00);
  // The answer file holds none of the error, so a caller looking only there would miss it.
  EXPECT_EQ(m.Read("c/ATTMSG"), "");
}

// ---------------------------------------------------------------- redirection

TEST(CommandInterpreter, OutputRedirectionWritesAndAppendsDosFiles) {
  Machine m;
  // The blank before ">" belongs to the echoed text, so the line ends in "line " and then CR LF.
  // The next command has no blank before ">>", and its line has none either.
  EXPECT_EQ(m.Run("ECHO first line >KEVULERR"), 0);
  EXPECT_EQ(m.Run("ECHO second>>KEVULERR"), 0);
  EXPECT_EQ(m.Read("c/KEVULERR"), "first line \r\nsecond\r\n");
  EXPECT_TRUE(m.ScreenBlank());
  // A single ">" replaces both earlier lines, and the lower-case name reaches the same file.
  EXPECT_EQ(m.Run("ECHO again > kevulerr"), 0);
  EXPECT_EQ(m.Read("c/KEVULERR"), "again \r\n");  // DOS keeps the blank before ">"
  // A device swallows it; the console shows it.
  EXPECT_EQ(m.Run("ECHO gone >NUL"), 0);
  EXPECT_TRUE(m.ScreenBlank());
  EXPECT_EQ(m.Run("ECHO shown >CON"), 0);
  EXPECT_EQ(m.Row(1), "shown");
}

TEST(CommandInterpreter, RedirectionToAMissingFolderIsRefused) {
  Machine m;
  // The output file cannot be made, so the command fails and its text does not take the first row;
  // the error does.
  EXPECT_EQ(m.Run("ECHO x >\\NOFOLDER\\OUT"), 1);
  EXPECT_EQ(m.Row(1), "File creation error");
  // A missing input file gives exit code 1 and its own message on row 2, below the first error,
  // with no FORMAT question before it.
  EXPECT_EQ(m.Run("FORMAT A: <NOANSWER"), 1);
  EXPECT_EQ(m.Row(2), "File not found");
}

// ---------------------------------------------------------------- VER and CMD

struct VerCase {
  // Settings text in the form of a settings file; an empty string leaves the machine at its
  // defaults.
  const char* settings;
  const char* ver;
  const char* cmdVer;  // nullptr: no CMD
};

TEST(CommandInterpreter, VerAnswersFromTheMachineSettings) {
  const VerCase cases[] = {
      {"", "MS-DOS Version 6.22", nullptr},
      {"[machine]\ndos = 5.0\n", "MS-DOS Version 5.00", nullptr},
      {"[machine]\nwindows = 98\n", "Windows 98 [Version 4.10.2222]", nullptr},
      {"[machine]\nwindows = xp\n", "MS-DOS Version 5.00.500", "Microsoft Windows XP [Version 5.1.2600]"},
      {"[machine]\nwindows = vista\n", "MS-DOS Version 5.00.500", "Microsoft Windows [Version 6.0.6002]"},
      {"[machine]\nver = Custom DOS 1.0\ncmd-ver = Custom 32\n", "Custom DOS 1.0", "Custom 32"},
  };
  for (const auto& c : cases) {
    Machine m(MachineSettings().Extra(c.settings));
    // The program file is planted in every case, so where CMD is refused the machine settings are
    // the reason and not a missing file.
    m.Write("c/WINDOWS/SYSTEM32/CMD.EXE", "stub");
    ASSERT_EQ(m.Run("VER >VERMSG"), 0);
    // VER puts an empty line before and after its answer, hence the leading CR LF and the doubled
    // one at the end.
    EXPECT_EQ(m.Read("c/VERMSG"), std::string("\r\n") + c.ver + "\r\n\r\n") << c.settings;
    // The switch follows CMD without a blank, and the interpreter must still split the name from
    // "/C".
    const int rc = m.Run("C:\\WINDOWS\\SYSTEM32\\CMD/C VER >VERMSG");
    if (c.cmdVer) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(m.Read("c/VERMSG"), std::string("\r\n") + c.cmdVer + "\r\n\r\n") << c.settings;
      EXPECT_TRUE(m.ScreenBlank());
    } else {
      // Without a CMD the error goes to row 1 of the screen even though the output is redirected.
      EXPECT_EQ(rc, 1);
      EXPECT_EQ(m.Row(1), "Bad command or file name");
    }
  }
}

TEST(CommandInterpreter, CmdWithAFolderNeedsItsProgramFile) {
  Machine m(MachineSettings().Set("machine", "windows", "xp"));
  // The machine has a CMD, but no file was planted at this path, so naming the folder fails. The
  // bare name below needs no file.
  EXPECT_EQ(m.Run("C:\\WINDOWS\\SYSTEM32\\CMD/C VER >VERMSG"), 1);
  EXPECT_EQ(m.Row(1), "Bad command or file name");
  EXPECT_EQ(m.Run("CMD /C VER >VERMSG"), 0);
  EXPECT_NE(m.Read("c/VERMSG").find(" XP"), std::string::npos);
}

// ---------------------------------------------------------------- DIR

TEST(CommandInterpreter, DirListsHiddenFilesOnlyWithA) {
  Machine m;
  m.Write("c/ZAZAVE/KEVULIVA.USE", "12345");
  m.Write("c/ZAZAVE/SECRET.DAT", "x");
  // SECRET.DAT is hidden through the DOS file table, since the host file's name alone does not
  // mark it so.
  ASSERT_EQ(m.platform->files.SetAttributes("C:\\ZAZAVE\\SECRET.DAT", dosattr::Hidden | dosattr::Archive), DosError::None);
  ASSERT_EQ(m.Run("DIR C:\\ZAZAVE >DIRMSG"), 0);
  const std::string plain = m.Read("c/DIRMSG");
  EXPECT_NE(plain.find(" Directory of C:\\ZAZAVE\r\n"), std::string::npos);
  EXPECT_NE(plain.find("KEVULIVA USE             5 "), std::string::npos) << plain;
  // Three entries are counted although one visible file was planted: DOS also lists "." and ".."
  // in a subfolder. The 5 bytes are those of KEVULIVA.USE, so the hidden file adds to neither
  // figure.
  EXPECT_NE(plain.find("        3 file(s)              5 bytes\r\n"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("SECRET"), std::string::npos);
  ASSERT_EQ(m.Run("DIR/A C:\\ZAZAVE >DIRMSG"), 0);
  EXPECT_NE(m.Read("c/DIRMSG").find("SECRET   DAT"), std::string::npos);
  // With /B there is no heading or total, so the whole answer can be compared: one bare name and a
  // line end. The ".USE" pattern leaves out the other file.
  ASSERT_EQ(m.Run("DIR/B C:\\ZAZAVE\\*.USE >DIRMSG"), 0);
  EXPECT_EQ(m.Read("c/DIRMSG"), "KEVULIVA.USE\r\n");
  EXPECT_TRUE(m.ScreenBlank());
}

TEST(CommandInterpreter, DirOfAnEmptyDisketteWritesFileNotFoundIntoItsAnswer) {
  // The drive could be listed: nothing reaches the screen.
  Machine m;
  // The exit code is left unchecked here; what counts is where the words go. Drive A has a
  // diskette without files, while drive B has no diskette at all.
  m.Run("DIR/A A: >DIRMSG");
  EXPECT_TRUE(m.ScreenBlank());
  EXPECT_NE(m.Read("c/DIRMSG").find("File not found"), std::string::npos);
  // The drive without a diskette writes on the screen.
  m.Run("DIR/A B: >DIRMSG");
  EXPECT_EQ(m.Row(1), "Not ready reading drive B");
}

// ---------------------------------------------------------------- ATTRIB

TEST(CommandInterpreter, AttribSetsAndClearsAndShowsAttributes) {
  Machine m;
  m.Write("c/KEVUL8.EXE", "prog");
  m.Write("c/KEVUL1.EXE", "prog");
  // The pattern matches both programs, and success is silent.
  ASSERT_EQ(m.Run("ATTRIB +R KE*.EXE"), 0);
  EXPECT_TRUE(m.ScreenBlank());
  // Starting from 0 means the read-only bit can only come from GetAttributes.
  std::uint8_t a = 0;
  ASSERT_EQ(m.platform->files.GetAttributes("KEVUL8.EXE", a), DosError::None);
  EXPECT_TRUE(a & dosattr::ReadOnly);
  ASSERT_EQ(m.Run("ATTRIB KEVUL8.EXE"), 0);
  // The letters stand in fixed columns, A for archive and R for read-only, with the full DOS path
  // after them.
  EXPECT_EQ(m.Row(1), "A    R     C:\\KEVUL8.EXE");
  // The read-only attribute is what stops DEL: the same command succeeds once -R has cleared it.
  EXPECT_EQ(m.Run("DEL KEVUL8.EXE"), 1);
  EXPECT_EQ(m.Row(2), "Access denied - KEVUL8.EXE");
  ASSERT_EQ(m.Run("ATTRIB -R KEVUL8.EXE"), 0);
  EXPECT_EQ(m.Run("DEL KEVUL8.EXE"), 0);
  EXPECT_FALSE(m.Exists("c/KEVUL8.EXE"));
}

TEST(CommandInterpreter, AttribDoesNotResetAHiddenFileUnlessTold) {
  Machine m;
  m.Write("c/H.DAT", "x");
  ASSERT_EQ(m.platform->files.SetAttributes("H.DAT", dosattr::Hidden | dosattr::ReadOnly), DosError::None);
  // Changing -R alone on a hidden file is refused and the file keeps its attributes. Naming -H in
  // the same command, as below, lets both be cleared, even through a wildcard.
  EXPECT_EQ(m.Run("ATTRIB -R H.DAT"), 1);
  EXPECT_EQ(m.Row(1), "Not resetting hidden file - C:\\H.DAT");
  EXPECT_EQ(m.Run("ATTRIB -S -H -R *.*"), 0);
  // All bits start set, so the check below fails if GetAttributes leaves the value untouched.
  std::uint8_t a = 0xFF;
  ASSERT_EQ(m.platform->files.GetAttributes("H.DAT", a), DosError::None);
  EXPECT_EQ(a & (dosattr::Hidden | dosattr::ReadOnly), 0);
}

TEST(CommandInterpreter, AttribHelpGoesToTheAnswerFileAndMissingAttribToTheScreen) {
  Machine m;
  // Help is ordinary output and follows the redirection. With the command missing, the same line
  // writes its error on the screen, so a program can tell the two cases apart.
  m.Run("ATTRIB /? >ATTMSG");
  EXPECT_TRUE(m.ScreenBlank());
  EXPECT_NE(m.Read("c/ATTMSG").find("ATTRIB [+R | -R]"), std::string::npos);
  // The setting takes ATTRIB away by its bare name on a second machine; the first machine is not
  // affected.
  Machine missing(MachineSettings().Set("commands", "missing", "ATTRIB"));
  missing.Run("ATTRIB /? >ATTMSG");
  EXPECT_EQ(missing.Row(1), "Bad command or file name");
  // Its folder, when the program file is there, still runs it.
  missing.Write("c/WINDOWS/COMMAND/ATTRIB.EXE", "stub");
  missing.platform->screen.Clear();
  missing.Run("C:\\WINDOWS\\COMMAND\\ATTRIB /? >ATTMSG");
  EXPECT_TRUE(missing.ScreenBlank());
}

// ---------------------------------------------------------------- COPY, XCOPY, DEL, REN, MD

TEST(CommandInterpreter, CopyCopiesAndCountsAndNeverOverwritesAHeldFile) {
  Machine m;
  m.Write("c/SRC.DAT", "new content");
  m.Write("c/DST.DAT", "old content");
  ASSERT_EQ(m.Run("COPY SRC.DAT A:\\"), 0);
  EXPECT_EQ(m.Row(1), "        1 file(s) copied");
  EXPECT_EQ(m.Read("a/SRC.DAT"), "new content");

  // The file is held with a share mode that denies nothing to others, and COPY must still refuse
  // to overwrite it. File number 5 stays open until the Close at the end of the test.
  ASSERT_EQ(m.platform->files.Open(5, "DST.DAT", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 16}),
            DosError::None);
  EXPECT_EQ(m.Run("COPY SRC.DAT DST.DAT"), 1);
  // Row 1 still holds the count of the first copy, so the violation is on row 2 and the zero count
  // on row 3.
  EXPECT_EQ(m.Row(2), "Sharing violation - DST.DAT");
  EXPECT_EQ(m.Row(3), "        0 file(s) copied");
  EXPECT_EQ(m.Read("c/DST.DAT"), "old content");
  m.platform->files.Close(5);
}

TEST(CommandInterpreter, CopyWithWildcardsNamesEachFile) {
  Machine m;
  m.Write("c/KEVUL/KEVUL1.EXE", "1");
  m.Write("c/KEVUL/KEVUL3.EXE", "3");
  m.Write("c/KEVUL/OTHER.DAT", "o");
  // "?" stands for one character, so KEVUL1 and KEVUL3 match and OTHER.DAT does not. With a
  // wildcard, the copied files are listed by full path before the count.
  ASSERT_EQ(m.Run("COPY C:\\KEVUL\\KEVUL?.EXE A:\\ >COPMSG"), 0);
  EXPECT_EQ(m.Read("c/COPMSG"), "C:\\KEVUL\\KEVUL1.EXE\r\nC:\\KEVUL\\KEVUL3.EXE\r\n        2 file(s) copied\r\n");
  EXPECT_EQ(m.Read("a/KEVUL3.EXE"), "3");
  EXPECT_FALSE(m.Exists("a/OTHER.DAT"));
  // The COPY answers went to a file, so the text TYPE shows is the first thing on the screen.
  ASSERT_EQ(m.Run("TYPE A:\\KEVUL1.EXE"), 0);
  EXPECT_EQ(m.Row(1), "1");
}

TEST(CommandInterpreter, XcopyAsksBeforeOverwritingWithoutY) {
  Machine m;
  m.Write("c/SRC/A.DAT", "new a");
  m.Write("c/SRC/B.DAT", "new b");
  m.Write("a/A.DAT", "old a");
  m.Write("a/B.DAT", "old b");
  // One answer a line, used in the order of the questions: N keeps A.DAT and Y replaces B.DAT. The
  // different results show that one answer does not settle both files.
  m.Write("c/ANSWERS", "N\r\nY\r\n");
  ASSERT_EQ(m.Run("XCOPY SRC\\*.* A:\\ /Q <ANSWERS >XMSG"), 0);
  EXPECT_EQ(m.Read("a/A.DAT"), "old a");
  EXPECT_EQ(m.Read("a/B.DAT"), "new b");
  EXPECT_NE(m.Read("c/XMSG").find("Overwrite A:\\A.DAT (Yes/No/All)?"), std::string::npos);
}

TEST(CommandInterpreter, AttribThroughSubfolders) {
  Machine m;
  m.Write("c/KEVUL/KEVULLAS/P1.LAS", "x");
  m.Write("c/KEVUL/KEVULLAS/DEEP/P2.LAS", "y");
  // No .LAS file lies directly in KEVUL, so both matches are found by going down, one level for P1
  // and two for P2.
  ASSERT_EQ(m.Run("ATTRIB +R C:\\KEVUL\\*.LAS /S"), 0);
  std::uint8_t a = 0;
  ASSERT_EQ(m.platform->files.GetAttributes("C:\\KEVUL\\KEVULLAS\\DEEP\\P2.LAS", a), DosError::None);
  EXPECT_TRUE(a & dosattr::ReadOnly);
  ASSERT_EQ(m.Run("ATTRIB C:\\KEVUL\\*.LAS /S"), 0);
  // A folder's own files are listed before those of its subfolders, so P1.LAS comes before
  // DEEP\P2.LAS.
  EXPECT_EQ(m.Row(1), "A    R     C:\\KEVUL\\KEVULLAS\\P1.LAS");
  EXPECT_EQ(m.Row(2), "A    R     C:\\KEVUL\\KEVULLAS\\DEEP\\P2.LAS");
}

TEST(CommandInterpreter, CopyToAWriteProtectedDiskette) {
  Machine m;
  m.Write("c/SRC.DAT", "x");
  // The source can be read, so the failure comes from the target drive, and the message names that
  // drive, not the file.
  EXPECT_EQ(m.Run("COPY SRC.DAT E:\\"), 1);
  EXPECT_EQ(m.Row(1), "Write protect error writing drive E");
}

TEST(CommandInterpreter, XcopyAsksFileOrFolderAndCountsOnTheScreen) {
  Machine m;
  m.Write("c/KEVUL_CD/INSTALLA.EXE", "i");
  m.Write("c/KEVUL_CD/KEVULDP1.ARJ", "1");
  // The D answers whether the target is a file or a folder. XCOPY has to ask because A:\KEVUL_CD
  // does not exist yet and its name has no closing backslash. /Y does not answer this question.
  m.Write("c/XCOMSG", "D\r\n");
  ASSERT_EQ(m.Run("XCOPY KEVUL_CD\\*.* A:\\KEVUL_CD/Q/Y <XCOMSG"), 0);
  EXPECT_EQ(m.Read("a/KEVUL_CD/INSTALLA.EXE"), "i");
  EXPECT_EQ(m.Read("a/KEVUL_CD/KEVULDP1.ARJ"), "1");
  EXPECT_EQ(m.Row(4), "2 File(s) copied");  // after the question and its answer
  // Again: the folder exists, no question; output sent away leaves the screen.
  m.platform->screen.Clear();
  ASSERT_EQ(m.Run("XCOPY KEVUL_CD\\*.* A:\\KEVUL_CD/Q/Y >NULMSG"), 0);
  EXPECT_TRUE(m.ScreenBlank());
  // This time the count goes to the answer file, and it is the whole answer: no question precedes
  // it.
  EXPECT_EQ(m.Read("c/NULMSG"), "2 File(s) copied\r\n");
}

TEST(CommandInterpreter, XcopyCopiesSubfoldersAndRefusesACyclicCopy) {
  Machine m;
  m.Write("c/KEVULLAS/A.LAS", "a");
  m.Write("c/KEVULLAS/SUB/B.LAS", "b");
  // The closing backslash marks LAS as a folder, so XCOPY can create it without asking and the
  // test needs no input.
  ASSERT_EQ(m.Run("XCOPY KEVULLAS A:\\LAS\\ /S/Q/Y >NULMSG"), 0);
  EXPECT_EQ(m.Read("a/LAS/SUB/B.LAS"), "b");
  // The target lies inside the source, so copying with subfolders would keep finding its own
  // results. The command ends with code 4.
  EXPECT_EQ(m.Run("XCOPY KEVULLAS KEVULLAS\\SUB\\ /S/Y"), 4) << m.Row(1) << "|" << m.Row(2);
  EXPECT_EQ(m.Row(1), "Cannot perform a cyclic copy");
  // Into folders yet to be made inside the source, named from where it is.
  ASSERT_EQ(m.Run("CD KEVULLAS"), 0);
  EXPECT_EQ(m.Run("XCOPY C: NEW\\ /E/Y"), 4);
  EXPECT_EQ(m.Row(2), "Cannot perform a cyclic copy");
  // Here the source is given from the root and the target from the current folder. Both must be
  // made full paths before they can be compared.
  EXPECT_EQ(m.Run("XCOPY \\KEVULLAS NEW\\DEEP\\ /S/Y"), 4);
  EXPECT_EQ(m.Row(3), "Cannot perform a cyclic copy");
  // The refusal comes before the target folder is made, so nothing is left behind in the source.
  EXPECT_FALSE(std::filesystem::exists(m.Host("c/KEVULLAS/NEW")));
}

TEST(CommandInterpreter, DelAsksBeforeAllFilesButNotForTheQuickPattern) {
  Machine m;
  m.Write("a/ONE.DAT", "1");
  m.Write("a/TWO", "2");
  m.Write("c/NO.TXT", "N\r\n");
  m.Write("c/YES.TXT", "Y\r\n");
  // Answering N still counts as success, so the exit code alone does not tell whether files were
  // deleted.
  ASSERT_EQ(m.Run("DEL A:*.* <NO.TXT >ANSWER"), 0);
  EXPECT_TRUE(m.Exists("a/ONE.DAT"));
  EXPECT_NE(m.Read("c/ANSWER").find("Are you sure (Y/N)?"), std::string::npos);
  // The pattern "*?.*" matches every name too, TWO without its extension included, but DEL does
  // not ask. No input is given here, and the blank screen confirms that no question was written.
  ASSERT_EQ(m.Run("DEL A:*?.*"), 0);
  EXPECT_FALSE(m.Exists("a/ONE.DAT"));
  EXPECT_FALSE(m.Exists("a/TWO"));
  EXPECT_TRUE(m.ScreenBlank());
}

TEST(CommandInterpreter, RenameChangesNamesWithWildcardsAndKeepsTheSameName) {
  Machine m;
  m.Write("c/KEVULDP1.ARJ", "1");
  m.Write("c/A1.TXT", "a");
  m.Write("c/A2.TXT", "b");
  // Old and new name differ only in case, so they are the same DOS name. That is accepted silently
  // and not reported as a duplicate.
  EXPECT_EQ(m.Run("RENAME kevuldp1.arj KEVULDP1.ARJ"), 0);
  EXPECT_TRUE(m.ScreenBlank());
  // A "?" in the new name keeps the old character at that place: A1.TXT becomes B1.BAK and A2.TXT
  // becomes B2.BAK.
  EXPECT_EQ(m.Run("REN A?.TXT B?.BAK"), 0);
  EXPECT_EQ(m.Read("c/B1.BAK"), "a");
  EXPECT_EQ(m.Read("c/B2.BAK"), "b");
  // The target exists from the rename before. The refusal must leave both files as they were, and
  // B1.BAK is checked below.
  EXPECT_EQ(m.Run("REN B1.BAK B2.BAK"), 1);
  EXPECT_EQ(m.Row(1), "Duplicate file name or file not found");
  EXPECT_EQ(m.Read("c/B1.BAK"), "a");
}

TEST(CommandInterpreter, MdCdAndTheDriveChange) {
  Machine m;
  ASSERT_EQ(m.Run("MD KEVUL"), 0);
  ASSERT_EQ(m.Run("CD KEVUL"), 0);
  // A name without a drive or folder goes to the current folder, so the place of this file shows
  // that CD took effect.
  ASSERT_EQ(m.Run("ECHO x >HERE.TXT"), 0);
  EXPECT_TRUE(m.Exists("c/KEVUL/HERE.TXT"));
  ASSERT_EQ(m.Run("A:"), 0);
  ASSERT_EQ(m.Run("ECHO y >THERE.TXT"), 0);
  EXPECT_TRUE(m.Exists("a/THERE.TXT"));
  // Each drive keeps its own current folder. From A:, "CD C:" shows C:\KEVUL without moving there,
  // and WHERE.TXT is made on A:.
  ASSERT_EQ(m.Run("CD C: >WHERE.TXT"), 0);
  EXPECT_EQ(m.Read("a/WHERE.TXT"), "C:\\KEVUL\r\n");
}

TEST(CommandInterpreter, CdWithoutABlank) {
  Machine m;
  // The file itself is not used; writing it creates the two folders.
  m.Write("c/KEVUL/SUB/X", "x");
  ASSERT_EQ(m.Run("CD KEVUL\\SUB"), 0);
  // ".." and "\" may follow CD directly. From C:\KEVUL\SUB the first goes up one level and the
  // second goes to the root.
  ASSERT_EQ(m.Run("CD.."), 0);
  EXPECT_EQ(m.platform->dos.CurrentFolderText(), "C:\\KEVUL");
  ASSERT_EQ(m.Run("CD\\"), 0);
  EXPECT_EQ(m.platform->dos.CurrentFolderText(), "C:\\");
}

// ---------------------------------------------------------------- FORMAT

TEST(CommandInterpreter, FormatAnsweredAtTheKeyboardEchoesTheAnswers) {
  // Three answers in order: ENTER for the diskette, KEVUL for the volume label, and n to format no
  // other. One answer too few would leave FORMAT waiting for a key.
  Machine m({}, "{Enter}KEVUL{Enter}n{Enter}");
  m.Write("a/OLD.DAT", "x");
  ASSERT_EQ(m.Run("FORMAT A: /Q"), 0);
  EXPECT_FALSE(m.Exists("a/OLD.DAT"));
  EXPECT_EQ(m.Row(1), "Insert new diskette for drive A:");
  EXPECT_EQ(m.Row(2), "and press ENTER when ready...");
  // The questions are searched for on all rows, so the test does not depend on how many lines
  // FORMAT writes between them. Each must share its row with the echoed answer.
  bool label = false, another = false;
  for (int r = 1; r <= 25; ++r) {
    label = label || m.Row(r) == "Volume label (11 characters, ENTER for none)? KEVUL";
    another = another || m.Row(r) == "QuickFormat another (Y/N)?n";
  }
  EXPECT_TRUE(label);
  EXPECT_TRUE(another);
}

TEST(CommandInterpreter, FormatEmptiesADisketteAnsweredFromItsInput) {
  Machine m;
  m.Write("a/OLD.DAT", "x");
  m.Write("a/SUB/DEEP.DAT", "y");
  // Read-only and hidden files would stop a DEL; FORMAT must remove them all the same, and the
  // subfolder with its file too.
  ASSERT_EQ(m.platform->files.SetAttributes("A:\\OLD.DAT", dosattr::ReadOnly | dosattr::Hidden), DosError::None);
  // ENTER for the diskette, an empty line for no label, and N for no other diskette.
  m.Write("c/KEVULDPF", "\r\n\r\nN\r\n");
  m.platform->screen.Locate(11, 1);
  // The input name ends at ">" without a blank between them, and the blank after ">" is not part
  // of the output name.
  ASSERT_EQ(m.Run("FORMAT A:/U/Q <KEVULDPF> ZLVMSG"), 0);
  // The cursor was put on row 11, where an error would have appeared; an empty row is how a caller
  // sees success.
  EXPECT_EQ(m.Row(11), "");
  EXPECT_FALSE(m.Exists("a/OLD.DAT"));
  EXPECT_FALSE(m.Exists("a/SUB"));
  const std::string answer = m.Read("c/ZLVMSG");
  EXPECT_NE(answer.find("QuickFormatting 1.44M"), std::string::npos);
  EXPECT_NE(answer.find("Format complete."), std::string::npos);
  EXPECT_NE(answer.find("QuickFormat another (Y/N)?"), std::string::npos);
}

TEST(CommandInterpreter, FormatFailuresReachTheScreenDespiteTheRedirection) {
  struct Case {
    const char* line;
    const char* row11;
  } cases[] = {
      {"FORMAT B:/U/Q <KEVULDPF> ZLVMSG", "Not ready"},
      {"FORMAT E:/U/Q <KEVULDPF> ZLVMSG", "Write protect error"},
      {"FORMAT A:/U/Q <EMPTY> ZLVMSG", "Format terminated."},
  };
  // Three ways to fail: no diskette, a write-protected diskette, and input that ends before the
  // first answer. EMPTY exists, so its case reaches FORMAT and is not a missing input file.
  for (const auto& c : cases) {
    Machine m;
    m.Write("c/KEVULDPF", "\r\n\r\nN\r\n");
    m.Write("c/EMPTY", "");
    m.Write("e/KEEP.DAT", "k");
    m.platform->screen.Locate(11, 1);
    EXPECT_NE(m.Run(c.line), 0) << c.line;
    EXPECT_EQ(m.Row(11), c.row11) << c.line;
    // KEEP.DAT is on drive E, so this shows for the write-protected case that the refusal came
    // before anything was deleted.
    EXPECT_TRUE(m.Exists("e/KEEP.DAT"));
  }
}

// ---------------------------------------------------------------- batch files

TEST(CommandInterpreter, BatchFileWithParametersLeavesItsScreen) {
  Machine m;
  // CLS sends the output back to row 1. %1 and %2 take the words after the batch name, here 4 and
  // C:, so the last line reads "Fin 4 C:".
  m.Write("c/VIVIR/KEDROTRA.BAT", "@ECHO OFF\r\nCLS\r\nREM the transfer\r\nECHO Start\r\nECHO Fin %1 %2\r\n");
  ASSERT_EQ(m.Run("\\VIVIR\\KEDROTRA 4 C:"), 0);
  EXPECT_EQ(m.Row(1), "Start");
  EXPECT_EQ(m.Row(2), "Fin 4 C:");
}

TEST(CommandInterpreter, BatchFileEchoesItsCommandsUntilEchoOff) {
  Machine m;
  m.Write("c/SHOW.BAT", "ECHO one\r\n@ECHO OFF\r\nECHO two\r\n");
  // The redirection given to the batch file covers the output of the commands inside it.
  ASSERT_EQ(m.Run("SHOW >OUT.TXT"), 0);
  // While echo is on, a command is preceded by an empty line and the prompt. The "@" hides its own
  // line, and after ECHO OFF just the output "two" is left.
  EXPECT_EQ(m.Read("c/OUT.TXT"), "\r\nC:\\>ECHO one\r\none\r\ntwo\r\n");
}

TEST(CommandInterpreter, BatchConditionsJumpsAndEndlessLoops) {
  Machine m;
  m.Write("c/FLAG", "1");
  // FLAG exists, so the jump to HAVE passes over "missing" and the GOTO END after it. FOO then
  // fails on purpose, and ERRORLEVEL 1 must see its exit code.
  m.Write("c/COND.BAT",
          "@ECHO OFF\r\nIF EXIST FLAG GOTO HAVE\r\nECHO missing\r\nGOTO END\r\n:HAVE\r\nECHO present\r\n"
          "IF NOT EXIST NOFLAG ECHO no flag\r\nFOO\r\nIF ERRORLEVEL 1 ECHO failed\r\n:END\r\n");
  ASSERT_EQ(m.Run("COND >OUT.TXT"), 0);
  EXPECT_EQ(m.Read("c/OUT.TXT"), "present\r\nno flag\r\nfailed\r\n");
  // FOO's error goes to the screen although the whole batch is redirected, so it is absent from
  // OUT.TXT.
  EXPECT_EQ(m.Row(1), "Bad command or file name");

  // The interpreter has to end this loop by itself with an error; otherwise the test would not
  // finish.
  m.Write("c/LOOP.BAT", "@ECHO OFF\r\n:AGAIN\r\nGOTO AGAIN\r\n");
  m.platform->screen.Clear();
  EXPECT_EQ(m.Run("LOOP"), 1);
  EXPECT_EQ(m.Row(1), "Batch file stopped: it runs without end");
  m.Write("c/SELF.BAT", "@SELF\r\n");
  m.platform->screen.Clear();
  EXPECT_EQ(m.Run("SELF"), 1);  // a batch file chaining to itself runs without end too
}

TEST(CommandInterpreter, CallReturnsAndAPlainBatchNameEndsTheCaller) {
  Machine m;
  m.Write("c/INNER.BAT", "@ECHO inner %1\r\n");
  // CALL comes back to the next line. A batch file started by its plain name takes over, so with
  // "go" the line "after" is not reached.
  m.Write("c/OUTER.BAT", "@ECHO OFF\r\nCALL INNER one\r\nIF \"%1\"==\"go\" INNER two\r\nECHO after\r\n");
  ASSERT_EQ(m.Run("OUTER stay >OUT.TXT"), 0);
  EXPECT_EQ(m.Read("c/OUT.TXT"), "inner one\r\nafter\r\n");
  ASSERT_EQ(m.Run("OUTER go >OUT.TXT"), 0);
  EXPECT_EQ(m.Read("c/OUT.TXT"), "inner one\r\ninner two\r\n");
  // IF works on the command line too.
  ASSERT_EQ(m.Run("IF NOT EXIST NOFILE ECHO none >OUT.TXT"), 0);
  EXPECT_EQ(m.Read("c/OUT.TXT"), "none \r\n");
}

// ---------------------------------------------------------------- programs by name

TEST(CommandInterpreter, ProgramsAreStartedByName) {
  // The setting makes HOSTECHO run the host's echo with a first word of its own, so the words the
  // interpreter passes on can be read from the screen.
  Machine m(MachineSettings().Set("commands", "HOSTECHO", "echo from-host"));
  std::vector<std::string> seen;
  // The handler receives the words after the name, without the redirection, and what it writes
  // through io goes to the redirected output. Its return value becomes both the result of Run and
  // the error level.
  m.shell->AddProgram("KEVUL8", [&](CommandIo& io, const std::vector<std::string>& args) {
    seen = args;
    io.Out("installer ran\r\n");
    return 7;
  });
  EXPECT_EQ(m.Run("KEVUL8 A >OUT.TXT"), 7);
  EXPECT_EQ(seen, std::vector<std::string>{"A"});
  EXPECT_EQ(m.Read("c/OUT.TXT"), "installer ran\r\n");
  EXPECT_EQ(m.shell->ErrorLevel(), 7);

  m.Write("c/DOC.RTF", "{\\rtf}");
  ASSERT_EQ(m.Run("HOSTECHO DOC.RTF /P"), 0);
  // DOC.RTF names a file on the drive and becomes its host path, while the switch /P is passed on
  // as typed.
  EXPECT_EQ(m.Row(1), "from-host " + m.Host("c/DOC.RTF") + " /P");

  // WINWORD has no setting, so it stays an unknown command although it names a real document.
  EXPECT_EQ(m.Run("WINWORD DOC.RTF"), 1);
  EXPECT_EQ(m.Row(2), "Bad command or file name");
}

// A host program reads a "<" redirection from the file the interpreter
// opened, from its start, not by the file's host path again.
TEST(CommandInterpreter, AHostProgramReadsTheRedirectedInputFromItsStart) {
  // cat without arguments copies its standard input, so what it prints is exactly what the
  // interpreter handed over.
  Machine m(MachineSettings().Set("commands", "HOSTCAT", "cat"));
  m.Write("c/IN.TXT", "first line");
  ASSERT_EQ(m.Run("HOSTCAT <IN.TXT"), 0);
  EXPECT_EQ(m.Row(1).substr(0, 10), "first line");
  ASSERT_EQ(m.Run("HOSTCAT <IN.TXT >OUT.TXT"), 0);
  // The ten characters arrive whole and without an added line end.
  EXPECT_EQ(m.Read("c/OUT.TXT"), "first line");
}

TEST(CommandInterpreter, StandInArgumentsKeepQuotesTogetherAndTranslateQuotedPaths) {
  Machine m(MachineSettings().Set("commands", "ACROBAT", "echo"));
  m.Write("c/KEVUL/STAMPE.PDF", "%PDF");
  // The name has a setting, but it is given with a folder in which no program file has been
  // planted yet, so the first try is refused.
  ASSERT_EQ(m.Run("C:\\PROGRA~1\\ACROBAT /A \"zoom=100=OpenActions\" /PF\"C:\\KEVUL\\STAMPE.PDF\""), 1);
  EXPECT_EQ(m.Row(1), "Bad command or file name");  // with a folder, the program file must be there
  m.Write("c/PROGRA~1/ACROBAT.EXE", "stub");
  ASSERT_EQ(m.Run("C:\\PROGRA~1\\ACROBAT /A \"zoom=100=OpenActions\" /PF\"C:\\KEVUL\\STAMPE.PDF\""), 0);
  // The quotes hold a word together and are then dropped. The quoted path is translated although
  // /PF stands directly before it, and "zoom=100=OpenActions" is left as it is.
  EXPECT_EQ(m.Row(2), "/A zoom=100=OpenActions /PF" + m.Host("c/KEVUL/STAMPE.PDF"));
}

TEST(CommandInterpreter, StandInArgumentsNeverNameHostFilesBeyondTheDrives) {
  Machine m(MachineSettings().Set("commands", "SHOW", "echo"));
  m.Write("c/KEVUL/DOC.RTF", "{\\rtf}");
  // From C:\KEVUL one ".." reaches the root and a second one has no effect, which is why two of
  // the cases give the same host path.
  ASSERT_EQ(m.Run("CD \\KEVUL"), 0);
  const struct {
    const char* word;
    std::string expected;
  } cases[] = {
      {"../../SECRET.DAT", m.Host("c/SECRET.DAT")},     // ".." stops at the root
      {"..\\..\\SECRET.DAT", m.Host("c/SECRET.DAT")},
      {"../DOC.RTF", m.Host("c/DOC.RTF")},
      {"./DOC.RTF", m.Host("c/KEVUL/DOC.RTF")},
      {"../NOPE/X", "..\\NOPE\\X"},                 // no such folder: one word, no host path
      {"..\\NOPE\\X", "..\\NOPE\\X"},
      {"/P", "/P"},
      {"zoom=100", "zoom=100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // The output name has no folder, so the answer is read from KEVUL. The program ends its line
    // with a line feed, and the file is expected to hold CR LF.
    ASSERT_EQ(m.Run(std::string("SHOW ") + c.word + " >OUT.TXT"), 0);
    EXPECT_EQ(m.Read("c/KEVUL/OUT.TXT"), c.expected + "\r\n");
  }
}

// Runs a test body with the process in a folder of its own (outside every
// drive), and back in the old one afterwards.
class InFolder {
 public:
  // The old folder is saved before the change, since members are initialised before the
  // constructor's body runs.
  explicit InFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  // A destructor brings the process back even when a failed ASSERT leaves the test early, so later
  // tests start from the usual folder.
  ~InFolder() { fs::current_path(old_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path old_;
};

TEST(CommandInterpreter, HostProgramsNeverRunOutsideTheDosCurrentFolder) {
  // The current folder vanished under the program, or the current drive
  // lost its diskette: a host program is refused, not run in the suite's own
  // folder.
  Machine m(MachineSettings().Set("commands", "TOUCHIT", "touch CREATED.TXT"));
  fs::create_directories(m.Host("outside"));
  // Declared after the machine, so it is destroyed first and the process leaves this folder before
  // the temporary folder goes.
  const InFolder here(m.Host("outside"));
  ASSERT_EQ(m.Run("MD \\WORK"), 0);
  ASSERT_EQ(m.Run("CD \\WORK"), 0);
  // Removed on the host, behind the interpreter's back: its current folder is still C:\WORK, but
  // nothing is there any more.
  fs::remove(m.Host("c/WORK"));
  EXPECT_EQ(m.Run("TOUCHIT"), 1);
  EXPECT_EQ(m.Row(1), "Invalid directory");
  if (HostProgramAvailable("arj")) {
    EXPECT_EQ(m.Run("ARJ A C:\\PACK C:\\*.*"), 1);
    EXPECT_EQ(m.Row(2), "Invalid directory");
  }
  ASSERT_EQ(m.Run("A:"), 0);
  // Taking away the folder behind A: has the effect of taking out the diskette while the drive is
  // current.
  fs::remove(m.Host("a"));
  EXPECT_EQ(m.Run("TOUCHIT"), 1);
  EXPECT_NE(m.Row(3).find("Not ready reading drive A"), std::string::npos) << m.Row(3);
  // touch creates its file in the folder it runs in, so an empty folder shows that it was not
  // started here after the refusals.
  EXPECT_TRUE(fs::is_empty(m.Host("outside")));
}

TEST(CommandInterpreter, ADesktopStandInIsStartedWithoutWaiting) {
  Machine m(MachineSettings()
                .Set("commands", "WINWORD", "true")
                .Set("commands", "WINWORD.wait", "no")
                .Set("commands", "BROKEN", "/nonexistent/program")
                .Set("commands", "BROKEN.wait", "no"));
  EXPECT_EQ(m.Run("WINWORD /q C:\\STAMPE.DOC"), 0);
  EXPECT_TRUE(m.ScreenBlank());
  // Not waiting for a program does not hide a failed start: a program that cannot be run still
  // gives code 1 and the usual message.
  EXPECT_EQ(m.Run("BROKEN"), 1);
  EXPECT_EQ(m.Row(1), "Bad command or file name");
}

TEST(CommandInterpreter, ASuiteProgramRunsThroughTheLocator) {
  Machine m;
  // The locator turns a program name into a host command. An empty string means the name is not
  // one of the suite's, and the search ends in the usual error, as for KEVUL9.
  m.shell->SetSuiteLocator([](const std::string& name) { return name == "KEVUL" ? std::string("echo") : std::string(); });
  ASSERT_EQ(m.Run("KEVUL started"), 0);
  EXPECT_EQ(m.Row(1), "started");
  EXPECT_EQ(m.Run("KEVUL9"), 1);
  EXPECT_EQ(m.Row(2), "Bad command or file name");
}

// ---------------------------------------------------------------- the archiver

class Archiver : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test's body from running, so these tests are reported as skipped
  // where the archiver is not installed.
  void SetUp() override {
    if (!HostProgramAvailable("arj")) GTEST_SKIP() << "the arj archiver is not installed";
  }
};

TEST_F(Archiver, MakesAndExtractsAnArchiveWithDosWildcards) {
  Machine m;
  m.Write("c/KEVUL/KEVULDPP", "parameters");
  m.Write("c/KEVUL/KEVULMSG", "messages");
  m.Write("c/KEVUL/KEVULARC", "archive");
  m.Write("c/KEVUL/KEVUL1.EXE", "program");
  m.Write("c/KEVUL/KEVULLAS/PAGE1.LAS", "overlay");
  ASSERT_EQ(m.Run("CD \\KEVUL"), 0);
  // "KEVUL*." takes names without an extension, so KEVUL1.EXE stays out, and -X leaves out
  // KEVULARC. KEVULDPP and KEVULMSG remain.
  ASSERT_EQ(m.Run("ARJ A KEVULDP1 -HF2 -XKEVULARC KEVUL*. >ARJMSG"), 0) << m.Read("c/KEVUL/ARJMSG");
  ASSERT_EQ(m.Run("ARJ A KEVULDP2 -HF2 KEVULLAS\\*.* >ARJMSG"), 0) << m.Read("c/KEVUL/ARJMSG");
  EXPECT_TRUE(m.Exists("c/KEVUL/KEVULDP1.ARJ"));
  EXPECT_TRUE(m.ScreenBlank());

  // One file out of it, named the DOS way, into another folder.
  ASSERT_EQ(m.Run("MD \\NEW"), 0);
  ASSERT_EQ(m.Run("CD \\NEW"), 0);
  // The file is asked for in lower case and is stored in upper case. E puts it into the current
  // folder, and the other stored file must not come with it.
  ASSERT_EQ(m.Run("ARJ E \\KEVUL\\KEVULDP1 kevuldpp -Y -HF2 >ARJMSG"), 0) << m.Read("c/NEW/ARJMSG");
  EXPECT_EQ(m.Read("c/NEW/KEVULDPP"), "parameters");
  EXPECT_FALSE(m.Exists("c/NEW/KEVULMSG"));
  const std::string answer = m.Read("c/NEW/ARJMSG");
  EXPECT_NE(answer.find("Extracting KEVULDPP"), std::string::npos) << answer;
  EXPECT_NE(answer.find("OK"), std::string::npos) << answer;

  // "*.*" takes every file, those without an extension too; the excluded
  // file was never added.
  ASSERT_EQ(m.Run("ARJ X \\KEVUL\\KEVULDP1 *.* -U -Y -HF2 >ARJMSG"), 0);
  EXPECT_EQ(m.Read("c/NEW/KEVULMSG"), "messages");
  EXPECT_FALSE(m.Exists("c/NEW/KEVULARC"));
  ASSERT_EQ(m.Run("ARJ X \\KEVUL\\KEVULDP2 *.* -Y -HF2 >ARJMSG"), 0);
  // X keeps the stored folders, so the page returns under KEVULLAS, which is made in the new
  // folder.
  EXPECT_EQ(m.Read("c/NEW/KEVULLAS/PAGE1.LAS"), "overlay");
}

TEST_F(Archiver, SelfExtractingArchiveUnpacksItselfByName) {
  Machine m;
  m.Write("c/KEVUL/ARJ.EXE", "archiver");
  m.Write("c/KEVUL/UNARJ.EXE", "unarchiver");
  ASSERT_EQ(m.Run("CD \\KEVUL"), 0);
  // -JE makes a program, KEVULARJ.EXE, in place of a plain .ARJ file.
  ASSERT_EQ(m.Run("ARJ A KEVULARJ ARJ.EXE UNARJ.EXE -HF2 -JE >ARJMSG"), 0) << m.Read("c/KEVUL/ARJMSG");
  ASSERT_TRUE(m.Exists("c/KEVUL/KEVULARJ.EXE"));
  ASSERT_EQ(m.Run("A:"), 0);
  // The archive is named by its path on C: while A: is current. Its files must go to the current
  // folder, not to the one it lies in.
  ASSERT_EQ(m.Run("C:\\KEVUL\\KEVULARJ -U -Y >ARJMSG"), 0);
  EXPECT_EQ(m.Read("a/ARJ.EXE"), "archiver");
  EXPECT_EQ(m.Read("a/UNARJ.EXE"), "unarchiver");
}

TEST_F(Archiver, FailuresAreTheArchiversOwnWords) {
  Machine m;
  m.Write("c/NOTARJ.ARJ", "this is no archive");
  EXPECT_NE(m.Run("ARJ E NOTARJ KEVULDPP -Y >ARJMSG"), 0);
  std::string answer = m.Read("c/ARJMSG");
  // Upper case makes the search independent of the archiver's spelling. The cast to unsigned char
  // is required, because toupper is undefined for negative values.
  for (auto& ch : answer) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_NE(answer.find("ERROR"), std::string::npos) << answer;
  // A file the archive lacks: "0 file(s)".
  m.Write("c/ONE.DAT", "1");
  ASSERT_EQ(m.Run("ARJ A PACK ONE.DAT >ARJMSG"), 0);
  // The exit code is not checked: a name the archive lacks is recognised by the count in its
  // answer.
  m.Run("ARJ E PACK MISSING.DAT -Y >ARJMSG");
  EXPECT_NE(m.Read("c/ARJMSG").find("0 file(s)"), std::string::npos) << m.Read("c/ARJMSG");
  // The original is deleted so that the content read at the end must have come out of the archive.
  m.Run("DEL ONE.DAT");
  EXPECT_EQ(m.Run("UNARJ E PACK >ARJMSG"), 0) << m.Read("c/ARJMSG");
  EXPECT_EQ(m.Read("c/ONE.DAT"), "1");
}

// The standard CRC-32 that archive headers carry.
std::uint32_t Crc32(std::string_view bytes) {
  // The register starts with all bits set and is inverted at the end, so empty input gives 0.
  std::uint32_t crc = 0xFFFFFFFFu;
  // Taking bytes as unsigned keeps values from 0x80 up from being sign-extended into the upper
  // bits.
  for (unsigned char b : bytes) {
    crc ^= b;
    // One step for each bit, lowest first. 0u - (crc & 1u) is all ones when the bit leaving is 1
    // and zero otherwise, so the polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST_F(Archiver, AnArchiveWhoseNamesClimbOutOfTheFolderIsNotExtracted) {
  Machine m;
  m.Write("c/KEVUL/ZZ/F.DAT", "payload");
  ASSERT_EQ(m.Run("CD \\KEVUL"), 0);
  ASSERT_EQ(m.Run("ARJ A EVIL ZZ\\F.DAT >ARJMSG"), 0);
  // Rename the stored "ZZ/F.DAT" to "../F.DAT" and mend its header's CRC.
  std::string bytes = m.Read("c/KEVUL/EVIL.ARJ");
  const std::size_t at = bytes.find("ZZ/F.DAT");
  ASSERT_NE(at, std::string::npos);
  // Both names have eight characters, so no length or offset in the archive changes and just the
  // checksum needs mending.
  bytes.replace(at, 8, "../F.DAT");
  // The search runs backwards from the name to the nearest header mark, which passes over the
  // archive's main header at the start of the file.
  std::size_t header = bytes.rfind("\x60\xEA", at);
  ASSERT_NE(header, std::string::npos);
  // Two bytes after the mark give the header's size, low byte first: 0x2E 0x00 would mean 46
  // bytes.
  const std::size_t size = static_cast<unsigned char>(bytes[header + 2]) | (static_cast<unsigned char>(bytes[header + 3]) << 8);
  const std::uint32_t crc = Crc32(std::string_view(bytes).substr(header + 4, size));
  // The checksum covers size bytes from offset 4 and is stored right behind them, low byte first.
  // Without a matching value the archive would fail as damaged, and the check of its names would
  // not be tested.
  for (int k = 0; k < 4; ++k) bytes[header + 4 + size + static_cast<std::size_t>(k)] = static_cast<char>((crc >> (8 * k)) & 0xFF);
  m.Write("c/KEVUL/EVIL.ARJ", bytes);

  m.Run("MD \\OUT");
  m.Run("CD \\OUT");
  EXPECT_NE(m.Run("ARJ X \\KEVUL\\EVIL *.* -Y >ARJMSG"), 0);
  EXPECT_NE(m.Read("c/OUT/ARJMSG").find("ERROR: ../F.DAT would be extracted outside"), std::string::npos)
      << m.Read("c/OUT/ARJMSG");
  // From C:\OUT the stored name leads to the root of C:, so that is where the file would appear.
  // The next check looks one level higher, beside the drives.
  EXPECT_FALSE(m.Exists("c/F.DAT"));
  EXPECT_FALSE(m.Exists("F.DAT"));
}

TEST_F(Archiver, FilesToAddAreNamedInsideTheDrive) {
  // A name that climbs above the root stays at the root, as every DOS path
  // does: the file beside the drive's folder is never taken into the archive.
  Machine m;
  m.Write("SECRET.DAT", "beside the drive");
  // The names go up with either kind of slash, further than the root, and with a wildcard. Each
  // ends at C:\, where no SECRET.DAT exists, so the archiver has nothing to add.
  for (const char* name : {"..\\SECRET.DAT", "../SECRET.DAT", "..\\..\\SECRET.DAT", "\\..\\SECR*.DAT"}) {
    SCOPED_TRACE(name);
    m.Run(std::string("ARJ A PACK ") + name + " >ARJMSG");
    const std::string answer = m.Read("c/ARJMSG");
    EXPECT_NE(answer.find("Can't find"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("Adding"), std::string::npos) << answer;
    // With no file found no archive is made, so every round starts without a PACK.ARJ.
    EXPECT_FALSE(m.Exists("c/PACK.ARJ"));
  }
}

}  // namespace
}  // namespace kevul
