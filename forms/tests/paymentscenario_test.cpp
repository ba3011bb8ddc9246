// The payment forms' pages of the sample installation opened on the form
// engine as the company list opens a form, headless: the F24's rows checked
// against the code table while the operator types, its payer's data taken
// from the annual return, the F23's amount in words.
#include <gtest/gtest.h>

#include <string>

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
