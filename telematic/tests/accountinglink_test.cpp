/*
 * Exercises the link with the accounting product in both directions: the extraction of its journal
 * into the forms archive and the hand-over of the VAT credit back to it. The fixture writes a
 * made-up archive, product and rules file into a test folder and selects the first company, and a
 * test then changes one condition and runs an operation. Outcomes are read from FieldError, from
 * columns of the company list, from archive fields and from the product's flags record. The tests
 * of missing companies build their own world, and the one on messages compares texts alone.
 */
#include "telematic/accountinglink.h"
#include "telematic/extraction.h"
#include "telematic/linkoperation.h"
#include "telematic/places.h"
#include "telematic/linkoperation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "extraction_files.h"
#include "forms/accountingarchive.h"
#include "forms/archive.h"
#include "forms/fieldvalues.h"
#include "forms/places.h"
#include "forms/programplaces.h"
#include "link_world.h"
#include "platform/headless.h"
#include "sample/kedro_installation.h"

namespace kevul {
namespace {

using testsupport::RulesFile;
using testsupport::RulesLine;

// Entries are numbered by their order here, and the tests choose them by that number. The first
// two have codes the product knows, the third has none and the fourth has one the product lacks.
// The second is the one whose VAT credit can be handed over: 12345 in table 20, row 51, column 14,
// with 007 in row 62.
constexpr const char* kArchive = R"(table 20 175
list 6
company "000.101 CAFFE"
  status 32 i
company "000.102 BIANCHI"
  status 32 s
  field 20/051/14:11 00000012345
  field 20/062/14:3 007
company "ROSSI MARIO"
company "000.109 ALTRA"
)";

// Amounts are in cents, so a taxable amount of 100000 is expected back as 1000 in the archive. The
// date and document are the same for all rows, as no test depends on them.
sample::JournalEntry Row(std::string company, int causal, std::string rate, long long taxable, long long vat) {
  sample::JournalEntry e;
  e.company = std::move(company);
  e.day = 10;
  e.month = 2;
  e.causal = causal;
  e.document = "000001";
  e.year = "05";
  e.rateCode = std::move(rate);
  e.taxableCents = taxable;
  e.vatCents = vat;
  return e;
}

// Three archives for two companies: 000101 has one for 2005, while 000102 has a closed 2005 and a
// current 2006. This lets the tests check both which rows are taken and which year's archive is
// chosen.
sample::Installation Product() {
  sample::Installation inst;
  inst.windowsFolder.clear();
  inst.rates = {{0, 0, "ESENTE"}, {1, 20, "VENTI"}, {2, 10, "DIECI"}};
  inst.causals = testsupport::TestCausals();
  sample::CompanyArchive cafe;
  cafe.company = "000101";
  cafe.folder = "00001";
  cafe.year.year = "05";
  cafe.year.name = "CAFFE";
  // These two rows lie in the journal of 000101 but must not count: one belongs to another
  // company, the other is marked as left out. Their large amounts would show at once in the
  // totals.
  sample::JournalEntry other = Row("000199", 1, "20", 900000, 180000);
  sample::JournalEntry dropped = Row("000101", 1, "20", 500000, 100000);
  dropped.leftOut = true;
  // A causal code the rules do not know: reported for a second, left out.
  sample::JournalEntry unknown = Row("000101", 101, "  ", 70000, 0);
  cafe.journal = {Row("000101", 1, "20", 100000, 20000), other, dropped, Row("000101", 501, "10", 30000, 3000),
                  unknown, Row("000101", 1, "20", 0, 0)};
  sample::CompanyArchive closed;
  closed.company = "000102";
  closed.folder = "00002";
  closed.previousYears = true;
  closed.year.year = "05";
  closed.year.name = "BIANCHI";
  closed.year.firstDay = "010105";
  closed.year.lastDay = "311205";
  closed.settings.state = '-';
  closed.journal = {Row("000102", 1, "20", 120000, 24000)};
  // Starts as a copy of the closed year in the same folder, so whatever differs has to be reset.
  // Without clearing the journal, the 2005 sale would stand in 2006 as well. The period kind 1
  // tells this archive from the others when the VAT period is asked.
  sample::CompanyArchive next = closed;
  next.previousYears = false;
  next.year.year = "06";
  next.year.firstDay.clear();
  next.year.lastDay.clear();
  next.settings.state = ' ';
  next.settings.vatPeriodKind = 1;
  next.journal.clear();
  inst.archives = {cafe, closed, next};
  return inst;
}

// Causals 1 to 99 put the taxable amount at rate 20 into the first field and the VAT into the
// second, the one marked ">"; 501 to 599 put the taxable amount at any rate into the third. The
// first row, 100000 and 20000 cents, thus gives 1000 and 200. Causal 101 falls between the ranges
// and matches neither.
const std::vector<std::string> kRules = {RulesLine("001-099", {" 20 20233611", " **>20242511"}),
                                         RulesLine("501-599", {" ** 20281411"})};

struct LinkTest : ::testing::Test {
  // The keys are given to the world when it is built; a test that needs some later appends them to
  // the input.
  explicit LinkTest(std::string_view keys = {}) : w(keys) {
    EXPECT_TRUE(w.Archive(kArchive));
    EXPECT_TRUE(w.Product(Product()));
    w.Put("KEVUL/KEVULECO", RulesFile(kRules));
    w.state[AccountingLinkOn] = -1;
    Choose(1);
  }
  // Sets all three places again, so a test that spoiled one of them gets a valid choice back by
  // calling this.
  void Choose(int entry) {
    w.state[SavedListPosition + 2] = 101;
    w.state[SavedListPosition + 4] = static_cast<std::int16_t>(entry);
    w.state[SavedListPosition + 5] = 0;
  }
  void AllCompanies() { w.text[OperationLineText] = std::string(53, ' ') + "[T]0300"; }
  std::int16_t Extract() {
    ExtractFromAccounting(*w.lib, w.state, w.text);
    return w.state[FieldError];
  }
  std::int16_t HandOver() {
    HandOverVatCredit(*w.lib, w.state, w.text);
    return w.state[FieldError];
  }
  // The current company is put back to 0 so that a reading between two operations leaves no
  // company selected for the next.
  double Value(double ref, int block) {
    w.shared.CurrentCompany = static_cast<std::int16_t>(block);
    const double v = ReadArchiveNumber(*w.lib, ref);
    w.shared.CurrentCompany = 0;
    return v;
  }
  // Takes the third record of 128 bytes, from byte 256, in the folder of company 000102. It shows
  // that company whichever entry is chosen, so it also serves to prove that nothing changed.
  std::string Flags() {
    const std::string all = w.folder.Read("KEVUL/KEDRO/QVE00002/HEPUL");
    return all.substr(2 * 128, 128);
  }
  testsupport::LinkWorld w;
};

TEST_F(LinkTest, TheLinkIsTestedBeforeAnything) {
  CheckAccountingLink(*w.lib, w.state, w.text);
  EXPECT_EQ(w.state[FieldError], 0);
  w.state[AccountingLinkOn] = 0;
  EXPECT_EQ(Extract(), linkresult::kLinkOff);
  EXPECT_EQ(HandOver(), linkresult::kLinkOff);
  w.state[AccountingLinkOn] = -1;
  // With the link switched on again, the missing codes file alone must cause the refusal.
  std::filesystem::remove(w.folder.path() / "KEVUL" / "KEDRO" / "KEDROCOD");
  EXPECT_EQ(Extract(), linkresult::kAccountingNotInstalled);
  EXPECT_EQ(w.ListRow(1).substr(31, 4), "i   ") << "nothing was touched";
}

TEST_F(LinkTest, TheVatPeriodKindOfACompany) {
  w.text[AccountingCode] = "00010";
  ReadAccountingVatPeriod(*w.lib, w.state, w.text);
  EXPECT_EQ(w.state[FieldSelector], -1) << "a code shorter than six";
  w.text[AccountingCode] = "000101";
  ReadAccountingVatPeriod(*w.lib, w.state, w.text);
  EXPECT_EQ(w.state[FieldSelector], 0);
  EXPECT_EQ(w.state[Currency], -2);
  EXPECT_FALSE(w.platform->files.IsOpen(kProductFile));
  // The same company has two archives, and the tax year decides: 2006 leads to the current one,
  // whose period kind is 1.
  w.state[TaxYear] = 6;
  w.text[AccountingCode] = "000102";
  ReadAccountingVatPeriod(*w.lib, w.state, w.text);
  EXPECT_EQ(w.state[FieldSelector], 1);
  w.text[AccountingCode] = "000109";
  ReadAccountingVatPeriod(*w.lib, w.state, w.text);
  EXPECT_EQ(w.state[FieldSelector], -1) << "a company the product does not have";
}

TEST_F(LinkTest, OneCompanyIsExtractedAndMarkedAsTakenFromTheProduct) {
  ASSERT_EQ(Extract(), 0);
  EXPECT_EQ(w.shared.MessageText, "Estrazione terminata");
  EXPECT_EQ(w.state[PopupMap], -kExtractionResultMap);
  EXPECT_EQ(w.state[PopupKey], 5);
  EXPECT_EQ(w.state[PrintList], 1);
  const std::string row = w.ListRow(1);
  EXPECT_EQ(row.substr(31, 4), "r  i");
  EXPECT_EQ(row.substr(77, 2), "EE");
  // The row of 9000 for company 000199 and the left-out one of 5000 would both raise this figure
  // if they were taken.
  EXPECT_EQ(Value(20233611, 1), 1000) << "the sale; the other company's and the dropped entries are not taken";
  EXPECT_EQ(Value(20242511, 1), 200);
  // Comes from the row with causal 501, 30000 cents at rate 10.
  EXPECT_EQ(Value(20281411, 1), 300);
  EXPECT_EQ(Value(20233611, 2), 0) << "another company's block is not touched";
  EXPECT_EQ(w.ListRow(2).substr(31, 1), "s");
  EXPECT_TRUE(w.platform->files.IsOpen(kArchiveFile)) << "the forms archive is open again";
  EXPECT_FALSE(w.platform->files.IsOpen(kProductFile));
  // All the product's files must be closed again, while the forms archive has to be left open for
  // the program.
  EXPECT_FALSE(w.platform->files.IsOpen(kJournalFile));
}

TEST_F(LinkTest, AllCompaniesAreCountedAndTheClosedYearOfAnArchiveIsTaken) {
  AllCompanies();
  w.shared.ParameterRecord = std::string(80, ' ');
  w.state[ListOffset] = 4;
  ASSERT_EQ(Extract(), 0);
  // The counts narrow step by step: four entries in the list, three with an accounting code, two
  // that the product has.
  EXPECT_EQ(w.shared.MessageText, "4 ditte esaminate,3 ditte KEDRO,2 estratte");
  EXPECT_EQ(Value(20233611, 2), 1200) << "the closed year 2005 of the second company";
  EXPECT_EQ(w.ListRow(2).substr(31, 4), "r  i");
  EXPECT_EQ(w.ListRow(3).substr(31, 4), "    ") << "no accounting code";
  EXPECT_EQ(w.ListRow(4).substr(31, 4), "    ") << "a code the product does not have";
  // Index 37 is column 38 of the parameter record, which was blank before the run.
  EXPECT_EQ(w.shared.ParameterRecord[37], '5');
}

TEST_F(LinkTest, TheCountsTurnSingular) {
  AllCompanies();
  // Without this file the first company cannot be extracted, and the count of 2 keeps the last two
  // entries out. Both remaining entries have a code, so one number stays plural while the other
  // turns singular.
  std::filesystem::remove(w.folder.path() / "KEVUL" / "KEDRO" / "QVE00001" / "TIPUL1");
  w.shared.CompanyCount = 2;
  ASSERT_EQ(Extract(), 0);
  EXPECT_EQ(w.shared.MessageText, "2 ditte esaminate,2 ditte KEDRO,1 estratta");
}

TEST_F(LinkTest, RefusalsOfTheExtraction) {
  w.state[SavedListPosition + 2] = 0;
  EXPECT_EQ(Extract(), linkresult::kModuleMissing);
  // Also restores the value set to 0 above; otherwise the first refusal would come again and hide
  // this one.
  Choose(3);
  EXPECT_EQ(Extract(), linkresult::kNotAccountingCompany);
  EXPECT_EQ(w.ListRow(3).substr(31, 4), "    ");
  AllCompanies();
  w.shared.CompanyCount = 3;
  // A codes file that is there but holds blanks opens well and yields no company. An empty file is
  // a different case and gives kAccountingUnreachable, as a later test shows.
  w.folder.Write("KEVUL/KEDRO/KEDROCOD", std::string(20, ' '));
  EXPECT_EQ(Extract(), linkresult::kNoCompanyReady) << "no company of the product could be opened";
  EXPECT_TRUE(w.platform->files.IsOpen(kArchiveFile));
}

TEST_F(LinkTest, OneCompanyThatCannotBeExtractedEndsQuietly) {
  Choose(4);  // a code the accounting product does not have
  // For a single company the reason is shown on the screen, so the result is 0 and no window
  // follows. With all companies such an entry is merely missing from the count.
  EXPECT_EQ(Extract(), 0);
  EXPECT_EQ(w.state[PopupMap], 0) << "no result window";
  EXPECT_EQ(w.ListRow(4).substr(31, 4), "    ");
  EXPECT_TRUE(w.ScreenShows("*000.109 contab.KEDRO 05 mancante")) << "the last message stays";
}

TEST_F(LinkTest, EscDuringTheJournalLeavesTheFieldsAsTheyWere) {
  // Depends on the unknown causal in the journal, whose report lasts a second: Esc after half a
  // second arrives while the journal is being read.
  w.platform->input()->Append(ParseKeyScript("{Wait 0.5}{Esc}"));
  EXPECT_EQ(Extract(), linkresult::kInterrupted);
  EXPECT_EQ(w.state[FieldKey], 5);
  // The mark "e" replaces the earlier "i", so the list shows that the extraction was begun and not
  // completed.
  EXPECT_EQ(w.ListRow(1).substr(31, 4), "e   ");
  EXPECT_EQ(w.FieldText(20233611, 1), std::string(11, ' ')) << "nothing is written before the closing";
  EXPECT_TRUE(w.platform->files.IsOpen(kArchiveFile));
}

TEST_F(LinkTest, AProductWhoseCompanyCodesCannotBeReadEndsBothOperations) {
  w.folder.Write("KEVUL/KEDRO/KEDROCOD", "");
  EXPECT_EQ(Extract(), linkresult::kAccountingUnreachable);
  EXPECT_EQ(w.ListRow(1).substr(31, 4), "i   ");
  Choose(2);
  EXPECT_EQ(HandOver(), linkresult::kAccountingUnreachable);
  // The hand-over sets this place to "+" when it succeeds, so a blank means the product's record
  // was left alone.
  EXPECT_EQ(Flags()[21], ' ');
}

TEST(LinkResults, NoCompanyAtAllOrNoneOfTheProduct) {
  // An empty list and a list without accounting codes have separate results, since the first has
  // no company to examine and the second has one that does not fit.
  for (const auto& [description, code] :
       {std::pair<std::string, std::int16_t>{"table 20 175\nlist 2\n", linkresult::kNoCompanyFit},
        {"table 20 175\nlist 2\ncompany \"ROSSI\"\n", linkresult::kNoAccountingCompanies}}) {
    testsupport::LinkWorld w;
    ASSERT_TRUE(w.Archive(description));
    ASSERT_TRUE(w.Product(Product()));
    w.Put("KEVUL/KEVULECO", RulesFile(kRules));
    w.state[AccountingLinkOn] = -1;
    w.state[SavedListPosition + 2] = 101;
    w.text[OperationLineText] = std::string(53, ' ') + "[T]0300";
    ExtractFromAccounting(*w.lib, w.state, w.text);
    EXPECT_EQ(w.state[FieldError], code) << description;
  }
}

// What the operator reads for each result the link's operations give.
TEST(LinkResults, TheMessagesOfTheLinksResults) {
  const std::pair<std::int16_t, std::string_view> messages[] = {
      {linkresult::kNotAccountingCompany, "*Ditta non KEDRO"},
      {linkresult::kNoCompanyFit, " Nessuna ditta idonea per l'operazione"},
      {linkresult::kNoAccountingCompanies, " Non trovato ditte KEDRO"},
      {linkresult::kNoCompanyReady, " Non trovato in KEDRO ditte pronte per l'operazione"},
      {linkresult::kUsersConnected, "*Utenti collegati: operazione inibita"},
      {linkresult::kInterrupted, "*Operazione interrotta"},
      {linkresult::kModuleMissing, "*Modulo non disponibile: estrazione inibita"},
      {linkresult::kTableMissing, "*File tabella per l'operazione non disponibile"},
      {linkresult::kAccountingUnreachable, "*Accesso al programma KEDRO impossibile"},
      {linkresult::kReadOrCapacity, "*Errore di lettura file o di capienza tebelle"},
  };
  for (const auto& [code, text] : messages) EXPECT_EQ(LinkResultText(code), text) << code;
  // The extraction's own codes must have the same values as the link's, so that a result passed on
  // unchanged still finds the right message.
  EXPECT_EQ(extraction::kNoTable, linkresult::kTableMissing);
  EXPECT_EQ(extraction::kBadRules, linkresult::kReadOrCapacity);
  EXPECT_EQ(extraction::kInterrupted, linkresult::kInterrupted);
}

TEST_F(LinkTest, OthersHoldingTheArchiveStopTheExtraction) {
  constexpr int kOtherHandle = 9;
  // The second handle denies nothing to others, yet its mere presence must prevent exclusive use
  // of the archive.
  ASSERT_EQ(w.platform->files.Open(kOtherHandle, "C:\\KEVULARC",
                                   {FileMode::Random, Access::Default, Share::DenyNone, kArchiveRecordLength}),
            DosError::None);
  EXPECT_EQ(Extract(), linkresult::kUsersConnected);
  EXPECT_TRUE(w.platform->files.IsOpen(kArchiveFile)) << "reopened shared";
  EXPECT_EQ(w.ListRow(1).substr(31, 4), "i   ");
}

TEST_F(LinkTest, AnExtractionThatFailsLeavesTheCompanyMarkedInterrupted) {
  // Appends a rule line cut to 30 characters, so the file ends inside a line. The rules before it
  // are good, which makes this cut the cause of the failure.
  w.Put("KEVUL/KEVULECO", RulesFile(kRules) + RulesLine("700").substr(0, 30));
  EXPECT_EQ(Extract(), 119);
  EXPECT_EQ(w.ListRow(1).substr(31, 4), "e   ");
  // The two columns that hold "EE" after a completed extraction must stay blank here, and the
  // status must not go on to "r".
  EXPECT_EQ(w.ListRow(1).substr(77, 2), "  ");
  EXPECT_TRUE(w.platform->files.IsOpen(kArchiveFile));
  EXPECT_FALSE(w.platform->files.IsOpen(kJournalFile));
}

TEST_F(LinkTest, TheVatCreditIsHandedOverOnce) {
  Choose(2);
  ASSERT_EQ(HandOver(), linkresult::kOwnMessage);
  EXPECT_EQ(w.shared.MessageText, "Trasferita o azzerata Iva credito in KEDRO:1 ditta");
  const std::string flags = Flags();
  EXPECT_EQ(flags[21], '+');
  EXPECT_EQ(flags.substr(57, 3), "007");
  // The 14 characters are the year, the sign and eleven digits of cents: the archive's 12345
  // becomes 00001234500.
  EXPECT_EQ(flags.substr(98, 14), "05+00001234500");
  const auto parsed = sample::ParseArchiveFlagsRecord(flags);
  ASSERT_TRUE(parsed && parsed->credit);
  EXPECT_EQ(parsed->credit->cents, 1234500);

  // The "+" from the first run makes the second one pass the company over. The record must stay
  // the same to the last character, so the credit cannot be added twice.
  ASSERT_EQ(HandOver(), 0) << "one company: nothing counted leaves the result";
  EXPECT_TRUE(w.ScreenShows("000.102 BIANCHI: gi\x85 aggiornata"));
  EXPECT_EQ(Flags(), flags);
}

TEST_F(LinkTest, ANegativeCreditIsHandedOverAsZeroAndAnUnprintedReturnNotAtAll) {
  Choose(2);
  w.shared.CurrentCompany = 2;
  w.state[CurrentActivity] = 2;
  // The same field that the archive description fills with 12345, here overwritten with a negative
  // amount through the ordinary writing of fields.
  w.shared.FieldRef = 205114;
  w.shared.FieldValue = -500;
  FieldServices services(*w.lib);
  w.text[FieldValueText].clear();
  w.state[FieldSelector] = 0;
  PutFieldValue(services, w.state, w.text);
  w.shared.CurrentCompany = 0;
  ASSERT_EQ(HandOver(), linkresult::kOwnMessage);
  // Year and sign are still written, with eleven zeros in place of the negative amount.
  EXPECT_EQ(Flags().substr(98, 14), "05+00000000000");

  Choose(1);
  const std::string before = Flags();
  EXPECT_EQ(HandOver(), 0);
  EXPECT_TRUE(w.ScreenShows("000.101 CAFFE: modello IVA/11 non stampato"));
  // The second company was handed over above and the first is not printed, so none is left to
  // take. Over all companies that is a result of its own, whereas a single company ends with 0.
  AllCompanies();
  EXPECT_EQ(HandOver(), linkresult::kNoCompanyFit) << "all companies, none handed over";
  EXPECT_EQ(Flags(), before);
}

}  // namespace
}  // namespace kevul
