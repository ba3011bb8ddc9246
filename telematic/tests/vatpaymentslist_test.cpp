#include "telematic/vatpaymentslist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/places.h"
#include "payment_world.h"
#include "telematic/places.h"
#include "telematic/printrequests.h"

namespace kevul {
namespace {

using testsupport::kBianchi;
using testsupport::kCaffe;
using testsupport::kNeri;
using testsupport::kVerdi;

TEST(VatPaymentsPeriodOf, CodesAndTitleOfEachPeriod) {
  struct Case {
    const char* period;
    std::vector<int> codes;
    const char* year;
    const char* title;
  };
  const Case cases[] = {
      {"DA05", {6099}, "05", "IVA/11 05"},
      {"AC05", {6013, 6035}, "05", "ACCONTO 05"},
      {"0302", {6003, 6031}, "02", "MARZO 02"},
      {"0202", {6002}, "02", "FEBBRAIO 02"},
      {"1205", {6012, 6034}, "05", "DICEMBRE 05"},
  };
  for (const Case& c : cases) {
    const VatPaymentsPeriod p = VatPaymentsPeriodOf(c.period);
    EXPECT_EQ(p.codes, c.codes) << c.period;
    EXPECT_EQ(p.year, c.year) << c.period;
    EXPECT_EQ(p.title, c.title) << c.period;
  }
}

// The sample's four companies with F24 tax rows of the test's own, printed
// to LPT1 once the printer's prompt is confirmed.
class VatPaymentsListTest : public testsupport::PaymentWorld {
 public:
  VatPaymentsListTest() {
    for (int entry : {kCaffe, kBianchi, kNeri, kVerdi})
      for (int row = 4; row <= 9; ++row) Put(60, row, BlockOf(entry), 14, std::string(66, ' '));
  }
  // A tax row: code and four-digit year, debit and credit in 11 columns.
  void Row(int entry, int row, const std::string& code, const std::string& year, const std::string& debit,
           const std::string& credit) {
    Put(60, row, BlockOf(entry), 14, code + year + "    " + Eleven(debit) + Eleven(credit));
  }
  static std::string Eleven(const std::string& amount) { return std::string(11 - amount.size(), ' ') + amount; }
  std::string Print(const std::string& period, const std::string& keys = {}) {
    state[MapNumber] = kVatPaymentsOptionsMap;
    text[VatPeriodText] = period;
    shared.ParameterRecord = std::string(160, ' ');
    Script("{Wait 1}{Enter}" + keys);
    PrintVatPaymentsList(*lib, state, text);
    return Printed();
  }
  // The printed line of list entry n ("" when it is not listed).
  static std::string LineOf(const std::string& printed, int entry) {
    const std::string start = "\r" + std::string(entry < 10 ? 2 : 1, ' ') + std::to_string(entry) + " ";
    const std::size_t at = printed.find(start);
    if (at == std::string::npos) return {};
    return printed.substr(at + 1, printed.find('\r', at + 1) - at - 1);
  }
};

TEST_F(VatPaymentsListTest, OutsideItsOptionsPageTheListAsksForIt) {
  state[MapNumber] = 205;
  PrintVatPaymentsList(*lib, state, text);
  EXPECT_EQ(state[PopupMap], -207);
  EXPECT_EQ(state[PopupKey], 5);
  EXPECT_EQ(state[PrintRoutine], 8706);
  EXPECT_EQ(state[KeepEntryTexts], -5);
  EXPECT_EQ(text[OptionsTitle], "VERSAMENTI IVA");
  EXPECT_TRUE(Printed().empty());
}

// A month that ends a quarter lists the month's and the quarter's code of
// its year: the debit at column 29, else the credit at 44, a credit carried
// as a debit noted at 59, a row of two zeros as a zero debit.
TEST_F(VatPaymentsListTest, EachCompanysFirstRowOfThePeriodIsListedWithItsAmount) {
  Row(kCaffe, 4, "6002", "2002", "900", "");     // another month: passed over
  Row(kCaffe, 5, "6031", "2002", "1500", "");
  Row(kBianchi, 4, "6003", "2002", "0", "-250");
  Row(kNeri, 4, "6003", "2001", "700", "");      // another year
  Row(kVerdi, 4, "6003", "2002", "0", "0");
  const std::string printed = Print("0302");
  EXPECT_NE(printed.find("KEVUL moduli fiscali 05 - Lista versamenti e crediti Iva periodo MARZO 02"), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("pag. 1\r"), std::string::npos);
  const std::string caffe = LineOf(printed, kCaffe);
  ASSERT_EQ(caffe.size(), 77u) << printed;
  EXPECT_EQ(caffe.substr(4, 23), "000.101 CAFFE_ROMA_S.N.") << "the name of the forms archive";
  EXPECT_EQ(caffe.substr(28, 14), "         1.500");
  EXPECT_EQ(caffe.substr(43), std::string(34, ' '));
  const std::string bianchi = LineOf(printed, kBianchi);
  ASSERT_FALSE(bianchi.empty());
  EXPECT_EQ(bianchi.substr(28, 15), std::string(15, ' '));
  EXPECT_EQ(bianchi.substr(43, 14), "           250");
  EXPECT_EQ(bianchi.substr(58, 19), "Debito da riportare");
  EXPECT_EQ(LineOf(printed, kNeri), "");
  EXPECT_EQ(LineOf(printed, kVerdi).substr(28, 14), "             0");
  EXPECT_EQ(shared.ParameterRecord.substr(116, 4), "0302") << "the period kept from column 117";
  EXPECT_EQ(state[LinkResultCode], 0);
  EXPECT_EQ(state[FieldKey], 5);
  EXPECT_EQ(shared.CurrentCompany, 0);
}

TEST_F(VatPaymentsListTest, AMonthInsideAQuarterTakesOnlyItsOwnCode) {
  Row(kCaffe, 4, "6031", "2002", "1500", "");
  Row(kBianchi, 4, "6002", "2002", "400", "");
  const std::string printed = Print("0202");
  EXPECT_EQ(LineOf(printed, kCaffe), "");
  EXPECT_EQ(LineOf(printed, kBianchi).substr(28, 14), "           400") << printed;
}

TEST_F(VatPaymentsListTest, WithoutACompanyOfThePeriodTheListSaysSo) {
  Row(kCaffe, 4, "6031", "2002", "1500", "");
  const std::string printed = Print("1102");
  EXPECT_NE(printed.find("Nessun mod.F24 con versamento IVA per il periodo NOVEMBRE 02\r"), std::string::npos)
      << printed;
  EXPECT_EQ(printed.find("Lista versamenti"), std::string::npos) << "no page was begun";
}

// Esc pressed while the list prints stops it there: no company line, and
// the message of the interruption stays on the line.
TEST_F(VatPaymentsListTest, EscStopsTheList) {
  Row(kCaffe, 4, "6031", "2002", "1500", "");
  const std::string printed = Print("0302", "{Esc}");
  EXPECT_EQ(LineOf(printed, kCaffe), "") << printed;
  EXPECT_EQ(printed.find("Nessun mod.F24"), std::string::npos);
  EXPECT_NE(shared.MessageText.find("Stampa interrotta"), std::string::npos) << shared.MessageText;
  EXPECT_EQ(state[LinkResultCode], 0);
  EXPECT_EQ(shared.CurrentCompany, 0);
}

// The annual balance carries each company's F24 VAT payment back into its
// return: the year found is noted, and a changed debit marks the return's
// letter of the company list.
TEST_F(VatPaymentsListTest, TheAnnualBalanceUpdatesTheReturnAndMarksTheListWhenItsDebitChanged) {
  Row(kCaffe, 4, "6099", "2005", "800", "");
  Row(kCaffe, 5, "6012", "2005", "300", "");
  SetListLetter(kCaffe, 32, 'c');
  const std::string printed = Print("DA05");
  const std::string caffe = LineOf(printed, kCaffe);
  ASSERT_FALSE(caffe.empty()) << printed;
  EXPECT_EQ(caffe.substr(28, 14), "           800");
  EXPECT_EQ(caffe.substr(58), "aggiornato VH 2005 ");
  EXPECT_EQ(ListLetter(kCaffe, 32), 'q');
  EXPECT_EQ(Field(20, 42, BlockOf(kCaffe), 36, 11), "        300");
}

}  // namespace
}  // namespace kevul
