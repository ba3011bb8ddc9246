/*
 * Builds fixed-column records from small structs and compares the text at given columns, so that a
 * layout shift shows up as a named field rather than as a failed whole record. The same builders
 * then feed the parsers, which must give back an equal struct, or nothing for a record of another
 * kind or length. A last group checks the Problems overloads, which report the values a record
 * cannot hold. The tests share no state: they start from literal structs or from one valid journal
 * entry, changing the few fields under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "sample/kedro_records.h"

using namespace kevul;
using namespace kevul::sample;
using namespace kevul::literals;

namespace {

// One expected slice of a record. The column counts from 1, as in the record layouts, and the
// length is in bytes, which equals characters because names are CP437.
struct ColumnCase {
  const char* what;
  std::string record;
  int column;
  int length;
  std::string expected;
};

// Compares each slice after converting its column to an index from 0: column 128 with length 1
// reads index 127. The size check must come first, since substr throws when the start lies past
// the end and silently shortens a slice that runs over it. A failed ASSERT leaves only this
// helper: its remaining cases are skipped, but the calling test goes on.
void ExpectColumns(const std::vector<ColumnCase>& cases) {
  for (const auto& c : cases) {
    ASSERT_GE(c.record.size(), static_cast<std::size_t>(c.column + c.length - 1)) << c.what;
    EXPECT_EQ(c.record.substr(static_cast<std::size_t>(c.column - 1), static_cast<std::size_t>(c.length)), c.expected)
        << c.what << " columns " << c.column << "-" << c.column + c.length - 1;
  }
}

// The count must not be negative: the cast would turn it into a huge size and the string
// constructor would throw.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A valid entry, for which Problems reports nothing, so a problem found in a changed copy comes
// from the change. The lire amounts and the operation date are left unset on purpose: tests rely
// on the first giving blank columns and on the second falling back to the registration date.
JournalEntry SaleEntry() {
  JournalEntry e;
  e.company = "000101";
  e.day = 15;
  e.month = 1;
  e.row = 2;
  e.causal = 1;
  e.document = "000001";
  e.year = "05";
  e.activity = "R2";
  e.account = "10001";
  e.counterAccount = "20010";
  e.rateCode = "20";
  e.taxableCents = 100000;
  e.vatCents = 20000;
  e.marks = "IX1 D05";
  return e;
}

}  // namespace

// The fields add up to the record length: 6 for the company, 5 for the folder, 1 for the kind and
// 8 blanks make 20. The flag in the struct is what turns column 12 from a blank into "P".
TEST(KedroRecords, CodeRecordColumns) {
  const std::string current = BuildCodeRecord({"000101", "00001", false});
  const std::string earlier = BuildCodeRecord({"000102", "A0002", true});
  EXPECT_EQ(current.size(), 20u);
  ExpectColumns({
      {"company code", current, 1, 6, "000101"},
      {"folder code", current, 7, 5, "00001"},
      {"kind of a current folder", current, 12, 1, " "},
      {"rest", current, 13, 8, Blanks(8)},
      {"kind of an earlier-years folder", earlier, 12, 1, "P"},
      {"folder code", earlier, 7, 5, "A0002"},
  });
}

// The three archive records and the account record share the length 128, so the length alone
// cannot tell them apart. Each archive record is built twice, once filled and once with its
// optional parts absent, because absent parts must leave blanks or zeros without moving later
// columns.
TEST(KedroRecords, ArchiveRecordColumns) {
  ArchiveYear closed{"000102", "00002", "05", "Bianchi Ferramenta S.r.l.", "010705", "300606"};
  // The literal is converted to CP437, where the accented letter is the single byte 8A. In UTF-8
  // it would take two bytes and push the rest of the name one column to the right.
  ArchiveYear open{"000101", "00001", "05", std::string("Caffè Roma"_cp), "", ""};
  ArchiveSettings s;
  s.vatPeriodKind = 1;
  s.activityDigit = 0;
  s.proRata = 75;
  s.flatRate = 50;
  s.unbalanced = true;
  s.activityNumber = 3;
  s.state = '-';
  s.regimeLetter = 'C';
  s.activitiesLetter = 'B';
  ArchiveSettings withActivity;
  withActivity.activityDigit = 2;
  // The credit is written as year, sign and eleven digits from column 99: "05", "+",
  // "00000123456", 14 characters ending at column 112. The value 42 goes apart from it, as "042"
  // in columns 58-60.
  ArchiveFlags handed{true, true, VatCreditHandover{42, "05", 123456}};
  ArchiveFlags lire{false, false, std::nullopt};
  const std::string r1 = BuildArchiveYearRecord(closed), r1open = BuildArchiveYearRecord(open);
  const std::string r2 = BuildArchiveSettingsRecord(s), r2act = BuildArchiveSettingsRecord(withActivity);
  const std::string r3 = BuildArchiveFlagsRecord(handed), r3lire = BuildArchiveFlagsRecord(lire);
  const std::string acc = BuildAccountRecord("000101", {"20030", ' ', "IVA INDETRAIBILE PX", "0000000000000000"});
  for (const auto* r : {&r1, &r1open, &r2, &r2act, &r3, &r3lire, &acc}) EXPECT_EQ(r->size(), 128u);
  // The two fiscal dates are stored as ddmmyy without a separator from column 88: "010705" fills
  // 88-93 and "300606" fills 94-99. Hence the first year is read at column 92 and the closing year
  // at column 98.
  ExpectColumns({
      {"record 1: company and folder", r1, 3, 11, "00010200002"},
      {"record 1: blank before the year", r1, 14, 4, Blanks(4)},
      {"record 1: year", r1, 18, 2, "05"},
      {"record 1: blank after the name", r1, 60, 28, Blanks(28)},
      {"record 1: blank after the fiscal year", r1, 100, 29, Blanks(29)},
      {"record 1: fiscal year", r1, 88, 12, "010705300606"},
      {"record 1: closing year of an earlier-years archive", r1, 98, 2, "06"},
      {"record 1: first year of a current archive", r1, 92, 2, "05"},
      {"record 1 without closing", r1open, 88, 2, "00"},
      {"record 1: CP437 name", r1open, 20, 10, "Caff\x8A Roma"},
      {"record 2: VAT period kind", r2, 14, 1, "1"},
      {"record 2: activity digit 0 is blank", r2, 15, 2, "  "},
      {"record 2: activity digit", r2act, 14, 3, "02 "},
      {"record 2: pro-rata", r2, 58, 3, "075"},
      {"record 2: flat rate", r2, 63, 2, "50"},
      {"record 2: unbalanced", r2, 113, 1, "1"},
      {"record 2: activity number and the blank after it", r2, 115, 2, "3 "},
      {"record 2: state", r2, 119, 1, "-"},
      {"record 2: regime letter", r2, 122, 1, "C"},
      {"record 2: activities letter", r2, 127, 1, "B"},
      {"record 3: several-year journal", r3, 13, 4, "2367"},
      {"record 3: credit handed over", r3, 22, 1, "+"},
      {"record 3: value", r3, 58, 3, "042"},
      {"record 3: year and credit", r3, 99, 14, "05+00000123456"},
      {"record 3: euro", r3, 128, 1, "E"},
      {"record 3 without credit", r3lire, 13, 100, Blanks(100)},
      {"record 3: lire", r3lire, 128, 1, "L"},
      {"account: kind", acc, 1, 2, "C "},
      {"account: code", acc, 9, 5, "20030"},
      {"account: description", acc, 17, 19, "IVA INDETRAIBILE PX"},
      {"account: balance", acc, 81, 16, "0000000000000000"},
  });
}

TEST(KedroRecords, JournalRecordColumns) {
  JournalEntry e = SaleEntry();
  // Only the day is set, so the month must come from the registration: the record holds "1001".
  // The second entry sets neither and gets "1501".
  e.operationDay = 10;
  JournalEntry lire = SaleEntry();
  lire.taxableCents.reset();
  lire.vatCents.reset();
  lire.taxableLire = 193627;
  lire.vatLire = std::nullopt;
  lire.leftOut = true;
  // A negative amount beside a lire amount: both columns are filled independently, and the minus
  // sign takes one of the ten positions, giving "-000000516".
  lire.taxableCents = -516;
  const std::string r = BuildJournalRecord(e), rl = BuildJournalRecord(lire);
  EXPECT_EQ(r.size(), 128u);
  ExpectColumns({
      {"kind and skip mark", r, 1, 2, "F "},
      {"company code", r, 3, 6, "000101"},
      {"registration date and row", r, 9, 6, "150102"},
      {"operation day and month", r, 15, 4, "1001"},
      {"causal code", r, 19, 3, "001"},
      {"blank before the document key", r, 22, 1, " "},
      {"document key", r, 23, 6, "000001"},
      {"blank before the year", r, 29, 4, Blanks(4)},
      {"year", r, 33, 2, "05"},
      {"activity", r, 35, 2, "R2"},
      {"accounts", r, 37, 10, "1000120010"},
      {"no lire amounts", r, 47, 10, Blanks(10)},
      {"rate code", r, 57, 2, "20"},
      {"no VAT in lire: column 67 blank", r, 59, 9, Blanks(9)},
      {"marks", r, 68, 26, "IX1 D05" + Blanks(19)},
      {"taxable cents", r, 94, 10, "0000100000"},
      {"VAT cents", r, 104, 10, "0000020000"},
      {"conversion mark", r, 114, 15, Blanks(15)},
      {"left out", rl, 2, 1, "D"},
      {"operation date defaults to the registration", rl, 15, 4, "1501"},
      {"lire amount", rl, 47, 10, "0000193627"},
      {"negative cents", rl, 94, 10, "-000000516"},
      {"no VAT cents", rl, 104, 10, Blanks(10)},
  });
}

// The folder and program fields are 61 wide and padded with blanks: the 16 characters of the
// output folder are followed by 45 blanks. The first 166 columns must stay blank, as they do not
// belong to the fields built here.
TEST(KedroRecords, TableParameterAndPrinterColumns) {
  const std::string rate = BuildVatRateRecord({1, 20, "ALIQUOTA ORDINARIA"});
  const std::string causal = BuildCausalRecord({3, '3', '6', '1', "NOTA DI CREDITO A CLIENTE"});
  const std::string par = BuildParameterRecord({"C:\\KEVUL\\STAMPE\\", "C:\\WORD\\WINWORD.EXE", "XP", "C:\\PDF\\PDFCREATOR.EXE"});
  EXPECT_EQ(rate.size(), 80u);
  EXPECT_EQ(causal.size(), 80u);
  EXPECT_EQ(par.size(), 1120u);
  ExpectColumns({
      {"rate record key", rate, 9, 3, "AV1"},
      {"rate", rate, 73, 2, "20"},
      {"rate record ends blank", rate, 75, 6, Blanks(6)},
      {"causal code", causal, 9, 3, "003"},
      {"document kind", causal, 14, 1, "3"},
      {"special use and sign", causal, 17, 2, "61"},
      {"causal description", causal, 19, 25, "NOTA DI CREDITO A CLIENTE"},
      {"parameters before the product's columns", par, 1, 166, Blanks(166)},
      {"output folder", par, 167, 61, "C:\\KEVUL\\STAMPE\\" + Blanks(45)},
      {"word processor", par, 247, 19, "C:\\WORD\\WINWORD.EXE"},
      {"Windows version", par, 315, 2, "XP"},
      {"PDF program", par, 1047, 61, "C:\\PDF\\PDFCREATOR.EXE" + Blanks(40)},
  });
  // The printer number is right-aligned in two characters, so -1, 0 and 12 give texts of the same
  // length: 12 characters for the first line and 8 for the second, line ends included, make 20.
  EXPECT_EQ(BuildPrinterSettings({-1, 1}), "Printer=-1\r\nPort=1\r\n");
  EXPECT_EQ(BuildPrinterSettings({-1, 3}).size(), 20u);
  EXPECT_EQ(BuildPrinterSettings({0, 2}), "Printer= 0\r\nPort=2\r\n");
  EXPECT_EQ(BuildPrinterSettings({12, 0}), "Printer=12\r\nPort=0\r\n");
}

// The sign counts in the width, so nine columns reach from -99999999 to 999999999. A value outside
// gives no text at all instead of a truncated one, which would read back as a different amount.
TEST(KedroRecords, AmountsFitTheirColumnsOrAreRefused) {
  struct Case { long long value; int width; std::optional<std::string> text; };
  const Case cases[] = {
      {0, 10, "0000000000"},   {51646, 10, "0000051646"}, {-516, 10, "-000000516"},
      {999999999, 9, "999999999"}, {1000000000, 9, std::nullopt}, {-99999999, 9, "-99999999"},
      {-100000000, 9, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZeroFilled(c.value, c.width), c.text) << c.value;
    if (c.text) {
      EXPECT_EQ(ReadAmount(*c.text), c.value) << *c.text;
    }
  }
  // Blank columns mean no amount, which differs from zero. A blank among the digits or a lone sign
  // is refused as well, not read as 12 or 0.
  EXPECT_EQ(ReadAmount("          "), std::nullopt);
  EXPECT_EQ(ReadAmount("00 12"), std::nullopt);
  EXPECT_EQ(ReadAmount("-"), std::nullopt);
}

// Equality is tested on structs, so the inputs must already have the form the parsers return; a
// value the builder fills in by default would come back set and compare unequal.
TEST(KedroRecords, RecordsReadBackAsBuilt) {
  std::vector<JournalEntry> entries;
  JournalEntry sale = SaleEntry();
  sale.operationDay = 10;
  sale.operationMonth = 1;
  entries.push_back(sale);
  JournalEntry lireOnly = SaleEntry();
  lireOnly.taxableCents.reset();
  lireOnly.vatCents.reset();
  lireOnly.taxableLire = -10000;
  lireOnly.vatLire = 5000;
  // Set explicitly although it equals the registration date: the record holds a date here in
  // either case, and the parser returns it as set.
  lireOnly.operationDay = 15;
  lireOnly.operationMonth = 1;
  lireOnly.leftOut = true;
  lireOnly.activity = "CE";
  lireOnly.account = "";
  entries.push_back(lireOnly);
  JournalEntry other;
  other.kind = 'B';
  other.company = "000001";
  other.year = "04";
  // Two blanks, not an empty string: this code comes back with its blanks, while the empty account
  // above comes back empty.
  other.rateCode = "  ";
  other.operationDay = 1;
  other.operationMonth = 1;
  // The leading blanks are part of the value, since the marks are positional; a parser that
  // trimmed the left side would fail here.
  other.marks = "             F 000001";
  entries.push_back(other);
  for (const auto& e : entries) {
    const auto back = ParseJournalRecord(BuildJournalRecord(e));
    // Stops the test before an empty result is dereferenced on the next line.
    ASSERT_TRUE(back) << e.document;
    EXPECT_EQ(*back, e);
  }

  const CodeEntry code{"000102", "00002", true};
  EXPECT_EQ(ParseCodeRecord(BuildCodeRecord(code)), code);
  const ArchiveYear year{"000102", "00002", "05", "Bianchi", "010105", "311205"};
  EXPECT_EQ(ParseArchiveYearRecord(BuildArchiveYearRecord(year)), year);
  ArchiveSettings settings;
  settings.vatPeriodKind = 2;
  settings.activityDigit = 4;
  settings.proRata = 100;
  settings.activityNumber = 9;
  settings.state = 'E';
  settings.activitiesLetter = 'Q';
  EXPECT_EQ(ParseArchiveSettingsRecord(BuildArchiveSettingsRecord(settings)), settings);
  // The largest credit that fits its eleven digits; one cent more is reported by Problems.
  const ArchiveFlags flags{false, true, VatCreditHandover{7, "06", 99999999999LL}};
  EXPECT_EQ(ParseArchiveFlagsRecord(BuildArchiveFlagsRecord(flags)), flags);
  // The last field is returned as text, not converted to a number, so sixteen letters must
  // survive.
  const Account account{"20010", 'A', "IVA SU VENDITE", "AAAAAAAAAAAAAAAA"};
  EXPECT_EQ(ParseAccountRecord(BuildAccountRecord("000101", account)), account);
  const VatRate rate{3, 4, "ALIQUOTA MINIMA"};
  EXPECT_EQ(ParseVatRateRecord(BuildVatRateRecord(rate)), rate);
  const Causal causal{602, '4', '2', ' ', "NOTA DI CREDITO INTRACOMUNITARIA"};
  EXPECT_EQ(ParseCausalRecord(BuildCausalRecord(causal)), causal);
  const ProductParameters par{"C:\\OUT\\", "C:\\OPENOF~1.ORG\\PROGRAM\\SWRITER.EXE", "VI", ""};
  EXPECT_EQ(ParseParameterRecord(BuildParameterRecord(par)), par);
  for (const PrinterSettings p : {PrinterSettings{-1, 1}, PrinterSettings{0, 3}, PrinterSettings{42, 0}})
    EXPECT_EQ(ParsePrinterSettings(BuildPrinterSettings(p)), p);
}

TEST(KedroRecords, ReadersRefuseOtherRecords) {
  // The length of 20 is right, so the refusal must come from the kind in column 12, which is
  // neither a blank nor "P".
  EXPECT_FALSE(ParseCodeRecord("00010100001X        "));
  EXPECT_FALSE(ParseCodeRecord("000101"));
  // Has the 128 characters the other readers expect, so they must refuse it by its content.
  const std::string r2 = BuildArchiveSettingsRecord({});
  EXPECT_FALSE(ParseArchiveYearRecord(r2));
  EXPECT_FALSE(ParseArchiveFlagsRecord(r2));
  EXPECT_FALSE(ParseAccountRecord(r2));
  std::string badDate = BuildJournalRecord(SaleEntry());
  // Index 9 is column 10, the second digit of the registration day: "15" becomes "1x".
  badDate[9] = 'x';
  EXPECT_FALSE(ParseJournalRecord(badDate));
  // Rate and causal records are both 80 characters long and differ in the key at column 9, "AV1"
  // against "001"; each reader must refuse the other's key.
  EXPECT_FALSE(ParseVatRateRecord(BuildCausalRecord({1, '1', ' ', ' ', ""})));
  EXPECT_FALSE(ParseCausalRecord(BuildVatRateRecord({1, 20, ""})));
  EXPECT_FALSE(ParsePrinterSettings("Printer=-1\r\n"));
  EXPECT_FALSE(ParseParameterRecord(std::string(1119, ' ')));
}

// Each case expects a fragment of a message, found in whichever problem of the list holds it, so
// the order of the messages and the words around the fragment may change freely.
TEST(KedroRecords, ProblemsNameWhatDoesNotFit) {
  struct Case { const char* what; std::vector<std::string> problems; const char* expected; };
  JournalEntry longDoc = SaleEntry();
  longDoc.document = "1234567";
  JournalEntry bigVat = SaleEntry();
  // Ten digits, one more than the nine columns of the VAT in lire.
  bigVat.vatLire = 1000000000;
  JournalEntry badActivity = SaleEntry();
  badActivity.activity = "RX";
  JournalEntry control = SaleEntry();
  control.marks = "IX\r\n";
  ArchiveSettings badState;
  badState.state = 'Z';
  ArchiveSettings badLetter;
  badLetter.activitiesLetter = 'I';
  const Case cases[] = {
      {"short company code", Problems(CodeEntry{"10101", "00001", false}), "company code must be 6 digits"},
      {"long folder code", Problems(CodeEntry{"000101", "000001", false}), "folder code must be 5 characters"},
      {"year of one digit", Problems(ArchiveYear{"000101", "00001", "5", "", "", ""}), "year must be 2 digits"},
      {"half a fiscal year", Problems(ArchiveYear{"000101", "00001", "05", "", "010105", ""}), "both its first and last day"},
      {"a month 13", Problems(ArchiveYear{"000101", "00001", "05", "", "011305", "311205"}), "first day must be a date"},
      {"long name", Problems(ArchiveYear{"000101", "00001", "05", std::string(41, 'A'), "", ""}), "name is longer than 40"},
      {"state", Problems(badState), "state must be one of"},
      {"activities letter I", Problems(badLetter), "activities letter must be one of"},
      {"credit too large", Problems(ArchiveFlags{false, true, VatCreditHandover{1, "05", 100000000000LL}}), "credit must lie"},
      {"document too long", Problems(longDoc), "document is longer than 6"},
      {"VAT in lire too large", Problems(bigVat), "VAT amount in lire does not fit 9"},
      {"activity", Problems(badActivity), "activity must be"},
      {"line end in the marks", Problems(control), "marks holds a control character"},
      {"rate code 10", Problems(VatRate{10, 20, ""}), "code must lie from 0 to 9"},
      {"causal code 700", Problems(Causal{700, '1', ' ', ' ', ""}), "code must lie from 1 to 699"},
      {"document kind 5", Problems(Causal{1, '5', ' ', ' ', ""}), "document kind must be one of"},
      {"Windows version of 3", Problems(ProductParameters{"", "", "XPX", ""}), "Windows version must be 2"},
      {"printer -10", Problems(PrinterSettings{-10, 1}), "printer must lie from -9 to 99"},
      {"account code", Problems(Account{"2001", ' ', "", std::string(16, '0')}), "code must be 5 digits"},
  };
  for (const auto& c : cases) {
    // Must precede the message below, which calls front(), undefined on an empty list.
    ASSERT_FALSE(c.problems.empty()) << c.what;
    bool found = false;
    for (const auto& p : c.problems) found = found || p.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": " << c.problems.front();
  }
  EXPECT_TRUE(Problems(SaleEntry()).empty());
  EXPECT_TRUE(Problems(ArchiveSettings{}).empty());
}

// The mark is found by a text search, so amounts can imitate it. A credit of 2367 is written as
// "00000002367" and puts the digits in columns 109-112, which Problems has to report because the
// struct says the journal is not of several years.
TEST(KedroRecords, ACreditWithTheDigits2367WouldMarkASeveralYearJournal) {
  // The suite takes "2367" anywhere from column 13 of record 3 as the mark.
  const ArchiveFlags credit{false, true, VatCreditHandover{0, "05", 2367}};
  EXPECT_TRUE(ReadsAsMultiYearJournal(BuildArchiveFlagsRecord(credit)));
  EXPECT_FALSE(Problems(credit).empty());
  const ArchiveFlags value{false, true, VatCreditHandover{236, "07", 0}};  // "236" then "07": 58-60 and 99-100 are apart
  EXPECT_FALSE(ReadsAsMultiYearJournal(BuildArchiveFlagsRecord(value)));
  EXPECT_TRUE(Problems(value).empty());
  // With the flag set the record is meant to read as a several-year journal, so the same credit
  // causes no ambiguity and no problem.
  ArchiveFlags marked = credit;
  marked.multiYearJournal = true;
  EXPECT_TRUE(Problems(marked).empty());
  EXPECT_FALSE(ReadsAsMultiYearJournal(BuildArchiveFlagsRecord(ArchiveFlags{})));
  EXPECT_TRUE(ReadsAsMultiYearJournal(BuildArchiveFlagsRecord(ArchiveFlags{true, true, std::nullopt})));
}
