#include <gtest/gtest.h>

#include "common/base/int16.h"
#include "common/base/packed.h"

namespace kevul {
namespace {

TEST(Int16, ClampKeepsTheNearestValueWrapKeepsTheLowBits) {
  struct Case {
    long long value;
    std::int16_t clamped, wrapped;
  };
  for (const Case c : {Case{0, 0, 0}, Case{32767, 32767, 32767}, Case{32768, 32767, -32768},
                       Case{-32769, -32768, 32767}, Case{65536 + 5, 32767, 5}, Case{-1, -1, -1},
                       Case{1LL << 40, 32767, 0}}) {
    EXPECT_EQ(ClampInt16(c.value), c.clamped) << c.value;
    EXPECT_EQ(WrapInt16(c.value), c.wrapped) << c.value;
  }
}

TEST(PackedCodes, ColorPairsAndFieldAttributesRoundTrip) {
  static_assert(ColorPair::Decode(1407) == ColorPair{14, 7});
  static_assert(ColorPair{31, 4}.Code() == 3104);
  static_assert(FieldAttributeCode::Decode(-331) == FieldAttributeCode{3, 3, 1});
  static_assert(FieldAttributeCode{2, 0, 7}.Code() == 207);
  EXPECT_EQ(FieldAttributeCode::Decode(9).kind, 9);
  EXPECT_EQ(FieldAttributeCode::Decode(1234).level, 2) << "only three digits count";
}

}  // namespace
}  // namespace kevul
