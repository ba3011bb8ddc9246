#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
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

TEST(SpoolLine, ALineThatFailedAfterItsFileWasFullIsFinishedBeforeTheNextLine) {
  // The 201st page break ends the first file; the header of the second
  // cannot be written at the next one. Whether the line comes again or the
  // caller goes on with the next one, the files are those of a clean run.
  auto run = [](int failure) {
    Spooling f;
    f.StartJob("    0", "066");
    for (int i = 1; i <= 200; ++i) f.Spool("p\x0c");
    std::string line = "a\x0c" "b\r\n\x0c" "c";
    std::string next = "d\r\n";
    if (failure > 0) {
      f.faults.FailWrite("_PARS001.002", 1);  // after its header: the page's header
      std::string tried = line;
      EXPECT_EQ(SpoolLine(*f.h.lib, tried), static_cast<int>(DosError::DeviceIO));
      EXPECT_EQ(f.e.FieldText, "_PARS001.002");
    }
    if (failure != 2) f.Spool(line);
    f.Spool(next);
    f.files().CloseAll();
    return f.c.Read("_PARS001.001") + "|" + f.c.Read("_PARS001.002");
  };
  const std::string clean = run(0);
  EXPECT_NE(clean.find("|" + std::string(120, 'H') + "    2"), std::string::npos);
  EXPECT_EQ(run(1), clean);  // the line again
  EXPECT_EQ(run(2), clean);  // the next line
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

// ---------------------------------------------------------------- lines tried again

// What a spool job leaves: the delivered files, the files left in C:, the
// delivery columns and the driver's last state.
struct JobOutcome {
  std::vector<std::string> delivered;  // name and content of each file of D:\OUT
  std::vector<std::string> leftInC;
  std::string columns, mask;
  int lastMessage = 0;
  bool operator==(const JobOutcome&) const = default;
};

void PrintTo(const JobOutcome& o, std::ostream* os) {
  *os << "delivered:";
  for (const std::string& d : o.delivered) *os << " " << d.substr(0, d.find('=')) << " (" << d.size() << ")";
  *os << "; left in C:";
  for (const std::string& l : o.leftInC) *os << " " << l;
  *os << "; columns \"" << o.columns << "\"; \"" << o.mask << "\" " << o.lastMessage;
}

// The files of a folder, with their contents or without.
std::vector<std::string> Listing(const testsupport::TempDir& dir, const std::string& folder, bool contents) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / folder)) {
    const std::string name = entry.path().filename().string();
    out.push_back(contents ? name + "=" + dir.Read(folder + "/" + name) : name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A job of 203 pages of 66 lines through the driver: the first file is full
// after 200 pages, in the middle of a line of 53 page breaks, and is
// delivered; the job end delivers the second. A call that comes back "not
// ready" (the operator gave up waiting) is made again with the line it
// left, as a caller does; givenAgain counts those.
JobOutcome RunJob(Spooling& f, int* givenAgain = nullptr, std::uint64_t* copyWritesAtRollOver = nullptr) {
  f.c.Write("_PARS001.001", Header("    0", "066"));
  EXPECT_EQ(f.files().Open(10, "_PARS001.001", OpenSpec{FileMode::Append}), DosError::None);
  f.SetDeliveryColumns("D:\\OUT\\_PARS001.001");
  f.e.FieldAuxText = "Lista";
  auto print = [&](int command, std::string text) {
    f.s.PrintCommand = static_cast<std::int16_t>(command);
    f.e.PrintText = std::move(text);
    PrintLine(*f.h.lib);
    if (f.s.StatusCode != printstate::kNotReady) return;
    PrintLine(*f.h.lib);
    if (givenAgain) ++*givenAgain;
  };
  auto pages = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "pagina " + std::to_string(i) + "\r\n\x0c";
    return text;
  };
  print(10, "");
  print(-107, "");
  f.e.SpoolPath = "@_PARS001.001";
  print(printcmd::kJobStart, "");
  print(printcmd::kPrint, "\x1b" "Eprima riga\r\n");
  for (int i = 0; i < 3; ++i) print(printcmd::kPrint, pages(50));
  print(printcmd::kPrint, pages(53));
  if (copyWritesAtRollOver) *copyWritesAtRollOver = f.faults.Writes("~RC*");
  print(printcmd::kPrint, "ultima riga\r\n");
  f.s.StatusCode = printstate::kJobEnd;
  print(printcmd::kPrint, "fine\r\n");
  f.files().CloseAll();
  return {Listing(f.d, "OUT", true), Listing(f.c, ".", false), f.DeliveryColumns(), f.e.FieldMask,
          f.s.LastMessageCode};
}

TEST(PrintLine, ASpoolLineThatFailsIsSpooledAgainAsInAJobWithoutFailures) {
  JobOutcome clean;
  std::uint64_t spoolWrites = 0, nextWrites = 0, copyWrites = 0;
  {
    Spooling f;
    f.faults.FailWrite("~RC*", 1 << 30);  // counts the copies' writes
    clean = RunJob(f, nullptr, &copyWrites);
    spoolWrites = f.faults.Writes("_PARS001.001");
    nextWrites = f.faults.Writes("_PARS001.002");
  }
  ASSERT_EQ(clean.delivered.size(), 2u);
  ASSERT_EQ(clean.leftInC, std::vector<std::string>{});
  ASSERT_EQ(clean.mask, "Lista Stampa terminata");
  ASSERT_EQ(spoolWrites, 205u);  // a line, 200 headers and 3 page lines, the full file's end
  ASSERT_EQ(nextWrites, 6u);     // its header, 2 headers, 3 lines
  ASSERT_GT(copyWrites, 10u);

  struct FailPoint {
    std::string file;
    std::uint64_t write;
  };
  std::vector<FailPoint> points;
  // The first line, headers of the first and later lines, the lines' own
  // writes, the last headers before the full file and the end of that file;
  // every write of the next file (its header, its headers, the rest of the
  // line that filled the first, the job end); writes of the full file's copy.
  for (std::uint64_t w : {0u, 1u, 2u, 50u, 51u, 52u, 100u, 152u, 153u, 154u, 180u, 202u, 203u, 204u})
    points.push_back({"_PARS001.001", w});
  for (std::uint64_t w = 0; w < nextWrites; ++w) points.push_back({"_PARS001.002", w});
  for (std::uint64_t w : {std::uint64_t{0}, copyWrites / 2, copyWrites - 1}) points.push_back({"~RC*", w});

  for (const FailPoint& p : points) {
    for (const bool givesUp : {false, true}) {
      SCOPED_TRACE(p.file + " write " + std::to_string(p.write) + (givesUp ? ", given up and given again" : ""));
      // Giving up: Esc a second into the wait of the failed line.
      Spooling f(givesUp ? "{Wait 1}{Esc}" : "");
      f.faults.FailWrite(p.file, static_cast<int>(p.write));
      int givenAgain = 0;
      EXPECT_EQ(RunJob(f, &givenAgain), clean);
      // A copy that fails pauses on its own (Esc ends that pause): the
      // delivery keeps the file for the next one, and no line waits.
      EXPECT_EQ(givenAgain, givesUp && p.file != "~RC*" ? 1 : 0);
    }
  }
}

TEST(PrintLine, AJobEndThatFailsIsPrintedAfterTheWaitAndDelivers) {
  Spooling f;
  f.c.Write("_PARS001.001", Header("    1", "066"));
  ASSERT_EQ(f.files().Open(10, "_PARS001.001", OpenSpec{FileMode::Append}), DosError::None);
  f.SetDeliveryColumns("D:\\OUT\\_PARS001.001");
  f.e.FieldAuxText = "Lista";
  auto print = [&](int command, std::string text) {
    f.s.PrintCommand = static_cast<std::int16_t>(command);
    f.e.PrintText = std::move(text);
    PrintLine(*f.h.lib);
  };
  print(10, "");
  print(-107, "");
  f.e.SpoolPath = "@_PARS001.001";
  print(printcmd::kJobStart, "");
  print(printcmd::kPrint, "riga\r\n");
  f.faults.FailWrite("_PARS001.001", 1);
  f.s.StatusCode = printstate::kJobEnd;
  print(printcmd::kPrint, "fine\r\n");
  EXPECT_GE(f.h.Seconds(), 3.0);  // the wait of "not ready"
  EXPECT_EQ(f.e.FieldMask, "Lista Stampa terminata");
  EXPECT_EQ(f.s.LastMessageCode, printstate::kJobEnd);
  EXPECT_EQ(f.d.Read("OUT/_PART001.001"), Header("    1", "066") + "riga\nfine\n");
  EXPECT_FALSE(std::filesystem::exists(f.c.path() / "_PARS001.001"));
  EXPECT_EQ(f.DeliveryColumns(), Padded("D:\\OUT\\"));
}

}  // namespace
}  // namespace kevul
