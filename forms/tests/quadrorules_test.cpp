// The quadro rules of the return (the pro-rata and its VAT, the grid of
// filled amounts) and the totals over a company's activities, run by the
// page calculation.
#include <gtest/gtest.h>

#include <string>

#include "common/engine/formengine.h"
#include "returnfield_fixture.h"

namespace kevul {
namespace {

class QuadroRulesTest : public testsupport::ReturnFieldFixture {
 protected:
  // Builds an archive with a single company from lines of the form table/record/column:length
  // content, and a list with page 2016, the page the calculation works on. An empty list gives a
  // company without amounts.
  void Company(std::initializer_list<const char*> lines) {
    std::string d = "table 20 160\ntable 25 3\nlist 4\ncompany \"ROSSI SPA\"\n";
    for (const char* l : lines) d += std::string("  field ") + l + "\n";
    Archive(d);
    Lists("list 5 pages 2016\n2016 5 1601 1601\n");
  }
};

TEST_F(QuadroRulesTest, ABaseOfZeroClearsTheProRataFields) {
  // No turnover is stored in table 25, so the base of the pro-rata is zero. The first four fields
  // hold old results that must go; the last one, in record 61 at column 36, lies next to a cleared
  // one and must survive.
  Company({"20/013/69:11 00000000055", "20/062/14:22 0800000000000000000099", "20/067/25:11 00000000007",
           "20/061/14:11 00000000001", "20/061/36:11 00000000333"});
  ShowPage(2015, {{5, 5, 30, 12, 5, 20, 40, 14, 11, "R8012"}});
  Type(5, "10");
  Run(8012);
  EXPECT_EQ(Stored(20, 40, 14, 11), "00000000010") << "the amount stored at once";
  EXPECT_EQ(Stored(20, 13, 69, 11), std::string(11, ' '));
  EXPECT_EQ(Stored(20, 62, 14, 22), std::string(22, ' '));
  EXPECT_EQ(Stored(20, 67, 25, 11), std::string(11, ' '));
  EXPECT_EQ(Stored(20, 61, 14, 11), std::string(11, ' '));
  EXPECT_EQ(Stored(20, 61, 36, 11), "00000000333") << "kept";
}

TEST_F(QuadroRulesTest, ThePercentageAndTheDeductibleVatFollowTheBase) {
  // R = 1000, A = 200, turnover there: N = 1000 - 200 = 800, M = 1000,
  // P = 80; V = FIX((500 - 0 + 0) * 0.8 + 0.5) - 500 = -100, the VAT of
  // the purchases that is not deducted.
  Company({"25/003/25:11 00000001000", "20/024/25:11 00000000200", "20/023/36:11 00000000001",
           "20/067/29:11 00000000500"});
  ShowPage(2015, {{72, 5, 30, 12, 5, 20, 41, 14, 11, "R8012"}});
  Type(72, "5");
  Run(8012);
  EXPECT_EQ(Stored(20, 62, 14, 3), "080");
  // A negative amount keeps the width of 11: the sign takes one position and leaves ten digits.
  EXPECT_EQ(Stored(20, 68, 37, 11), "-0000000100");
  EXPECT_EQ(Stored(20, 62, 73, 8), "   X    ") << "the deductible VAT is the last filled amount of the grid";
  EXPECT_EQ(Stored(20, 50, 58, 11), "-0000000100");
  EXPECT_EQ(Stored(20, 15, 19, 1), "X") << "not the grid's first amount";
}

TEST_F(QuadroRulesTest, WithoutDeductibleOperationsThePercentageIsZero) {
  // N = 100 - 200 below 0: nothing to allow, whatever M.
  Company({"25/003/25:11 00000000100", "20/024/25:11 00000000200", "20/023/36:11 00000000001",
           "20/062/14:3 050"});
  ShowPage(2015, {{72, 5, 30, 12, 5, 20, 41, 14, 11, "R8012"}});
  Type(72, "5");
  Run(8012);
  // The record started with 050, so 000 shows that the percentage was rewritten and not merely
  // left alone.
  EXPECT_EQ(Stored(20, 62, 14, 3), "000");
}

// The company holds no amounts, so the warning comes from the change typed in field 31 and not
// from figures that disagree.
TEST_F(QuadroRulesTest, AChangeOfQuadroVeWarnsOfQuadroVt) {
  Company({});
  ShowPage(2011, {{31, 5, 30, 12, 5, 20, 42, 14, 11, "R8012"}});
  Type(31, "7");
  Run(8012);
  EXPECT_TRUE(ScreenShows("*Quadro VE variato: controllare il Quadro VT"));
  EXPECT_EQ(state[FieldError], -2) << "a warning that does not hold the field";
}

// Without further activities the totals are plain copies: record 75 goes to 76, and record 18
// supplies row 2 of the totals. Row 4 is then a difference, 100 - 3 = 97 in the first column and
// 200 - 4 = 196 in the second.
TEST_F(QuadroRulesTest, ACompanyWithASingleActivityCopiesItsOwnAmounts) {
  Company({"20/075/36:11 00000000010", "20/075/47:11 00000000020", "20/018/47:11 00000000003",
           "20/018/58:11 00000000004", "20/023/36:11 00000000100", "20/025/25:11 00000000200"});
  state[ActivityCount] = 0;
  Run(8901);
  EXPECT_EQ(Stored(20, 76, 36, 11), "00000000010");
  EXPECT_EQ(Stored(20, 76, 47, 11), "00000000020");
  EXPECT_EQ(Stored(20, 156, 36, 11), "00000000003");
  EXPECT_EQ(Stored(20, 155, 36, 11), "00000000100") << "row 3 takes row 4's sums";
  EXPECT_EQ(Stored(20, 157, 36, 11), "00000000097") << "row 4 less row 2";
  EXPECT_EQ(Stored(20, 157, 47, 11), "00000000196");
  Run(8901);
  EXPECT_EQ(state[CurrentActivity], 1) << "the second call ends the run";
}

// Runs the totals through the whole page calculation, started from the second activity. Block 2 is
// the first activity, where the sums go, and block 3 the second. The calculation has to move
// between them and return to the place where the operator was.
TEST_F(QuadroRulesTest, TheCalculationTotalsTwoActivitiesIntoTheFirst) {
  Archive(R"(
table 20 160
table 25 3
list 5
company "ALFA SRL"
activity
  field 20/075/36:11 00000000010
  field 20/023/36:11 00000000100
activity
  field 20/075/36:11 00000000005
  field 20/023/36:11 00000000050
  field 20/018/47:11 00000000030
)");
  // The open row is the second activity (list row 3, block 3).
  state[ActivityCount] = 2;
  const std::int32_t row = RecordOf(2, 3, 1);
  // The record number is split into thousands and remainder, because a state place holds 16 bits.
  state[ListRecordHigh] = static_cast<std::int16_t>(row / 1000);
  state[ListRecordLow] = static_cast<std::int16_t>(row % 1000);
  state[CurrentActivity] = 3;
  shared.CurrentCompany = 3;
  Lists("list 5 pages 2016\n2016 5 1601 1601\n");
  ShowPage(2016, {{5, 5, 30, 12, 5, 20, 40, 14, 11}});
  ProgramRoutines<FormsProgram> table(program, FormsRoutineEntries());
  FormEngine engine(*lib, table);
  // The calculation reaches the rules through this pointer, so it must be set before the call. The
  // engine is local and lives until the end of the test, which covers its use.
  program.engine = &engine;
  Type(5, "1");
  state[CalcRequest] = 0;
  RunPageCalc(program, state, text);
  // 10 from the first activity plus 5 from the second.
  EXPECT_EQ(Stored(20, 76, 36, 11, 2), "00000000015") << "the first activity holds the sum";
  EXPECT_EQ(Stored(20, 155, 36, 11, 2), "00000000150");
  EXPECT_EQ(Stored(20, 157, 36, 11, 2), "00000000120") << "150 less the 30 of row 2";
  EXPECT_EQ(Stored(20, 76, 36, 11, 3), "           ") << "the second activity keeps its own";
  EXPECT_EQ(state[CurrentActivity], 3) << "back on the activity being edited";
  EXPECT_EQ(shared.CurrentCompany, 3);
}

}  // namespace
}  // namespace kevul
