/*
 * Checks that Copy and Clear on a PlaceRange reach its last place and stop there; TargetField, the
 * word just behind the range, holds 99 to show an overrun.
 */
#include <gtest/gtest.h>

#include "common/engine/formstate.h"

using namespace kevul;

TEST(PlaceRange, ClearAndCopyReachEveryPlaceOfTheRangeAndNoOther) {
  FormState s;
  // Distinct values, 10 to 14, would show places copied out of order.
  for (int i = 0; i < SavedPosition.Count(); ++i) s[SavedPosition[i]] = static_cast<std::int16_t>(10 + i);
  s[TargetField] = 99;  // just after the go-to
  s.Copy(GotoTarget, SavedPosition);
  EXPECT_EQ(s[GotoMap], 10);
  EXPECT_EQ(s[GotoField], 14);
  EXPECT_EQ(s[TargetField], 99);
  s.Clear(GotoTarget);
  for (int i = 0; i < GotoTarget.Count(); ++i) EXPECT_EQ(s[GotoTarget[i]], 0) << i;
  EXPECT_EQ(s[TargetField], 99);
  EXPECT_EQ(s[SavedField], 14) << "the source is left as it was";
}
