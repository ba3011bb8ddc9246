/*
 * Packs hot-spot records into text and reads them back: records and rectangle survive, while cut
 * or foreign text gives no records and a rectangle whose top is 0.
 */
#include "common/screen/hotspots.h"

#include <gtest/gtest.h>

using namespace kevul;

TEST(PackedHotSpots, RoundTripAndDamagedText) {
  const HotSpotRecord recs[] = {{-3, 1, 80, -1}, {25, 72, 80, 10}};
  HotSpotRect rect;
  const auto packed = PackHotSpots({1, 2, 3, 4}, recs);
  // Two records take three groups of 8 after the first 8, so 32 characters.
  EXPECT_EQ(packed.size(), 8u + 3 * 8u);
  EXPECT_EQ(UnpackHotSpots(packed, &rect), std::vector<HotSpotRecord>(std::begin(recs), std::end(recs)));
  EXPECT_EQ(rect.right, 4);
  EXPECT_TRUE(UnpackHotSpots(packed.substr(0, 13), &rect).empty());
  EXPECT_TRUE(UnpackHotSpots("abc", &rect).empty());
  EXPECT_EQ(rect.top, 0);
}
