#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

TEST(DeliverPrintFile, CopyThatFailsKeepsTheSpoolFile) {
  Spooling f;
  f.c.Write("_PARS001.001", "finished");
  // The target exists read-only: the copy is refused.
  f.d.Write("OUT/_PART001.001", "old");
  std::filesystem::permissions(f.d.path() / "OUT" / "_PART001.001", std::filesystem::perms::owner_read);
  f.SetDeliveryColumns("D:\\OUT\\_PARS001.001");
  f.e.FieldText = "_PARS001.002";
  f.s.StatusCode = 0;
  DeliverPrintFile(*f.h.lib);
  EXPECT_EQ(f.c.Read("_PARS001.001"), "finished");
  EXPECT_EQ(f.d.Read("OUT/_PART001.001"), "old");
  EXPECT_EQ(f.s.StatusCode, 0);
}

// ---------------------------------------------------------------- through the driver

}  // namespace
}  // namespace kevul
