#include <gtest/gtest.h>

#include <string>

#include "common/frame/library.h"
#include "forms/places.h"
#include "operations_fixture.h"
#include "telematic/printrequests.h"

namespace kevul {
namespace {

using testsupport::OperationsWorld;

// The year field refused for the advance and the annual return: the
// archive's message, with the typed year and the two codes of the tax year
// in its window.
TEST(RunPrintRequest, YearRefusalsShowTheYearsInTheMessageWindow) {
  for (const char* period : {"AC", "DA"}) {
    OperationsWorld w;
    w.s[MapNumber] = 207;
    w.s[CurrentField] = 2;
    w.s[FieldCount] = 6;
    w.s[TaxYear] = 8;
    w.t[PrintPeriod] = std::string(period) + "08";
    w.t[EntryText] = "09";
    w.editor.TypedValue = 9;
    RunPrintRequest(*w.program, w.s, w.t);
    EXPECT_EQ(w.s[FieldError], std::string(period) == "AC" ? 105 : 106) << period;
    EXPECT_EQ(w.Row(2).substr(59, 4), "2009") << period;
    EXPECT_EQ(w.Row(3).substr(63, 4), "19.0") << period;
    EXPECT_EQ(w.Row(3).substr(74, 2), "09") << period;
    EXPECT_EQ(w.t[PrintPeriod], std::string(period) + "08") << period;
  }
}

}  // namespace
}  // namespace kevul
