/*
 * Checks which VAT amounts pass against their base, and how a refused one passes when checked
 * again. Check puts both amounts in the shared block, clears the message text and FieldError, and
 * returns the error that CheckVatRatio leaves, 0 or 10. The ratio last warned about survives
 * between the Check calls of one test, so their order matters.
 */
#include "forms/vatratio.h"

#include <gtest/gtest.h>

#include "returnpage_fixture.h"

namespace kevul {
namespace {

class VatRatioTest : public testsupport::ReturnPageFixture {
 protected:
  // The VAT against its base: the FieldError after the check.
  std::int16_t Check(double vat, double base) {
    shared.FieldRef = vat;
    shared.FieldValue = base;
    shared.MessageText.clear();
    state[FieldError] = 0;
    CheckVatRatio(program, state);
    return state[FieldError];
  }
};

TEST_F(VatRatioTest, RatiosFromFourToTwentyTwoPointTwoPercentPassOthersWarn) {
  struct Case {
    double vat, base;
    bool accepted;
  };
  // Neighbouring refused rows need different ratios, since a repeat right after its warning
  // passes. Signs count: -22 on -100 is 22 percent, -22 on 100 is minus 22.
  const Case cases[] = {{22, 100, true},      {4, 100, true},     {3.99, 100, false}, {22.2, 100, true},
                        {22.21, 100, false},  {23, 100, false},   {5, 0, false},      {-22, -100, true},
                        {-22, 100, false},    {2220, 10000, true}, {2221, 10000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vat) + " on " + std::to_string(c.base));
    shared.LastMessageCode = 0;
    const std::int16_t error = Check(c.vat, c.base);
    EXPECT_EQ(error, c.accepted ? 0 : 10);
    if (!c.accepted) {
      EXPECT_TRUE(ScreenShows("Attenzione: Iva incompatibile con l'imponibile!"));
    }
  }
}

TEST_F(VatRatioTest, TheSameValueAfterTheWarningPassesAnotherOneWarnsAgain) {
  EXPECT_EQ(Check(23, 100), 10);
  EXPECT_EQ(Check(23, 100), 0) << "confirmed by leaving the field again";
  EXPECT_EQ(Check(24, 100), 10) << "another ratio warns though the text is the same";
  EXPECT_EQ(Check(22, 100), 0);
  EXPECT_EQ(Check(24, 100), 10) << "an accepted ratio forgets the one warned about";
}

}  // namespace
}  // namespace kevul
