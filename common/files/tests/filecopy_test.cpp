/*
 * These tests run PathCheck and CopyFile against drives that the FileServices fixture keeps on the
 * host. Files are prepared and read back by host-style paths such as "c/KEVUL/X", while the code
 * under test gets DOS paths such as "C:\KEVUL\X". Besides the return code, the copy tests look at
 * the target's content, the message on screen row 1, leftover names beginning with "~" and file
 * numbers still in use. Replacement system calls count writes, make them fail or spoil what they
 * store.
 */
#include "common/files/filecopy.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "common/frame/pathcheck.h"
#include "file_services_fixture.h"
#include "platform/syscalls.h"

namespace kevul {
namespace {

using testsupport::FileServices;

// ---------------------------------------------------------------- PathCheck

struct PathCase {
  const char* path;
  // -1 when the path passes the test, 0 when it does not.
  int result;
};

// The first character selects the test: a plain name looks for a file, "#" for an existing folder,
// and "@" or "%" for a folder that can be written to. That is why "C:\KEVUL" gives 0 but
// "#C:\KEVUL" gives -1.
TEST(PathCheck, FilesFoldersAndWritableFolders) {
  FileServices f;
  f.Write("c/KEVUL/KEVULPAR.BAK", "x");
  f.Write("c/KEVUL/KEVULMSG", "x");
  f.Write("c/KEVUL/HIDDEN.DAT", "x");
  f.Write("e/ON.DSK", "x");
  ASSERT_EQ(f.files().SetAttributes("C:\\KEVUL\\HIDDEN.DAT", dosattr::Hidden | dosattr::Archive), DosError::None);
  const PathCase cases[] = {
      {"C:\\KEVUL\\KEVULPAR", 0},  // only a file without extension
      {"C:\\KEVUL\\KEVULPAR.*", -1},
      {"C:\\KEVUL\\KEVULP*", 0},
      {"C:\\KEVUL\\KEVULMSG", -1},
      {"C:\\KEVUL\\kevulmsg", -1},
      {"C:\\KEVUL\\*.BAK", -1},
      {"C:\\KEVUL\\KEVUL?SG", -1},
      {"C:\\KEVUL\\HIDDEN.DAT", 0},  // DOS's search skips hidden files
      {"C:\\KEVUL", 0},             // a folder is not a file
      {"C:\\KEVUL\\", 0},           // nor are the files in it
      {"C:\\KEVUL\\.", 0},
      {"C:\\KEVUL\\..", 0},
      {"C:\\KEVUL\\SUB\\..", 0},
      {"C:\\", 0},
      {"C:", 0},
      {"C:\\NOFOLDER\\X.DAT", 0},
      {"Q:\\X.DAT", 0},
      {"", 0},
      {"#C:\\KEVUL", -1},
      {"#c:\\kevul", -1},
      {"#C:\\NOFOLDER", 0},
      {"#Q:\\", 0},
      {"@C:\\KEVUL", -1},
      {"@C", -1},
      {"@C:\\KEVUL\\", -1},
      {"@E", 0},  // write-protected diskette
      {"%E:\\", 0},
      {"%C:\\KEVUL", -1},
      {"%@C:\\KEVUL", -1},
      {"@@C:\\KEVUL", -1},
      {"@C:\\NOFOLDER", 0},
      {"E:\\ON.DSK", -1},
  };
  // The path is printed on a mismatch, as every case shares this one line.
  for (const auto& c : cases) EXPECT_EQ(PathCheck(*f.lib, c.path), c.result) << c.path;
  // The tests leave nothing behind, and the current folder where it was.
  EXPECT_EQ(f.CountStartingWith("c/KEVUL", "~"), 0);
  EXPECT_EQ(f.CountStartingWith("c", "~"), 0);
  EXPECT_EQ(f.platform->dos.CurrentFolderText('C'), "C:\\");
}

TEST(PathCheck, TheExeVariantTestsWithItsOwnName) {
  FileServices f;
  // A file "~.EXE" in the way: a folder of that name cannot be made, one
  // called "~.TMP" can.
  f.Write("c/KEVUL/~.EXE", "x");
  EXPECT_EQ(PathCheck(*f.lib, "%@C:\\KEVUL"), 0);
  EXPECT_EQ(PathCheck(*f.lib, "%C:\\KEVUL"), -1);
  // The file that blocked the test must survive it unchanged.
  EXPECT_EQ(f.Read("c/KEVUL/~.EXE"), "x");
}

TEST(PathCheck, ChangingFolderAndBackKeepsTheCurrentFolder) {
  FileServices f;
  f.Write("c/KEVUL/X", "x");
  f.Write("a/SUB/Y", "y");
  ASSERT_EQ(f.files().ChDir("C:\\KEVUL"), DosError::None);
  EXPECT_EQ(PathCheck(*f.lib, "#A:\\SUB"), -1);
  // Without a drive letter the path is taken on the current drive. This is also the failing case,
  // after which C: must still stand in its folder.
  EXPECT_EQ(PathCheck(*f.lib, "#\\NOFOLDER"), 0);
  EXPECT_EQ(f.platform->dos.CurrentFolderText('C'), "C:\\KEVUL");
  EXPECT_EQ(f.platform->dos.CurrentFolderText('A'), "A:\\");
}

// ---------------------------------------------------------------- CopyFile

// Host calls that spoil what some writes store, as a failing medium would.
class SpoilingSysCalls : public SysCalls {
 public:
  // How many of the coming non-empty writes are spoilt; at 0 everything passes through.
  int spoilLeft = 0;
  ssize_t Pwrite(int fd, const void* buf, std::size_t n, off_t off) override {
    if (spoilLeft > 0 && n > 0) {
      --spoilLeft;
      std::string copy(static_cast<const char*>(buf), n);
      // XOR with a non-zero value always changes the byte. The call still reports a full write, so
      // only reading the block back can reveal the damage.
      copy[0] = static_cast<char>(copy[0] ^ 0x5A);
      return SysCalls::Pwrite(fd, copy.data(), n, off);
    }
    return SysCalls::Pwrite(fd, buf, n, off);
  }
};

// The period of 23 does not divide the block size: 8192 leaves a remainder of 4, so the second
// block starts with "E" instead of "A". A block repeated or written in the wrong place therefore
// shows up in the comparison.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + i % 23);
  return s;
}

TEST(CopyFile, ToADriveOrFolderTakesTheSourceName) {
  FileServices f;
  f.Write("c/KEVUL/KEVULARC", "archive");
  f.Write("c/KEVUL/K.DAT", "k");
  // Written only so that the folder A:\SAVE exists.
  f.Write("a/SAVE/KEEP", "");
  EXPECT_EQ(CopyFile(*f.lib, "C:\\KEVUL\\KEVULARC", "A:"), 0);
  EXPECT_EQ(f.Read("a/KEVULARC"), "archive");
  EXPECT_EQ(CopyFile(*f.lib, "C:\\KEVUL\\K.DAT", "A:\\SAVE\\"), 0);
  EXPECT_EQ(f.Read("a/SAVE/K.DAT"), "k");
  // A target that ends in a file name is used as given, in contrast to the two copies above.
  EXPECT_EQ(CopyFile(*f.lib, "C:\\KEVUL\\KEVULARC", "A:\\SAVE\\KEVULARC.05"), 0);
  EXPECT_EQ(f.Read("a/SAVE/KEVULARC.05"), "archive");
  EXPECT_EQ(f.shared.StatusCode, 0);
  // The message of a copy, shown at the default place (its first character
  // shows as a blank).
  EXPECT_EQ(f.Row(1).substr(32, 20), "        1 file copia");
  EXPECT_EQ(f.shared.MessageText, "");
  EXPECT_EQ(f.CountStartingWith("a/SAVE", "~"), 0);
}

TEST(CopyFile, LengthsAroundTheBlockSize) {
  // One byte, then one less than a block, exactly one and one more, two blocks plus a byte, and
  // three full blocks (24576), where no short block marks the end.
  for (const std::size_t n : {1u, 8191u, 8192u, 8193u, 16385u, 0u + 3u * 8192u}) {
    FileServices f;
    const std::string data = Pattern(n);
    f.Write("c/SRC.DAT", data);
    EXPECT_EQ(CopyFile(*f.lib, "SRC.DAT", "DST.DAT/V"), 0) << n;
    EXPECT_EQ(f.Read("c/DST.DAT"), data) << n;
  }
}

TEST(CopyFile, EditOptionSetsTheBlockSizeForThisAndLaterCopies) {
  FileServices f;
  FaultySysCalls counting;
  f.files().SetSysCalls(&counting);
  f.Write("c/SRC.DAT", Pattern(1025));
  f.editor.EditOption = 1024;
  counting.ResetCounts();
  ASSERT_EQ(CopyFile(*f.lib, "SRC.DAT", "ONE.DAT"), 0);
  EXPECT_EQ(counting.Calls(SysCall::Pwrite), 2u);  // 1024 bytes, then the last one
  // The copy consumes the option. The next copy still needs two writes, so the size itself is
  // remembered elsewhere.
  EXPECT_EQ(f.editor.EditOption, 0);
  EXPECT_EQ(f.Read("c/ONE.DAT"), Pattern(1025));
  counting.ResetCounts();
  ASSERT_EQ(CopyFile(*f.lib, "SRC.DAT", "TWO.DAT"), 0);
  EXPECT_EQ(counting.Calls(SysCall::Pwrite), 2u);
  // Detached here because counting is declared after f and so is destroyed before it.
  f.files().SetSysCalls(nullptr);

  // A second fixture has its own library state, so the 1024 of the first one does not carry over
  // and 1025 bytes fit into one write.
  FileServices g;
  FaultySysCalls other;
  g.files().SetSysCalls(&other);
  g.Write("c/SRC.DAT", Pattern(1025));
  ASSERT_EQ(CopyFile(*g.lib, "SRC.DAT", "ONE.DAT"), 0);
  EXPECT_EQ(other.Calls(SysCall::Pwrite), 1u);  // another program run: 8192
  g.files().SetSysCalls(nullptr);
}

TEST(CopyFile, QuietCopyLeavesNoMessage) {
  FileServices f;
  f.Write("c/KEVULDP.BAT", "echo");
  // Placed where a copy message would appear, so any output would overwrite it.
  f.platform->screen.PrintAt(1, 33, "before");
  EXPECT_EQ(CopyFile(*f.lib, "KEVULDP.BAT", "A:\\ > NUL"), 0);
  EXPECT_EQ(f.Read("a/KEVULDP.BAT"), "echo");
  EXPECT_EQ(f.shared.MessageText, "");
  EXPECT_EQ(f.Row(1).substr(32, 6), "before");
}

// A source of length zero is treated like a missing one: both give 108, and the old target is not
// emptied.
TEST(CopyFile, MissingOrEmptySourceLeavesTheTargetAlone) {
  for (const bool empty : {false, true}) {
    FileServices f;
    if (empty) f.Write("c/SRC.DAT", "");
    f.Write("c/DST.DAT", "old");
    const double start = f.Seconds();
    EXPECT_EQ(CopyFile(*f.lib, "SRC.DAT", "DST.DAT"), 108);
    EXPECT_EQ(f.shared.StatusCode, 108);
    EXPECT_EQ(f.Read("c/DST.DAT"), "old");
    EXPECT_EQ(f.Row(1).substr(32, 33), "*File Input SRC.DAT non trovato  ");
    EXPECT_GE(f.Seconds() - start, 3.0);  // the pause after a failure
    EXPECT_EQ(f.CountStartingWith("c", "~"), 0);
  }
}

TEST(CopyFile, VerifyRewritesSpoiltBlocksAndCountsThem) {
  FileServices f;
  SpoilingSysCalls sys;
  f.files().SetSysCalls(&sys);
  f.Write("c/SRC.DAT", Pattern(20000));
  f.Write("c/DST.DAT", "old");
  // 20000 bytes make three blocks (8192, 8192 and 3616). The first two writes are spoilt, and the
  // message must count two corrections. Here "/V" stands on the source; other tests put it on the
  // target.
  sys.spoilLeft = 2;
  EXPECT_EQ(CopyFile(*f.lib, "SRC.DAT/V", "DST.DAT"), 0);
  EXPECT_EQ(f.Read("c/DST.DAT"), Pattern(20000));
  EXPECT_EQ(f.Row(1).substr(32, 36), "     1 file copiato 2errori corretti");
  f.files().SetSysCalls(nullptr);
}

TEST(CopyFile, ABlockThatStaysWrongIsAFailureAndTheOldTargetStays) {
  FileServices f;
  SpoilingSysCalls sys;
  f.files().SetSysCalls(&sys);
  f.Write("c/SRC.DAT", Pattern(9000));
  f.Write("c/DST.DAT", "old");
  // Far more than the copy's rewrites use up, so the block never reads back correctly.
  sys.spoilLeft = 1000;
  EXPECT_EQ(CopyFile(*f.lib, "SRC.DAT", "DST.DAT /v"), 57);
  EXPECT_EQ(f.Read("c/DST.DAT"), "old");
  EXPECT_EQ(f.Row(1).substr(32, 27), "*Errore di lettura su disco");
  EXPECT_EQ(f.CountStartingWith("c", "~"), 0);
  f.files().SetSysCalls(nullptr);
}

struct FaultCase {
  const char* source;
  const char* target;
  // The host error injected into the writes; result is the DOS-style code that CopyFile must make
  // of it.
  int err;
  int result;
  const char* message;
};

// The message depends on the error and on which side is a diskette. EIO with A: as the source
// speaks of reading the diskette, with A: as the target of writing to it, and with neither of the
// disk.
TEST(CopyFile, FailuresKeepTheOldTargetAndSayWhy) {
  const FaultCase cases[] = {
      {"SRC.DAT", "DST.DAT", ENOSPC, 61, "*Spazio su disco insufficiente"},
      {"SRC.DAT", "A:\\DST.DAT", ENOSPC, 61, "*Spazio su dischetto insufficiente"},
      {"SRC.DAT", "DST.DAT", EIO, 57, "*Errore di lettura su disco"},
      {"SRC.DAT", "A:\\DST.DAT", EIO, 57, "*Errore di scrittura su dischetto"},
      {"A:\\SRC.DAT", "DST.DAT", EIO, 57, "*Errore di lettura del dischetto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.target + " " + std::strerror(c.err));
    FileServices f;
    // Both drives get a source and an old target, so each case finds its files and the drive not
    // involved can be checked too.
    f.Write("c/SRC.DAT", Pattern(30000));
    f.Write("a/SRC.DAT", Pattern(30000));
    f.Write("c/DST.DAT", "old c");
    f.Write("a/DST.DAT", "old a");
    FaultySysCalls faulty;
    f.files().SetSysCalls(&faulty);
    // The count is zero-based: the first of the four blocks of 30000 bytes is stored, so the
    // failure comes when a partial copy already exists.
    faulty.FailFrom(SysCall::Pwrite, c.err, 1);  // the second block
    EXPECT_EQ(CopyFile(*f.lib, c.source, c.target), c.result);
    f.files().SetSysCalls(nullptr);
    EXPECT_EQ(f.Read("c/DST.DAT"), "old c");
    EXPECT_EQ(f.Read("a/DST.DAT"), "old a");
    EXPECT_EQ(f.Row(1).substr(32, std::strlen(c.message)), c.message);
    EXPECT_EQ(f.CountStartingWith("c", "~") + f.CountStartingWith("a", "~"), 0);
    EXPECT_EQ(f.files().FreeNumber(), 1);  // every file closed
  }
}

TEST(CopyFile, AHeldOrReadOnlyTargetIsNotReplaced) {
  FileServices f;
  f.Write("c/SRC.DAT", "new");
  f.Write("c/DST.DAT", "old");
  // DenyNone would let others share the file, so the 70 below comes from its merely being open.
  ASSERT_EQ(f.files().Open(9, "DST.DAT", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 16}), DosError::None);
  EXPECT_EQ(CopyFile(*f.lib, "SRC.DAT", "DST.DAT"), 70);
  EXPECT_EQ(f.Row(1).substr(32, 30), "*Copia non riuscita: errore 70");
  f.files().Close(9);
  EXPECT_EQ(f.Read("c/DST.DAT"), "old");
  ASSERT_EQ(f.files().SetAttributes("DST.DAT", dosattr::ReadOnly), DosError::None);
  EXPECT_EQ(CopyFile(*f.lib, "SRC.DAT", "DST.DAT"), 75);
  EXPECT_EQ(f.Read("c/DST.DAT"), "old");
  EXPECT_EQ(CopyFile(*f.lib, "SRC.DAT", "E:\\DST.DAT"), 70);  // a write-protected diskette
  EXPECT_EQ(f.CountStartingWith("c", "~"), 0);
}

TEST(CopyFile, ATargetThatNamesTheSourceIsRefusedAndTheSourceStays) {
  // Every other name of the source: its case, the current folder, a drive
  // alone, a folder, "." and "..", and targets cut at their first "/" down
  // to the drive.
  const char* targets[] = {"DATA.001",          "..\\SUB\\DATA.001",         "c:\\sub\\data.001",
                           "C:",                "C:\\SUB\\",                 "C:\\SUB\\.\\DATA.001",
                           "C:\\SUB\\..\\SUB\\DATA.001", "C:/SUB/DATA.001", "C:/OUT\\DATA.001 >NUL"};
  for (const char* target : targets) {
    FileServices f;
    f.Write("c/SUB/DATA.001", "print");
    // Makes the bare name "DATA.001" and the drive alone, "C:", both lead to the source.
    ASSERT_EQ(f.files().ChDir("C:\\SUB"), DosError::None);
    EXPECT_EQ(CopyFile(*f.lib, "DATA.001", target), kCopyOntoItself) << target;
    EXPECT_EQ(f.shared.StatusCode, kCopyOntoItself) << target;
    EXPECT_EQ(f.Read("c/SUB/DATA.001"), "print") << target;
    EXPECT_EQ(f.Row(1).substr(32, 42), "*Impossibile copiare DATA.001 su se stesso") << target;
    EXPECT_EQ(f.CountStartingWith("c/SUB", "~"), 0) << target;
    EXPECT_EQ(f.files().FreeNumber(), 1) << target;
  }
  // The same name on another folder, or another name, is another file.
  FileServices g;
  g.Write("c/DATA.001", "print");
  g.Write("c/SUB/DATA.001", "older");
  EXPECT_EQ(CopyFile(*g.lib, "DATA.001", "C:\\SUB\\"), 0);
  EXPECT_EQ(g.Read("c/SUB/DATA.001"), "print");
  // The cut at the first "/" leaves "C:", and the source's name is added to it, so "X.001" plays
  // no part.
  EXPECT_EQ(CopyTargetName("C:\\DATA.001", "C:/OUT\\X.001 >NUL"), "C:DATA.001");
  // A source without extension gets a closing dot, and the "/V" option is not part of the name.
  EXPECT_EQ(CopyTargetName("DATA", "A:\\SAVE\\ /V"), "A:\\SAVE\\DATA.");
}

TEST(CopyFile, ErrorTextsAreBrightWhenAColourIsGiven) {
  FileServices f;
  f.editor.MessageForeground = 4;
  EXPECT_EQ(CopyFile(*f.lib, "NONE.DAT", "DST.DAT"), 108);
  // Colour 4 plus the brightness bit 8 gives 0x0C. Like the edit option, the colour is back to 0
  // after use.
  EXPECT_EQ(f.platform->screen.At(1, 34).attr, 0x0C);
  EXPECT_EQ(f.editor.MessageForeground, 0);
}

}  // namespace
}  // namespace kevul
