// The DOS printer output service: text for PRN that takes no file number.
#include <gtest/gtest.h>

#include "dos_fixture.h"
#include "write_faults.h"

using namespace kevul;
using kevul::testing::DosFixture;
using kevul::testsupport::MachineSettings;
using kevul::testsupport::WriteFaults;

namespace {

TEST(PrinterOutput, GoesToPrnWithoutTakingAFileNumber) {
  DosFixture fx(MachineSettings().Printer("LPT1", "file lpt1.prn").Printer("PRN", "LPT1"));
  EXPECT_EQ(fx.files.PrinterOutput("one\r\n"), DosError::None);
  // Every number is still free, and each can be opened.
  EXPECT_EQ(fx.files.FreeNumber(), 1);
  for (int n = 1; n <= FileTable::kMaxNumber; ++n)
    ASSERT_EQ(fx.files.Open(n, "NUL", OpenSpec{FileMode::Output}), DosError::None) << n;
  EXPECT_EQ(fx.files.PrinterOutput("two\r\n"), DosError::None);
  fx.files.CloseAll();
  // A CLOSE of every file leaves the printer handle as it is.
  EXPECT_EQ(fx.files.Descriptors(), 1u);
  EXPECT_EQ(fx.files.PrinterOutput("three"), DosError::None);
  EXPECT_EQ(fx.dir.Read("lpt1.prn"), "one\r\ntwo\r\nthree");
}

TEST(PrinterOutput, ReportsAPrinterOffLineOrMissingAndAFailedWrite) {
  WriteFaults faults;  // outlives the table that uses it
  DosFixture fx(MachineSettings().Printer("LPT1", "file lpt1.prn").Printer("PRN", "LPT1"));
  fx.files.SetSysCalls(&faults);
  faults.FailWrite("lpt1.prn", 1);
  EXPECT_EQ(fx.files.PrinterOutput("a"), DosError::None);
  EXPECT_EQ(fx.files.PrinterOutput("b"), DosError::DeviceIO);  // the second write
  EXPECT_EQ(fx.files.PrinterOutput("c"), DosError::None);
  EXPECT_EQ(faults.Writes("LPT1.PRN"), 3u);
  fx.world.SetPrinterReady(DosDevice::Prn, false);
  EXPECT_EQ(fx.files.PrinterOutput("d"), DosError::DeviceIO);
  fx.world.SetPrinterReady(DosDevice::Prn, true);
  EXPECT_EQ(fx.files.PrinterOutput("e"), DosError::None);
  EXPECT_EQ(fx.dir.Read("lpt1.prn"), "ace");

  DosFixture none;
  EXPECT_EQ(none.files.PrinterOutput("x"), DosError::DeviceUnavailable);
  EXPECT_EQ(none.files.Descriptors(), 0u);
}

}  // namespace
