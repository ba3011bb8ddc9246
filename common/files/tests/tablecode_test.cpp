/*
 * Looks payment codes up in small tables laid out like KETAB10 and checks the description, values,
 * heading, the caller's table text, the message line and the warning tones. The fixture's tests
 * keep the table in memory, while the last test reads the same content through DosCodeTables from
 * a folder, with a locked file and missing ones. The context carries the chosen sub-table letter
 * from one lookup to the next, so the order of calls inside a test matters. The expected results
 * also pin down the search: a first pass, then a retry that looks for a default line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "common/files/codetablefiles.h"
#include "common/text/codetables.h"
#include "common/text/tablecode.h"
#include "common/text/taxid.h"
#include "library_fixture.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/headless.h"

using namespace kevul;
using namespace kevul::literals;

namespace {

using K = PaymentCodeLine::Kind;

// A small KETAB10: two main sections, a table with sub-tables, a default
// line, a third-value mark.
std::string FixtureTable() {
  // The order of the lines matters: codes never fall within a section, the default line of 20
  // stands between 1668 and 6001, and that of 40 follows its only code. In table 11 the text "  a"
  // puts a letter in the third column, which names the sub-table the entry selects. The flag on
  // IRAP gives a mark to entries below it whose third value is blank.
  const PaymentCodeLine lines[] = {
      {K::MainHeading, "11", {}, {}, false, "TIPO VERSAMENTO"},
      {K::Entry, "", "A", {"    ", "    ", "    "}, false, "Versamento ordinario"},
      {K::Entry, "  a", "B", {"X   ", "    ", "    "}, false, "Versamento con sub-tabella a"},
      {K::Entry, "  b", "C", {"Y   ", "    ", "    "}, false, "Versamento con sub-tabella b"},
      {K::Heading, "12a", {}, {}, false, "VOCI A"},
      {K::Entry, "", "01", {"1111", "    ", "    "}, false, "Prima voce A"},
      {K::Heading, "12b", {}, {}, false, "VOCI B"},
      {K::Entry, "", "01", {"2222", "    ", "    "}, false, "Prima voce B"},
      {K::MainHeading, "20", {}, {}, false, "SEZIONE ERARIO"},
      {K::Heading, "20", {}, {}, false, "INTERESSI"},
      {K::Entry, "", "1668", {"0000", "AAAA", " *  "}, false, "Interessi"},
      {K::Heading, "20", {}, {}, false, "IVA"},
      {K::Default, "", "", {"0000", "AAAA", "-   "}, false, "*Codice non in vigore"},
      {K::Entry, "", "6001", {"0000", "AAAA", "m*  "}, false, "IVA gennaio"},
      {K::Entry, "", "6099", {"NNRR", "AAAA", " *  "}, false, "IVA annuale"},
      {K::Entry, "", "6099", {"NNRR", "    ", " ** "}, false, "IVA annuale (nuova)"},
      {K::Entry, "", "6500", {"0000", "AAAA", " *  "}, false, "IVA altri"},
      {K::MainHeading, "30", {}, {}, false, "SEZIONE REGIONI"},
      {K::Heading, "30", {}, {}, true, "IRAP"},
      {K::Entry, "", "3800", {"0000", "AAAA", "    "}, false, "IRAP saldo"},
      {K::Entry, "", "3805", {"0000", "AAAA", "t   "}, false, "IRAP acconto"},
      {K::MainHeading, "40", {}, {}, false, "SEZIONE ENTI"},
      {K::Entry, "", "3900", {"0000", "    ", "    "}, false, "Enti"},
      {K::Default, "", "", {"9999", "    ", "    "}, false, "Default di 40"},
  };
  return BuildPaymentCodeTable(lines);
}

class TableCodes : public ::testing::Test {
 protected:
  // Only the payment table exists at the start of a test; tests that need a missing or damaged one
  // change tables.files before they search.
  void SetUp() override { tables.files[std::string(kPaymentCodeTable)] = FixtureTable(); }
  // The table is taken by value, so a sub-table letter that FindTableCode adds is lost to the
  // caller; tests of that letter call FindTableCode directly. Clearing the tones makes their count
  // belong to one lookup, while shared and context keep what earlier lookups left.
  TableCodeAnswer Find(std::string table, const std::string& code) {
    tones.records.clear();
    return FindTableCode(shared, context, table, code);
  }
  SharedBlock shared;
  MemoryCodeTables tables;
  RecordingTones tones;
  // The context refers to tables and tones rather than holding copies, so a test may still change
  // the files afterwards and read the recorded tones. Both have to be declared before it.
  TableCodeContext context{tables, tones, {}, {}};
};

}  // namespace

TEST(PaymentCodeLines, ColumnsOfTheTable) {
  // In all four forms the description starts at column 23. Here the code fills columns 4 to 7 and
  // the values start at columns 9, 14 and 19, so the "*" of the third value falls in column 20,
  // the same column as the second "-" of the marked heading below.
  EXPECT_EQ(FormatPaymentCodeLine({K::Entry, "20", "6099", {"NNRR", "AAAA", " *  "}, false, "IVA"}),
            "20 6099 NNRR AAAA  *  IVA");
  EXPECT_EQ(FormatPaymentCodeLine({K::Heading, "30", {}, {}, true, "IRAP"}), "30 -               -  IRAP");
  EXPECT_EQ(FormatPaymentCodeLine({K::MainHeading, "30", {}, {}, false, "REGIONI"}), "30--                  REGIONI");
  EXPECT_EQ(FormatPaymentCodeLine({K::Default, "", "", {"0000", "", ""}, false, "x"}), "   #    0000          x");
}

TEST_F(TableCodes, FindsAnEntryItsValuesAndItsHeading) {
  const auto a = Find("20", "1668");
  EXPECT_EQ(a.description, "Interessi");
  EXPECT_EQ(a.value1, "0000");
  EXPECT_EQ(a.value2, "AAAA");
  EXPECT_EQ(a.value3, " *  ");
  EXPECT_EQ(a.heading, "INTERESSI");
  EXPECT_FALSE(a.retried);
  EXPECT_TRUE(tones.records.empty());
  EXPECT_TRUE(shared.MessageText.empty());
}

TEST_F(TableCodes, ALaterEqualLineWinsAndBlankValuesStayAsTheyWere) {
  // The search does not stop at the first 6099, and the blanks after the code do not prevent the
  // match. The first line gives NNRR, AAAA and " *  "; the second replaces the description and the
  // third value, but its blank second value leaves AAAA in place.
  const auto a = Find("20", "6099  ");
  EXPECT_EQ(a.description, "IVA annuale (nuova)");
  EXPECT_EQ(a.value1, "NNRR");
  EXPECT_EQ(a.value2, "AAAA");  // blank on the later line: the earlier value stays
  EXPECT_EQ(a.value3, " ** ");
  EXPECT_EQ(a.heading, "IVA");
}

TEST_F(TableCodes, TheDefaultLineAnswersForMissingCodesButNeverOverridesAFoundOne) {
  // Below the default line: the default is taken first, the entry then wins.
  auto a = Find("20", "6001");
  EXPECT_EQ(a.description, "IVA gennaio");
  EXPECT_EQ(a.value3, "m*  ");
  EXPECT_FALSE(a.retried);
  EXPECT_TRUE(tones.records.empty());
}

TEST_F(TableCodes, ADescriptionStillBeginningStarCMeansNotFoundWithTwoWarningTones) {
  // Whether the default line was met on the way or reached by the retry, a
  // code that is not there sounds the tones as long as the description tells
  // so; a default line with a plain description answers quietly.
  struct Case { const char* table; const char* code; const char* description; const char* value1; bool retried; };
  // The retried column follows the final description, not the way it was found. In table 40 the
  // code 3999 lies above 3900 and ends on a default line with a plain text, so it counts as
  // answered; table 30 has no default line and gets the built-in text with empty values.
  const Case cases[] = {
      {"20", "6050", "*Codice non in vigore", "0000", true},  // between codes: the default met on the way
      {"20", "9999", "*Codice non in vigore", "0000", true},  // above every code of the table
      {"20", "1500", "*Codice non in vigore", "0000", true},  // before the default line: the retry reaches it
      {"20", "6001", "IVA gennaio", "0000", false},
      {"40", "3999", "Default di 40", "9999", false},
      {"30", "9999", "*Codice inesistente", "", true},
  };
  for (const auto& c : cases) {
    const auto a = Find(c.table, c.code);
    EXPECT_EQ(a.description, c.description) << c.table << " " << c.code;
    EXPECT_EQ(a.value1, c.value1) << c.table << " " << c.code;
    EXPECT_EQ(a.retried, c.retried) << c.table << " " << c.code;
    // One sweep has (1000 - 440) / 5 + 1 = 113 tones, so a retried lookup leaves exactly 226
    // records and a quiet one none.
    EXPECT_EQ(tones.records.size(), c.retried ? 2u * 113u : 0u) << c.table << " " << c.code;
  }
}

TEST_F(TableCodes, RetryReachesAFollowingDefaultLineWithTwoWarningTones) {
  const auto a = Find("20", "1500");
  // 1668 ends the first pass; the retry reaches the "#" line under IVA.
  EXPECT_EQ(a.description, "*Codice non in vigore");
  // The retry goes on updating the heading: the answer carries the heading of the default line,
  // not INTERESSI, under which the first pass stopped.
  EXPECT_EQ(a.heading, "IVA");
  EXPECT_TRUE(a.retried);
  ASSERT_FALSE(tones.records.empty());
  EXPECT_EQ(tones.records.front().hertz, 440);
  EXPECT_EQ(tones.records.size(), 2u * 113u);  // two sweeps of 440 to 1000 Hz in steps of 5
}

TEST_F(TableCodes, ACodeAboveEveryCodeWithoutDefaultLine) {
  const auto a = Find("30", "9999");
  EXPECT_EQ(a.description, "*Codice inesistente");
  EXPECT_EQ(a.value1, "");
  EXPECT_EQ(a.value2, "");
  EXPECT_EQ(a.value3, "");
  // The last heading passed stays in the answer even though no code was found below it.
  EXPECT_EQ(a.heading, "IRAP");
  EXPECT_TRUE(a.retried);
  EXPECT_EQ(tones.records.size(), 2u * 113u);
}

TEST_F(TableCodes, TheRetryStaysInsideItsTable) {
  // Section 30 ends where section 40 begins; 40's default line is not 30's.
  const auto a = Find("30", "3900");
  // 3900 is a code of table 40, so a search that ran over the section's end would answer "Enti",
  // or "Default di 40" from the retry.
  EXPECT_EQ(a.description, "*Codice inesistente");
  EXPECT_EQ(a.value1, "");
  const auto b = Find("40", "3999");
  EXPECT_EQ(b.description, "Default di 40");
  EXPECT_EQ(b.value1, "9999");
}

TEST_F(TableCodes, TheThirdValueMarkOfAHeading) {
  const auto a = Find("30", "3800");
  // The line of 3800 has a blank third value and receives the mark from its flagged heading; 3805
  // has its own "t   ", which the heading does not replace.
  EXPECT_EQ(a.value3, " *  ");
  const auto b = Find("30", "3805");
  EXPECT_EQ(b.value3, "t   ");
  EXPECT_EQ(b.heading, "IRAP");
}

TEST_F(TableCodes, ATableNotInTheFile) {
  const auto a = Find("77", "1234");
  EXPECT_EQ(a.description, "*Codice inesistente");
  EXPECT_EQ(a.heading, "");
  EXPECT_TRUE(a.retried);
}

TEST_F(TableCodes, SubTablesAreAskedForFirstThenRemembered) {
  // The table text is both input and output here, so it lives in a variable that is set again
  // before each lookup whose table differs.
  std::string table = "12";
  auto a = FindTableCode(shared, context, table, "01");
  EXPECT_EQ(a.description, "*Specificare prima il TIPO VERSAMENTO");
  EXPECT_EQ(table, "12");
  // Asking for the sub-table is an answer of its own: the description starts with "*", yet there
  // is no retry.
  EXPECT_FALSE(a.retried);

  // Choosing entry B of table 11 picks sub-table a for table 12.
  table = "11";
  // The line of entry B holds "a" in its third column. The lookup stores that letter in the
  // context, and the next search of table 12 uses it.
  a = FindTableCode(shared, context, table, "B");
  EXPECT_EQ(a.description, "Versamento con sub-tabella a");
  EXPECT_EQ(a.value1, "X   ");
  table = "12";
  a = FindTableCode(shared, context, table, "01");
  // The remembered letter is written back into the caller's text, so "12" becomes "12a" and the
  // caller can keep the full name.
  EXPECT_EQ(table, "12a");
  EXPECT_EQ(a.description, "Prima voce A");
  EXPECT_EQ(a.value1, "1111");
  EXPECT_EQ(a.heading, "VOCI A");

  table = "11";
  a = FindTableCode(shared, context, table, "C");
  EXPECT_EQ(table, "11");  // last character "1": no letter added
  table = "12";
  a = FindTableCode(shared, context, table, "01");
  EXPECT_EQ(table, "12b");
  EXPECT_EQ(a.description, "Prima voce B");

  // A code that already names its sub-table keeps it.
  table = "12a";
  a = FindTableCode(shared, context, table, "01");
  // The remembered letter is still "b" from entry C, but a letter given by the caller takes
  // precedence.
  EXPECT_EQ(table, "12a");
  EXPECT_EQ(a.description, "Prima voce A");

  // A table of another first character forgets the letter.
  table = "20";
  // The answer is not used; this lookup only serves to change the first character from "1" to "2".
  FindTableCode(shared, context, table, "1668");
  table = "12";
  a = FindTableCode(shared, context, table, "01");
  EXPECT_EQ(table, "12");
  EXPECT_EQ(a.description, "*Specificare prima il TIPO VERSAMENTO");
}

TEST_F(TableCodes, AMissingTableGoesToTheMessageLine) {
  tables.files.clear();
  int shown = 0;
  // The callback must find the text already in the block, so the message has to be set before it
  // is called; the counter proves that it runs once.
  context.showMessage = [&](SharedBlock& s) {
    ++shown;
    EXPECT_EQ(s.MessageText, "*Tabella codici non accessibile");
  };
  const auto a = Find("20", "1668");
  EXPECT_EQ(shared.MessageText, "*Tabella codici non accessibile");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(a.description, "*Codice inesistente");
  EXPECT_EQ(a.heading, "");
  EXPECT_EQ(a.value1 + a.value2 + a.value3, "");
  // The description starts with "*", but a table that cannot be opened is reported on the message
  // line only, without tones.
  EXPECT_TRUE(tones.records.empty());
}

TEST_F(TableCodes, DamagedLinesGiveNoCrash) {
  // The lines end before the code, at the dash, within the code column and within the first value;
  // one is a single blank. Byte 1A is the DOS end-of-file mark, with text after it.
  tables.files[std::string(kPaymentCodeTable)] = "20\r\n20-\r\n20 6\r\n \r\n20 7    12\r\n\x1A trailing";
  const auto a = Find("20", "7");
  EXPECT_EQ(a.description, "");  // the short line is taken, with what it holds
  // The line stops two characters into the first value, which is filled with blanks to its width
  // of four.
  EXPECT_EQ(a.value1, "12  ");
  // The line "20 6" ends inside the code column and is not taken as an entry, unlike the line of
  // 7, which reaches the first value.
  EXPECT_EQ(Find("20", "6").description, "*Codice inesistente");
  const auto b = Find("", "6");
  EXPECT_EQ(b.description, "*Codice inesistente");
}

TEST(SampleCodeTables, TheSampleInstallationTables) {
  MemoryCodeTables tables;
  tables.files[std::string(kPaymentCodeTable)] = SamplePaymentCodeTable();
  tables.files[std::string(kPlaceTable)] = SamplePlaceTable();
  tables.files[std::string(kOfficeTable)] = SampleOfficeTable();
  SharedBlock shared;
  RecordingTones tones;
  TableCodeContext context{tables, tones, {}, {}};
  std::string table = "12";
  auto a = FindTableCode(shared, context, table, "6099");
  EXPECT_EQ(a.value1, "NNRR");
  EXPECT_EQ(a.heading, "IVA");
  a = FindTableCode(shared, context, table, "6999");
  // The table holds code page 437 text, so the accented letter of the expected string has to be
  // converted before the comparison.
  EXPECT_EQ(a.description, "*Codice non più in vigore"_cp);
  table = "13";
  a = FindTableCode(shared, context, table, "3800");
  EXPECT_EQ(a.value3, " *  ");
  // Record tables are read by position: a size that is not a multiple of the record length would
  // mean a cut or shifted record.
  EXPECT_EQ(tables.files[std::string(kPlaceTable)].size() % kCodeRecordLength, 0u);
  EXPECT_EQ(tables.files[std::string(kOfficeTable)].size(), 999u * kCodeRecordLength);
}

// The tables read from the DOS drives, as the programs open them.
TEST(DosCodeTables, ReadsTheTablesOfTheCurrentFolder) {
  testsupport::HeadlessLibrary h;
  h.folder.Write("KETAB10", FixtureTable());
  const PlaceEntry places[] = {{"H501", "ROMA"}};
  h.folder.Write("ketab01", BuildPlaceTable(places));  // any case on the host
  h.folder.Write("KETAB02", "");
  DosCodeTables tables(*h.lib);
  FileTable& files = h.p().files;
  RecordingTones tones;
  TableCodeContext context{tables, tones, {}, {}};
  std::string table = "20";
  h.shared.StatusCode = 7;
  EXPECT_EQ(FindTableCode(h.shared, context, table, "1668").description, "Interessi");
  // FreeNumber gives the lowest free file number; a table left open by the lookup would make it 2.
  EXPECT_EQ(files.FreeNumber(), 1);  // closed again

  TaxIdState state;
  h.editor.DecodeRequest = 1;
  h.editor.FieldText = "BNCGPP80A01H501E";
  CheckTaxId(h.shared, h.editor, state, tables);
  // The key is built from parts of the tax code: BNCGPP is kept, day 01 is below 40 and gives M,
  // 80A01 becomes 010180, and H501 is looked up in the place table as ROMA.
  EXPECT_EQ(h.editor.KeyText, "BNCGPPM010180ROMA");
  EXPECT_EQ(files.FreeNumber(), 1);

  TableOpen status = TableOpen::Ok;
  EXPECT_EQ(tables.OpenRecords(kOfficeTable, kCodeRecordLength, status), nullptr);
  EXPECT_EQ(status, TableOpen::Missing);
  EXPECT_EQ(tables.OpenRecords("KETAB99", kCodeRecordLength, status), nullptr);
  EXPECT_EQ(status, TableOpen::Missing);
  EXPECT_FALSE(std::filesystem::exists(h.folder.path() / "KETAB99"));  // never created

  // A table held exclusively by another operator cannot be read now.
  ASSERT_EQ(files.Open(9, "KETAB01", OpenSpec{FileMode::Random, Access::ReadWrite, Share::DenyReadWrite, 32}),
            DosError::None);
  // The file exists, but the exclusive open under number 9 refuses a second one. That has to be
  // told apart from Missing, so the status is checked as well as the null result.
  EXPECT_EQ(tables.OpenRecords(kPlaceTable, kCodeRecordLength, status), nullptr);
  EXPECT_EQ(status, TableOpen::Unavailable);
  files.Close(9);

  std::filesystem::remove(h.folder.path() / "KETAB10");
  EXPECT_EQ(tables.OpenLines(kPaymentCodeTable), nullptr);
  table = "20";
  EXPECT_EQ(FindTableCode(h.shared, context, table, "1668").description, "*Codice inesistente");
  EXPECT_EQ(h.shared.MessageText, "*Tabella codici non accessibile");
  // A failed open must give its number back too.
  EXPECT_EQ(files.FreeNumber(), 1);
}
