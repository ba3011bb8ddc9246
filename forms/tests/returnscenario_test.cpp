// The return's pages of the sample installation, each opened on the form
// engine as the company list opens a form, headless: the stored values
// drawn in their masks, the cursor's start, typing into the fields, the
// messages (by their archive numbers) and the archive's bytes.
#include <gtest/gtest.h>

#include <string>

#include "common/base/textutil.h"
#include "forms/programplaces.h"
#include "returnscenario_fixture.h"

namespace kevul {
namespace {

class ReturnScenario : public testsupport::ReturnScenarioFixture {
 protected:
  // The text at a field's place on the screen.
  std::string At(int row, int column, int length) const {
    return Row(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
  static std::string Amount(long long v) {
    std::string s = std::to_string(v);
    return std::string(11 - s.size(), '0') + s;
  }
};

TEST_F(ReturnScenario, TheFirstPageShowsTheStoredValuesStartsAfterTheLastOneAndStoresWhatIsTyped) {
  OpenPage(2001, 1, "{Wait 0.3}BIANCHI{Enter}{Wait 0.3}");
  EXPECT_EQ(At(6, 40, 11), "01234560017") << Screen();
  EXPECT_EQ(At(8, 40, 17), "CAFFE ROMA S.N.C.");
  // Field 4 was the first after the last filled field: typed and stored.
  EXPECT_EQ(Stored(20, 69, 14, 7), "BIANCHI");
  EXPECT_EQ(At(10, 40, 7), "BIANCHI");
  EXPECT_EQ(State()[CurrentField], 5);
  // The company's VAT type code, from the accounting product: monthly.
  EXPECT_EQ(State()[VatRegime], 0);
  EXPECT_EQ(Stored(20, 79, 14, 6), "0.0000");
}

TEST_F(ReturnScenario, TheFiscalCodeFillsThePersonalDataAndTheNamesAreCheckedAgainstIt) {
  // VERDI GIUSEPPE, born in Rome on 15 March 1970: the code typed again.
  patches = {{20, 1, 42, std::string(16, ' '), 4}, {20, 2, 14, std::string(33, ' '), 4}};
  OpenPage(2001, 4, "{Wait 0.3}{Up}{Up}{Up}{Up}{Up}{Wait 0.3}VRDGPP70C15H501K{Enter}{Wait 0.3}");
  EXPECT_EQ(Stored(20, 1, 42, 16, 4), "VRDGPP70C15H501K") << Screen();
  EXPECT_EQ(Stored(20, 4, 14, 6, 4), "150370") << "the birth date in the field's six digits";
  EXPECT_EQ(Stored(20, 4, 20, 2, 4), "RM");
  EXPECT_EQ(text::TrimRight(Stored(20, 6, 53, 24, 4)), "ROMA");
  EXPECT_EQ(Stored(60, 1, 59, 8, 4), "15031970") << "the payer of the F24 too";
  EXPECT_EQ(Stored(60, 9, 48, 2, 4), "RM");
  EXPECT_EQ(At(16, 40, 4), "ROMA") << Screen();
  // A surname that does not give the code's letters is warned of and kept
  // on a second Enter (the page as it was before the first run each time).
  const std::string keys = "{Wait 0.3}{Up}{Up}{Up}{Up}{Up}{Wait 0.3}VRDGPP70C15H501K{Enter}{Wait 0.3}{Down}ROSSI{Enter}{Wait 0.3}";
  patches.push_back({20, 4, 14, std::string(8, ' '), 4});
  patches.push_back({20, 6, 53, std::string(24, ' '), 4});
  OpenPage(2001, 4, keys);
  EXPECT_TRUE(ScreenShows("- Cognome incompatibile con cod.fiscale")) << Screen();
  EXPECT_EQ(State()[CurrentField], 4);
  OpenPage(2001, 4, keys + "{Enter}{Wait 0.3}");
  EXPECT_EQ(Stored(20, 69, 14, 5, 4), "ROSSI");
}

TEST_F(ReturnScenario, MarkingABoxOfAGroupEmptiesTheOthersAndGoesOnToItsExitField) {
  patches = {{20, 64, 36, "X"}};  // box A marked
  OpenPage(2016, 1, "{Wait 0.3}{Down}{Down}{Down}{Wait 0.3}X{Wait 0.3}");
  EXPECT_EQ(Stored(20, 64, 36, 4), " X  ") << "box B marked, box A emptied\n" << Screen();
  EXPECT_EQ(State()[CurrentField], 76) << "on to the percentage";
}

TEST_F(ReturnScenario, DatesBoxesAndCodesAreKeptInTheirStoredForm) {
  patches = {{20, 10, 14, "311205  "}, {20, 10, 25, " "}, {20, 10, 30, "000000"}, {20, 11, 14, "VECCHIE NOTE"},
             {20, 10, 23, "Q"}};
  OpenPage(2002, 1, "{Wait 0.3}");
  EXPECT_EQ(Stored(20, 10, 14, 8), "31122005") << "a six-digit date stored with its century";
  EXPECT_EQ(At(4, 40, 8), "31122005") << Screen();
  EXPECT_EQ(Stored(20, 10, 23, 1), " ") << "a box keeps only blank or X";
  EXPECT_EQ(Stored(20, 10, 25, 1), "X") << "the euro box follows the currency";
  EXPECT_EQ(Stored(20, 10, 30, 6), "      ") << "zeros only are stored as blanks";
  EXPECT_EQ(Stored(20, 11, 14, 21), std::string(20, ' ') + "*") << "cleared once, and marked";
  // The next opening leaves the marked field alone.
  patches = {{20, 11, 14, "NUOVE NOTE  "}};
  OpenPage(2002, 1, "{Wait 0.3}");
  EXPECT_EQ(Stored(20, 11, 14, 10), "NUOVE NOTE");
}

TEST_F(ReturnScenario, TheCodesPageShowsItsCodesInTheirMaskAndStartsOnItsField) {
  patches = {{20, 43, 14, "A1B2C3"}};
  OpenPage(2004, 1, "{Wait 0.3}");
  EXPECT_EQ(At(5, 16, 6), "A1B2C3") << Screen();
  EXPECT_EQ(State()[CurrentField], 8) << "field 8 holds no code";
  EXPECT_EQ(Stored(20, 47, 14, 22), std::string(11, '0') + std::string(11, ' ')) << "prefilled";
  patches = {{20, 44, 14, "ZZ9999"}};  // field 8
  OpenPage(2004, 1, "{Wait 0.3}");
  EXPECT_EQ(State()[CurrentField], 21);
}

TEST_F(ReturnScenario, TheFrontispieceTakesTheNamesOfThePersonOrOfTheCompany) {
  patches = {{20, 79, 14, "0.0000", 8}};  // the VAT type code known
  OpenPage(2201, 8, "{Wait 0.3}");  // ROSSI MARIO, a person
  EXPECT_EQ(Stored(20, 69, 14, 5, 8), "ROSSI");
  EXPECT_EQ(Stored(20, 69, 49, 5, 8), "MARIO");
  EXPECT_GT(State()[FieldWord(15)], 0);
  EXPECT_LT(State()[FieldWord(28)], 0) << "the company's fields closed for a person";
  OpenPage(2201, 1, "{Wait 0.3}");  // CAFFE, a company
  EXPECT_EQ(Stored(20, 70, 14, 17), "CAFFE ROMA S.N.C.");
  EXPECT_LT(State()[FieldWord(15)], 0) << "the person's fields closed for a company";
  EXPECT_EQ(State()[CurrentField], 1);
}

TEST_F(ReturnScenario, ThePeriodicTableOpensOnlyTheQuartersOfAQuarterlyPayer) {
  struct Case {
    const char* code;
    bool decemberOpen;
  };
  for (const Case c : {Case{"2.0000", true}, Case{"1.0100", false}}) {
    SCOPED_TRACE(c.code);
    patches = {{20, 79, 14, c.code, 8}};
    OpenPage(2021, 8, "{Wait 0.3}", 0, false);
    EXPECT_EQ(State()[VatRegime], c.code[0] - '0');
    EXPECT_EQ(State()[CurrentField], 6) << "the first quarter's debit";
    EXPECT_LT(State()[FieldWord(1)], 0) << "January closed";
    EXPECT_GT(State()[FieldWord(6)], 0);
    EXPECT_EQ(State()[FieldWord(23)] > 0, c.decemberOpen);
    EXPECT_EQ(At(15, 30, 1), std::string(1, c.code[0])) << "the regime in its window\n" << Screen();
    EXPECT_TRUE(ScreenShows("Regime IVA della ditta"));
  }
}

TEST_F(ReturnScenario, TheRefundPageEvaluatesItsConditionsAndExplainsThem) {
  patches = {{20, 77, 25, Amount(100)},  {20, 77, 36, Amount(5000)}, {20, 51, 50, Amount(3000)},
             {20, 51, 62, Amount(3000)}, {20, 29, 36, Amount(10000)}, {20, 29, 47, Amount(2100)},
             {20, 29, 58, Amount(10000)}, {20, 29, 69, Amount(1900)}, {20, 23, 58, Amount(2501)},
             {20, 24, 47, Amount(10000)}};
  OpenPage(2701, 1, "{Wait 0.3}");
  EXPECT_EQ(Stored(21, 1, 77, 1), "X") << "purchases at 21.00 % above 110 % of sales at 19.00 %";
  EXPECT_EQ(Stored(21, 1, 78, 1), "X") << "25.01 % of non-taxable operations";
  EXPECT_EQ(std::stoi(Stored(21, 1, 46, 3)), 26);
  EXPECT_EQ(At(6, 40, 1), "X") << "the rate box drawn\n" << Screen();
  EXPECT_EQ(At(7, 40, 1), "X") << "the share box drawn";
  EXPECT_TRUE(ScreenShows("aliquota media")) << "message 83 on the condition's field\n" << Screen();
}

TEST_F(ReturnScenario, AReturnWithoutCreditHasNoRefund) {
  OpenPage(2701, 1, "{Wait 0.3}");
  EXPECT_TRUE(ScreenShows("*Iva non a credito: nessun Rimborso spettante")) << Screen();
}

TEST_F(ReturnScenario, TheDataCommunicationKeepsItsYearAndShowsThePercentage) {
  patches = {{23, 1, 73, ".20"}, {23, 4, 58, Amount(12345)}};
  OpenPage(2301, 1, "{Wait 0.3}{PgDn}{Wait 0.3}");
  EXPECT_EQ(Stored(23, 1, 14, 4), "2005");
  EXPECT_EQ(Stored(23, 1, 35, 1), "X") << "euro";
  EXPECT_TRUE(ScreenShows(" 20% di 12.345")) << Screen();
}

TEST_F(ReturnScenario, ATransmittedFormIsReadOnlyOnEveryPage) {
  for (const int map : {2001, 2002, 2201, 2701}) {
    SCOPED_TRACE(map);
    OpenPage(map, 1, "{Wait 0.3}", 70);
    EXPECT_EQ(State()[CurrentField], 0);
    for (int f = 1; f <= State()[FieldCount]; ++f)
      EXPECT_LE(State()[FieldWord(f)], 0) << "field " << f;
  }
}

}  // namespace
}  // namespace kevul
