#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "common/files/filecopy.h"
#include "common/printing/printer.h"
#include "library_fixture.h"

namespace kevul {
namespace {

using testsupport::HeadlessLibrary;
using testsupport::MachineSettings;
using testsupport::TempDir;

// Header record of a spool file: the header text with the page in columns
// 121-125, then the first page marker and its LF.
std::string Header(std::string_view page, std::string_view lines) {
  return std::string(120, 'H') + std::string(page) + " @T #000001_" + std::string(lines) + "\n";
}

// Drive C: (current) and drive D: with a folder OUT.
struct Spooling {
  Spooling()
      : h({}, MachineSettings().Drive('C', c.path().string()).Drive('D', d.path().string()).Current("C:\\")) {
    std::filesystem::create_directory(d.path() / "OUT");
  }
  TempDir c, d;
  HeadlessLibrary h;
  SharedBlock& s = h.shared;
  EditorBlock& e = h.editor;
  FileTable& files() { return h.p().files; }

  // The caller's part: the first file with its header, open as channel 10.
  void StartJob(std::string_view page, std::string_view lines) {
    c.Write("_PARS001.001", Header(page, lines));
    ASSERT_EQ(files().Open(10, "_PARS001.001", OpenSpec{FileMode::Append}), DosError::None);
    e.SpoolPath = "@_PARS001.001";
    std::string first;
    ASSERT_EQ(SpoolLine(*h.lib, first), 0);
    EXPECT_EQ(e.SpoolPath, "_PARS001.001");
  }
  // One line through the back-end and on to channel 10, as the driver does.
  std::string Spool(std::string line) {
    EXPECT_EQ(SpoolLine(*h.lib, line), 0);
    EXPECT_EQ(files().WriteText(10, line), DosError::None);
    return line;
  }
  void SetDeliveryColumns(std::string_view text) {
    s.ParameterRecord = std::string(200, ' ');
    s.ParameterRecord.replace(86, text.size(), text);
  }
  std::string DeliveryColumns() { return s.ParameterRecord.substr(86, 73); }
};

std::string Padded(std::string_view text, std::size_t width = 73) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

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
