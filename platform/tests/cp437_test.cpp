/*
 * Checks code page 437 conversion in both directions: each byte value through UTF-8 and back, the
 * glyphs of control codes, and the literal that is converted at compile time.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

using namespace kevul;
using namespace kevul::literals;

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string utf8 = cp437::ToUtf8(one);
    EXPECT_EQ(cp437::FromUtf8(utf8), one) << "byte " << b;
    // Two bytes sharing a glyph would make the way back ambiguous, so each insert must be new.
    EXPECT_TRUE(seen.insert(cp437::kToUnicode[static_cast<std::size_t>(b)]).second) << "duplicate glyph for " << b;
  }
}

TEST(Cp437, ControlCodesHaveGlyphs) {
  EXPECT_EQ(cp437::kToUnicode[1], U'\u263A');
  EXPECT_EQ(cp437::kToUnicode[31], U'\u25BC');
  EXPECT_EQ(cp437::kToUnicode[127], U'\u2302');
  // The glyphs read back as their byte; plain ASCII controls stay themselves.
  EXPECT_EQ(cp437::FromUnicode(U'\u263A'), 1);
  EXPECT_EQ(cp437::FromUnicode(U'\r'), 13);
}

TEST(Cp437, LiteralIsConvertedAtCompileTime) {
  constexpr std::string_view s = "Perché è già ░▒▓ ±"_cp;
  // One byte per character; the UTF-8 spelling is longer.
  static_assert(s.size() == 18);
  EXPECT_EQ(s, std::string_view("Perch\x82 \x8A gi\x85 \xB0\xB1\xB2 \xF1"));
  EXPECT_EQ(cp437::FromUtf8("€", '?'), "?");
}
