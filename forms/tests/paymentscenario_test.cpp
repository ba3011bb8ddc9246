// The payment forms' pages of the sample installation opened on the form
// engine as the company list opens a form, headless: the F24's rows checked
// against the code table while the operator types, its payer's data taken
// from the annual return, the F23's amount in words.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "common/engine/formstate.h"
#include "common/engine/packedcodes.h"
#include "forms/programplaces.h"
#include "returnscenario_fixture.h"

namespace kevul {
namespace {

constexpr int kMonthlyEntry = 1, kQuarterlyEntry = 2;  // 000.101 CAFFE, 000.102 BIANCHI

class PaymentScenario : public testsupport::ReturnScenarioFixture {
 protected:
  std::string At(int row, int column, int length) const {
    return Row(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
};

TEST_F(PaymentScenario, AnErarioCodeTypedOnTheF24IsCheckedForThePayer) {
  OpenPage(6002, kQuarterlyEntry, "{Wait 0.3}6012{Enter}{Wait 0.3}");
  EXPECT_TRUE(ScreenShows("*Codice non valido per ditta trimestrale")) << Screen();
  EXPECT_EQ(State()[CurrentField], 1) << "the field stays in edit";

  OpenPage(6002, kMonthlyEntry, "{Wait 0.3}6012{Enter}{Wait 0.3}");
  EXPECT_EQ(Stored(60, 4, 14, 4), "6012") << "stored for a monthly payer" << Screen();
}

TEST_F(PaymentScenario, TheCodeStoredOnTheRowShowsItsWindowWhenTheCursorComesToIt) {
  // The first field's entry looks up the company's VAT type; Down goes on
  // to the row of the stored code.
  patches = {{60, 5, 14, "6099"}};
  OpenPage(6002, kMonthlyEntry, "{Wait 0.3}{Down}{Wait 0.3}");
  EXPECT_TRUE(ScreenShows("SEZIONE ERARIO 6099")) << Screen();
  EXPECT_TRUE(ScreenShows("IVA - versamento annuale a saldo"));
  EXPECT_TRUE(ScreenShows("-Richiesta la rateazione"));
}

TEST_F(PaymentScenario, ThePayersEmptyFieldsTakeTheReturnsData) {
  OpenPage(6001, kMonthlyEntry, "{Wait 0.3}");
  EXPECT_EQ(Stored(60, 3, 14, 17), "CAFFE ROMA S.N.C.") << Screen();
  EXPECT_EQ(At(8, 39, 17), "CAFFE ROMA S.N.C.");
}

TEST_F(PaymentScenario, TheF23AmountIsShownInWords) {
  OpenPage(6102, kMonthlyEntry, "{Wait 0.3}{Down}{Down}{Down}1234,50{Enter}{Wait 0.3}");
  EXPECT_TRUE(ScreenShows("Milleduecentotrentaquattro/50")) << Screen();
  EXPECT_EQ(Stored(61, 8, 60, 21), "Milleduecentotrentaqu");
  EXPECT_EQ(Stored(61, 9, 14, 8), "attro/50");
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

// The enti locali rows of page 6003: the operator comes down from the
// Regioni rows, types a body, a box, the number of properties, a tax code,
// its year and the debit; each reaches the row's record of table 60.
TEST_F(PaymentScenario, ALocalTaxRowTypedOnThePageReachesItsRecord) {
  // A full field goes on by itself: the body, the box V, the tax code and
  // the year need no Enter.
  OpenPage(6003, kMonthlyEntry,
           "{Wait 0.3}{Down}{Down}{Down}{Down}{Wait 0.3}F205{Enter}X{Enter}{Enter}3{Enter}"
           "3901{Enter}2005150,00{Enter}{Wait 0.3}");
  EXPECT_EQ(Stored(60, 29, 48, 4), "F205") << Screen();
  EXPECT_EQ(Stored(60, 29, 52, 4), " X  ");
  EXPECT_EQ(Stored(60, 29, 56, 3), "003");
  EXPECT_EQ(Stored(60, 29, 14, 4), "3901");
  EXPECT_EQ(Stored(60, 29, 18, 4), "2005");
  EXPECT_EQ(Stored(60, 29, 26, 11), "00000000150") << "amounts are kept in units";
  EXPECT_EQ(At(14, 3, 4), "F205");
  EXPECT_EQ(At(14, 25, 4), "3901");
  EXPECT_EQ(At(14, 45, 12), "______150,00") << Screen();
  EXPECT_EQ(Stored(60, 31, 14, 45), std::string(45, ' ')) << "the third row's record untouched";
}

// On the second enti locali row the tax code opens its window over the
// page, titled by its section.
TEST_F(PaymentScenario, TheTaxCodeOfALocalTaxRowShowsItsWindow) {
  OpenPage(6003, kMonthlyEntry,
           "{Wait 0.3}{Down}{Down}{Down}{Down}{Down}{Wait 0.3}H501{Enter}{Enter}{Enter}{Enter}1{Enter}3904{Wait 0.3}");
  EXPECT_TRUE(ScreenShows("ENTI LOCALI - CODICE TRIBUTO 3904")) << Screen();
  EXPECT_TRUE(ScreenShows("ICI - altri fabbricati"));
  EXPECT_EQ(Stored(60, 30, 48, 4), "H501");
  EXPECT_EQ(Stored(60, 30, 14, 4), "3904");
}

// A Regioni row: the region, a tax code that asks for a region in its
// period column, that region and the year, and the debit.
TEST_F(PaymentScenario, ARegioniRowTypedOnThePageReachesItsRecord) {
  OpenPage(6003, kMonthlyEntry, "{Wait 0.3}05{Enter}380009{Enter}200580,00{Enter}{Wait 0.3}");
  EXPECT_EQ(Stored(60, 16, 14, 4), "05  ") << Screen();
  EXPECT_EQ(Stored(60, 16, 18, 4), "3800");
  EXPECT_EQ(Stored(60, 16, 22, 4), "09  ");
  EXPECT_EQ(Stored(60, 16, 26, 4), "2005");
  EXPECT_EQ(Stored(60, 16, 30, 11), "00000000080");
  EXPECT_EQ(At(5, 42, 12), "_______80,00") << Screen();
}

// A Regioni row and an enti locali row typed with their debits, the page
// opened again: with the first row filled the page passes over it at once
// to its first field, and the form stays open (it is not left, so the
// company list has no form to open again on F5).
TEST_F(PaymentScenario, ThePageWithFilledRowsOpensAgainOnItsFirstField) {
  OpenPage(6003, kMonthlyEntry,
           "{Wait 0.3}{Down}{Down}{Down}{Down}{Wait 0.3}F205{Enter}X{Enter}{Enter}3{Enter}"
           "3901{Enter}2005320,50{Enter}{Wait 0.3}");
  OpenPage(6003, kMonthlyEntry, "{Wait 0.3}05{Enter}380009{Enter}2005320,50{Enter}{Wait 0.3}", 0, false);
  ASSERT_EQ(Stored(60, 16, 14, 27), "05  380009  2005000000320.5") << Screen();
  ASSERT_EQ(Stored(60, 29, 14, 23), "39012005    000000320.5");

  OpenPage(6003, kMonthlyEntry, "{Wait 0.3}", 0, false);
  EXPECT_EQ(Row(1).find("Errore"), std::string::npos) << Screen();
  EXPECT_EQ(State()[MapNumber], 6003);
  EXPECT_EQ(At(5, 14, 29), "05__   3800    09__   2005  _") << Screen();
  EXPECT_EQ(At(5, 42, 12), "______320,50");
  EXPECT_EQ(At(14, 3, 4), "F205");
  EXPECT_EQ(At(14, 45, 12), "______320,50");
  EXPECT_EQ(State()[CurrentField], 1);
  EXPECT_EQ(State()[InputRow], 5);
  EXPECT_EQ(State()[InputCol], 14);
  EXPECT_EQ(State()[OpenedFormMap], 6003) << "the form is still open";
  EXPECT_EQ(State()[SavedListPosition], 0) << "no form left for the company list to open again";
  EXPECT_EQ(Stored(60, 16, 14, 27), "05  380009  2005000000320.5") << "passing over the row keeps it";
  EXPECT_EQ(Stored(60, 29, 14, 23), "39012005    000000320.5");
}

// Both F24 pages that pass over a filled first row: the Regioni row of
// 6003 and the INPS row of 6004, each with its debit, as the archive holds
// them.
TEST_F(PaymentScenario, EachPageThatPassesOverItsFilledFirstRowOpensAgain) {
  struct Case {
    int map, line;
    std::vector<Patch> patches;
  };
  const Case cases[] = {
      {6003, 5, {{60, 16, 14, "05  3800    2005000000320.5"}}},
      {6004, 5, {{60, 24, 14, "0001"}, {60, 24, 35, "000000320.5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    patches = c.patches;
    OpenPage(c.map, kMonthlyEntry, "{Wait 0.3}", 0, false);
    EXPECT_EQ(Row(1).find("Errore"), std::string::npos) << Screen();
    EXPECT_EQ(State()[MapNumber], c.map);
    EXPECT_EQ(At(c.line, 42, 12), "______320,50") << Screen();
    EXPECT_EQ(State()[CurrentField], 1);
    EXPECT_EQ(State()[OpenedFormMap], c.map) << "the form is still open";
    EXPECT_EQ(State()[SavedListPosition], 0);
  }
}

// An amount with cents is kept in units, so the page drawn again shows what
// was typed.
TEST_F(PaymentScenario, AnAmountWithCentsIsShownAsTypedWhenThePageIsDrawnAgain) {
  OpenPage(6002, kMonthlyEntry, "{Wait 0.3}6001{Enter}{Enter}2005{Enter}320,50{Enter}{Wait 0.3}");
  EXPECT_EQ(Stored(60, 4, 37, 11), "000000320.5") << Screen();
  OpenPage(6002, kMonthlyEntry, "{Wait 0.3}", 0, false);
  EXPECT_EQ(Row(6).substr(57, 12), "______320,50") << Screen();
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

// Every field of the payment forms' pages that takes an entry, as the
// engine reads their map lines (continuations joined, repeat items
// expanded), lies on the first "_" of its template; the map file's lines
// keep within 250 characters.
TEST_F(PaymentScenario, EachFieldOfThePaymentPagesStandsOnItsTemplate) {
  const std::regex item("D([0-9]{2})([0-9]{2})([0-9]{2})[0-9]{14}");
  for (const int map : {6001, 6002, 6003, 6004, 6101, 6102, 6801}) {
    SCOPED_TRACE(map);
    OpenPage(map, kMonthlyEntry, "{Wait 0.3}");
    ASSERT_EQ(State()[MapNumber], map) << Screen();
    int fields = 0;
    for (int r = 1; r <= kMapLines; ++r) {
      const std::string& mapLine = engineRun->engine.text[MapLines(r)];
      const std::string& screen = engineRun->engine.text[ScreenLines(r)];
      if (mapLine.size() <= 80) continue;
      const std::string items = mapLine.substr(80);
      for (auto m = std::sregex_iterator(items.begin(), items.end(), item); m != std::sregex_iterator(); ++m) {
        const int field = std::stoi((*m)[1]), column = std::stoi((*m)[2]), length = std::stoi((*m)[3]);
        if (length == 0) continue;  // shown only
        ++fields;
        const auto c = static_cast<std::size_t>(column);
        ASSERT_LE(c, screen.size()) << "field " << field;
        EXPECT_EQ(screen[c - 1], '_') << "field " << field << " on line " << r << ": " << screen;
        if (c > 1) {
          EXPECT_NE(screen[c - 2], '_') << "field " << field << " on line " << r << ": " << screen;
        }
      }
    }
    EXPECT_GT(fields, 0);
  }
  const std::string mapFile = ProgramFile("KEVULMAP");
  for (std::size_t at = 0, n = 1; at < mapFile.size(); ++n) {
    const std::size_t end = mapFile.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - at, 250u) << "line " << n;
    at = end + 2;
  }
}

// The F24's pages are paged through with the page keys, also the pages
// whose lists show all their entries (the INPS list of 6002, the other
// bodies' list of 6004).
TEST_F(PaymentScenario, ThePageKeysPageThroughTheF24) {
  struct Case {
    int map;
    const char* key;
    int reached;
  };
  const Case cases[] = {{6001, "{F2}", 6002}, {6002, "{F2}", 6003}, {6003, "{F2}", 6004},
                        {6004, "{F1}", 6003}, {6003, "{F1}", 6002}, {6002, "{F1}", 6001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.map) + c.key);
    OpenPage(c.map, kMonthlyEntry, std::string("{Wait 0.3}") + c.key + "{Wait 0.3}", 0, false);
    EXPECT_EQ(State()[MapNumber], c.reached) << Screen();
  }
}

// The enti locali rows of page 6003 have eleven fields each, on lines 14
// to 17, as the row check's layout of the page expects.
TEST_F(PaymentScenario, TheLocalTaxRowsOfTheF24HaveElevenFieldsEach) {
  OpenPage(6003, kMonthlyEntry, "{Wait 0.3}");
  std::map<int, std::vector<int>> fieldsOfLine;
  for (int f = 1; f <= kMaxField; ++f)
    if (const int word = State()[FieldWord(f)]; word > 0) fieldsOfLine[FieldWordCode::Decode(word).line].push_back(f);
  for (int line = 5; line <= 8; ++line) EXPECT_EQ(fieldsOfLine[line].size(), 6u) << line;
  for (int line = 14; line <= 17; ++line) {
    ASSERT_EQ(fieldsOfLine[line].size(), 11u) << line;
    EXPECT_EQ(fieldsOfLine[line].front(), 25 + 11 * (line - 14));
  }
  EXPECT_EQ(fieldsOfLine.size(), 8u) << "no fields on the lines that carry the continued items";
}

}  // namespace
}  // namespace kevul
