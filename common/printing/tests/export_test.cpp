/*
 * Checks the export of print lines to a spreadsheet table. The layout file KEDROEXC has a block
 * for a form and layout code: a header, pairs of pattern and template, and a column line. The
 * first line given to ExportLine looks up the block, later lines are rewritten after it, and the
 * job end rewrites the output file with the separators of the column line. Export calls ExportLine
 * directly, while Print goes through PrintLine, which also writes to the chosen channel.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/printing/printer.h"
#include "library_fixture.h"
#include "write_faults.h"

namespace kevul {
namespace {

using testsupport::HeadlessLibrary;
using testsupport::WriteFaults;

// A header line of KEDROEXC: form name, layout code, show mode, the
// replacements of dashes and underscores, the cut pairs in columns 64-75.
std::string LayoutHeader(std::string_view form, std::string_view code, char dash = '-', char underscore = '-',
                         std::string_view cuts = "000000000000", char show = ' ') {
  // resize pads with blanks but would also cut, so a form name may have 8 characters at most. The
  // code then stands in columns 11-12, show mode in 13 and the two replacements in 14 and 15.
  std::string h = "@" + std::string(form);
  h.resize(9, ' ');
  h += " " + std::string(code) + show + dash + underscore;
  h.resize(63, ' ');
  h += cuts;
  return h;
}

// The column line: "|", then ";" at columns 10 and 30, 40 long, one numeric
// column (the third).
std::string ColumnLine() {
  std::string c = "|Nome";
  c.resize(9, ' ');
  c += ";Data";
  c.resize(29, ' ');
  c += ";Imp 0";
  c.resize(40, ' ');
  return c;
}

struct Exporting {
  explicit Exporting(const std::string& layout, std::string_view form = "MOD1", std::string_view display = "01",
                     std::string_view script = {})
      : h(script, {}, 60) {
    h.folder.Write("KEDROEXC", layout);
    h.editor.FieldAuxText = std::string(form);
    h.editor.FieldDisplay = std::string(display);
    h.p().files.SetSysCalls(&faults);
  }
  WriteFaults faults;  // outlives the file table that uses it
  HeadlessLibrary h;
  // Taken by value because ExportLine rewrites its argument in place; the changed copy is the
  // result.
  std::string Export(std::string line) {
    EXPECT_EQ(ExportLine(*h.lib, line), 0);
    return line;
  }
  void Print(int command, std::string text) {
    h.shared.PrintCommand = static_cast<std::int16_t>(command);
    h.editor.PrintText = std::move(text);
    PrintLine(*h.lib);
  }
};

// The block sits between two others, so the lookup has to start and stop at the @ lines. A run of
// field marks in the pattern takes the text at its columns, and the same run in the template says
// where it goes. In the date and amount row the date gets its zero and the sign moves in front of
// the amount: 18 characters, filled with blanks to the 31 of the line.
TEST(ExportLine, PatternsRewriteMatchingLinesAfterTheirTemplates) {
  const std::string layout = "@OTHER    01\r\nnot this block\r\n" +  //
                             LayoutHeader("MOD1", "01", '=', '.') + "\r\n" +
                             "Data }}}}}}}} Importo \x9c\x9c\x9c\x9c\x9c\x9c\x9c\x9c\xf1\r\n"
                             "}}}}}}}}  \x9c\x9c\x9c\x9c\x9c\x9c\x9c\x9c\r\n"
                             "\r\n"
                             "Nome \xae\xae\xae\xae\xae\xae\xae\xae\xb7\r\n"
                             "\xae\xae\xae\xae\xae\xae\xae\xae\xae;\r\n" +
                             ColumnLine() + "\r\n@NEXT     01\r\n";
  Exporting f(layout);
  struct Case {
    const char* what;
    std::string in, out;
  };
  // The rows share one program and run in order, since the first line is the one that passes
  // unchanged. Dashes become = only where no digit follows, so -5 and - 5 keep their sign;
  // underscores become dots only right after text.
  const std::vector<Case> cases = {
      {"first line passes", "\x87\x87\x0c\x1d\x87\x87", "\x87\x87\x0c\x1d\x87\x87"},
      {"date, amount and its sign", "Data  1/02/99 Importo  1.234,5-\r\n", "01/02/99  -1.234,5             \r\n"},
      {"text field with its fill mark", "\r\nNome Rossi\r\n", "\r\nRossi   \xb7;\r\n"},
      {"a text field needs a letter", "Nome 12345", "Nome 12345"},
      // Not matched; the trailing dash is a rule (no digit follows it).
      {"a date must hold its slashes", "Data  1-02-99 Importo  1.234,5-", "Data  1-02-99 Importo  1.234,5="},
      {"a text longer than the pattern", "Nome Rossi     and more", "Nome Rossi     and more"},
      {"rules and leaders", "Totale ------ -5 - 5 voce___ x", "Totale ====== -5 - 5 voce... x"},
      {"leaders after a blank stay", "___ a ___", "___ a ___"},
      {"line ends alone", "\x0c\r\n", "\x0c\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(f.Export(c.in), c.out) << c.what;
  EXPECT_EQ(f.h.editor.FieldDisplay, "01");
}

// In the header 01 02 and 03 02 are start and count, and 00 00 cuts nothing. ABCDEFGH loses AB,
// then EF, the third and fourth of what remains, which gives CDGH. Line ends are not counted, so
// AB leaves just its CR LF.
TEST(ExportLine, CutPairsRemoveCharactersFromEveryLine) {
  Exporting f(LayoutHeader("MOD1", "01", '-', '-', "010203020000") + "\r\n" + ColumnLine() + "\r\n");
  // Two characters at column 1, then two at column 3 of the rest.
  EXPECT_EQ(f.Export("first"), "rs");
  EXPECT_EQ(f.Export("\r\nABCDEFGH\r\n"), "\r\nCDGH\r\n");
  EXPECT_EQ(f.Export("AB\r\n"), "\r\n");
}

TEST(ExportLine, WithoutALayoutTheExportStaysOff) {
  Exporting f(LayoutHeader("OTHER", "01") + "\r\n" + ColumnLine() + "\r\n");
  f.h.shared.StatusCode = 0;
  EXPECT_EQ(f.Export("Data  1/02/99"), "Data  1/02/99");
  EXPECT_EQ(f.h.shared.StatusCode, printstate::kNotReady);
  EXPECT_EQ(f.h.editor.FieldMask, "*Trasferimento a Excel non ancora attivato");
  // Cleared to show that the missing layout is reported once: the four end marks leave the status
  // at 0.
  f.h.shared.StatusCode = 0;
  EXPECT_EQ(f.Export("\x87\x87\x87\x87"), "\x87\x87\x87\x87");
  EXPECT_EQ(f.h.shared.StatusCode, 0);
}

// Code 00 keeps the export off although its block exists, and raises no state. The end marks come
// back as they are, while a running export turns them into a form feed.
TEST(ExportLine, LayoutCode00KeepsTheExportOff) {
  Exporting f(LayoutHeader("MOD1", "00") + "\r\n" + ColumnLine() + "\r\n", "MOD1", "00");
  EXPECT_EQ(f.Export("x"), "x");
  EXPECT_EQ(f.Export("\x87\x87\x87\x87"), "\x87\x87\x87\x87");
  EXPECT_EQ(f.h.shared.StatusCode, 0);
}

// Two lines of a job through the driver, into MOD1.TXT, and the table that
// the job end makes of them.
void PrintTwoLines(Exporting& f) {
  f.h.folder.Write("MOD1.TXT", "");
  ASSERT_EQ(f.h.p().files.Open(10, "MOD1.TXT", OpenSpec{FileMode::Append}), DosError::None);
  f.h.editor.FieldAuxText = "MOD1";
  // Chooses channel 10 for the output. kExport then prints the first line with the export on, and
  // the kPrint after it stays in the export.
  f.Print(10, "");
  f.Print(printcmd::kExport, "ABC\r\n");
  f.Print(printcmd::kPrint, "ABCDEFGHIJ 1/02/99\r\n");
}
// The | that opens the column line comes out as the character after it, hence NNome, and the 0 of
// the numeric column becomes 0.00. In the second line the J stands in column 10 and is overwritten
// by the separator; the date from column 11 on gets its zero and dots, 01.02.99.
std::string TwoLinesTable() {
  std::string header = "NNome    ;Data";
  header.resize(29, ' ');
  header += ";Imp 0.00  ";
  return header + "\r\n" +                                                          //
         "ABC      ;" + std::string(19, ' ') + ";" + std::string(10, ' ') + "\r\n" +  //
         "ABCDEFGHI;01.02.99" + std::string(11, ' ') + ";" + std::string(10, ' ') + "\r\n" + "\x0c";
}

TEST(ExportLine, JobEndRewritesTheFileWithTheSeparators) {
  Exporting f(LayoutHeader("MOD1", "01") + "\r\n" + ColumnLine() + "\r\n");
  PrintTwoLines(f);
  f.h.shared.StatusCode = printstate::kJobEnd;
  f.Print(printcmd::kPrint, "");
  EXPECT_EQ(f.h.editor.SpoolPath, "C,");
  f.h.p().files.Close(10);
  EXPECT_EQ(f.h.folder.Read("MOD1.TXT"), TwoLinesTable());
}

// The table is built in MOD1.WKA, which then takes the output's place, so a failure in either step
// leaves the printed lines intact. The second try can begin from them again, and no work file
// remains.
TEST(PrintLine, AnExportEndThatFailsLeavesTheOutputAsItWasAndTheNextTryEndsIt) {
  struct Case {
    const char* what;
    std::function<void(WriteFaults&)> fail;
  };
  const std::vector<Case> cases = {
      {"a write of the work file", [](WriteFaults& w) { w.FailWrite("MOD1.WKA", 1); }},
      {"the work file taking the output's place", [](WriteFaults& w) { w.FailOnce(SysCall::Rename, EIO); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The operator gives up a second into the wait of "not ready".
    Exporting f(LayoutHeader("MOD1", "01") + "\r\n" + ColumnLine() + "\r\n", "MOD1", "01", "{Wait 1}{Esc}");
    PrintTwoLines(f);
    const std::string printed = f.h.folder.Read("MOD1.TXT");
    c.fail(f.faults);
    f.h.shared.StatusCode = printstate::kJobEnd;
    f.Print(printcmd::kPrint, "");
    ASSERT_EQ(f.h.shared.StatusCode, printstate::kNotReady);
    EXPECT_EQ(f.h.folder.Read("MOD1.TXT"), printed);
    // The caller gives the line again.
    PrintLine(*f.h.lib);
    EXPECT_EQ(f.h.editor.FieldMask, "MOD1 Stampa terminata");
    f.h.p().files.Close(10);
    EXPECT_EQ(f.h.folder.Read("MOD1.TXT"), TwoLinesTable());
    EXPECT_FALSE(std::filesystem::exists(f.h.folder.path() / "MOD1.WKA"));
  }
}

// Displays of 2 and 7 characters fall back on the form name with .TXT. From 8 characters on the
// name starts at column 5, so 01234567 gives 4567.CSV; an extension already there, as in
// LISTA.PRN, is kept.
TEST(ExportOutputName, FromTheDisplayOrTheFormName) {
  struct Case {
    const char* display;
    const char* form;
    const char* name;
  };
  const Case cases[] = {
      {"01", "MOD1", "MOD1.TXT"},
      {"0123456", "MODELLO IVA", "MODELLO.TXT"},  // the form name's first 8 characters
      {"01  LISTA", "MOD1", "LISTA.CSV"},
      {"01  LISTA.PRN  ", "MOD1", "LISTA.PRN"},
      {"01234567", "MOD1", "4567.CSV"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExportOutputName(c.display, c.form), c.name) << c.display;
}

// The leading 1 of the code asks for tabs and is set back to 0 in the display. The end works on
// the contents of the file, so a line written straight to channel 10 is converted too: the header
// goes in front of its first CR LF, and "ab cd" gets a TAB at column 3 and a blank up to the 6
// characters of the column line.
TEST(ExportLine, TabModeAndTheOutputName) {
  std::string column = "|A|B 0";
  Exporting f(LayoutHeader("MOD1", "11") + "\r\n" + column + "\r\n", "MOD1", "11  LISTA");
  f.h.folder.Write("LISTA.CSV", "");
  ASSERT_EQ(f.h.p().files.Open(10, "LISTA.CSV", OpenSpec{FileMode::Append}), DosError::None);
  f.Export("x");
  EXPECT_EQ(f.h.editor.FieldDisplay, "01  LISTA");
  f.h.p().files.WriteText(10, "\r\nab cd\r\n");
  std::string end = "\x87\x87\x87\x87";
  EXPECT_EQ(ExportLine(*f.h.lib, end), 0);
  EXPECT_EQ(end, "\x0c");
  EXPECT_EQ(f.h.editor.SpoolPath, "1B,");
  f.h.p().files.Close(10);
  // Tab mode: the numeric mark stays as it is, "|" becomes TAB.
  EXPECT_EQ(f.h.folder.Read("LISTA.CSV"), "AA\tB 0\r\nab\tcd \r\n");
}

TEST(ExportLine, ShowModeShowsEachConvertedLineAndEscInterrupts) {
  Exporting f(LayoutHeader("MOD1", "01", '-', '-', "000000000000", 't') + "\r\n" + ColumnLine() + "\r\n");
  // One key answers the first shown line and Esc the second. The blank line takes none, and the
  // last line must not wait, since no key is left for it.
  f.h.Type("{Wait 1}x{Wait 1}{Esc}");
  EXPECT_EQ(f.Export("\r\nprima riga\r\n"), "\r\nprima riga\r\n");
  EXPECT_EQ(f.h.Text(1, 33, 10), "prima riga");
  EXPECT_EQ(f.h.Attr(1, 33), 14);
  EXPECT_EQ(f.Export("   "), "   ");  // a blank text is not shown
  f.h.shared.StatusCode = 0;
  f.Export("seconda");
  EXPECT_EQ(f.h.shared.StatusCode, printstate::kInterrupted);
  // Show mode is over: no more waits.
  f.Export("terza");
  EXPECT_EQ(f.h.Text(1, 33, 7), "seconda");
}

TEST(PrintLine, EscInShowModeInterruptsThePrintAndTheCallerGoesOn) {
  // Esc at a converted line stops the print (the state 103) and ends show
  // mode; the program goes on, so that its caller can end the job and chain
  // back as it always does.
  Exporting f(LayoutHeader("MOD1", "01", '-', '-', "000000000000", 't') + "\r\n" + ColumnLine() + "\r\n", "MOD1",
              "01", "{Wait 1}{Esc}");
  f.h.folder.Write("MOD1.TXT", "");
  ASSERT_EQ(f.h.p().files.Open(10, "MOD1.TXT", OpenSpec{FileMode::Append}), DosError::None);
  f.Print(10, "");
  f.Print(printcmd::kExport, "prima\r\n");
  EXPECT_EQ(f.h.shared.StatusCode, printstate::kInterrupted);
  EXPECT_EQ(f.h.editor.FieldMask, "*MOD1 Stampa interrotta");
  f.Print(printcmd::kPrinting, "seconda\r\n");
  EXPECT_EQ(f.h.shared.StatusCode, printstate::kPrinting);
  f.h.p().files.Close(10);
  // The line shown at Esc is in the file as well; the state was interrupted, not the write. The CR
  // LF in front is the one that a still empty file gets before its first line.
  EXPECT_EQ(f.h.folder.Read("MOD1.TXT"), "\r\nprima\r\nseconda\r\n");
}

// Although ExportLine reports "not ready", the driver prints the line as it is, exactly once, and
// ends in the printing state.
TEST(PrintLine, ExportWithoutLayoutIsReportedAndTheLinePrintedOnce) {
  Exporting f(LayoutHeader("OTHER", "01") + "\r\n" + ColumnLine() + "\r\n");
  f.h.folder.Write("MOD1.TXT", "");
  ASSERT_EQ(f.h.p().files.Open(10, "MOD1.TXT", OpenSpec{FileMode::Append}), DosError::None);
  f.Print(10, "");
  f.Print(printcmd::kExport, "A\r\n");
  EXPECT_EQ(f.h.editor.FieldMask, "*Trasferimento a Excel non ancora attivato");
  EXPECT_EQ(f.h.shared.StatusCode, printstate::kPrinting);
  f.h.p().files.Close(10);
  EXPECT_EQ(f.h.folder.Read("MOD1.TXT"), "\r\nA\r\n");
}

}  // namespace
}  // namespace kevul
