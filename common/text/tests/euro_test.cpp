/*
 * Checks the conversion between lire and euro cents, first on bare numbers and then inside journal
 * entries of fixed columns. Entry builds a record, ConvertPaymentAmounts changes it in place and
 * Cols reads the result back. The currency that is filled in serves as the source, and column 128
 * afterwards tells which one it was.
 */
#include <gtest/gtest.h>

#include "common/text/euro.h"

using namespace kevul;

// At 1936.27 lire to the euro, half a cent is 9.68135 lire, so 9.68 gives 0 and 9.69 gives 1.
// Going there and back is not exact: 1000000 lire are 51646 cents, which return 1000006 lire.
TEST(LireEuro, ConversionsRoundHalvesAwayFromZero) {
  struct Case { double in, out; };
  const Case toCents[] = {{1000000, 51646}, {1000, 52}, {1936.27, 100}, {-10000, -516}, {0, 0},
                          {10000, 516}, {15000, 775}, {5000, 258}, {-1000000, -51646}, {9.68, 0}, {9.69, 1}};
  for (const auto& c : toCents) EXPECT_EQ(ConvertLireToEuroCents(c.in), c.out) << c.in;
  const Case toLire[] = {{10000, 193627}, {1, 19}, {-1, -19}, {0, 0}, {51646, 1000006}, {3, 58}, {-3, -58}};
  for (const auto& c : toLire) EXPECT_EQ(ConvertEuroCentsToLire(c.in), c.out) << c.in;
}

namespace {

// A journal entry of 130 columns: "F" first, the given columns filled.
std::string Entry(const std::string& lire1, const std::string& lire2, const std::string& euro1,
                  const std::string& euro2, char mark = 'x') {
  // The offsets count from 0, so the amounts start in columns 47, 59, 94 and 104. Each replace
  // overwrites as many characters as it writes, which keeps the size at 130.
  std::string e(130, ' ');
  e[0] = 'F';
  e.replace(46, lire1.size(), lire1);
  e.replace(58, lire2.size(), lire2);
  e.replace(93, euro1.size(), euro1);
  e.replace(103, euro2.size(), euro2);
  e[127] = mark;
  return e;
}

std::string Cols(const std::string& e, std::size_t from, std::size_t to) { return e.substr(from - 1, to - from + 1); }

}  // namespace

TEST(ConvertPaymentAmounts, EuroFromLireKeepsTheConvertedTotal) {
  // The total of 15000 lire is 775 cents. The first amount takes 516 and the second the remaining
  // 259, though 5000 lire alone would be 258.
  std::string e = Entry("0000010000", "000005000", "", "");
  ConvertPaymentAmounts(e);
  EXPECT_EQ(Cols(e, 94, 103), "0000000516");
  EXPECT_EQ(Cols(e, 104, 113), "0000000259");
  EXPECT_EQ(e[127], 'L');
  EXPECT_EQ(e.size(), 130u);

  std::string first = Entry("0000010000", "  ", "", "9999999999");
  ConvertPaymentAmounts(first);
  EXPECT_EQ(Cols(first, 94, 103), "0000000516");
  EXPECT_EQ(Cols(first, 104, 113), "9999999999");
}

TEST(ConvertPaymentAmounts, LireFromEuro) {
  // The second euro amount starts with a blank and is passed over, so the lire already in place
  // survive.
  std::string e = Entry("  ", "123456789", "0000010000", " 000000001");
  ConvertPaymentAmounts(e);
  EXPECT_EQ(Cols(e, 47, 56), "0000193627");
  EXPECT_EQ(Cols(e, 59, 67), "123456789");
  EXPECT_EQ(e[127], 'E');

  std::string both = Entry("  ", "", "0000010000", "0000000001");
  ConvertPaymentAmounts(both);
  EXPECT_EQ(Cols(both, 47, 56), "0000193627");
  EXPECT_EQ(Cols(both, 59, 67), "000000019");
}

TEST(ConvertPaymentAmounts, NegativeAmountsKeepTheirSign) {
  std::string e = Entry("-000010000", "", "", "");
  ConvertPaymentAmounts(e);
  EXPECT_EQ(Cols(e, 94, 103), "-000000516");
  EXPECT_EQ(e[127], 'L');
  std::string back = Entry("  ", "", "0-00010000", "");
  ConvertPaymentAmounts(back);  // "0-..." reads as 0
  EXPECT_EQ(Cols(back, 47, 56), "0000000000");
}

TEST(ConvertPaymentAmounts, EntriesLeftAlone) {
  // With both currencies filled, or neither, only the mark is blanked; the later entries are not
  // touched at all.
  const std::string both = Entry("0000010000", "", "0000000516", "");
  std::string e = both;
  ConvertPaymentAmounts(e);
  std::string expected = both;
  expected[127] = ' ';
  EXPECT_EQ(e, expected);

  std::string neither = Entry("   10000", "", "", "");  // leading blanks: no lire amount
  ConvertPaymentAmounts(neither);
  expected = Entry("   10000", "", "", "", ' ');
  EXPECT_EQ(neither, expected);

  std::string notTaken = Entry("0000010000", "", "", "");
  notTaken[1] = 'D';
  const std::string before = notTaken;
  ConvertPaymentAmounts(notTaken);
  EXPECT_EQ(notTaken, before);

  std::string other = Entry("0000010000", "", "", "");
  other[0] = 'G';
  const std::string otherBefore = other;
  ConvertPaymentAmounts(other);
  EXPECT_EQ(other, otherBefore);

  std::string shortEntry = "F" + std::string(60, '0');
  const std::string shortBefore = shortEntry;
  ConvertPaymentAmounts(shortEntry);
  EXPECT_EQ(shortEntry, shortBefore);
}
