// The form printer on the sample installation: the companies marked "c"
// print from the form's layout, each marked "s" afterwards; the others are
// skipped; the job's result goes back to the forms program.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/base/textutil.h"
#include "print/formsprint.h"
#include "print_fixture.h"
#include "print/printrows.h"

namespace kevul {
namespace {

using testsupport::formrow::kReturn;

class FormsPrintTest : public testsupport::PrintFixture {};

// The sample's companies of the list (table 02 rows).
constexpr int kBianchi = 2, kGamma = 11, kDelta = 12, kCaffe = 1, kLastCompany = 14;
constexpr int kReturnColumn = 1;  // status letter at column 32

const std::string kSetUp = "\x12\x1b" "CB\x1b" "2\x1b" "O\x1b" "F";

std::string ReturnPage(const std::string& code, const std::string& name, const std::string& taxable,
                       const std::string& tax) {
  std::string page;
  page += "         DICHIARAZIONE IVA ANNUALE\r\r";
  page += "         Codice fiscale      " + code + "\r";
  page += "         Partita IVA         " + code.substr(0, 11) + "\r";
  page += "         Denominazione       " + name + "\r\r\r\r";
  page += "         QUADRO VE - Operazioni attive\r";
  page += "         Imponibile aliquota 4%  " + taxable + "\r";
  page += "         Imposta             " + tax + "\r";
  return page;
}

TEST_F(FormsPrintTest, TheReturnOfTheCompaniesMarkedCPrintsOnTheDotMatrixPrinterAndMarksThemPrinted) {
  // BIANCHI has amounts on the page of the operations; DELTA's return is
  // marked "s" (printed) and CAFFE's "i" (started): both are skipped.
  AddToArchive("000.102 BIANCHI", "  field 20/023/14:11 00000123456\n  field 20/024/25:11 00000027161\n");
  const ChainRecord run = Print(FormJob(20, kReturn, kReturnColumn, 1, kLastCompany));
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL3", "KEVUL1"}));
  EXPECT_EQ(run.failure, "");

  const std::string blank(16, ' ');
  std::string expected = kSetUp + "\x1b" "2\x1b" "CH" "\r";
  // "V" amounts: the picture's decimal comma prints as a blank.
  expected += ReturnPage("02345670125     ", "BIANCHI FERRAMENTA S.R.L." + std::string(17, ' '),
                         text::RightIn("123.456 00", 12), text::RightIn("27.161 00", 16));
  expected += "\f\r";
  expected += ReturnPage("06789010011     ", "GAMMA S.P.A." + std::string(30, ' '), std::string(12, ' '), blank);
  expected += "\f";
  const std::string sink = Sink();
  EXPECT_EQ(sink, expected);
  for (std::size_t i = 0; i < std::min(sink.size(), expected.size()); ++i)
    if (sink[i] != expected[i]) {
      ADD_FAILURE() << "from " << i << ": [" << sink.substr(i, 60) << "] [" << expected.substr(i, 60) << "]";
      break;
    }

  EXPECT_EQ(Letter(kBianchi, 32), 's');
  EXPECT_EQ(Letter(kGamma, 32), 's');
  EXPECT_EQ(Letter(kDelta, 32), 's');
  EXPECT_EQ(Letter(kCaffe, 32), 'i');
  EXPECT_EQ(returned.MessageText, "Stampa terminata");
  EXPECT_EQ(returned.CurrentProgram, 3);
  EXPECT_EQ(returned.ParameterRecord.substr(80, 1), "*");
  EXPECT_TRUE(ProgramFile("KEVULCOM.USE").empty()) << "the hand-over file is deleted";
}

TEST_F(FormsPrintTest, ACompanyNotMarkedCIsNotPrintedAndTheJobSaysSo) {
  struct Case {
    int first, last;
    std::string message;
  };
  for (const Case& c : {Case{kDelta, kDelta, "*Ditta non marcata con \"c\": non stampabile"},
                        Case{kCaffe, kCaffe, "*Ditta non marcata con \"c\": non stampabile"},
                        Case{12, 14, "*Non trovato ditte da stampare, marcate con \"c\""}}) {
    const ChainRecord run = Print(FormJob(20, kReturn, kReturnColumn, c.first, c.last));
    EXPECT_EQ(run.failure, "") << c.first;
    EXPECT_EQ(returned.MessageText, c.message) << c.first;
    EXPECT_EQ(Sink(), kSetUp) << "only the printer's set-up reached it";
  }
  EXPECT_EQ(Letter(kDelta, 32), 's');
  EXPECT_EQ(Letter(kCaffe, 32), 'i');
}

TEST_F(FormsPrintTest, AMissingLayoutIsReportedAndNothingIsMarked) {
  MakeFolder();
  std::filesystem::remove(folder.path() / "c" / "KEVUL" / "KEVULPRT.020");
  Print(FormJob(20, kReturn, kReturnColumn, 1, kLastCompany));
  EXPECT_EQ(returned.MessageText, "*File C:\\KEVUL\\KEVULPRT.020 non trovato");
  EXPECT_EQ(Letter(kBianchi, 32), 'c');
  EXPECT_EQ(returned.ProgramArgument, shared.ProgramArgument);
}

TEST_F(FormsPrintTest, EntriesPastTheListPrintNothingAndWriteNothing) {
  MakeFolder();
  const std::string before = ProgramFile("KEVULARC");
  Print(FormJob(20, kReturn, kReturnColumn, 1, 14));
  const std::string within = Sink();
  std::string marked = ProgramFile("KEVULARC");
  WriteProgramFile("KEVULARC", before);
  // The sample's list has 30 rows: entries 31 to 40 are none of its (the
  // records past it are another table's, shown as read errors).
  Print(FormJob(20, kReturn, kReturnColumn, 1, 40));
  EXPECT_EQ(Sink(), within);
  EXPECT_EQ(ProgramFile("KEVULARC"), marked) << "only the two companies printed are marked";
  EXPECT_EQ(returned.MessageText, "Stampa terminata");
}

TEST_F(FormsPrintTest, LayoutValuesFollowTheirKindLetters) {
  struct Case {
    char letter;
    std::string value, picture;
    int code, printLength;
    bool euro;
    std::string printed;
  };
  const Case cases[] = {
      // "M Y": a two-digit year in four digits.
      {'M', "03", "YYYY", 11, 4, true, "2003"},
      {'M', "97", "YYYY", 11, 4, true, "1997"},
      {'M', "49", "YYYY", 11, 4, true, "2049"},
      // "V" without a comma in the picture: the value in hundredths.
      {'V', "00000001234", "ZZZ.ZZ9", 55, 7, true, "123.400"},
      // with one: its decimal comma prints as a blank.
      {'V', "00000001234", "ZZZ.ZZ9,99", 55, 10, true, "1.234 00"},
      {'S', "X   ", "", 11, 1, true, "M"},
      {'S', "   X", "", 11, 1, true, "F"},
      {'S', "    ", "", 11, 1, true, ""},
      {'Y', "00000001234", "", 55, 11, true, "1234,00"},
      {'Z', "00000001234", "", 55, 11, false, "1234.000"},
      {'Z', "00000000000", "", 55, 11, true, "0"},
      {' ', "\\", "", 11, 1, true, " "},
      {' ', "____", "", 11, 4, true, "    "},
      // Numbers need a picture.
      {'H', "00000001234", "", 55, 11, true, ""},
  };
  for (const Case& c : cases) {
    LayoutValue v;
    v.value = c.value;
    v.letter = c.letter;
    v.picture = c.picture;
    v.code = c.code;
    v.printLength = c.printLength;
    v.euro = c.euro;
    v.currentYear = 2026;
    int code = 0;
    std::string printed = FormatLayoutValue(v, code);
    if (IsNumberCode(code)) printed = std::string(text::TrimLeft(printed));
    EXPECT_EQ(printed, c.printed) << c.letter << " " << c.value << " " << c.picture;
  }
}

TEST(PrintRows, RowsGiveLineEndsAndARowAboveTheCurrentOneEndsThePage) {
  PrintRows rows;
  rows.linesPerPage = 10;
  std::vector<std::string> out;
  rows.line = "A";
  rows.MoveTo(4, out);  // three rows down
  rows.line = "B";
  rows.MoveTo(2, out);  // the next page, at its second row
  rows.line = "C";
  rows.MoveTo(1, out);  // the next page from its first row: the rest of the page in line ends
  EXPECT_EQ(out, (std::vector<std::string>{"A\r\r\r", "B\r\f", "\r", "C\r" + std::string(8, '\r')}));

  PrintRows laser;
  laser.dotMatrix = false;
  laser.sideText = "<side>";
  std::vector<std::string> pages;
  laser.row = 12;
  laser.line = "X";
  laser.MoveTo(5, pages);
  EXPECT_EQ(pages, (std::vector<std::string>{"X\r<side>\f", "\r\r\r\r"}));
  laser.line = "Y";
  EXPECT_EQ(laser.EndForm(true), "Y\r<side>\f");
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

// A form printed to a file ("W" on the options page): the form goes into
// the accounting product's output folder as plain text, never to the
// printer, and is handed over as a document; the company is marked.
TEST_F(FormsPrintTest, AFormToAFileIsWrittenAsPlainTextAndHandedOver) {
  AddToArchive("000.102 BIANCHI", "  field 20/023/14:11 00000123456\n");
  FormState job = FormJob(20, kReturn, kReturnColumn, kBianchi, kBianchi);
  job[PrintKind] = -17;  // "W"
  job[PrintCopies] = -800;  // its kind, as the options page leaves it
  // The forms program's own value in the place of the job's state: the
  // job starts afresh all the same.
  job[JobState] = jobstate::kGivenUp;
  const ChainRecord run = Print(job, "");
  EXPECT_EQ(run.failure, "");
  EXPECT_EQ(Sink(), "") << "nothing reaches the printer";
  EXPECT_EQ(Letter(kBianchi, 32), 's');
  EXPECT_FALSE(std::filesystem::exists(folder.File("c/KEVUL/STAMPE/STAMPE.TXT")));
  const std::string document = folder.Read("c/KEVUL/STAMPE/STAMPE.DOC");
  EXPECT_TRUE(document.starts_with("{\\rtf1\\pc")) << document;
  EXPECT_NE(document.find("\\par          DICHIARAZIONE IVA ANNUALE\r\n\\par \r\n\\par          Codice fiscale"),
            std::string::npos)
      << document;
  EXPECT_NE(document.find("\\par          Imponibile aliquota 4%    123.456 00\r\n"), std::string::npos) << document;
  // No escape sequence is left of the dot-matrix set-up.
  EXPECT_EQ(document.find('\x1b'), std::string::npos);
  // The machine has no word processor: the document stays for the operator.
  EXPECT_EQ(returned.MessageText, "*Programma WINWORD.EXE non disponibile");
  EXPECT_EQ(returned.ParameterRecord.size(), 160U);
  EXPECT_EQ(returned.ParameterRecord.substr(128, 13), "WSTAMPE.TXT  ");
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

// The company's name printed double width and double strike ("F"): the
// printer gets the switches around it, a file the name alone.
class EmphasisTest : public FormsPrintTest {
 protected:
  void PrintEmphasised(int kind, int copies) {
    MakeFolder();
    std::string layout = ProgramFile("KEVULPRT.020");
    const std::size_t at = layout.find("06  3003     ");
    ASSERT_NE(at, std::string::npos);
    layout[at + 11] = 'F';
    WriteProgramFile("KEVULPRT.020", layout);
    FormState job = FormJob(20, kReturn, kReturnColumn, kBianchi, kBianchi);
    job[PrintKind] = static_cast<std::int16_t>(kind);
    job[PrintCopies] = static_cast<std::int16_t>(copies);
    Print(job, kind == -4 ? "{Wait 1}{Enter}" : "");
  }
  const std::string name = "BIANCHI FERRAMENTA S.R.L." + std::string(17, ' ');
};

TEST_F(EmphasisTest, ThePrinterGetsTheSwitchesAroundTheValue) {
  PrintEmphasised(-4, 0);
  EXPECT_NE(Sink().find("Denominazione       \x1b" "G\x1bW\x01" + name + "\x1bW" + std::string(1, '\0') + "\x1bH\r"),
            std::string::npos)
      << Sink();
}

TEST_F(EmphasisTest, AFileGetsTheValueAlone) {
  PrintEmphasised(-17, -800);
  const std::string document = folder.Read("c/KEVUL/STAMPE/STAMPE.DOC");
  EXPECT_NE(document.find("\\par          Denominazione       " + name + "\r\n"), std::string::npos) << document;
}

}  // namespace
}  // namespace kevul
