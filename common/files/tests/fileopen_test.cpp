/*
 * These tests check OpenWithRetry through the Open helper, and the OpenModeCode that splits its
 * mode number. Read from the right, the digits of a mode are what to do after the open, the kind
 * of open, what to do before it, and the number of tries; a minus sign adds the retry box. Each
 * test prepares files on a fresh fixture, opens one, and compares the status, the returned
 * variables and what is left on disk. Other holders of a file are played by a second file number
 * in the same fixture.
 */
#include "common/files/fileopen.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "open_file.h"
#include "platform/syscalls.h"

namespace kevul {
namespace {

using testsupport::FileServices;
using testsupport::Open;
using testsupport::Opened;

// ---------------------------------------------------------------- the codes

enum class Before { Missing, Empty, Content };

struct CodeCase {
  // The state of DATA.DAT before the open: absent, of length zero, or holding five bytes.
  Before before;
  int mode;
  int status;
  bool open;    // the number is open afterwards
  bool exists;  // the file exists afterwards
  std::int64_t length;  // its length when it exists
};

// For most kinds a new or empty file is reported as 100 plus the kind: mode 20 gives 102 and mode
// 88 gives 108. Kind 6 turns this round, with 106 when existing content was replaced. A last digit
// of 8 removes an empty file, 9 empties the file, and 1 closes it again after the test.
TEST(OpenWithRetry, EachCodeOpensActsAndReports) {
  const CodeCase cases[] = {
      {Before::Missing, 10, 101, true, true, 0},     // created by the open
      {Before::Content, 10, 0, true, true, 5},
      {Before::Missing, 18, 101, false, false, 0},   // created, found empty, removed
      {Before::Empty, 18, 101, false, false, 0},
      {Before::Content, 18, 0, true, true, 5},
      {Before::Missing, 20, 102, true, true, 0},
      {Before::Empty, 28, 102, false, false, 0},
      {Before::Content, 30, 0, true, true, 5},
      {Before::Missing, 40, 104, true, true, 0},
      {Before::Missing, 50, 53, false, false, 0},    // text input needs the file
      {Before::Content, 50, 0, true, true, 5},
      {Before::Empty, 58, 105, false, false, 0},
      {Before::Content, 58, 0, true, true, 5},
      {Before::Content, 60, 106, true, true, 0},     // replaced by an empty one
      {Before::Missing, 60, 0, true, true, 0},
      {Before::Content, 69, 0, true, true, 0},       // emptied: no 106
      {Before::Missing, 70, 107, true, true, 0},
      {Before::Content, 80, 0, true, true, 5},
      {Before::Empty, 88, 108, false, false, 0},
      {Before::Content, 89, 0, true, true, 0},       // deleted and opened again, empty
      {Before::Missing, 89, 0, true, true, 0},
      {Before::Missing, 90, 109, true, true, 0},
      {Before::Content, 121, 0, false, true, 5},     // test and release
      {Before::Empty, 121, 0, false, false, 0},
      {Before::Missing, 121, 102, false, false, 0},
      {Before::Content, 129, 0, true, true, 0},
      {Before::Content, 100, 0, false, true, 5},     // D 0 opens nothing
      {Before::Content, 110, 0, true, true, 5},
      {Before::Empty, 118, 101, false, false, 0},
      {Before::Missing, 120, 102, true, true, 0},
      {Before::Empty, 128, 102, false, false, 0},
      {Before::Missing, 150, 53, false, false, 0},
      {Before::Content, 169, 0, true, true, 0},
      {Before::Content, 820, 207, false, true, 5},   // no year-extract request in the name
  };
  for (const auto& c : cases) {
    FileServices f;
    if (c.before == Before::Empty) f.Write("c/DATA.DAT", "");
    if (c.before == Before::Content) f.Write("c/DATA.DAT", "12345");
    const Opened o = Open(f, "DATA.DAT", c.mode);
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " before " + std::to_string(static_cast<int>(c.before)));
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(f.files().IsOpen(o.number), c.open);
    EXPECT_EQ(f.Exists("c/DATA.DAT"), c.exists);
    if (c.exists) {
      EXPECT_EQ(static_cast<std::int64_t>(f.Read("c/DATA.DAT").size()), c.length);
    }
    // A positive mode comes back unchanged.
    EXPECT_EQ(o.mode, c.mode);
  }
}

TEST(OpenWithRetry, NumberAndLengthDefaults) {
  FileServices f;
  f.Write("c/DATA.DAT", "x");
  // Occupies number 1, so that the default of 0 must choose 2, and the next open after that 3.
  ASSERT_EQ(f.files().Open(1, "DATA.DAT", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 1}), DosError::None);
  Opened o = Open(f, "OTHER.DAT", 20);
  EXPECT_EQ(o.number, 2);  // the next free one
  // A length of 0 is replaced by a default that depends on the kind: 128 for kind 2, 2048 for kind
  // 5.
  EXPECT_EQ(o.length, 128);
  o = Open(f, "DATA.DAT", 50);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.number, 3);
  EXPECT_EQ(o.length, 2048);
  o = Open(f, "DATA.DAT", 50, -7, 80);  // a negative number is its absolute value
  EXPECT_EQ(o.number, 7);
  EXPECT_EQ(o.length, 80);
  EXPECT_TRUE(f.files().IsOpen(7));
}

TEST(OpenWithRetry, CloseFirstFreesTheNumber) {
  FileServices f;
  f.Write("c/OLD.DAT", "old");
  ASSERT_EQ(f.files().Open(5, "OLD.DAT", OpenSpec{FileMode::Binary, Access::Default, Share::DenyNone, 1}), DosError::None);
  // Number 5 is still in use, and mode 69 does not release it. The 1 in the hundreds of 169 closes
  // it first.
  EXPECT_EQ(Open(f, "PRINT.TXT", 69, 5).status, Code(DosError::FileAlreadyOpen));
  EXPECT_EQ(Open(f, "PRINT.TXT", 169, 5).status, 0);
  EXPECT_EQ(f.files().DosName(5), "C:\\PRINT.TXT");
}

TEST(OpenWithRetry, TestAndReleaseOfAHeldFile) {
  FileServices f;
  f.Write("c/KEVULARC", "records");
  ASSERT_EQ(f.files().Open(9, "KEVULARC", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 80}), DosError::None);
  const Opened o = Open(f, "KEVULARC", 121, 3);
  // The holder shares the file with DenyNone, but kind 2 asks for exclusive use and is refused.
  // Number 3 is closed after either outcome.
  EXPECT_EQ(o.status, 70);
  EXPECT_FALSE(f.files().IsOpen(3));
  f.files().Close(9);
  EXPECT_EQ(Open(f, "KEVULARC", 121, 3).status, 0);
  EXPECT_FALSE(f.files().IsOpen(3));
}

TEST(OpenWithRetry, AnEmptyFileThatAnotherHandleHoldsIsNotDeleted) {
  FileServices f;
  f.Write("c/KEDROPAR", "");
  ASSERT_EQ(f.files().Open(9, "KEDROPAR", OpenSpec{FileMode::Random, Access::Default, Share::DenyNone, 80}), DosError::None);
  const Opened o = Open(f, "KEDROPAR", 18);
  // The file still counts as missing and the new number is released; only the deletion is left out
  // while number 9 has it open.
  EXPECT_EQ(o.status, 101);
  EXPECT_FALSE(f.files().IsOpen(o.number));
  EXPECT_TRUE(f.Exists("c/KEDROPAR"));
  EXPECT_TRUE(f.files().IsOpen(9));
}

// ---------------------------------------------------------------- tries, pauses and the retry box

TEST(OpenWithRetry, TriesArePausedOneSecondApartUnlessTheNumberIsNegative) {
  FileServices f;
  f.Write("c/HELD.DAT", "x");
  ASSERT_EQ(f.files().Open(9, "HELD.DAT", OpenSpec{FileMode::Random, Access::Default, Share::DenyReadWrite, 1}),
            DosError::None);
  double start = f.Seconds();
  // Three tries have two pauses between them, so about two seconds pass. The upper limit shows
  // that no pause follows the last try.
  EXPECT_EQ(Open(f, "HELD.DAT", 3020, 4).status, 70);
  EXPECT_GE(f.Seconds() - start, 2.0);
  EXPECT_LT(f.Seconds() - start, 2.5);
  start = f.Seconds();
  // The negative number drops the pauses but still opens under its absolute value, 4.
  EXPECT_EQ(Open(f, "HELD.DAT", 3020, -4).status, 70);
  EXPECT_LT(f.Seconds() - start, 0.1);
  start = f.Seconds();
  EXPECT_EQ(Open(f, "HELD.DAT", 20, 4).status, 70);  // one try
  EXPECT_LT(f.Seconds() - start, 0.1);
}

TEST(OpenWithRetry, NegativeCodeLetsTheOperatorRetryUntilEsc) {
  // Two tries a second apart, the box; Enter tries again (and fails into the
  // box at once), Esc gives up.
  FileServices f("{Wait 2}{Enter}{Wait 1}{Esc}");
  f.Write("c/HELD.DAT", "x");
  ASSERT_EQ(f.files().Open(9, "HELD.DAT", OpenSpec{FileMode::Random, Access::Default, Share::DenyReadWrite, 1}),
            DosError::None);
  f.platform->screen.PrintAt(3, 40, "under the box");
  const double start = f.Seconds();
  const Opened o = Open(f, "HELD.DAT", -2020, 4);
  EXPECT_EQ(o.status, 70);
  // The minus sign is removed from the caller's mode, while the tries and the other digits stay.
  EXPECT_EQ(o.mode, 2020);
  EXPECT_EQ(f.shared.KeyCode, 11);
  EXPECT_FALSE(f.files().IsOpen(4));
  EXPECT_GE(f.Seconds() - start, 3.0);  // the scripted waits passed in the box
  EXPECT_EQ(f.Row(3).substr(39, 13), "under the box");
  // No scripted key is left, so the box took both Enter and Esc.
  EXPECT_TRUE(f.platform->input()->Exhausted());
}

TEST(OpenWithRetry, EnterRetriesAndSucceedsOnceTheDeviceAnswers) {
  FileServices f("{F1}{Enter}");
  f.Write("c/DATA.DAT", "x");
  FaultySysCalls faulty;
  f.files().SetSysCalls(&faulty);
  // Only the first open fails. Mode -20 has a single try, so the box appears at once, passes over
  // F1 and tries again on Enter.
  faulty.FailOnce(SysCall::Open, EIO);
  const Opened o = Open(f, "DATA.DAT", -20, 4);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(f.shared.KeyCode, -1);
  EXPECT_TRUE(f.files().IsOpen(4));
  f.files().Close(4);
  f.files().SetSysCalls(nullptr);
}

TEST(OpenModeCode, TheSignAndTheFourDigitsRoundTrip) {
  struct Case {
    int code;
    OpenModeCode parts;
  };
  const Case cases[] = {
      {88, {.kind = OpenKind::BinaryExclusive, .after = AfterOpen::EmptyIsMissing}},
      {-2020, {.retryBox = true, .tries = 2, .kind = OpenKind::RandomExclusive}},
      {3020, {.tries = 3, .kind = OpenKind::RandomExclusive}},
      {121, {.before = BeforeOpen::Close, .kind = OpenKind::RandomExclusive, .after = AfterOpen::TestAndRelease}},
      {820, {.before = BeforeOpen::YearExtract, .kind = OpenKind::RandomExclusive}},
      {169, {.before = BeforeOpen::Close, .kind = OpenKind::TextOutput, .after = AfterOpen::EmptyTheFile}},
      {0, {}},
  };
  for (const Case& c : cases) {
    // Checked in both directions, so a digit lost in decoding cannot be hidden by the same slip in
    // encoding.
    EXPECT_EQ(OpenModeCode::Decode(c.code), c.parts) << c.code;
    EXPECT_EQ(c.parts.Code(), c.code) << c.code;
  }
  // The register's most negative value reads as its positive neighbour.
  EXPECT_EQ(OpenModeCode::Decode(-32768), (OpenModeCode{true, 32, static_cast<BeforeOpen>(7), OpenKind::TextOutput,
                                                      static_cast<AfterOpen>(7)}));
}

}  // namespace
}  // namespace kevul
