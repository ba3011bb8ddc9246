#include <gtest/gtest.h>

#include <filesystem>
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

TEST(SpoolLine, PageBreakPadsThePageAndWritesTheMarker) {
  Spooling f;
  f.StartJob("    1", "072");
  std::string page;
  for (int i = 1; i <= 10; ++i) page += "riga " + std::to_string(i) + "\r\n";
  const std::string out = f.Spool(page + "\x0cnext\r\n");
  std::string expected;
  for (int i = 1; i <= 10; ++i) expected += "riga " + std::to_string(i) + "\n";
  expected += std::string(62, '\n') + "@T #000002_072\nnext\n";
  EXPECT_EQ(out, expected);
  f.files().Close(10);
  const std::string file = f.c.Read("_PARS001.001");
  EXPECT_EQ(file.substr(120, 5), "    2");
  EXPECT_EQ(file.substr(141), expected);
}

TEST(SpoolLine, LineEndsAndControlCodes) {
  Spooling f;
  f.StartJob("    1", "066");
  EXPECT_EQ(f.Spool("a\r\nb\rc\x1b" "Ed\x0f\x12" "e\x1b" "3\x01" "f"), "a\nb\ncde\x01" "f");
  // A marker line and what comes before it in the stretch count for nothing.
  f.Spool("x\n@T #000001_066\ny\n");
  const std::string out = f.Spool("\x0c");
  EXPECT_EQ(out, std::string(65, '\n') + "@T #000002_066\n");
}

TEST(SpoolLine, ProgressShowsTheFileAndThePage) {
  Spooling f;
  f.e.EditOption = 1;
  f.StartJob("    1", "066");
  f.e.EditOption = 0;
  f.Spool("a\x0c");
  EXPECT_EQ(f.h.Text(6, 64, 15), "PARS001.001 002");
  EXPECT_EQ(f.h.Attr(6, 64), 0x70);
}

TEST(SpoolLine, EndMarkIsDroppedAtTheJobEnd) {
  Spooling f;
  f.StartJob("    1", "066");
  EXPECT_EQ(f.Spool(std::string("a\0\0", 3)), std::string("a\0\0", 3));
  f.s.LastMessageCode = printstate::kJobEnd;
  EXPECT_EQ(f.Spool(std::string("a\0\0", 3)), "a");
}

TEST(SpoolLine, FullFileRollsOverToTheNextNumber) {
  Spooling f;
  f.StartJob("    0", "066");
  for (int i = 1; i <= 200; ++i) f.Spool("p\x0c");
  EXPECT_EQ(f.e.FieldText, "");
  const std::string out = f.Spool("p\x0c");
  EXPECT_EQ(out, "@T #000001_066\n");
  EXPECT_EQ(f.e.FieldText, "_PARS001.002");
  f.files().Close(10);
  const std::string full = f.c.Read("_PARS001.001");
  EXPECT_EQ(full.substr(120, 5), "  200");
  EXPECT_TRUE(full.ends_with("p" + std::string(66, '\n')));
  const std::string next = f.c.Read("_PARS001.002");
  EXPECT_EQ(next, std::string(120, 'H') + "    1 @T #000001_066\n");
}

TEST(SpoolLine, ShortPagesAllowFiveHundredPagesAFile) {
  Spooling f;
  f.StartJob("    0", "012");
  for (int i = 1; i <= 500; ++i) f.Spool("\x0c");
  EXPECT_EQ(f.e.FieldText, "");
  f.Spool("\x0c");
  EXPECT_EQ(f.e.FieldText, "_PARS001.002");
}

// ---------------------------------------------------------------- delivery

TEST(PrintLine, JobEndWithSpoolOnDeliversTheSpoolFile) {
  Spooling f;
  f.c.Write("_PARS001.001", Header("    1", "066"));
  ASSERT_EQ(f.files().Open(10, "_PARS001.001", OpenSpec{FileMode::Append}), DosError::None);
  f.SetDeliveryColumns("D:\\OUT\\_PARS001.001");
  auto print = [&](int command, std::string text) {
    f.s.PrintCommand = static_cast<std::int16_t>(command);
    f.e.PrintText = std::move(text);
    PrintLine(*f.h.lib);
  };
  f.e.FieldAuxText = "Lista";
  print(10, "");
  print(-107, "");
  f.e.SpoolPath = "@_PARS001.001";
  print(printcmd::kJobStart, "");
  EXPECT_EQ(f.s.StatusCode, printstate::kPrinting);
  print(printcmd::kPrint, "riga\r\n");
  f.s.StatusCode = printstate::kJobEnd;
  print(printcmd::kPrint, "");
  EXPECT_EQ(f.e.FieldMask, "Lista Stampa terminata");
  EXPECT_EQ(f.d.Read("OUT/_PART001.001"), Header("    1", "066") + "riga\n");
  EXPECT_FALSE(std::filesystem::exists(f.c.path() / "_PARS001.001"));
  EXPECT_EQ(f.DeliveryColumns(), Padded("D:\\OUT\\"));
  EXPECT_EQ(f.s.ParameterRecord[0], '*');
}

}  // namespace
}  // namespace kevul
