// Laser printing over overlays, through the raw port: the form printer's
// laser jobs on the sample installation, and the laser module alone.
#include <gtest/gtest.h>

#include "common/frame/library.h"
#include "machine_settings.h"
#include "pcl_reader.h"
#include "print/laser.h"
#include "print/rawport.h"
#include "print_fixture.h"

namespace kevul {
namespace {

using testsupport::ReadPcl;

// The first group of tests runs whole print jobs with printer kind -6, the second calls the laser
// module and the raw port directly on a small drive C:. Both compare the bytes in the printer's
// sink with text joined from the sequences below, in the order set-up, fonts, overlay, page start,
// page text. ReadPcl adds a check that the escape sequences are well formed.
const std::string kInit = LaserInitSequence();
// The literal is split before "E" because E is a hexadecimal digit: written together, \x1bE would
// be read as one escape and not as ESC and the letter.
const std::string kReset = "\x1b*c0F\x1b" "E";
const std::string kFonts = "\x1b*c1200D[font 1200]\r\n";
// Selects font 1200, moves to row 1 and column 1 (the same bytes as LaserMoveTo(1, 1)) and sets a
// text length of 70 lines.
const std::string kPageStart = "\x1b(1200X\x1b&a72h120.24V\x1b&l70F";

class LaserPrintTest : public testsupport::PrintFixture {};

// The list's number, not the column in the archive record: list 8 has its status letter at column
// 39, as list 1 has it at column 32.
constexpr int kF24Column = 8;

TEST_F(LaserPrintTest, TheF24PrintsThreeCopiesEachOverItsOwnOverlay) {
  FormState job = FormJob(60, testsupport::formrow::kF24, kF24Column, 1, 14);
  job[PrintKind] = -6;
  const ChainRecord run = Print(job, "");
  EXPECT_EQ(run.failure, "");
  // BIANCHI alone is marked "c" for the F24.
  std::string page = "\r\n         MODELLO F24\r\n\r\n         Codice fiscale" + std::string(22, ' ') + "\r\n" +
                     "         Data di nascita" + std::string(13, ' ') + "\r\n\f\r\n";
  // The set-up is sent before the fonts and again after them; a job without fonts sends it once.
  std::string expected = kInit + kFonts + kInit;
  // The page text is sent again in full for each copy; only the overlay before it changes.
  for (const char* overlay : {"F2412_1", "F2412_2", "F2412_3"})
    expected += "[modulo " + std::string(overlay) + "]\r\n" + kPageStart + page;
  expected += kReset;
  const std::string sink = Sink();
  EXPECT_EQ(sink, expected);
  const testsupport::PclReading pcl = ReadPcl(sink);
  EXPECT_EQ(pcl.fault, "");
  const std::vector<std::string> commands = pcl.Commands();
  ASSERT_GE(commands.size(), 2U);
  EXPECT_EQ(commands.front(), "E") << "the job begins with the printer's reset";
  EXPECT_EQ(commands[commands.size() - 2], "*c0F") << "and ends with the exit from the macros and a reset";
  EXPECT_EQ(commands.back(), "E");
  EXPECT_EQ(returned.MessageText, "Stampa laser terminata");
  EXPECT_EQ(Letter(2, 39), 's');
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "c" / "KEVUL" / "IVA60.001")) << "the page file goes";
}

TEST_F(LaserPrintTest, TheReturnCarriesTheCompanysSideTextOnItsPage) {
  FormState job = FormJob(20, testsupport::formrow::kReturn, 1, 2, 2);
  job[PrintKind] = -6;
  job[PrintCopies] = -101;  // one copy, and no soft fonts
  Print(job, "");
  const std::string sink = Sink();
  EXPECT_EQ(ReadPcl(sink).fault, "");
  EXPECT_EQ(sink.find(kFonts), std::string::npos) << "no soft fonts";
  EXPECT_NE(sink.find("[modulo IVA16_1]\r\n" + kPageStart), std::string::npos);
  EXPECT_EQ(sink.find("[modulo IVA16_2]"), std::string::npos) << "one page, one overlay";
  // The print direction turns by 90 degrees, the code goes to row 55 from column 24 and the name
  // to column 66. The direction must go back to 0 before the form feed, or what follows would
  // print sideways.
  const std::string side = "\x1b&a90P\x1b&a55r24C02345670125\x1b&a55r66CBIANCHI FERRAMENTA S.R.L. \x1b&a0P\f";
  EXPECT_NE(sink.find(side), std::string::npos) << sink;
  EXPECT_EQ(returned.MessageText, "Stampa laser terminata");
}

TEST_F(LaserPrintTest, APortThatTakesNoBytesFailsTheJob) {
  extraSettings = {{"LPT1.ready", "no"}};
  FormState job = FormJob(60, testsupport::formrow::kF24, kF24Column, 2, 2);
  job[PrintKind] = -6;
  Print(job, "");
  EXPECT_EQ(Sink(), "");
  EXPECT_EQ(returned.MessageText, "*Stampa laser non riuscita: stampante non pronta");
}

// The laser module alone, on drive C: with the overlays in KEVULLAS\.
class LaserModuleTest : public ::testing::Test {
 protected:
  LaserModuleTest() {
    std::filesystem::create_directories(folder.path() / "c" / "KEVULLAS");
    Reconnect();
  }
  // The old library goes before the platform it refers to is replaced, and the new one is built
  // last. Files on the drive stay, so a test can reconnect with the printer off line and keep its
  // folder.
  void Reconnect(bool ready = true) {
    testsupport::MachineSettings m;
    m.Drive('C', folder.File("c")).Current("C:\\").Printer("LPT1", "file " + folder.File("lpt1.prn"));
    if (!ready) m.PrinterOffLine("LPT1");
    lib.reset();
    platform = MakeHeadlessPlatform(m.Build());
    lib = std::make_unique<Library>(*platform, shared, editor);
  }
  void Write(const std::string& name, const std::string& bytes) { folder.Write("c/" + name, bytes); }
  std::string Sink() const { return folder.Read("lpt1.prn"); }

  // Members are destroyed from the last to the first, so lib must stay below the platform and the
  // blocks it was built on.
  testsupport::TempDir folder;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  EditorBlock editor;
  std::unique_ptr<Library> lib;
};

TEST_F(LaserModuleTest, OverlaysAreFoundByTheFormPartOfTheId) {
  // The id is "IVA", two digits of the form and, if present, two of the copy count: "IVA6003" is
  // form 60 in three copies. The table is read as overlay[copy][page], both from 1.
  LaserOverlays o;
  ASSERT_TRUE(LaserOverlaysOf("IVA6003", o));
  EXPECT_EQ(o.overlay[1][1], "F2412_1.PCL");
  EXPECT_EQ(o.overlay[2][1], "F2412_2.PCL");
  EXPECT_EQ(o.overlay[3][1], "F2412_3.PCL");
  // The same table is filled again, so the empty place of copy 2 also shows that the three
  // overlays of the call before are cleared.
  ASSERT_TRUE(LaserOverlaysOf("IVA6001", o));
  EXPECT_EQ(o.overlay[1][1], "F2412_1.PCL");
  EXPECT_EQ(o.overlay[2][1], "") << "copies past the count get none";
  // A single-copy form with its copy digits is still the form.
  ASSERT_TRUE(LaserOverlaysOf("IVA2001", o));
  EXPECT_EQ(o.overlay[1][13], "IVA16_D.PCL");
  EXPECT_EQ(o.overlay[2][1], "");
  // Copies of a form with one overlay a page take the copy before's.
  ASSERT_TRUE(LaserOverlaysOf("IVA2003", o));
  EXPECT_EQ(o.overlay[3][2], "IVA16_2.PCL");
  ASSERT_TRUE(LaserOverlaysOf("IVA68", o));
  EXPECT_EQ(o.overlay[1][1], "RIMBI_2.PCL");
  EXPECT_EQ(o.overlay[1][3], "RIMBI_1.PCL");
  EXPECT_FALSE(LaserOverlaysOf("IVA99", o));
  EXPECT_FALSE(LaserOverlaysOf("IV", o));
}

TEST_F(LaserModuleTest, MoveToWritesItsNumbersWithTheNumberTextWriter) {
  // The row comes first, at 120.24 a row, then the column, at 72 a column: row 3 and column 10
  // give 360.72V and 720h. Zero or less becomes "+0", a relative move that leaves the cursor where
  // it is.
  EXPECT_EQ(LaserMoveTo(1, 1), "\x1b&a72h120.24V");
  EXPECT_EQ(LaserMoveTo(3, 10), "\x1b&a720h360.72V");
  EXPECT_EQ(LaserMoveTo(0, -2), "\x1b&a+0h+0V");
}

TEST_F(LaserModuleTest, APagePastTheOverlaysPrintsOnceWithoutOne) {
  // Each overlay holds just its own letter in angle brackets, so the sink shows which one was sent
  // before a page.
  for (char c : std::string("123456789ABCD")) Write(std::string("KEVULLAS/IVA16_") + c + ".PCL", std::string("<") + c + ">");
  std::string pages;
  for (int page = 1; page <= 14; ++page) pages += "page " + std::to_string(page) + "\r\n\f\r\n";
  Write("PAGES", pages);
  std::string id = "IVA2002";
  EXPECT_TRUE(LaserJob(*lib, id, "C:\\PAGES", "LPT1"));
  EXPECT_EQ(id, "IVA2001") << "the copy count is taken out of the id";
  const std::string sink = Sink();
  EXPECT_EQ(ReadPcl(sink).fault, "");
  for (int page = 1; page <= 13; ++page) {
    // The line end belongs to the text searched for: without it "page 1" would also be found in
    // "page 10" to "page 14".
    const std::string text = "page " + std::to_string(page) + "\r\n";
    std::size_t count = 0;
    for (std::size_t at = sink.find(text); at != std::string::npos; at = sink.find(text, at + 1)) ++count;
    EXPECT_EQ(count, 2U) << "two copies of page " << page;
  }
  EXPECT_NE(sink.find("<D>" + kPageStart + "page 13"), std::string::npos);
  EXPECT_NE(sink.find("\f\r\n" + kPageStart + "page 14\r\n\f\r\n"), std::string::npos) << "once, without an overlay";
  // Nothing follows the last page: LaserJob leaves the final reset to a separate call of
  // LaserReset.
  EXPECT_TRUE(sink.ends_with("\f\r\n" + kPageStart + "page 14\r\n\f\r\n"));
}

TEST_F(LaserModuleTest, ASetUpCallLoadsTheFontsOfTheFolderItNames) {
  std::filesystem::create_directories(folder.path() / "c" / "FONTS");
  Write("FONTS/FNT00007.SFP", "seven");
  Write("FONTS/FNT01200.SFP", "twelve");
  std::string id = "IVA22";
  // "@" before a folder asks for its fonts alone, with no pages. Each font's number comes from its
  // file name without the leading zeros: FNT00007.SFP is announced as 7.
  EXPECT_TRUE(LaserJob(*lib, id, "@C:\\FONTS", "LPT1"));
  EXPECT_EQ(Sink(), kInit + "\x1b*c7Dseven\x1b*c1200Dtwelve" + kInit);
  EXPECT_TRUE(platform->screen.RowText(1).find("Caricamento font laser n.1200") != std::string::npos ||
              platform->screen.RowText(25).find("Caricamento font laser n.1200") != std::string::npos);
  // "#": no fonts; an unknown form prints nothing.
  folder.Write("lpt1.prn", "");
  id = "IVA22";
  EXPECT_TRUE(LaserJob(*lib, id, "#", "LPT1"));
  id = "IVA99";
  EXPECT_TRUE(LaserJob(*lib, id, "#", "LPT1"));
  // The single set-up is from the IVA22 call; the unknown form adds no bytes although LaserJob
  // returns true for it.
  EXPECT_EQ(Sink(), kInit);
}

TEST_F(LaserModuleTest, TheResetFindsTheLaserPortInThePrinterSettings) {
  LaserReset(*lib, "");
  EXPECT_EQ(Sink(), "") << "no settings file: nothing is sent";
  // Printer= 3 is another printer, so the port named below it is not used; with -1 the reset goes
  // to LPT1.
  Write("KEDROUPP.TMP", "Printer= 3\r\nPort=1\r\n  ");
  LaserReset(*lib, "");
  EXPECT_EQ(Sink(), "") << "not the laser printer";
  Write("KEDROUPP.TMP", "Printer=-1\r\nPort=1\r\n  ");
  LaserReset(*lib, "");
  EXPECT_EQ(Sink(), kReset);
  LaserReset(*lib, "LPT1");
  // The sink is not emptied between the calls, so the second reset stands after the first.
  EXPECT_EQ(Sink(), kReset + kReset);
}

TEST_F(LaserModuleTest, TheRawPortReportsItsFailuresAsErrorNumbers) {
  EXPECT_EQ(RawOpen(*lib, ""), kNoRawHandle);
  EXPECT_EQ(RawOpen(*lib, std::string(79, 'A')), kNoRawHandle);
  RawClose(*lib, 3);
  EXPECT_EQ(RawLastError(*lib), 52) << "a standard handle is never closed";
  Reconnect(false);
  // Opening works even with the printer off line; the fault shows only at the write, as error 21
  // with no bytes written. The handle must still be closed, and that close leaves error 0.
  const std::int16_t handle = RawOpen(*lib, "LPT1");
  ASSERT_NE(handle, kNoRawHandle);
  std::int16_t written = 0, error = 0;
  RawWrite(*lib, handle, "abc", written, error);
  EXPECT_EQ(error, 21) << "device not ready";
  EXPECT_EQ(written, 0);
  RawClose(*lib, handle);
  EXPECT_EQ(RawLastError(*lib), 0);
}

}  // namespace
}  // namespace kevul
