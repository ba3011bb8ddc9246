/*
 * Runs the builders that turn a company's VAT advance or periodic VAT into a payment line of its
 * F24, and checks the result code, the next page and the fields written. The base fixture replaces
 * the services the builders call with lambdas over maps, and the derived one adds accounting
 * archives on disk for the periodic payments. A test first sets the figures, the period and the
 * chosen companies, then scripts the keys for the payment date, and runs the builder last, because
 * the run reads all of these. Result codes tell apart the reasons for paying nothing, so their
 * exact values matter.
 */
#include "telematic/vatpaymentlines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "common/base/textutil.h"
#include "common/screen/input.h"
#include "common/text/dates.h"
#include "common/text/numtext.h"
#include "forms/paymentplaces.h"
#include "forms/places.h"
#include "forms/vattype.h"
#include "payment_world.h"
#include "sample/kedro_installation.h"
#include "telematic/places.h"

namespace kevul {
namespace {

using testsupport::kBianchi;
using testsupport::kCaffe;
using testsupport::kNeri;

// The letter in brackets decides the scope of the run: with T it goes through the list of
// companies, with D it takes the one set by OnlyEntry.
constexpr std::string_view kAllCompanies = "Righe di versamento IVA                              [T]0400";
constexpr std::string_view kOneCompany = "Righe di versamento IVA                              [D]0400";

// The operations program's other parts as the builders see them: the
// accounting link, the accounting product's VAT period of each company, the
// previous year's archive and the dispatcher that shows the result.
class VatLinesTest : public testsupport::PaymentWorld {
 public:
  // The lambdas capture this, so the maps and flags below can be changed after construction, up to
  // the moment of the run. Everything is set up in the constructor because some tests create
  // further worlds by hand, for which GoogleTest calls no SetUp.
  VatLinesTest() {
    VatPaymentServices& s = VatPaymentServicesOf(*lib);
    s.checkAccountingLink = [this](FormState& st, FormText&) { st[FieldError] = linkResult; };
    s.readAccountingVatPeriod = [this](FormState& st, FormText& t) {
      const auto it = accountingKind.find(t[FieldValueText]);
      // A company absent from the map gets -1, a kind that cannot be told, since 0 is a valid
      // kind.
      st[FieldSelector] = static_cast<std::int16_t>(it == accountingKind.end() ? -1 : it->second);
    };
    s.readArchiveField = [this](Library& l, std::string& query) -> std::string {
      // Recorded before anything is decided, so that tests can check the first query, the last
      // one, or that there was none.
      queries.push_back(query);
      l.shared.StatusCode = 0;
      // The length of the query tells its purpose: empty closes the archive, 14 characters such as
      // "KEVULARC.04 06" open it, and other lengths ask for a field. A field key is the company
      // code followed by ten digits, 16 characters for a code of six, so it is not mistaken for an
      // opening.
      if (query.empty()) {
        previousOpen = false;
        return {};
      }
      if (query.size() == 14) {
        previousOpen = previousYearThere;
        // A failed opening is reported through the shared status code, as the returned text is
        // empty in either case.
        if (!previousOpen) l.shared.StatusCode = 53;
        return {};
      }
      const auto it = previous.find(query);
      return it == previous.end() ? std::string() : it->second;
    };
    shared.DataDir.clear();
    state[TaxYear] = 5;
  }
  // The previous year's type and fields of a company.
  void Previous(const std::string& code, const std::string& type, std::map<std::string, double> fields = {}) {
    // The type is stored as the text given, not as a number, because its form is part of what is
    // tested; the other fields go through DecimalText.
    previous[code + "2007901406"] = type;
    for (const auto& [field, value] : fields) previous[code + field] = DecimalText(value);
  }
  void Period(const std::string& period, std::string_view line = kAllCompanies) {
    text[VatPeriodText] = period;
    text[KeptOperationLine] = std::string(line);
  }
  void OnlyEntry(int entry) {
    // The chosen entry is read from the saved list position and counts when the operation line is
    // kOneCompany.
    state[SavedListPosition + 4] = static_cast<std::int16_t>(entry);
    state[SavedListPosition + 5] = 0;
  }
  // Counted from the platform's clock and not from the real date, so the date typed stays ten days
  // ahead whenever the tests run.
  std::string InTenDays() { return Date6To8(AddDays(platform->clock().DateText(), 10)); }
  // The payment date typed once, at the first company.
  // The payment date typed once, at the first company, after the pauses of
  // the messages before it.
  void DateKeys(int wait = 5) { Script("{Wait " + std::to_string(wait) + "}" + InTenDays() + "{Enter}{Enter}"); }
  // The fields of an F24 lie in table 60, in the block of the company's list entry. In row 4 the
  // tests read the tax code at column 14, the debit at 26 and the period at 64.
  std::string F24(int entry, int row, int column, int length) {
    return Field(60, row, BlockOf(entry), column, length);
  }

  std::int16_t linkResult = 0;
  std::map<std::string, int> accountingKind;
  std::map<std::string, std::string> previous;
  bool previousYearThere = true, previousOpen = false;
  std::vector<std::string> queries;
};

TEST_F(VatLinesTest, FromTheOperationsListThePeriodIsAskedOnItsPageAndFromThePageTheBuilderOfThePeriodRuns) {
  // The same routine is entered twice, and the map number tells it where it stands: from 205 it
  // only prepares the page that asks for the period, and from 208 it runs the builder the period
  // calls for.
  state[MapNumber] = 205;
  text[FileBuffers(3)] = std::string(kAllCompanies);
  text[VatPeriodText] = "0305";
  Operation4(*lib, state, text);
  EXPECT_EQ(state[PopupMap], -208);
  EXPECT_EQ(state[PopupKey], 5);
  EXPECT_EQ(state[DescFormat], 8704) << "the page runs this routine on confirmation";
  EXPECT_EQ(state[SignMode], 0);
  EXPECT_EQ(state[KeepEntryTexts], -5);
  EXPECT_EQ(text[VatPeriodText], "");
  EXPECT_EQ(text[KeptOperationLine], kAllCompanies);
  EXPECT_TRUE(queries.empty()) << "nothing else is done";

  state[MapNumber] = 208;
  text[VatPeriodText] = "AC04";
  previousYearThere = false;
  // The record is given its full width first, so that columns 117 to 120 exist for the period.
  shared.ParameterRecord = std::string(160, ' ');
  Operation4(*lib, state, text);
  EXPECT_EQ(shared.ParameterRecord.substr(116, 4), "AC04") << "the period is kept from column 117";
  ASSERT_FALSE(queries.empty());
  // Tax year 5 leads to the archive of year 04. It is asked for before any company, and its
  // absence ends the run with the message below.
  EXPECT_EQ(queries.front(), "KEVULARC.04 06") << "the advance reads the previous year's copy";
  // The dispatcher shows the result and leaves the list; the message stays.
  EXPECT_EQ(Message(), "*Archivio KEVUL 04 non disponibile");
  EXPECT_EQ(state[FieldKey], 5);
  EXPECT_EQ(state[LinkResultCode], 0);

  // The annual balance is the forms program's own run.
  text[VatPeriodText] = "DA05";
  text[KeptOperationLine] = std::string(kOneCompany);
  OnlyEntry(kCaffe);
  DateKeys();
  Operation4(*lib, state, text);
  EXPECT_EQ(Message(), "*Ditta non idonea per l'operazione") << "the one company has no balance to pay";
  EXPECT_EQ(state[PopupMap], -323);
  EXPECT_EQ(F24(kCaffe, 4, 64, 4), "    ") << "a balance of nothing leaves the F24 empty";
}

TEST_F(VatLinesTest, TheAdvanceFollowsThePreviousAndTheCurrentKindOfPayer) {
  // The previous year's archive of the sample's first companies; the
  // current kinds from the accounting product.
  Previous("000101", "1.0100", {{"2007704711", 3000}, {"2007705811", 500}, {"2005003611", 100},
                                {"2003503611", 50}});  // type 1, monthly now: (3000 - 500 + 100 - 50) / 3
  // Kind 0 is a monthly payer now, and type 1 of the previous year was not, so the yearly figures
  // are divided by three: 2550 / 3 = 850.
  accountingKind["000101"] = 0;
  Previous("000102", "0.0000", {{"2004203611", 1000}});  // monthly both years: 1000 x 0.88
  accountingKind["000102"] = 0;
  Previous("000103", "0.0000", {{"2004203611", 1000}, {"2003903611", 40}, {"2004003611", 60}});
  // 1000 + 40 + 60 = 1100, taken whole: the factor 0.88 of the unchanged monthly payer is not
  // applied here. The change of kind also shows in the code, 6035 instead of 6013.
  accountingKind["000103"] = 2;  // monthly become quarterly: the last months added
  Period("AC04");
  DateKeys();
  WriteVatAdvanceLines(*lib, state, text);
  // The result code is the last company's, so 120 does not mean that nothing was written. The page
  // tells that: -318 here, where lines exist, against -323 in the tests without any.
  EXPECT_EQ(state[LinkResultCode], 120) << "the last company of the list has no previous year's type";
  EXPECT_EQ(state[PopupMap], -318);
  EXPECT_EQ(state[PopupKey], -2);
  EXPECT_EQ(state[PopupState], 3);
  struct Expect {
    int entry;
    const char* code;
    double debit;
  };
  for (const Expect& e : {Expect{kCaffe, "6013", 850}, Expect{kBianchi, "6013", 880}, Expect{kNeri, "6035", 1100}}) {
    SCOPED_TRACE(e.entry);
    EXPECT_EQ(F24(e.entry, 4, 14, 4), e.code);
    EXPECT_EQ(ReadDecimal(F24(e.entry, 4, 26, 11)), e.debit);
    // The period typed is AC04, but the line carries AC05, in keeping with tax year 5.
    EXPECT_EQ(F24(e.entry, 4, 64, 4), "AC05");
  }
  EXPECT_EQ(queries.back(), "") << "the previous year's archive is closed";
  EXPECT_FALSE(previousOpen);
}

TEST_F(VatLinesTest, AnAdvanceBelowTheMinimumIsNoneAndACreditGreaterThanTheAdvanceIsNotSetAgainstIt) {
  Previous("000101", "0.0000", {{"2004203611", 170}});  // 170 x 0.88 = 150 lire: below the minimum of 200
  accountingKind["000101"] = 0;
  Previous("000102", "0.0000", {{"2004203611", 1000}});
  accountingKind["000102"] = 0;
  // 5000 is more than the advance of 880, so the credit is left out altogether and does not bring
  // the debit to zero. The 300 of the other company is subtracted: 880 - 300 = 580.
  Put(20, 41, BlockOf(kBianchi), 63, "     5000");  // a credit above the advance
  Previous("000103", "0.0000", {{"2004203611", 1000}});
  accountingKind["000103"] = 0;
  Put(20, 41, BlockOf(kNeri), 63, "      300");  // a credit below it
  Period("AC04");
  DateKeys();
  WriteVatAdvanceLines(*lib, state, text);
  // The period is filled in even without an amount, so a period on the line is no proof of a
  // debit; tests for nothing to pay look at column 26.
  EXPECT_EQ(F24(kCaffe, 4, 64, 4), "AC05") << "the line is still written";
  EXPECT_EQ(ReadDecimal(F24(kCaffe, 4, 26, 11)), 0);
  EXPECT_EQ(F24(kCaffe, 2, 64, 9), std::string(9, ' ')) << "no debit";
  EXPECT_EQ(ReadDecimal(F24(kBianchi, 4, 26, 11)), 880) << "the whole advance: no credit set against it";
  EXPECT_EQ(ReadDecimal(F24(kNeri, 4, 26, 11)), 580) << "the credit set against the advance";
}

TEST_F(VatLinesTest, TheAdvanceOfACompanyWhoseKindCannotBeToldIsNoneAndTheLastCompanyDecidesTheResult) {
  Period("AC04", kOneCompany);
  OnlyEntry(kCaffe);
  // Type 7 is unknown and gives 120, although a figure to pay is there. Type 0 with a figure of 0
  // is understood and gives 95.
  Previous("000101", "7.0000", {{"2004203611", 1000}});
  DateKeys();
  WriteVatAdvanceLines(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 120);
  EXPECT_EQ(state[PopupMap], -323);
  EXPECT_EQ(ReadDecimal(F24(kCaffe, 4, 26, 11)), 0);

  Previous("000101", "0.0000", {{"2004203611", 0}});  // nothing to pay
  // The date is asked again on every run, so the keys have to be scripted again.
  DateKeys();
  WriteVatAdvanceLines(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 95) << "one company without lines";
}

TEST_F(VatLinesTest, TheAdvanceEndsBeforeAnyCompanyWhenItCannotRun) {
  struct Case {
    const char* what;
    std::function<void(VatLinesTest&)> arrange;
    std::int16_t result;
    const char* message;
  };
  const Case cases[] = {
      {"the link off", [](VatLinesTest& t) { t.linkResult = 106; }, 106, ""},
      {"the product missing", [](VatLinesTest& t) { t.linkResult = 107; }, 107, ""},
      {"no previous year", [](VatLinesTest& t) { t.previousYearThere = false; }, 118,
       "*Archivio KEVUL 04 non disponibile"},
      {"the archive in use",
       [](VatLinesTest& t) {
         // ASSERT_EQ returns from this lambda alone; if the opening failed, the case would still
         // run and then miss its 102. An archive held open under another file number is enough for
         // that result, even when opened with DenyNone.
         ASSERT_EQ(t.platform->files.Open(9, "C:\\KEVULARC", {FileMode::Random, Access::Default, Share::DenyNone, 80}),
                   DosError::None);
       },
       102, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture is abstract until TestBody is defined, so the empty override lets a case build
    // its own fresh world. No setting of one case, such as a link result or an open file, reaches
    // the next.
    struct World : VatLinesTest {
      void TestBody() override {}
    } t;
    t.Previous("000101", "0.0000", {{"2004203611", 1000}});
    t.accountingKind["000101"] = 0;
    // The whole record is kept for comparison, so a change in any column shows, not just one in
    // the debit.
    const std::string before = t.Record(60, 4, t.BlockOf(kCaffe));
    t.Period("AC04");
    c.arrange(t);
    t.shared.MessageText.clear();
    WriteVatAdvanceLines(*t.lib, t.state, t.text);
    EXPECT_EQ(t.state[LinkResultCode], c.result);
    if (*c.message != '\0') {
      EXPECT_EQ(t.shared.MessageText, c.message);
    }
    EXPECT_EQ(t.Record(60, 4, t.BlockOf(kCaffe)), before) << "no line touched";
    EXPECT_TRUE(t.platform->files.IsOpen(kArchiveFile)) << "the forms archive stays open";
    EXPECT_FALSE(t.previousOpen);
  }
}

TEST_F(VatLinesTest, EscAtThePaymentDateEndsTheRunAsInterrupted) {
  Previous("000101", "0.0000", {{"2004203611", 1000}});
  accountingKind["000101"] = 0;
  Period("AC04");
  // The kind of this company is known, so no notice comes first and the Esc meets the question for
  // the date.
  Script("{Esc}");
  WriteVatAdvanceLines(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 103);
  EXPECT_EQ(ReadDecimal(F24(kCaffe, 4, 26, 11)), 0);
}

TEST_F(VatLinesTest, EscDuringANoticeOfTheRunStopsItThere) {
  Previous("000101", "7.0000", {{"2004203611", 1000}});  // a kind that cannot be told: a notice
  Period("AC04");
  // Here the Esc falls in the notice about type 7, before the date is asked. The period column
  // stays blank, unlike after a run that ends by itself, and the previous year's archive is closed
  // all the same.
  Script("{Esc}");
  WriteVatAdvanceLines(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 103);
  EXPECT_EQ(F24(kCaffe, 4, 64, 4), "    ") << "the company of the notice is not written";
  EXPECT_FALSE(previousOpen);
}

TEST_F(VatLinesTest, UnwiredServicesAreShownAndTheRunSaysItCannotOperate) {
  // Assigning an empty set clears the callbacks, and both builders have to answer 101 instead of
  // calling them.
  VatPaymentServicesOf(*lib) = {};
  Period("AC04");
  WriteVatAdvanceLines(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 101);
  Period("0305");
  WriteVatPeriodicLines(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 101);
}

TEST_F(VatLinesTest, ThePreviousVatTypeIsTheFirstDigitOfASixCharacterText) {
  struct Case {
    const char* code;
    const char* stored;
    int type;
  };
  // "1.01" fails by its length of four, although it begins with a digit. An empty text gives -1 as
  // well, which keeps it apart from the valid type 0.
  const Case cases[] = {{"000101", "3.0000", 3}, {"000101", "0.0000", 0}, {"000101", "1.01", -1},
                        {"00101", "1.0100", -1}, {"000101", "", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.stored);
    previous.clear();
    Previous("000101", c.stored);
    // The value is stored under both codes, so the -1 for "00101" comes from the five-character
    // code and not from a value that was not found.
    Previous("00101", c.stored);
    text[FieldValueText] = c.code;
    ReadPreviousVatType(*lib, state, text);
    EXPECT_EQ(state[FieldSelector], c.type);
  }
}

// The periodic payments read the accounting product's last settlement of
// each company (record 3 of its archive).
class VatPeriodicTest : public VatLinesTest {
 public:
  // Writes a small accounting installation with three companies, one for each VAT kind: 0 monthly,
  // 1 and 2 quarterly. The figures of a settlement are left to Settlement, which changes the files
  // written here.
  VatPeriodicTest() {
    shared.ProgramDir = "C:\\KEVUL";
    sample::Installation product;
    product.taxYear = "05";
    product.windowsFolder.clear();
    for (const auto& [code, folderCode, kind] :
         {std::tuple{"000101", "00001", 0}, std::tuple{"000102", "00002", 1}, std::tuple{"000103", "00003", 2}}) {
      sample::CompanyArchive a;
      a.company = code;
      a.folder = folderCode;
      a.year.year = "05";
      a.year.name = std::string("DITTA ") + code;
      a.settings.vatPeriodKind = kind;
      a.hasJournal = false;
      product.archives.push_back(a);
    }
    // The archive of the earlier years of the first company.
    sample::CompanyArchive earlier = product.archives.front();
    earlier.previousYears = true;
    earlier.year.firstDay = "010105";
    earlier.year.lastDay = "311205";
    earlier.settings.state = '-';  // closed
    product.archives.push_back(earlier);
    const auto written = sample::WriteInstallation(product, folder.path());
    // EXPECT and not ASSERT, because GoogleTest's fatal checks cannot return from a constructor.
    EXPECT_TRUE(written.ok()) << (written.problems.empty() ? "" : written.problems.front());
  }
  // The settlement of a company: its period, its VAT and what is subtracted,
  // in cents.
  void Settlement(const std::string& folderCode, const std::string& period, long long vat, long long less = 0,
                  char mark = ' ', const std::string& archive = "QVE", const std::string& file = "HEPUL") {
    // QVE with HEPUL is the current archive, QVP with HEPUL.05 the one of the earlier years. The
    // file must already exist, as this way of opening creates none and keeps the bytes around the
    // settlement.
    const auto path = folder.path() / "KEVUL" / "KEDRO" / (archive + folderCode) / file;
    std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
    ASSERT_TRUE(io.good()) << path;
    // Fills with zeros to twelve places, so the amount must be positive or zero and have at most
    // twelve digits; the fill length would go below zero otherwise.
    const auto twelve = [](long long v) {
      std::string s = std::to_string(v);
      return std::string(12 - s.size(), '0') + s;
    };
    std::string part = period + twelve(vat) + twelve(less) + twelve(0);
    // The mark takes the place of the first digit of the VAT. That digit is 0 for the small
    // amounts used, so the value loses nothing.
    if (mark != ' ') part[4] = mark;
    // Records have 128 bytes: two of them are skipped, then 17 bytes, so the text starts at column
    // 18 of record 3. For "0605" and 500000 it begins "0605000000500000".
    io.seekp(2 * 128 + 17);
    io.write(part.data(), static_cast<std::streamsize>(part.size()));
  }
};

TEST_F(VatPeriodicTest, AMonthlyAndAQuarterlyCompanyPayTheirVatOfThePeriodTheQuarterlyWithItsInterest) {
  Settlement("00001", "0605", 500000);  // 5000.00 euro, monthly
  Settlement("00002", "0605", 100000);  // 1000.00 euro, quarterly at 1% interest
  Period("0605");
  DateKeys();
  WriteVatPeriodicLines(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 100);
  EXPECT_EQ(state[PopupMap], -319);
  EXPECT_EQ(F24(kCaffe, 4, 14, 4), "6006");
  EXPECT_EQ(ReadDecimal(F24(kCaffe, 4, 26, 11)), 5000);
  EXPECT_EQ(F24(kCaffe, 4, 64, 4), "0605");
  EXPECT_EQ(F24(kBianchi, 4, 14, 4), "6032");
  // 1000.00 plus 1% interest is 1010; the interest of 10 is also kept by itself in row 3. Month 06
  // gives the code 6006 to the monthly payer and 6032 to the quarterly one.
  EXPECT_EQ(ReadDecimal(F24(kBianchi, 4, 26, 11)), 1010);
  EXPECT_EQ(ReadDecimal(F24(kBianchi, 3, 74, 5)), 10) << "the interest of a quarterly payer";
  EXPECT_EQ(ListLetter(kCaffe, 80), 'E');
}

TEST_F(VatPeriodicTest, AMonthlyCompanyBelowTheMinimumCarriesItsVatToTheNextPeriod) {
  Settlement("00001", "0305", 2000);  // 20 euro
  Period("0305", kOneCompany);
  OnlyEntry(kCaffe);
  DateKeys();
  WriteVatPeriodicLines(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 91);
  EXPECT_EQ(state[PopupMap], -323);
  // The text is the period, a dash and the amount in seven digits. The line itself gets the period
  // but no debit, so the 20 euro is not paid twice.
  EXPECT_EQ(text[PaymentPeriodText], "0305-0000020") << "the VAT carried to the next period";
  EXPECT_EQ(F24(kCaffe, 4, 64, 4), "0305");
  EXPECT_EQ(ReadDecimal(F24(kCaffe, 4, 26, 11)), 0);
}

TEST_F(VatPeriodicTest, TheResultOfOneCompanyTellsWhyItPaysNothing) {
  struct Case {
    const char* what;
    int entry;
    const char* folderCode;
    const char* settled;
    const char* period;
    char mark;
    std::int16_t result;
  };
  // Month 04 ends no quarter, hence 93. A period other than the product's and a settlement marked
  // "+" share 92, so that code alone does not tell which of them applied.
  const Case cases[] = {
      {"December of a quarterly payer of kind 1", kBianchi, "00002", "1205", "1205", ' ', 94},
      {"a month of no quarter", kBianchi, "00002", "0405", "0405", ' ', 93},
      {"another period in the product", kCaffe, "00001", "0505", "0605", ' ', 92},
      {"the credit already handed over", kCaffe, "00001", "0605", "0605", '+', 92},
      {"a settlement of the next year", kCaffe, "00001", "0106", "0605", ' ', 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct World : VatPeriodicTest {
      void TestBody() override {}
    } t;
    // Company 00001 has a second archive for the earlier years. It gets the same settlement, so a
    // run that turns to it finds nothing better and the expected result holds for either archive.
    t.Settlement(c.folderCode, c.settled, 100000, 0, c.mark);
    if (std::string_view(c.folderCode) == "00001")
      t.Settlement(c.folderCode, c.settled, 100000, 0, c.mark, "QVP", "HEPUL.05");
    t.Period(c.period, kOneCompany);
    t.OnlyEntry(c.entry);
    t.DateKeys();
    WriteVatPeriodicLines(*t.lib, t.state, t.text);
    EXPECT_EQ(t.state[LinkResultCode], c.result);
    EXPECT_EQ(ReadDecimal(t.F24(c.entry, 4, 26, 11)), 0);
  }
}

TEST_F(VatPeriodicTest, AnArchiveOfTheNextYearIsLeftForThePeriodsOwnYear) {
  // The current archive has already moved on to 0106, so the run goes to the earlier years'
  // archive, where 0605 matches the period asked for: 300000 cents give 3000.
  Settlement("00001", "0106", 100000);
  Settlement("00001", "0605", 300000, 0, ' ', "QVP", "HEPUL.05");
  Period("0605", kOneCompany);
  OnlyEntry(kCaffe);
  DateKeys();
  WriteVatPeriodicLines(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 100);
  EXPECT_EQ(ReadDecimal(F24(kCaffe, 4, 26, 11)), 3000) << "the settlement of the period's own year";
}

TEST_F(VatPeriodicTest, NoCompanyOfAllWithAnAmountGivesItsResult) {
  // All three companies are settled for 0505 while 0605 is asked. For one company this gives 92;
  // for the whole list it becomes 97.
  Settlement("00001", "0505", 100000);
  Settlement("00002", "0505", 100000);
  Settlement("00003", "0505", 100000);
  Period("0605");
  DateKeys();
  WriteVatPeriodicLines(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 97);
  EXPECT_EQ(state[PopupMap], -323);
  EXPECT_EQ(shared.ParameterRecord.size() >= 38 ? shared.ParameterRecord[37] : ' ', ' ')
      << "the list's start row moves only when lines were written";
}

TEST_F(VatPeriodicTest, DecemberOfAQuarterlyPayerOfKind2HasNoMinimum) {
  // 10 euro is less than the 20 that a monthly payer carries forward, yet it is paid. Kind matters
  // too: kind 1 pays nothing in December and gets 94.
  Settlement("00003", "1205", 1000);  // 10 euro, quarterly of kind 2
  Period("1205", kOneCompany);
  OnlyEntry(kNeri);
  DateKeys();
  WriteVatPeriodicLines(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 100);
  EXPECT_GT(ReadDecimal(F24(kNeri, 4, 26, 11)), 0);
  EXPECT_EQ(F24(kNeri, 4, 14, 4), "6034");
}

TEST_F(VatPeriodicTest, ACompanyWithoutAnAccountingCodeOrABadPeriodEndsTheRun) {
  Period("0605", kOneCompany);
  OnlyEntry(5);  // ALFA SRL: no accounting code
  // No keys are scripted here or in the loop below: these results come without a payment date
  // being typed.
  WriteVatPeriodicLines(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 96);

  // A month above 12, too short a text, a letter O in place of a zero, and no text at all are
  // refused alike with 90, the code that a settlement of the next year gives too.
  for (const char* bad : {"1305", "AB", "06O5", ""}) {
    SCOPED_TRACE(bad);
    Period(bad);
    WriteVatPeriodicLines(*lib, state, text);
    EXPECT_EQ(state[LinkResultCode], 90);
  }
}

}  // namespace
}  // namespace kevul
