/*
 * Pins down two text routines that use their arguments both ways. AmountInWords takes its options
 * in the string that it then overwrites with the Italian words, and WrapText takes the width in
 * the variable that returns the number of lines filled. The tests therefore load these variables
 * afresh before a call that depends on them. Most are tables of inputs and exact expected texts,
 * with the input added to the failure message.
 */
#include <gtest/gtest.h>

#include "common/text/words.h"

using namespace kevul;

// With no options only the whole part is spelled: the sign and the decimals are dropped, and 0
// gives an empty text. In 181 both joins elide, CENTO before OTTANTA and OTTANTA before UNO,
// giving CENTOTTANTUNO, while 101 keeps CENTOUNO.
TEST(AmountInWords, ItalianNumberWords) {
  struct Case { double value; const char* words; };
  const Case cases[] = {
      {1234, "MILLEDUECENTOTRENTAQUATTRO"}, {2001, "DUEMILAUNO"}, {1001, "MILLEUNO"}, {181, "CENTOTTANTUNO"},
      {88, "OTTANTOTTO"}, {108, "CENTOTTO"}, {1008, "MILLEOTTO"}, {15, "QUINDICI"}, {115000, "CENTOQUINDICIMILA"},
      {21000, "VENTUNMILA"}, {1000000, "UNMILIONE"}, {1000000000, "UNMILIARDO"}, {2000000000, "DUEMILIARDI"},
      {0, ""},
      // Elision needs a digit before in the same group: none across groups.
      {1, "UNO"}, {10, "DIECI"}, {11, "UNDICI"}, {21, "VENTUNO"}, {28, "VENTOTTO"}, {38, "TRENTOTTO"},
      {101, "CENTOUNO"}, {111, "CENTOUNDICI"}, {180, "CENTOTTANTA"}, {1000, "MILLE"}, {1100, "MILLECENTO"},
      {31000, "TRENTUNMILA"}, {101000, "CENTOUNMILA"}, {1000001, "UNMILIONEUNO"}, {2000000, "DUEMILIONI"},
      {21000000, "VENTUNMILIONI"}, {1001000, "UNMILIONEMILLE"}, {999999999999, "NOVECENTONOVANTANOVEMILIARDINOVECENTONOVANTANOVEMILIONINOVECENTONOVANTANOVEMILANOVECENTONOVANTANOVE"},
      {-1234, "MILLEDUECENTOTRENTAQUATTRO"}, {12.75, "DODICI"},
  };
  for (const auto& c : cases) {
    std::string text;
    AmountInWords(c.value, text);
    EXPECT_EQ(text, c.words) << c.value;
  }
}

TEST(AmountInWords, CentsAndLineMarks) {
  struct Case { double value; const char* options; const char* words; };
  // "F" takes the value in hundredths, so 123450 is 1234 and 50 cents; "V" takes units with
  // decimals and cuts the cents, so 1234.567 ends in /56, not /57.
  const Case cases[] = {
      {123450, "F", "MILLEDUECENTOTRENTAQUATTRO/50"},
      {1234.5, "V", "MILLEDUECENTOTRENTAQUATTRO/50"},
      {1234.567, "V", "MILLEDUECENTOTRENTAQUATTRO/56"},
      {1234, "V", "MILLEDUECENTOTRENTAQUATTRO/00"},
      {1234, "=10", "MILLE=DUECENTO=TRENTA=QUATTRO"},
      {123450, "F=10", "MILLE=DUECENTO=TRENTA=QUATTRO/50"},
      {5, "F", "/05"},  // five hundredths: the cents keep two digits
      {0.5, "V", "/50"},
      {181, "=20", "CENTOTTANTUNO"},
      {1234, "=05", "MILLE=DUECENTO=TRENTA=QUATTRO"},  // no mark before the first word
  };
  for (const auto& c : cases) {
    std::string text = c.options;
    AmountInWords(c.value, text);
    EXPECT_EQ(text, c.words) << c.value << " " << c.options;
  }
}

namespace {
// Both arguments are references because WrapText changes them: width comes back as the line count,
// and text can lose a leading "@".
std::vector<std::string> Wrap(std::int16_t& width, std::string& text) {
  WrappedLines lines;
  // Old content in every line shows whether WrapText also clears the lines it does not fill.
  for (auto& l : lines) l = "stale";
  WrapText(width, text, lines);
  return {lines.begin(), lines.end()};
}
}  // namespace

TEST(WrapText, BreaksBetweenWords) {
  std::int16_t width = 10;
  std::string text = "Pagamento del saldo IVA annuale";
  const auto lines = Wrap(width, text);
  EXPECT_EQ(width, 4);
  // "IVA annuale" needs 11 characters, one over the width, so it splits; filled lines are padded
  // to 10 and unused ones are empty.
  EXPECT_EQ(lines, (std::vector<std::string>{"Pagamento ", "del saldo ", "IVA       ", "annuale   ", "", "", ""}));
}

TEST(WrapText, CutsLongWordsAndKeepsBracketsAndApostrophes) {
  struct Case { std::int16_t width; const char* text; std::vector<std::string> lines; };
  const std::vector<Case> cases = {
      {4, "abcdefghij", {"abcd", "efgh", "ij  "}},
      {6, "dell'IVA annua", {"dell' ", "IVA   ", "annua "}},
      {6, "ab (cd)ef", {"ab    ", "(cd)ef"}},
      {5, "ab(cd)", {"ab   ", "(cd) "}},
      {5, "   ", {}},
  };
  for (const auto& c : cases) {
    std::int16_t width = c.width;
    std::string text = c.text;
    auto lines = Wrap(width, text);
    std::vector<std::string> got;
    // Filled lines are padded and so never empty; dropping the empty ones leaves just those the
    // case lists.
    for (const auto& l : lines)
      if (!l.empty()) got.push_back(l);
    EXPECT_EQ(got, c.lines) << c.text;
    EXPECT_EQ(width, static_cast<std::int16_t>(c.lines.size())) << c.text;
  }
}

TEST(WrapText, ForcedBreaksAtEveryAt) {
  std::int16_t width = 12;
  std::string text = "@prima riga@seconda";
  const auto lines = Wrap(width, text);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(lines[0], "prima riga  ");
  EXPECT_EQ(lines[1], "@seconda    ");
  // Only the leading "@" is removed from the caller's text; the later one stays and opens its
  // line.
  EXPECT_EQ(text, "prima riga@seconda");
  // A forced line longer than the width still breaks at the width.
  width = 5;
  text = "@abc def ghi@x";
  const auto narrow = Wrap(width, text);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(narrow[0], "abc  ");
  EXPECT_EQ(narrow[1], "def  ");
  EXPECT_EQ(narrow[2], "ghi  ");
  EXPECT_EQ(narrow[3], "@x   ");
}

TEST(WrapText, SevenLinesAtMostAndNoLinesForNoWidth) {
  std::int16_t width = 2;
  std::string text = "a b c d e f g h i";
  const auto lines = Wrap(width, text);
  EXPECT_EQ(width, 7);
  // Nine letters need nine lines at this width, so "h" and "i" are left out.
  EXPECT_EQ(lines[6], "g ");
  width = 0;
  const auto none = Wrap(width, text);
  EXPECT_EQ(width, 0);
  for (const auto& l : none) EXPECT_TRUE(l.empty());
  width = -3;
  // A negative width must come back as a count of 0, not unchanged.
  Wrap(width, text);
  EXPECT_EQ(width, 0);
}
