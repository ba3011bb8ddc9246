// The checks of the return's pages on the sample installation, typed as
// the operator types them on the form engine: the messages shown, the
// field kept in edit after an error, the cursor, the totals computed and
// the archive's bytes.
#include <gtest/gtest.h>

#include <string>

#include "common/base/textutil.h"
#include "forms/programplaces.h"
#include "returnscenario_fixture.h"

namespace kevul {
namespace {

class ReturnChecksScenario : public testsupport::ReturnScenarioFixture {
 protected:
  // Amounts are stored as 11 digits filled with zeros, so 80 becomes 00000000080. The value must
  // not be negative or longer than 11 digits, or the count of zeros and the sign's place would no
  // longer fit.
  static std::string Amount(long long v) {
    std::string s = std::to_string(v);
    return std::string(11 - s.size(), '0') + s;
  }
  std::string At(int row, int column, int length) const {
    return Row(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
};

TEST_F(ReturnChecksScenario, AnAmountAboveItsReferenceLineIsRefusedAndTheFieldStaysInEdit) {
  // The reference amount of 100 has to be in the archive before the page opens: 150 is then
  // refused, and 80 further down is accepted.
  patches = {{20, 28, 58, Amount(100)}};
  OpenPage(2013, 1, "{Wait 0.3}150{Enter}{Wait 0.3}", 0, false);
  EXPECT_TRUE(ScreenShows("*Importo incompatibile con Quadro VF")) << Screen();
  EXPECT_EQ(State()[CurrentField], 1) << "the field stays in edit";
  EXPECT_EQ(Stored(20, 28, 14, 11), std::string(11, ' ')) << "nothing stored";

  OpenPage(2013, 1, "{Wait 0.3}80{Enter}{Wait 0.3}", 0, false);
  EXPECT_EQ(Stored(20, 28, 14, 11), Amount(80));
  EXPECT_EQ(State()[CurrentField], 2);
}

TEST_F(ReturnChecksScenario, F7SeparatesTheInterestOfAQuarterlyPayersDebitInItsColours) {
  patches = {{20, 79, 14, "2.0000", 8}};
  OpenPage(2021, 8, "{Wait 0.3}1010{F7}{Wait 0.5}", 0, false);
  EXPECT_EQ(Stored(20, 32, 80, 1, 8), "1") << Screen();
  // 1010 already contains one per cent of interest: 1010 / 1.01 is 1000, which leaves 10 to be
  // stored apart.
  EXPECT_EQ(Stored(20, 79, 69, 11, 8), Amount(10)) << "1010 less 1010 / 1.01";
  EXPECT_TRUE(ScreenShows("Maggioraz.interessi scorporata")) << Screen();
  EXPECT_EQ(platform->screen.At(7, 55).attr, 0x1E) << "the separated debit in yellow on blue";

  // F7 works as a switch. This second opening relies on the bytes stored by the first one, so the
  // two halves can't be swapped or run alone.
  OpenPage(2021, 8, "{Wait 0.3}{F7}{Wait 0.5}", 0, false);
  EXPECT_EQ(Stored(20, 32, 80, 1, 8), "2") << "cancelled: the regime's digit";
  EXPECT_EQ(Stored(20, 79, 69, 11, 8), std::string(11, ' '));
  EXPECT_TRUE(ScreenShows("Maggiorazione per interessi annullata")) << Screen();
}

TEST_F(ReturnChecksScenario, TheOperationsOfTheCommunicationAgainstTheirTotal) {
  // The first amount, 500, is stored and becomes the total; 600 in the next field exceeds it, so
  // only the first place is filled.
  OpenPage(2302, 1, "{Wait 0.3}500{Enter}{Wait 0.3}600{Enter}{Wait 0.3}", 0, false);
  EXPECT_TRUE(ScreenShows("*Importi superiori al Totale operazioni!")) << Screen();
  EXPECT_EQ(Stored(23, 1, 14, 11), Amount(500));
  EXPECT_EQ(Stored(23, 1, 25, 11), std::string(11, ' ')) << "the part above the total is not stored";
}

}  // namespace
}  // namespace kevul
