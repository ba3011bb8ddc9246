#include <gtest/gtest.h>

#include "common/base/textutil.h"

namespace kevul::text {
namespace {

TEST(TextUtil, OverlayStaysInsideItsLastColumnAndFillsAShortText) {
  struct Case {
    std::string before;
    std::ptrdiff_t column;
    std::string value;
    std::ptrdiff_t last;  // kTextEnd: the text's own end
    std::string after;
  };
  const Case cases[] = {
      {"abcdef", 2, "XY", kTextEnd, "aXYdef"},
      {"abcdef", 5, "XYZ", kTextEnd, "abcdXY"},   // cut at the text's end
      {"abcdef", 7, "X", kTextEnd, "abcdef"},     // past the end: nothing
      {"abcdef", 0, "XY", kTextEnd, "abcdef"},    // before column 1: nothing
      {"abcdef", -3, "XY", kTextEnd, "abcdef"},
      {"ab", 5, "XYZ", 10, "ab  XYZ"},            // a short text is blank-filled up to the value
      {"ab", 5, "XYZ", 6, "ab  XY"},              // and never past the last column
      {"abcdef", 3, "XY", 2, "abcdef"},           // a column past the last one writes nothing
      {"", 1, "", 80, ""},
  };
  for (const Case& c : cases) {
    std::string t = c.before;
    Overlay(t, c.column, c.value, c.last);
    EXPECT_EQ(t, c.after) << c.before << " at " << c.column << " last " << c.last;
  }
}

TEST(TextUtil, FieldsAndJustificationOfFixedLayoutTexts) {
  EXPECT_EQ(FieldOf("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(FieldOf("ABCDEF", 5, 4), "EF  ");  // beyond the end: blanks
  EXPECT_EQ(FieldOf("ABCDEF", 0, 2), "  ");
  EXPECT_EQ(FieldOf("ABCDEF", 3, 0), "");
  EXPECT_EQ(FieldOf("ABCDEF", 3, -1), "");
  EXPECT_EQ(RightIn("12345", 3), "123");     // a longer text keeps its left part
  EXPECT_EQ(RightEndIn("12345", 3), "345");  // or its right end
  EXPECT_EQ(RightEndIn("12", 4), "  12");
  EXPECT_EQ(LeftIn(Trim("  ab  "), 4), "ab  ");
}

TEST(TextUtil, TwoDigitValuesAndCase) {
  EXPECT_EQ(TwoDigitValue("07"), 7);
  EXPECT_EQ(TwoDigitValue("x123", 1), 12);
  EXPECT_EQ(TwoDigitValue("1"), -1);
  EXPECT_EQ(TwoDigitValue("1a"), -1);
  EXPECT_EQ(TwoDigitValue("12", 1), -1);
  EXPECT_EQ(TwoDigitValue("12", 3), -1);
  EXPECT_EQ(TwoDigits(-1), "99");
  EXPECT_EQ(TwoDigits(2004), "04");
  // Plain ASCII only: the code page's letters above 127 stay as they are.
  EXPECT_EQ(UpperCase("abz\x85Q"), "ABZ\x85Q");
  EXPECT_EQ(LowerCase("ABZ\x8Eq"), "abz\x8Eq");
}

}  // namespace
}  // namespace kevul::text
