/*
 * Checks the parsing of the causal table and the rules file, the reading of an entry's marks and
 * the spreading of slot totals, by direct calls with neither archive nor screen. The rules tests
 * build a file from fixed-width lines, parse it against the same small causal table and compare
 * the rule text each code ends up with. Parsing goes from top to bottom, and several tests rest on
 * that: a line can only use rules read before it. The slot tests fill an array of totals by hand
 * and read it back after the distribution has changed it in place.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "extraction_files.h"
#include "telematic/extraction.h"

namespace kevul {
namespace {

using testsupport::RulesFile;
using testsupport::RulesLine;

CausalTable Table() { return ParseCausalTable(testsupport::TestCausalTable()); }

// The sign comes from the first flag unless a later one overrides it. 605 has the '3' that makes 3
// negative, but its last flag forces it to 1. 606 has the '1' of a sale, yet its '6' turns it to
// -1.
TEST(CausalTable, RatesSignsAndTheCodesThatMustCarryTheYear) {
  const CausalTable t = Table();
  EXPECT_EQ(t.rates[1], 20);
  EXPECT_EQ(t.rates[3], 4);
  struct Case { int code, sign; };
  for (const Case c : {Case{1, 1}, Case{3, -1}, Case{502, -1}, Case{605, 1}, Case{606, -1}, Case{602, -1}})
    EXPECT_EQ(t.signs.at(c.code), c.sign) << c.code;
  // 602 is the one causal of the table with a '2' as its second flag. The list keeps the code with
  // its sign, so a credit note stands in it as -602.
  EXPECT_EQ(t.special, std::vector<int>{-602});
  // A code the table lacks gets no entry at all, so a lookup must allow for absence rather than
  // expect a sign of 0.
  EXPECT_EQ(t.signs.count(700), 0u);
}

// The seventh-column limit of the head leaves room for one code, two codes or a range: "101-105"
// reaches 103, while "101 105" with a blank between names just its two ends.
TEST(ExtractionRules, CodeLinesGiveTheirCodesTheRule) {
  struct Case {
    std::string head;
    std::vector<int> with, without;
  };
  const Case cases[] = {
      {"101-105", {101, 102, 103, 104, 105}, {}},
      {"101 105", {101, 105}, {102, 103, 104}},
      {"101", {101}, {102, 105}},
      {"001-009", {1, 2, 3}, {4, 9}},  // only the codes the table knows
  };
  for (const Case& c : cases) {
    ExtractionRules rules;
    ASSERT_EQ(ParseExtractionRules(RulesLine(c.head, {" 20 20231411"}), Table(), rules).code, extraction::kDone);
    for (int code : c.with) EXPECT_FALSE(RuleText(rules, code).empty()) << c.head << " " << code;
    for (int code : c.without) EXPECT_TRUE(RuleText(rules, code).empty()) << c.head << " " << code;
  }
}

// Follows one file through the parser. The "***" line and the blank-headed line after it form the
// common block, put before the rules of ordinary codes. A blank head under 001-003 extends the
// rule of all three codes, and the later "=501" then replaces that of 003 alone.
TEST(ExtractionRules, SignsReferencesInheritanceAndTheCommonBlock) {
  const std::string file = RulesFile({
      RulesLine("* a note of the file"),
      RulesLine("***", {"G0  10010111"}),
      RulesLine(" ", {"F5  10010211"}),
      RulesLine("001-003", {" 20 20231411"}),
      RulesLine(" ", {" 10 20232511"}),
      RulesLine("501", {" ** 20281411"}),
      RulesLine("502", {" ** 20281511"}),
      RulesLine("003", {"=501"}),
      RulesLine("606", {" ** 20283611"}),
      RulesLine("700", {"    20281411", "=   20295811"}),
  });
  ExtractionRules rules;
  ASSERT_EQ(ParseExtractionRules(file, Table(), rules).code, extraction::kDone);
  const std::string common = "G0  10010111F5  10010211";
  EXPECT_EQ(RuleText(rules, 1), common + " 20 20231411 10 20232511");
  EXPECT_EQ(RuleText(rules, 3), common + " ** 20281411") << "\"=\" gives the rule of 501";
  // The sign of the number in ruleOf is the sign of the code, so sharing the rule of 501 must not
  // carry over the positive sign of a purchase.
  EXPECT_LT(rules.ruleOf.at(3), 0) << "the credit note keeps its sign";
  // The first line naming a code above 599: 601 and 602 take the rules of
  // 501 and 502 first; 606 has its own.
  EXPECT_EQ(RuleText(rules, 601), common + " ** 20281411");
  EXPECT_EQ(RuleText(rules, 602), common + " ** 20281511");
  EXPECT_LT(rules.ruleOf.at(602), 0);
  EXPECT_EQ(RuleText(rules, 606), common + " ** 20283611");
  EXPECT_EQ(RuleText(rules, 700), "    20281411=   20295811") << "the closing rule has no common block";
  // The field table: the 42 fields of the office letters, then every
  // reference in the order read.
  ASSERT_EQ(rules.fields.size(), 42u + 8u);
  EXPECT_EQ(rules.fields[0].ref, 70551411);
  EXPECT_EQ(rules.fields[1].ref, 70552511);
  EXPECT_EQ(rules.fields[41].ref, 70752511);
  EXPECT_EQ(rules.fields[42].ref, 10010111);
  EXPECT_EQ(rules.fields.back().ref, 20295811);
}

// Where a "-" line stands decides its meaning. After "***" its group joins the common block; after
// 001 has opened a rule the same head makes a note, so the group with 20232511 appears nowhere.
TEST(ExtractionRules, TheCommonBlockTakesEveryLineBelowZeroAndAnEqualsWithoutRuleGivesNone) {
  const std::string file = RulesFile({
      RulesLine("***", {"G0  10010111"}),
      RulesLine("-", {"F5  10010211"}),  // inside the common block: one of its lines
      RulesLine("001", {" 20 20231411"}),
      RulesLine("-", {" 10 20232511"}),  // outside it: a note
      RulesLine("002", {"=501"}),        // 501 has no rule (yet)
      RulesLine("501", {" ** 20281411"}),
  });
  ExtractionRules rules;
  ASSERT_EQ(ParseExtractionRules(file, Table(), rules).code, extraction::kDone);
  EXPECT_EQ(RuleText(rules, 1), "G0  10010111F5  10010211 20 20231411");
  EXPECT_TRUE(RuleText(rules, 2).empty()) << "a rule is given as it stands when the line is read";
  EXPECT_FALSE(RuleText(rules, 501).empty());
}

TEST(ExtractionRules, ADamagedFileIsRefusedWithItsLine) {
  struct Case {
    const char* what;
    std::string file;
    int line;
  };
  std::string noPoint = RulesLine("001", {" 20 20231411"});
  noPoint[79] = ' ';
  std::string lfOnly = RulesLine("001", {" 20 20231411"});
  // Index 80 is the CR. The blank added behind the LF keeps the length at 82, so the case fails on
  // the line end itself and not on a short line.
  lfOnly.erase(80, 1);
  lfOnly += " ";
  const Case cases[] = {
      {"no point in column 80", RulesLine("501", {" ** 20281411"}) + noPoint, 2},
      {"a line end that is not CR LF", lfOnly, 1},
      {"a last line cut short", RulesLine("501") + RulesLine("001").substr(0, 40), 2},
      {"a rule that does not begin with a code line", RulesLine(" ", {" 20 20231411"}), 1},
      {"an \"=\" without a code", RulesLine("001", {"=   "}), 1},
  };
  for (const Case& c : cases) {
    ExtractionRules rules;
    const RulesResult r = ParseExtractionRules(c.file, Table(), rules);
    EXPECT_EQ(r.code, extraction::kBadRules) << c.what;
    EXPECT_EQ(r.line, c.line) << c.what;
  }
}

// Fills the table to its last place and then one beyond: 229 references and the 42 fixed fields
// give 271 entries, and 230 references are refused.
TEST(ExtractionRules, TheFieldTableHasRoomFor290Places) {
  // 19 places for the slots and 42 for the office letters leave 229.
  std::vector<std::string> lines;
  int ref = 20010111;
  auto fill = [&](int fields) {
    lines.clear();
    for (int n = 0; n < fields; n += 6) {
      std::vector<std::string> groups;
      // A group takes 12 characters, so six of them and the 7 of the head end exactly at column
      // 79, before the point. The step of 100 makes the references differ; equal ones would share
      // a place and never fill the table.
      for (int g = 0; g < 6 && n + g < fields; ++g) groups.push_back(" 20 " + std::to_string(ref + (n + g) * 100));
      lines.push_back(RulesLine(n == 0 ? "001" : " ", groups));
    }
  };
  ExtractionRules rules;
  fill(229);
  EXPECT_EQ(ParseExtractionRules(RulesFile(lines), Table(), rules).code, extraction::kDone);
  EXPECT_EQ(rules.fields.size(), 271u);
  fill(230);
  EXPECT_EQ(ParseExtractionRules(RulesFile(lines), Table(), rules).code, extraction::kBadRules);
}

// In a definition the first digit is the slot and the next two are the rate: "220*" gives slot 2
// the factor 1.20, "504*" gives slot 5 the factor 1.04.
TEST(ExtractionRules, ACharacterZeroEndsTheFileAndSlotsAreDefinedByFlaggedDigits) {
  std::string file = RulesFile({RulesLine("000", {"110*20242511", "220*20233611", "504*20231411", "3   10010111"}),
                                RulesLine("001", {" 20 20233611"})});
  // The zero is built as a one-character string because a literal "\0" would be added as empty
  // text. Without the stop there, the words behind it would count as a line cut short.
  file += std::string(1, '\0') + "anything after it is not read";
  ExtractionRules rules;
  ASSERT_EQ(ParseExtractionRules(file, Table(), rules).code, extraction::kDone);
  EXPECT_EQ(rules.slots[1].ref, 20242511);
  EXPECT_DOUBLE_EQ(rules.slots[1].factor, 1.10);
  EXPECT_EQ(rules.slots[2].ref, 20233611);
  EXPECT_DOUBLE_EQ(rules.slots[2].factor, 1.20);
  EXPECT_DOUBLE_EQ(rules.slots[5].factor, 1.04);
  EXPECT_EQ(rules.slots[3].ref, 0) << "a digit without a flag is a slot's group, not its definition";
}

// A two-digit number after IX becomes one letter, counted from a: 10 gives "IXa" and 19 gives
// "IXj". The "IXB" passed in is what IXX turns into. At most two marks come back, and D12 between
// two IX marks is passed over.
TEST(EntryMarks, MarksOfTheJournalEntry) {
  struct Case {
    std::string marks;
    std::string first, second;
    bool ix;
  };
  const Case cases[] = {
      {"", "", "", false},
      {"I12 ABC", "I12", "", false},
      {"IX7 D12 IXC", "IX7", "IXC", true},
      {"IX7IXX", "IX7", "IXB", true},          // IXX: the run's journal mark
      {"IXX ", "IXB", "", true},
      {"IX10 IX3", "IXa", "IX3", true},
      {"IX19", "IXj", "", true},
      {"IX14", "IX1", "", true},                // only 0-3 and 9 make a letter
      {"I100 IX3", "I9A", "", false},
      {"IXV", "", "", false},                   // beyond IXU
      {"IXU", "IXU", "", true},
      {"AXA", "", "", false},
  };
  for (const Case& c : cases) {
    std::string entry(128, ' ');
    // The marks begin at column 68 of the 128-character record.
    entry.replace(67, c.marks.size(), c.marks);
    const EntryMarks m = ReadEntryMarks(entry, "IXB");
    EXPECT_EQ(m.first, c.first) << c.marks;
    EXPECT_EQ(m.second, c.second) << c.marks;
    EXPECT_EQ(m.ix, c.ix) << c.marks;
  }
}

// Slot numbers index the array directly, so it has one element more than there are slots and
// element 0 stays unused. The weights go into the same totals that the distribution later
// overwrites.
std::array<Slot, extraction::kSlots + 1> Slots(double total, std::initializer_list<std::pair<int, double>> weights) {
  std::array<Slot, extraction::kSlots + 1> s{};
  s[1].total = total;
  for (const auto& [slot, w] : weights) s[static_cast<std::size_t>(slot)].total = w;
  return s;
}

// 3000 and 1000 split 12000 into 9000 and 3000. Each share loses its VAT, and the VAT taken out
// stays in slot 1, so 7500 + 2727 + 1773 still make 12000.
TEST(SlotDistribution, TheFirstSlotIsSpreadByTheWeightsOfTheOthers) {
  auto s = Slots(12000, {{2, 3000}, {3, 1000}});
  s[2].factor = 1.2;
  s[3].factor = 1.1;
  DistributeSlots(s);
  EXPECT_EQ(s[2].total, 7500);  // 9000 / 1.2
  EXPECT_EQ(s[3].total, 2727);  // 3000 / 1.1
  EXPECT_EQ(s[1].total, 1500 + 273);
  EXPECT_EQ(s[4].total, 0);

  // Three equal weights: 3333 parts each, the first of equals gets the
  // part left.
  auto thirds = Slots(100, {{2, 1}, {3, 1}, {4, 1}});
  // The part left over gives slot 2 3334 parts, or 33.34 of 100, which rounds to the same 33 as
  // the others.
  DistributeSlots(thirds);
  EXPECT_EQ(thirds[2].total, 33);
  EXPECT_EQ(thirds[3].total, 33);
  EXPECT_EQ(thirds[4].total, 33);
}

// The sum of the weights decides, not whether some are set: 10 and -10 would mean a division by
// zero, so the total goes to slot 5. With a total of zero the weights are still overwritten, or
// they would remain as if they were amounts.
TEST(SlotDistribution, NoWeightsPutEverythingOnSlotFiveAndNothingDropsTheWeights) {
  auto s = Slots(5000, {});
  DistributeSlots(s);
  EXPECT_EQ(s[5].total, 5000);
  EXPECT_EQ(s[1].total, 0);

  auto cancelling = Slots(5000, {{2, 10}, {3, -10}});
  DistributeSlots(cancelling);
  EXPECT_EQ(cancelling[5].total, 5000) << "weights that add up to nothing count as none";

  auto none = Slots(0, {{2, 300}, {7, 100}});
  DistributeSlots(none);
  EXPECT_EQ(none[2].total, 0);
  EXPECT_EQ(none[7].total, 0);
}

}  // namespace
}  // namespace kevul
