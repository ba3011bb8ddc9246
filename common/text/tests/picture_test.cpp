#include <gtest/gtest.h>

#include <array>

#include "common/text/picture.h"
#include "platform/headless.h"

using namespace kevul;

namespace {

struct PictureCase {
  std::int16_t code;
  const char* value;
  std::size_t width;  // template of that many blanks
  const char* picture;
  const char* output;
  const char* valueOut = nullptr;    // element 1 afterwards, when checked
  const char* pictureOut = nullptr;  // element 3 afterwards, when checked
};

std::array<std::string, 5> Format(const PictureCase& c, int year = 2026, const std::string* templ = nullptr) {
  std::array<std::string, 5> block{c.value, templ ? *templ : std::string(c.width, ' '), c.picture, "untouched", ""};
  FormatPicture(c.code, block, year);
  return block;
}

void Check(const PictureCase& c, int year = 2026) {
  const auto block = Format(c, year);
  const std::string where = std::to_string(c.code) + " [" + c.value + "] " + c.picture;
  EXPECT_EQ(block[kPictureOutput], c.output) << where;
  if (c.valueOut) {
    EXPECT_EQ(block[kPictureValue], c.valueOut) << where;
  }
  if (c.pictureOut) {
    EXPECT_EQ(block[kPicturePicture], c.pictureOut) << where;
  }
  EXPECT_EQ(block[3], "untouched") << where;
}

}  // namespace

// Every row of the picture table of the formatter's description.
TEST(FormatPicture, TheReferenceTable) {
  const PictureCase cases[] = {
      {51, " 1234567,5", 18, "", "        1234567,50", "01234567.5", "ZZZZZZZZZZZZZZ9,99"},
      {55, "1234567", 19, "", "          1.234.567", nullptr, "ZZZ.ZZZ.ZZZ.ZZZ.ZZZ"},
      {55, "-1234", 10, "ZZZ.ZZ9,99", " -1.234,00"},
      {55, "+1234", 10, "ZZZ.ZZ9,99", " +1.234,00"},
      {55, "1234", 10, "ZZ.ZZ9,99-", " 1.234,00 "},
      {55, "-1234", 10, "ZZ.ZZ9,99-", " 1.234,00-"},
      {55, "1234", 10, "ZZ.ZZ9,99+", " 1.234,00+"},
      {55, "-1234", 10, "ZZ.ZZ9,99+", " 1.234,00 "},
      {55, "1234", 10, "ZZ.ZZ9,99S", " 1.234,00+"},
      {55, "12,345", 8, "ZZZZ9,99", "   12,34"},
      {55, "-123", 3, "999", "-23"},
      {55, "-5", 5, "999", " -005"},
      {55, "0", 10, "ZZZ.ZZZ.ZZ9", "         0", nullptr, "ZZ.ZZZ.ZZ9"},
      {66, "010104", 10, "Z9/99/9999", " 1/01/2004", "1012004"},
      {66, "010199", 10, "Z9/99/9999", " 1/01/1999"},
      {66, "010150", 10, "Z9/99/9999", " 1/01/2050"},
      {66, "010104", 10, "", " 0/01/0104"},
      {67, "01012004", 10, "", "01 01 2004"},
      {30, "  -12,5", 8, "", "   -12.5"},
      {40, "   125", 8, "", "  000125", "000125"},
      {20, "a-b (x) d", 12, "", "A B X D     "},
      {20, "ab cd", 6, "XX-XX", "AB-CD "},
      {10, "rossi mario", 20, "XXXXX XXXXX", "ROSSI  MARI         "},
      {90, "0000012345678901", 13, "", "1234567 890 1"},
      {90, "0000012345678901", 16, "", "     12345678901"},
      {90, "BNCMRA80A01H501X", 19, "", "BNC MRA 80A01 H501X"},
      {90, "DE123456789", 16, "", "DE123456789     "},
      {5, "ABC", 5, "", "     ", nullptr, "Z.ZZZ"},
  };
  for (const auto& c : cases) Check(c);
}

TEST(FormatPicture, SignColumnsAndFloatingSigns) {
  const PictureCase cases[] = {
      // A zero shows no sign, whatever the column.
      {55, "0", 10, "ZZ.ZZ9,99-", "     0,00 "},
      {55, "0", 10, "ZZ.ZZ9,99S", "     0,00 "},
      {55, "0", 10, "ZZ.ZZ9,99+", "     0,00 "},
      // A typed "+" is not added when the picture has its own sign column.
      {55, "+1234", 10, "ZZ.ZZ9,99-", " 1.234,00 "},
      {55, "-5", 6, "ZZZ9-", "    5-"},
      // The sign floats next to the leftmost digit, never before a point;
      // when the digits fill the output it takes column 1 over a digit.
      {55, "-123456", 10, "ZZZ.ZZZ,99", "-23.456,00"},
      {55, "-12345", 10, "ZZZ.ZZ9,99", "-12.345,00"},
      {55, "-1", 10, "ZZZ.ZZ9,99", "     -1,00"},
      {55, "-0,5", 6, "ZZ9,99", " -0,50"},
      {55, "-0,5", 6, "ZZZ,99", "  -,50"},
      // A "-" place inside the integer part: the sign character is "-".
      {55, "-12", 5, "--9", "  -12"},
      {55, "12", 5, "--9", "   12"},
      {55, "+12", 5, "++9", "  +12"},
      {55, "-12", 5, "++9", "   12"},
      // Without room left of the digits the sign takes column 1.
      {55, "-1234", 4, "9999", "-234"},
  };
  for (const auto& c : cases) Check(c);
}

TEST(FormatPicture, CutPicturesAndNarrowTemplates) {
  const PictureCase cases[] = {
      // d up to 5 keeps the right part of a long picture, d above 5 the left.
      {51, "1234,5", 7, "", "1234,50", nullptr, "ZZZ9,99"},
      {56, "010104", 6, "", "01/04/", nullptr, "Z9/99/"},
      // A picture ending in "_" is cut from the right and the caller's
      // picture stays as it was when only the "_" was cut.
      {55, "1234", 7, "ZZZ9,99_", "1234,00", nullptr, "ZZZ9,99_"},
      {55, "12", 5, "ZZZ9,99_", "  12,", nullptr, "ZZZ9,"},
      // A value too wide for its field keeps its rightmost digits.
      {55, "1234567", 5, "ZZZZ9", "34567"},
      {55, "1234567", 9, "Z.ZZZ", "    4.567"},
      {30, "123456789", 4, "", "6789"},
      {40, "123456789", 4, "", "6789"},
      // Decimals beyond the picture's places are dropped, not rounded.
      {55, "9,999", 6, "ZZ9,99", "  9,99"},
      {52, "1,99", 17, "", "              1,9"},
      // An empty template ends the call; code 9 with no picture writes nothing.
      {55, "12", 0, "ZZ9", ""},
      {59, "12", 5, "", "     "},
      {19, "abc", 5, "", "     "},
      // A value of blanks writes nothing.
      {55, "   ", 5, "ZZZZ9", "     "},
      // Code 0 copies the value, cut or padded.
      {0, "abcdef", 4, "", "abcd"},
      {0, "ab", 4, "", "ab  "},
  };
  for (const auto& c : cases) Check(c);
}

TEST(FormatPicture, PictureWithNKeepsTheLastColumnAndTakesTodaysCentury) {
  const std::string templ = "          |";
  // Today is 2026: 26 and below are 20yy, above it 19yy.
  const PictureCase cases[] = {
      {66, "010126", 0, "Z9/99/9999N", " 1/01/2026|", nullptr, "Z9/99/9999"},
      {66, "010127", 0, "Z9/99/9999N", " 1/01/1927|"},
      {66, "010160", 0, "Z9/99/9999N", " 1/01/1960|"},
      {55, "-12", 0, "ZZZ.ZZ9,99N", "    -12,00|"},
  };
  for (const auto& c : cases) {
    const auto block = Format(c, 2026, &templ);
    EXPECT_EQ(block[kPictureOutput], c.output) << c.value;
    if (c.pictureOut) {
      EXPECT_EQ(block[kPicturePicture], c.pictureOut);
    }
  }
  VirtualClock clock("2051-03-01");
  std::array<std::string, 5> block{"010151", templ, "Z9/99/9999N", "", ""};
  FormatPicture(66, block, clock);
  EXPECT_EQ(block[kPictureOutput], " 1/01/2051|");
}

TEST(FormatPicture, DatesOfSevenDigitPlacesAndThePlainDateCode) {
  const PictureCase cases[] = {
      {66, "010104", 9, "Z9/99/999", " 1/01/004"},
      {66, "3112990", 10, "Z9/99/9999", " 3/11/2990"},  // not six characters: no century
      {68, "31122004", 10, "", "31.12.2004"},
      {60, "010104", 10, "Z9/99/9999", " 1/01/2004"},   // d 0 with type 6 means d 6
  };
  for (const auto& c : cases) Check(c);
}

TEST(FormatPicture, TextPicturesAndPunctuation) {
  const PictureCase cases[] = {
      {10, "  abc  ", 5, "", "ABC  ", "ABC    "},
      {10, "abcdef", 4, "", "ABCD"},
      // Type 1: a blank next to a character below "0" takes no place.
      {10, "a. b", 4, "XXXX", "A.B "},
      // Type 2: every inner blank is skipped by "X" places.
      {20, "a b c", 5, "XXXXX", "ABC  "},
      // "/" becomes "." and the rules keep the one punctuation mark.
      {20, "s.n.c./", 8, "", "S.N.C.  "},
      {20, "via roma, 12", 14, "", "VIA ROMA 12   "},
      {20, "--abc", 5, "", "ABC  "},
      {20, "a  b", 4, "", "A B "},
      {20, "rossi & c. s.r.l.", 18, "", "ROSSI&C.S.R.L.    "},
      // Letters above 127 of code page 437 become blanks.
      {20, "caff\x82 x", 8, "", "CAFF X  "},
  };
  for (const auto& c : cases) Check(c);
}

TEST(FormatPicture, TaxIdentifiers) {
  const PictureCase cases[] = {
      {90, "01234561239", 13, "", "0123456 123 9"},
      {90, "     01234561239", 19, "", "      0123456 123 9"},
      {90, "01234561239     ", 16, "", "     01234561239"},
      {90, "0000000000000000", 16, "", "                "},
      {90, "BNCGPP80A01H501E", 16, "", "BNCGPP80A01H501E"},
      {90, "bncgpp80a01h501e", 19, "", "BNC GPP 80A01 H501E"},
      {90, "", 19, "", "                   "},
      {90, "DE123456789", 13, "", "             "},
      {90, "DE123456789", 19, "", "                   "},
      {90, "ABCDEFGHIJKLMNOPQ", 16, "", "                "},  // too long: not written
      {91, "BNCGPP80A01H501E", 16, "", "                "},
  };
  for (const auto& c : cases) Check(c);
}

TEST(FormatText, UsesCode20AndABlankTemplate) {
  EXPECT_EQ(FormatText("ab cd", "XX-XX"), "AB-CD");
  EXPECT_EQ(FormatText("a-b (x) d", "            "), "A B X D     ");
}

TEST(FormatNumber, UnderscoreTemplatesAndEmptyZeros) {
  std::string pic = "ZZZ.ZZZ";
  EXPECT_EQ(FormatNumber(0, pic), "       ");
  pic = "_ZZ.ZZ9,99";
  EXPECT_EQ(FormatNumber(1234.5, pic), "_1.234,50");
  EXPECT_EQ(pic, "ZZ.ZZ9,99");
  pic = "ZZ9";
  EXPECT_EQ(FormatNumber(0, pic), "  0");
  pic = "__ZZ9";
  EXPECT_EQ(FormatNumber(7, pic), "    7");
  EXPECT_EQ(pic, "__ZZ9");
  pic = "ZZZ.ZZ9,99";
  EXPECT_EQ(FormatNumber(1234.57 * 3, pic), "  3.703,71");
  EXPECT_EQ(FormatNumber(-0.5, pic), "     -0,50");
}

TEST(FixedWidthNumber, ModesSignsAndWideValues) {
  struct Case { double value; std::int16_t code; const char* text; std::int16_t codeAfter; };
  const Case cases[] = {
      {123, 5, " 00123", 5},        {-123, 5, "-00123", 5},        {123, 105, "00123", 105},
      {-123, 205, "  -123", 205},   {123, 305, "  123", 305},      {-123, -5, "00123-", -5},
      {-123, -205, "  123-", -205}, {123, 412, "000000000123", 112}, {-123, 412, "-00000000123", 11},
      {1234567, 3, " 567", 3},      {123, -5, "00123 ", -5},       {123, -205, "  123 ", -205},
      {-123, -203, "123-", -203},   {12.5, 5, " 012.5", 5},        {0.5, 104, "00.5", 104},
      {0, 110, "0000000000", 110},  {-516, 410, "-000000516", 9},  {516, 410, "0000000516", 110},
      {-12345, 203, "-345", 203},  {1234.57 * 1, 110, "0001234.57", 110},
      // Without a sign column a negative code has nothing to move.
      {-123, -105, "00123", -105},  {-123, -305, "  123", -305},
  };
  for (const auto& c : cases) {
    std::int16_t code = c.code;
    EXPECT_EQ(FixedWidthNumber(c.value, code), c.text) << c.value << " code " << c.code;
    EXPECT_EQ(code, c.codeAfter) << c.value << " code " << c.code;
  }
}

TEST(CleanCode, KeysWithAndWithoutTheWordRules) {
  struct Case { const char* text; std::int16_t n; const char* key; std::int16_t nAfter; };
  const Case cases[] = {
      {"Rossi & C. s.r.l./xyz", 0, "ROSSIECSRL           ", 21},
      {"Rossi & C. s.r.l.", -3, "ROSSIEC SRL      ", 17},
      {"Via G.Verdi, 12", -3, "VIA G VERDI 12 ", 15},
      {"10% sconto", -2, "10%SCONTO ", 10},
      {"10% sconto", 0, "10SCONTO  ", 10},
      {"Rossi Mario", 5, "ROSSI", 5},
      {"D'Angelo  e  figli", -3, "D'ANGELO E FIGLI  ", 18},
      {"a-b", -3, "A B", 3},
      {"", 0, "", 0},
      {"abc   ", 4, "ABC ", 4},
  };
  for (const auto& c : cases) {
    std::int16_t n = c.n;
    EXPECT_EQ(CleanCode(c.text, n), c.key) << c.text << " n " << c.n;
    EXPECT_EQ(n, c.nAfter) << c.text;
  }
}
