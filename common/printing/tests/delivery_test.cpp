/*
 * Drives DeliverPrintFile with spool files, a delivery folder and the shared fields set up by a
 * fixture, and checks files, columns and status afterwards. The delivery columns carry folder and
 * file name together and are both input and result: a success replaces the name by the one in
 * FieldText, a failed copy leaves it for the next call. FieldText names the file now being
 * written, so it has to be set before the call. A copy changes _PARS001.001 to _PART001.001, and
 * its source is deleted only once the copy has succeeded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/filecopy.h"
#include "common/printing/printer.h"
#include "spool_fixture.h"

namespace kevul {
namespace {

using testsupport::Header;
using testsupport::Padded;
using testsupport::Spooling;

TEST(DeliverPrintFile, CopiesTheFinishedFileIntoTheFolderAndNamesTheNewOne) {
  Spooling f;
  f.c.Write("_PARS001.001", "finished");
  f.SetDeliveryColumns("D:\\OUT\\_PARS001.001");
  f.e.FieldText = "_PARS001.002";
  // A nonzero start value makes a reset to 0 visible; a successful delivery leaves the status
  // alone.
  f.s.StatusCode = 7;
  DeliverPrintFile(*f.h.lib);
  EXPECT_EQ(f.d.Read("OUT/_PART001.001"), "finished");
  EXPECT_FALSE(std::filesystem::exists(f.c.path() / "_PARS001.001"));
  EXPECT_EQ(f.DeliveryColumns(), Padded("D:\\OUT\\_PARS001.002"));
  EXPECT_EQ(f.s.ParameterRecord[0], '*');
  // The copy ran with 1024-byte blocks (CopyFile takes EditOption over).
  EXPECT_EQ(f.h.lib->fileCopy->blockSize, 1024);
  EXPECT_EQ(f.s.StatusCode, 7);
}

// Both spool files must keep their contents in the four rows. Only the folder that cannot take a
// file raises the status, to 108. Only the last row writes the record: its columns name the very
// file that FieldText says is still being written.
TEST(DeliverPrintFile, CasesThatMoveNothing) {
  struct Case {
    const char* what;
    std::string columns;
    int argument;
    int lastMessage;
    int status;          // StatusCode afterwards (5 before)
    bool recordChanged;  // ParameterRecord written
  };
  const std::vector<Case> cases = {
      {"job end with an argument", "D:\\OUT\\_PARS001.001", 5, printstate::kJobEnd, 5, false},
      {"folder where no file can be made", "D:\\MISSING\\_PARS001.001", 0, 0, 108, false},
      {"text too short", "D:", 0, 0, 5, false},
      {"the file now being written", "D:\\OUT\\_PARS001.002", 0, 0, 5, true},
  };
  for (const auto& c : cases) {
    Spooling f;
    f.c.Write("_PARS001.001", "finished");
    f.c.Write("_PARS001.002", "writing");
    f.SetDeliveryColumns(c.columns);
    // Taken after SetDeliveryColumns, so a later difference can only come from DeliverPrintFile.
    const std::string before = f.s.ParameterRecord;
    f.e.FieldText = "_PARS001.002";
    f.s.ProgramArgument = static_cast<std::int16_t>(c.argument);
    f.s.LastMessageCode = static_cast<std::int16_t>(c.lastMessage);
    f.s.StatusCode = 5;
    DeliverPrintFile(*f.h.lib);
    EXPECT_EQ(f.s.StatusCode, c.status) << c.what;
    EXPECT_EQ(f.s.ParameterRecord != before, c.recordChanged) << c.what;
    EXPECT_EQ(f.c.Read("_PARS001.001"), "finished") << c.what;
    EXPECT_EQ(f.c.Read("_PARS001.002"), "writing") << c.what;
    EXPECT_FALSE(std::filesystem::exists(f.d.path() / "OUT" / "_PART001.001")) << c.what;
  }
}

// An argument of -1 drops the spool file with no copy made. The test gives no FieldText, and the
// columns end as the bare folder.
TEST(DeliverPrintFile, NegativeArgumentDeletesWithoutCopy) {
  Spooling f;
  f.c.Write("_PARS001.001", "finished");
  f.SetDeliveryColumns("D:\\OUT\\_PARS001.001");
  f.s.ProgramArgument = -1;
  DeliverPrintFile(*f.h.lib);
  EXPECT_FALSE(std::filesystem::exists(f.c.path() / "_PARS001.001"));
  EXPECT_FALSE(std::filesystem::exists(f.d.path() / "OUT" / "_PART001.001"));
  EXPECT_EQ(f.DeliveryColumns(), Padded("D:\\OUT\\"));
}

// A.UNI is taken though B.UNI was written first, so the order of writing does not decide. Only its
// first line counts, with the trailing blanks cut, and FieldText is put behind that folder.
TEST(DeliverPrintFile, BlankColumnsTakeTheFolderFromTheFirstUniFile) {
  Spooling f;
  f.c.Write("B.UNI", "ignored\r\n");
  f.c.Write("A.UNI", "D:\\OUT\\   \r\nsecond line\r\n");
  f.SetDeliveryColumns("");
  f.e.FieldText = "_PARS001.001";
  DeliverPrintFile(*f.h.lib);
  EXPECT_EQ(f.DeliveryColumns(), Padded("D:\\OUT\\_PARS001.001"));
  // Nothing to go on: the columns stay blank.
  Spooling g;
  g.SetDeliveryColumns("");
  const std::string before = g.s.ParameterRecord;
  DeliverPrintFile(*g.h.lib);
  EXPECT_EQ(g.s.ParameterRecord, before);
}

// A delivery deletes its source after the copy, so a copy onto itself would lose the print.
// _ABCD001.001 holds no PARS, keeps its name as a copy and so names the source again in the
// current folder; _PARS001.001 becomes _PART001.001 there and can be delivered.
TEST(DeliverPrintFile, AFolderOrNameThatMakesTheCopyItsOwnSourceDeletesNothing) {
  struct Case {
    const char* what;
    const char* current;  // the current folder
    std::string columns;
    const char* source;   // host path of the spool file
    const char* copy;     // host path of its copy, or "" when there is none
  };
  const std::vector<Case> cases = {
      // The copy of a name without "PARS" into the current folder is the
      // file itself: refused, and the file stays named for the next try.
      {"the current folder, a name without PARS", "C:\\SPOOL", "C:\\SPOOL\\_ABCD001.001", "SPOOL/_ABCD001.001", ""},
      {"the current folder, a name with PARS", "C:\\SPOOL", "C:\\SPOOL\\_PARS001.001", "SPOOL/_PARS001.001",
       "SPOOL/_PART001.001"},
      // "/" is a separator for the folder test and for the copy alike.
      {"a folder written with /", "C:\\", "C:/OUT\\_PARS001.001", "_PARS001.001", "OUT/_PART001.001"},
      {"a folder written with / only", "C:\\", "C:/OUT/_PARS001.001", "_PARS001.001", "OUT/_PART001.001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Spooling f;
    std::filesystem::create_directories(f.c.path() / "SPOOL");
    std::filesystem::create_directories(f.c.path() / "OUT");
    f.c.Write(c.source, "print");
    ASSERT_EQ(f.files().ChDir(c.current), DosError::None);
    f.SetDeliveryColumns(c.columns);
    const std::string name = std::filesystem::path(c.source).filename().string();
    // The names are 12 characters long: the first 11 stay and the last becomes 2, so _PARS001.001
    // gives _PARS001.002.
    const std::string next = name.substr(0, 11) + "2";
    f.e.FieldText = next;
    f.s.StatusCode = 5;
    DeliverPrintFile(*f.h.lib);
    EXPECT_EQ(f.s.StatusCode, 5);
    std::string folder = c.columns.substr(0, c.columns.size() - name.size());
    std::replace(folder.begin(), folder.end(), '/', '\\');
    if (*c.copy == 0) {
      EXPECT_EQ(f.c.Read(c.source), "print");
      EXPECT_EQ(f.DeliveryColumns(), Padded(folder + name));
      const std::string refused = "*Impossibile copiare " + name + " su se stesso";
      EXPECT_EQ(f.h.Text(1, 33, static_cast<int>(refused.size())), refused);
    } else {
      EXPECT_EQ(f.c.Read(c.copy), "print");
      EXPECT_FALSE(std::filesystem::exists(f.c.path() / c.source));
      EXPECT_EQ(f.DeliveryColumns(), Padded(folder + next));
    }
  }
}

// After the failed first delivery the columns still name file 001. The second call starts there
// and goes on to 002 by itself, so a failure does not leave a finished file behind.
TEST(DeliverPrintFile, AFailedCopyKeepsTheFileNamedAndTheNextDeliveryTakesItWithTheFilesAfterIt) {
  struct Case {
    const char* what;
    std::function<void(Spooling&)> fail, mend;
  };
  // Each row pairs a way to break the copy with its repair. The write error has an empty repair,
  // as the second delivery succeeds without one.
  const std::vector<Case> cases = {
      {"a read-only copy in the folder",
       [](Spooling& f) {
         f.d.Write("OUT/_PART001.001", "old");
         std::filesystem::permissions(f.d.path() / "OUT" / "_PART001.001", std::filesystem::perms::owner_read);
       },
       [](Spooling& f) {
         std::filesystem::permissions(f.d.path() / "OUT" / "_PART001.001", std::filesystem::perms::owner_all);
       }},
      {"a write error in the copy", [](Spooling& f) { f.faults.FailWrite("~RC*", 0); }, [](Spooling&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Spooling f;
    f.c.Write("_PARS001.001", "first");
    f.c.Write("_PARS001.002", "second");
    f.SetDeliveryColumns("D:\\OUT\\_PARS001.001");
    c.fail(f);
    // At the full first file: its copy fails, and the second one is begun.
    f.e.FieldText = "_PARS001.002";
    f.s.StatusCode = 0;
    DeliverPrintFile(*f.h.lib);
    EXPECT_EQ(f.s.StatusCode, 0);
    EXPECT_EQ(f.c.Read("_PARS001.001"), "first");
    EXPECT_EQ(f.DeliveryColumns(), Padded("D:\\OUT\\_PARS001.001"));
    EXPECT_NE(f.h.Row(1).substr(32, 1), " ");  // the copy said why
    // The job end: the first one and the one written after it go.
    c.mend(f);
    // With FieldText empty no file counts as being written, so 002 may go too and the columns keep
    // the folder alone.
    f.e.FieldText.clear();
    DeliverPrintFile(*f.h.lib);
    EXPECT_EQ(f.d.Read("OUT/_PART001.001"), "first");
    EXPECT_EQ(f.d.Read("OUT/_PART001.002"), "second");
    EXPECT_FALSE(std::filesystem::exists(f.c.path() / "_PARS001.001"));
    EXPECT_FALSE(std::filesystem::exists(f.c.path() / "_PARS001.002"));
    EXPECT_EQ(f.DeliveryColumns(), Padded("D:\\OUT\\"));
  }
}

TEST(DeliverPrintFile, CopyThatFailsKeepsTheSpoolFile) {
  Spooling f;
  f.c.Write("_PARS001.001", "finished");
  // The target exists read-only: the copy is refused.
  f.d.Write("OUT/_PART001.001", "old");
  // Write permission goes only after the old contents are in place; the refused copy must leave
  // them as they are.
  std::filesystem::permissions(f.d.path() / "OUT" / "_PART001.001", std::filesystem::perms::owner_read);
  f.SetDeliveryColumns("D:\\OUT\\_PARS001.001");
  f.e.FieldText = "_PARS001.002";
  f.s.StatusCode = 0;
  DeliverPrintFile(*f.h.lib);
  EXPECT_EQ(f.c.Read("_PARS001.001"), "finished");
  EXPECT_EQ(f.d.Read("OUT/_PART001.001"), "old");
  EXPECT_EQ(f.s.StatusCode, 0);
  // Still named, for the next delivery.
  EXPECT_EQ(f.DeliveryColumns(), Padded("D:\\OUT\\_PARS001.001"));
}

// ---------------------------------------------------------------- through the driver

}  // namespace
}  // namespace kevul
