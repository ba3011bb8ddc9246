// Reading the rate and causal table and the rules file of the extraction,
// the marks of a journal entry, and the distribution over the VAT rates at
// the closing of a company.
#include <cmath>
#include <cstdlib>

#include "common/base/textutil.h"
#include "common/text/numtext.h"
#include "telematic/extraction.h"

namespace kevul {

using text::FieldOf;
using namespace extraction;

namespace {

// Turns the raw bytes of the two installation files into a causal table and a set of rules, and
// holds the helpers that read them afterwards. ParseCausalTable has to run first, because
// ParseExtractionRules takes the sign of each code from its result and ignores codes the table
// does not have. Rules are numbered from 1 and stored with that sign, and RuleText turns the
// number back into text. ReadEntryMarks and DistributeSlots keep no state and serve the applying
// of an entry and the closing of a company.
constexpr std::size_t kTableRecord = 80;
constexpr std::size_t kRulesLine = 82;
constexpr std::size_t kGroupsFrom = 8;    // column 8
constexpr std::size_t kGroupsWidth = 72;  // columns 8-79
// The next new field takes place 20 plus the number of fields entered: after the 42 office fields
// that is place 62.
constexpr int kFirstFieldPlace = 20;      // places 1-19 are the slots'
// The fields of the office letters A to U (quadro 70 rows 55 to 75, the
// taxable amount at column 14 and the VAT at 25), written at every closing.
constexpr std::int32_t kFirstOfficeField = 70551411;
constexpr std::int32_t kOfficeFieldVat = 1100;   // column 25 instead of 14
constexpr std::int32_t kOfficeFieldRow = 10000;  // the next row
constexpr int kOfficeLetters = 21;
constexpr int kLastKnownCode = 699;
constexpr int kFirstInheritingCode = 600;
// Code 612 takes over the rule of code 512 unless a line of its own replaces it.
constexpr int kInheritedDistance = 100;

int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Columns 8-79 of a line, trailing blanks cut, then filled to whole groups.
std::string GroupsOf(std::string_view line) {
  std::string g(text::TrimRight(text::Mid(line, kGroupsFrom, kGroupsWidth)));
  // Filling up to a whole group keeps the next line aligned when its groups are appended to these.
  const std::size_t rest = g.size() % kRuleGroupWidth;
  if (rest != 0) g.append(kRuleGroupWidth - rest, ' ');
  return g;
}

// A three-digit code of the rules file, -1 when the columns hold no number.
int CodeAt(std::string_view line, int column) {
  const std::string c = FieldOf(line, column, 3);
  // The blank test comes first, so that front() never sees an empty text. Only the first character
  // is checked: " 12" reads as 12.
  if (text::AllBlank(c) || !text::IsDigit(text::TrimLeft(c).front())) return -1;
  return static_cast<int>(ReadDecimal(c));
}

// Enters the references of a line's groups into the field table, and the
// slots that the line defines. False when the table has no room.
bool EnterFields(ExtractionRules& rules, std::string_view groups) {
  // Each reference is entered once, so groups that name the same field share one total.
  for (std::size_t at = 0; at + kRuleGroupWidth <= groups.size(); at += kRuleGroupWidth) {
    const std::string_view g = groups.substr(at, kRuleGroupWidth);
    const auto ref = static_cast<std::int32_t>(ReadDecimal(g.substr(4, 8)));
    if (ref > 0) {
      bool known = false;
      for (const CollectedField& f : rules.fields) known = known || f.ref == ref;
      if (!known) {
        if (static_cast<int>(rules.fields.size()) + kFirstFieldPlace > kFieldPlaces) return false;
        rules.fields.push_back({ref, 0});
      }
    }
    const char kind = g[0];
    // A digit with the flag column filled defines a slot: "022" as its percentage gives the factor
    // 1.22, by which the closing divides gross amounts. A later definition of the same slot
    // replaces the earlier one.
    if (kind >= '1' && kind <= '9' && g[3] != ' ') {
      Slot& slot = rules.slots[static_cast<std::size_t>(kind - '0')];
      slot.ref = ref;
      slot.factor = 1 + ReadDecimal(g.substr(1, 3)) / 100;
    }
  }
  return true;
}

}  // namespace

// Reads records of 80 bytes. Those with "AV" in columns 9-10 give the indirect rates, those whose
// code begins with 0 to 6 give the sign of a code; a code that occurs twice keeps its last sign.
CausalTable ParseCausalTable(std::string_view bytes) {
  CausalTable table;
  for (std::size_t at = 0; at < bytes.size(); at += kTableRecord) {
    const std::string_view r = bytes.substr(at, kTableRecord);
    const char c9 = FieldOf(r, 9, 1)[0];
    if (FieldOf(r, 9, 2) == "AV") {
      const char code = FieldOf(r, 11, 1)[0];
      if (text::IsDigit(code)) table.rates[static_cast<std::size_t>(code - '0')] = static_cast<int>(ReadDecimal(FieldOf(r, 73, 2)));
    } else if (c9 >= '0' && c9 <= '6') {
      const int code = static_cast<int>(ReadDecimal(FieldOf(r, 9, 3)));
      const char kind = FieldOf(r, 14, 1)[0], use = FieldOf(r, 17, 1)[0], sign = FieldOf(r, 18, 1)[0];
      // The sign is settled in this order: kind 3 or 4 makes it negative, an explicit '1' makes it
      // positive again, and use 6 or 9 then turns it around. Kind 3 with use 6 and no explicit
      // sign goes to -1 and back to 1.
      int s = sign == '2' || kind == '3' || kind == '4' ? -1 : 1;
      if (sign == '1') s = 1;
      if (use == '6' || use == '9') s = -s;
      // The sign is stored with the code, because only the negative special codes are later held
      // to the tax year. Codes beyond kSpecialCodes are not listed.
      if (use == '2' && static_cast<int>(table.special.size()) < kSpecialCodes) table.special.push_back(s * code);
      table.signs[code] = s;
    }
  }
  return table;
}

RulesResult ParseExtractionRules(std::string_view bytes, const CausalTable& table, ExtractionRules& rules) {
  rules = ExtractionRules{};
  // Entered ahead of the file because the row of these fields is worked out from the letter of an
  // entry's mark, so their references may stand in no rule. The last row gives 70751411 and
  // 70752511.
  for (int row = 0; row < kOfficeLetters; ++row)
    for (const std::int32_t vat : {0, kOfficeFieldVat})
      rules.fields.push_back({kFirstOfficeField + row * kOfficeFieldRow + vat, 0});
  bool inCommon = false, inheritanceDone = false;
  int current = -1;  // body of the rule being read
  int number = 0;
  for (std::size_t at = 0; at < bytes.size(); at += kRulesLine) {
    ++number;
    const std::string_view line = bytes.substr(at, kRulesLine);
    if (line.front() == '\0') break;
    // A line has 82 bytes: 79 columns, a full stop and the line end. The line number goes back
    // with the error; number 0 tells that the field table is full.
    if (line.size() < kRulesLine || line.substr(79) != ".\r\n") return {kBadRules, number};
    const std::string groups = GroupsOf(line);
    const char first = line.front();
    if (first >= '0' && first <= '7') {
      inCommon = false;
      const int c1 = CodeAt(line, 1), c2 = CodeAt(line, 5);
      if (c1 < 0) return {kBadRules, number};
      std::vector<int> codes;
      // "610-615" means all six codes. With any other separator, or a second code below the first,
      // only the two named codes are meant.
      if (line[3] == '-' && c2 >= c1) {
        for (int c = c1; c <= c2; ++c) codes.push_back(c);
      } else {
        codes.push_back(c1);
        if (c2 >= 0) codes.push_back(c2);
      }
      bool namesLate = false;
      for (int c : codes) namesLate = namesLate || c >= kFirstInheritingCode;
      // Done once, before the first line naming a code from 600 up is entered, so that this line
      // and later ones replace what was inherited. Rules of the 500 codes must therefore stand
      // earlier in the file to be passed on.
      if (namesLate && !inheritanceDone) {
        inheritanceDone = true;
        for (const auto& [code, sign] : table.signs) {
          if (code < kFirstInheritingCode || code > kLastKnownCode) continue;
          const auto below = rules.ruleOf.find(code - kInheritedDistance);
          // The rule is inherited but not its sign: if 512 has rule 7 and 612 is negative in the
          // table, 612 gets -7.
          if (below != rules.ruleOf.end()) rules.ruleOf[code] = sign * std::abs(below->second);
        }
      }
      rules.bodies.push_back({});
      current = static_cast<int>(rules.bodies.size()) - 1;
      // Rules count from 1 because the number carries the sign, which 0 could not.
      int rule = current + 1;
      if (line[7] == '=') {
        const int r = CodeAt(line, 9);
        const auto given = rules.ruleOf.find(r);
        if (r < 1 || r > kLastKnownCode || !text::IsDigit(line[10])) return {kBadRules, number};
        // "=" in column 8 borrows the rule of another code, which must already have one at this
        // point; otherwise the line is passed over.
        rule = given == rules.ruleOf.end() ? 0 : std::abs(given->second);
      } else {
        rules.bodies.back() = groups;
        if (!EnterFields(rules, groups)) return {kBadRules, 0};
      }
      if (rule == 0) continue;
      for (int c : codes) {
        // The closing code needs no entry in the causal table and stays positive.
        if (c == kClosingCode) {
          rules.ruleOf[c] = rule;
        } else if (const auto known = table.signs.find(c); known != table.signs.end()) {
          rules.ruleOf[c] = known->second * rule;
        }
      }
    } else if (line.substr(0, 3) == "***") {
      inCommon = true;
      current = -1;
      rules.common += groups;
      if (!EnterFields(rules, groups)) return {kBadRules, 0};
    } else if (first == ' ' || (inCommon && first < '0')) {
      // A continuation belongs to the common part after "***", and otherwise to the last code
      // line. A code line ends the common part.
      if (inCommon) {
        rules.common += groups;
      } else if (current >= 0) {
        rules.bodies[static_cast<std::size_t>(current)] += groups;
      } else {
        return {kBadRules, number};  // a rule that does not begin with a code line
      }
      if (!EnterFields(rules, groups)) return {kBadRules, 0};
    }
    // Any other line is a note of the file's own.
  }
  return {};
}

std::string RuleText(const ExtractionRules& rules, int code) {
  const auto it = rules.ruleOf.find(code);
  if (it == rules.ruleOf.end()) return {};
  const std::string& body = rules.bodies[static_cast<std::size_t>(std::abs(it->second) - 1)];
  // The common groups come first, so a matching group without a reference there ends the rule
  // before its own body. The closing program is run without them, since its groups are steps of a
  // calculation.
  return code == kClosingCode ? body : rules.common + body;
}

EntryMarks ReadEntryMarks(std::string_view entry, std::string_view journalMark) {
  EntryMarks marks;
  const std::string s = FieldOf(entry, 68, 26);
  // Reading past the end gives a blank, so the tests below need no length checks.
  const auto at = [&](std::size_t i) { return i < s.size() ? s[i] : ' '; };
  const std::string pair = s.substr(1, 2);
  const bool numbered = (text::IsDigit(at(1)) || at(1) == 'X') && text::IsDigit(at(2));
  if (at(0) != 'I' || !(numbered || (pair >= "XA" && pair <= "XU") || pair == "XX")) return marks;
  std::string m = s.substr(0, 3);
  std::size_t p = 3;
  static constexpr std::string_view kTenths = "01239", kLetters = "abcdj";
  // The two-digit numbers are folded into three characters: IX10 becomes IXa, IX11 IXb, IX12 IXc,
  // IX13 IXd and IX19 IXj. The small letters keep them apart from the office marks IXA to IXU.
  if (m == "IX1" && kTenths.find(at(3)) != std::string_view::npos) {
    m = std::string("IX") + kLetters[kTenths.find(at(3))];
    p = 4;
  } else if (s.substr(0, 4) == "I100") {
    m = "I9A";
    p = 4;
  } else if (m == "IXX") {
    m = journalMark;
  }
  if (at(p) == ' ') ++p;
  marks.first = m;
  marks.ix = m.substr(0, 2) == "IX";
  // A second mark is looked for only after a first one of the IX kind.
  if (!marks.ix) return marks;
  // "D" and two digits between the marks are stepped over: in "IXAD10 IXB" the second mark found
  // is IXB.
  if (at(p) == 'D' && text::IsDigit(at(p + 1)) && text::IsDigit(at(p + 2))) {
    p += 3;
    if (at(p) == ' ') ++p;
  }
  const char third = at(p + 2);
  if (at(p) == 'I' && at(p + 1) == 'X' && (text::IsDigit(third) || (third >= 'A' && third <= 'U') || third == 'X')) {
    marks.second = s.substr(p, 3);
    if (marks.second == "IXX") marks.second = journalMark;
  }
  return marks;
}

// Slot 1 comes in with the gross total to divide, the others with amounts that serve as weights.
// Slot 1 goes out with the VAT and the others with their net amounts.
void DistributeSlots(std::array<Slot, kSlots + 1>& slots) {
  constexpr double kParts = 10000;
  constexpr std::size_t kFallbackSlot = 5;
  const double total = slots[1].total;
  slots[1].total = 0;
  if (total == 0) {
    for (std::size_t i = 2; i <= kSlots; ++i) slots[i].total = 0;
    return;
  }
  std::array<double, kSlots + 1> weight{};
  double sum = 0;
  for (std::size_t i = 2; i <= kSlots; ++i) sum += weight[i] = slots[i].total;
  // No weights, or weights that cancel out: everything goes to slot 5.
  if (sum == 0) {
    weight.fill(0);
    weight[kFallbackSlot] = sum = total;
  }
  std::array<double, kSlots + 1> parts{}, rest{};
  double given = 0;
  for (std::size_t i = 2; i <= kSlots; ++i) {
    const double share = weight[i] / sum * kParts;
    parts[i] = std::trunc(share);
    rest[i] = share - parts[i];
    given += parts[i];
  }
  // Cutting leaves some ten-thousandths over, which go one by one to the largest remainders. Three
  // equal weights get 3333 each, 9999 in all, and the first of them gets the last part. A
  // remainder is used once, and the loop ends when none is left.
  while (std::fabs(given) < kParts) {
    std::size_t best = 0;
    for (std::size_t i = 2; i <= kSlots; ++i)
      if (rest[i] != 0 && (best == 0 || std::fabs(rest[i]) > std::fabs(rest[best]))) best = i;
    if (best == 0) break;
    const int sign = parts[best] != 0 ? Sign(parts[best]) : Sign(rest[best]);
    parts[best] += sign;
    given += sign;
    rest[best] = 0;
  }
  double vat = 0;
  for (std::size_t i = 2; i <= kSlots; ++i) {
    // With total 12200, all 10000 parts and factor 1.22 the amount is 12200 and the net 10000, so
    // 2200 goes to the VAT. Taking the VAT as a difference keeps net and VAT equal to the amount.
    const double amount = std::trunc(std::trunc(parts[i] * total) / kParts + 0.5);
    const double net = std::trunc(amount / slots[i].factor + 0.5);
    vat += amount - net;
    slots[i].total = net;
  }
  slots[1].total = vat;
}

}  // namespace kevul
