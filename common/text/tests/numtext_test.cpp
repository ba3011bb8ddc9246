/*
 * Fixes how doubles become decimal text and how such text is read back. DecimalText is held to
 * fifteen significant digits without an exponent, and ReadDecimal to taking what it can from the
 * front of any text, with 0 when there is nothing to take. The last test runs one through the
 * other.
 */
#include <gtest/gtest.h>

#include "common/text/numtext.h"

using namespace kevul;

// The first column is a minus or a blank. Negative zero loses its sign, and a fraction below one
// has no 0 before the point.
TEST(DecimalText, WritesSignDigitsAndSignificantDecimals) {
  struct Case { double value; const char* text; };
  const Case cases[] = {
      {0, " 0"},          {-0.0, " 0"},          {0.5, " .5"},          {-0.5, "-.5"},
      {12.5, " 12.5"},    {-12.5, "-12.5"},      {1234567, " 1234567"}, {1234567.5, " 1234567.5"},
      {100, " 100"},      {1e15, " 1000000000000000"}, {0.001, " .001"}, {-0.0625, "-.0625"},
      {999999999999999, " 999999999999999"},
      // Computed values show their 15-digit form, not the binary noise.
      {1234.57 * 1, " 1234.57"}, {0.1 + 0.2, " .3"}, {1.1 * 1.1, " 1.21"}, {516.46 * 100, " 51646"},
      {2.0 / 3.0, " .666666666666667"}, {-1.0 / 3.0, "-.333333333333333"},
      {123456789.123456789, " 123456789.123457"},
      // Beyond fifteen digits the digits are rounded and filled with zeros:
      // never an exponent.
      {1e20, " 100000000000000000000"}, {12345678901234567.0, " 12345678901234600"}, {1e-7, " .0000001"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalText(c.value), c.text) << c.text;
}

TEST(DecimalText, NonFiniteValuesAreZero) {
  EXPECT_EQ(DecimalText(std::numeric_limits<double>::infinity()), " 0");
  EXPECT_EQ(DecimalText(std::numeric_limits<double>::quiet_NaN()), " 0");
}

// Blanks are skipped even between digits, so 1 234 is 1234, while a second point, a later sign or
// an e ends the number.
TEST(ReadDecimal, TakesSignDigitsAndOnePointUpToTheFirstOtherCharacter) {
  struct Case { const char* text; double value; };
  const Case cases[] = {
      {"", 0},           {"   ", 0},        {"abc", 0},          {"12", 12},          {"  -12.5", -12.5},
      {"+7", 7},         {".5", 0.5},       {"-.25", -0.25},     {"1.2.3", 1.2},      {"12abc", 12},
      {"0000000516", 516}, {"05-31-2005", 5}, {"1 234", 1234},     {"- 5", -5},         {"5-", 5},
      {"--5", 0},        {"1e5", 1},        {"-", 0},            {".", 0},            {"1234567.5", 1234567.5},
      {"00.50", 0.5},    {"  0", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(ReadDecimal, ReadsBackEveryDecimalText) {
  const double values[] = {0, 0.5, -0.5, 12.5, 1234567.5, -98765.4321, 1e15, 0.001, 2.0 / 3.0};
  for (double v : values) {
    const std::string t = DecimalText(v);
    // Texts are compared, not doubles: 2/3 is written with fifteen digits, so the value read back
    // differs slightly from v.
    EXPECT_EQ(DecimalText(ReadDecimal(t)), t);
  }
}
