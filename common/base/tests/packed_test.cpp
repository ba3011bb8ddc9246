/*
 * Pins down narrowing to 16 bits and the packing of small numbers into one decimal code. The
 * static_assert cases need constexpr functions and stop the build on a mismatch.
 */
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
  // 32768 wraps to 32768 - 65536 = -32768; 1LL << 40 has only zeros in its low 16 bits, so it
  // wraps to 0.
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

TEST(PackedCodes, FieldWordsKeepLineValueMarkColumnAndReach) {
  static_assert(FieldWordCode::Decode(12133) == FieldWordCode{12, true, 33, false});
  // The sign becomes the last flag; 5007 is 5 * 1000 + 0 * 100 + 7.
  static_assert(FieldWordCode::Decode(-5007) == FieldWordCode{5, false, 7, true});
  static_assert(FieldWordCode{21, true, 80, false}.Code() == 21180);
  static_assert(FieldWordCode{3, false, 12, true}.Code() == -3012);
  static_assert(FieldWordCode::Decode(0) == FieldWordCode{});
  EXPECT_TRUE(FieldWordCode::Decode(4712).holdsValue) << "any hundreds digit but 0";
  // The magnitude 32768 does not fit 16 bits, so the sign must be removed in a wider type before
  // splitting.
  EXPECT_EQ(FieldWordCode::Decode(-32768), (FieldWordCode{32, true, 68, true}));
}

}  // namespace
}  // namespace kevul
