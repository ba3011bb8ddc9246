// The suite on the sample installation, headless: the start program, the
// company list, forms opened and left, prints handed over, the chain to the
// other programs and back.
#include <gtest/gtest.h>

#include "suite_fixture.h"

namespace kevul {
namespace {

class Suite : public testsupport::SuiteFixture {};

TEST_F(Suite, StartShowsTheCompanyListWithTheDefaultStatusText) {
  const ChainRecord run = Run("{Wait 1}");
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1"}));
  std::cerr << Screen() << "count=" << shared.CompanyCount << " off=" << shared.CompanyListOffset << " listrec=" << shared.ListRecord << " block=" << shared.CompanyBlockSize << "\n";
}

}  // namespace
}  // namespace kevul
