/*
 * Runs the extraction as its caller does: rules, causal table and archive are laid out in a
 * folder, journal records are passed one call at a time, and the results are read back from the
 * archive. Entries only add to totals held in memory; the call with the closing code works out the
 * closing rule and writes the fields, so a test must close before it reads a value. A call with
 * code 0 ends the run. Key scripts stand in for the user wherever an entry makes the extraction
 * stop and wait.
 */
#include "telematic/extraction.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "extraction_files.h"
#include "forms/accountingarchive.h"
#include "forms/archive.h"
#include "forms/places.h"
#include "link_world.h"

namespace kevul {
namespace {

using testsupport::RulesFile;
using testsupport::RulesLine;

// The archive has a single company, which is why each run works with company 1. The failure test
// for writes relies on table 69 being absent from it.
constexpr const char* kArchiveDescription = "table 20 175\nlist 3\ncompany \"000.101 CAFFE\"\n";

// A journal entry of company 000101 in euro cents.
struct E {
  int causal = 1;
  std::string rate = "20";
  long long taxable = 100000;
  // No value leaves the VAT blank in the record, which makes the taxable amount count as including
  // it: 120000 at 20 % then reads as 1000 euro and 200 euro. A value of 0 is a VAT that is
  // present.
  std::optional<long long> vat = 20000;
  std::string marks;
  std::string activity;
  std::string document = "000001";
  std::string year = "05";
  int operationMonth = 0;
};

// Turns the few values a test sets into a full journal record; company, date and accounts are the
// same for all entries.
std::string Record(const E& e) {
  sample::JournalEntry j;
  j.company = "000101";
  j.day = 15;
  j.month = 3;
  j.operationMonth = e.operationMonth;
  // Day and month of the operation are either both zero or both set, so a test has to give just
  // the month.
  j.operationDay = e.operationMonth == 0 ? 0 : 1;
  j.causal = e.causal;
  j.document = e.document;
  j.year = e.year;
  j.activity = e.activity;
  j.account = "10001";
  j.counterAccount = "20010";
  j.rateCode = e.rate;
  j.taxableCents = e.taxable;
  j.vatCents = e.vat;
  j.marks = e.marks;
  return sample::BuildJournalRecord(j);
}

// An extraction run over company block 1 with the given rules.
struct Extraction {
  // The files must be in place before the first call, since the tables are read then. Without the
  // causal table the object is still usable: the failure test adds the file later and calls again.
  explicit Extraction(const std::vector<std::string>& rules, std::string_view keys = {}, bool withTable = true) : w(keys) {
    EXPECT_TRUE(w.Archive(kArchiveDescription));
    if (withTable) w.Put("KEVUL/KEDRO/KEDROTAB.05", testsupport::TestCausalTable());
    w.Put("KEVUL/KEVULECO", RulesFile(rules));
    w.shared.CurrentCompany = 1;
    w.state[CurrentActivity] = 1;
  }
  // The three inputs and the result pass through shared places: the record in the journal file's
  // buffer, the code in FieldSelector, the outcome in FieldError. A code of the caller's and the
  // one inside the record are separate, and Entry keeps them equal.
  std::int16_t Call(int causal, const std::string& record) {
    w.text[FileBuffers(kJournalFile)] = record;
    w.state[FieldSelector] = static_cast<std::int16_t>(causal);
    ExtractAccountingData(*w.lib, w.state, w.text);
    return w.state[FieldError];
  }
  std::int16_t Entry(const E& e) { return Call(e.causal, Record(e)); }
  // Closing needs no entry, but the buffer is replaced by a blank record so that nothing of the
  // last one remains in it.
  std::int16_t Close() { return Call(extraction::kClosingCode, std::string(128, ' ')); }
  std::int16_t End() { return Call(0, {}); }
  double Value(double ref) { return ReadArchiveNumber(*w.lib, ref); }

  testsupport::LinkWorld w;
};

// One rule file, the entries put through it and the fields expected after closing. The setup runs
// before the first entry, for state that must be there when the rules are applied.
struct RuleCase {
  const char* what;
  std::vector<std::string> rules;
  std::vector<E> entries;
  std::vector<std::pair<double, double>> expected;  // field, value in euro
  std::function<void(Extraction&)> setup = nullptr;
  const char* keys = "";  // for the entries that wait for a key
};

TEST(ExtractionRulesApplied, EachKindOfGroup) {
  // The rules go to 001-003, so the credit note 003 takes the same groups as the sales and differs
  // from them by its sign alone.
  const auto sales = [](std::vector<std::string> groups) { return std::vector<std::string>{RulesLine("001-003", groups)}; };
  E sale20;
  E sale10;
  sale10.rate = "10";
  sale10.taxable = 10000;
  E v2 = sale20;
  v2.rate = "V2";
  E gross = sale20;
  gross.taxable = 120000;
  // Drops the VAT, so the 1200.00 has to be split by the rate into 1000 and 200.
  gross.vat.reset();
  E credit = sale20;
  credit.causal = 3;
  credit.taxable = 10000;
  E ce = sale20, plain = sale20;
  ce.activity = "CE";
  ce.taxable = 10000;
  plain.taxable = 20000;
  E december = ce, november = ce;
  // December and November differ in the month of the operation, the value the "E" group tests.
  // November finds no group, is reported, and uses up the key of that case.
  december.operationMonth = 12;
  november.operationMonth = 11;
  november.taxable = 20000;
  E doc1 = sale20, doc2 = sale20;
  doc2.document = "000002";
  E intra = sale20;
  intra.causal = 601;
  intra.marks = "$NAB";
  E oldNote = sale20, note = sale20;
  oldNote.causal = note.causal = 602;
  oldNote.year = "04";
  oldNote.taxable = 10000;
  note.taxable = 20000;
  E r2 = sale20, r1 = sale20, r0 = sale20;
  r2.activity = "R2";
  r2.taxable = 10000;
  r1.activity = "R1";
  r1.taxable = 20000;
  r0.taxable = 40000;
  E ix7 = sale20;
  ix7.marks = "IX7";
  ix7.taxable = 10000;
  E ixc = ix7;
  ixc.marks = "IXC";

  // Counters move by 10 for each document: two different ones under "G0" give -20, and the
  // repeated 000001 adds nothing. With "$NA" the "G" group gives 10 and the "F" group -10. For the
  // office letters A stands for the row named in the rule, so IXC moves 70541411 by two rows to
  // 70561411, and the journal mark IXB moves it by one to 70551411.
  const RuleCase cases[] = {
      {"the rate part matches the rate code", sales({" 20 20233611", " 10 20232511"}), {sale20}, {{20233611, 1000}, {20232511, 0}}},
      {"\"**\" takes every rate", sales({" ** 20244711"}), {sale20, sale10}, {{20244711, 1100}}},
      {"\"V2\" is the rate of rate code 2", sales({" 10 20232511"}), {v2}, {{20232511, 1000}}},
      {"\">\" takes the VAT", sales({" 20>20242511"}), {sale20}, {{20242511, 200}}},
      {"a lower-case kind takes the VAT", sales({"a20 20242511"}), {sale20}, {{20242511, 200}}},
      {"\"<\" and \">\" split an amount that includes its VAT", sales({" 20<20233611", " 20>20242511"}), {gross},
       {{20233611, 1000}, {20242511, 200}}},
      {"a credit note counts negative", sales({" 20 20233611"}), {credit}, {{20233611, -100}}},
      {"\"N\" applies where nothing matches", sales({"N20 20235811", " ** 20244711"}), {sale10, plain},
       {{20235811, 100}, {20244711, 300}}},
      {"\"C\" needs CE, \"D\" anything else", sales({"C20 20233611", "D20 20232511"}), {ce, plain},
       {{20233611, 100}, {20232511, 200}}},
      {"\"E\" needs CE and month 12 for a monthly company", sales({"E20 20233611"}), {december, november},
       {{20233611, 100}}, nullptr, "{Wait 1}{Enter}"},
      {"a document counter counts each document once", sales({"G0  20011411"}), {doc1, doc1, doc2},
       {{20011411, -20}}},
      {"\"$NA\" swaps the counters above 599", {RulesLine("601", {"G6  20011411", "F6  20012511"})}, {intra},
       {{20011411, 10}, {20012511, -10}}},
      {"a code that must carry the tax year", {RulesLine("601-699", {" ** 20283611"})}, {oldNote, note},
       {{20283611, -200}}},
      {"only the entries of the company's activity", sales({" 20 20233611"}), {r2, r1, r0}, {{20233611, 100}},
       [](Extraction& r) { r.w.state[ActivityOfEntry] = 2; }},
      {"an IX mark takes the place of I50, and digit groups take nothing", sales({" I5020233611", " 20 20232511"}),
       {ix7}, {{20233611, 100}, {20232511, 0}}},
      {"an IX mark without an I50 counts as none", sales({" 20 20232511"}), {ix7}, {{20232511, 100}}},
      {"the IX selector moves to the office letter's row", sales({" I5020233611", " IXA70541411"}), {ixc},
       {{20233611, 100}, {70561411, 100}}},
      {"the Y option takes the journal mark", sales({" I5020233611", " IYA70541411"}), {ix7},
       {{20233611, 100}, {70551411, 100}}, [](Extraction& r) { SetJournalMark(*r.w.lib, "IXB"); }},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own installation, because totals, register and counters live on from one
    // call to the next.
    Extraction run(c.rules, c.keys);
    if (c.setup) c.setup(run);
    for (const E& e : c.entries) ASSERT_EQ(run.Entry(e), extraction::kDone) << c.what;
    ASSERT_EQ(run.Close(), extraction::kDone) << c.what;
    for (const auto& [ref, value] : c.expected) EXPECT_EQ(run.Value(ref), value) << c.what << ": " << ref;
    // A key left in the script means that an expected wait did not take place.
    EXPECT_TRUE(run.w.platform->input()->Exhausted()) << c.what;
  }
}

// The receipts go to slot 1, the purchases with their VAT to slots 2 and 3 as weights: 300.00 +
// 60.00 and 100.00 + 10.00. Slot 1 is defined with the VAT field, so what remains in it after the
// spreading is stored there.
TEST(ExtractionRulesApplied, SlotsSpreadTheReceiptsOverTheRatesOfThePurchases) {
  Extraction run({RulesLine("000", {"100*20242511", "220*20233611", "310*20232511"}), RulesLine("002", {"1** 10010111"}),
           RulesLine("501", {"220 10010211", "310 10010211"})});
  run.w.state[ActivityDigit] = 1;
  E receipts;
  receipts.causal = 2;
  receipts.taxable = 120000;
  receipts.vat = 0;
  E buy20, buy10;
  buy20.causal = buy10.causal = 501;
  buy20.taxable = 30000;
  buy20.vat = 6000;
  buy10.rate = "10";
  buy10.taxable = 10000;
  buy10.vat = 1000;
  for (const E& e : {receipts, buy20, buy10}) ASSERT_EQ(run.Entry(e), extraction::kDone);
  ASSERT_EQ(run.Close(), extraction::kDone);
  // 1200.00 spread 36000 : 11000 (7660 and 2340 parts of 10000): 919.20
  // at 20 % and 280.80 at 10 %, their VAT on the VAT field.
  EXPECT_EQ(run.Value(20233611), 766);
  // 280.80 / 1.10 is 255.27, stored as 255. The VAT is 153.20 from the 20 % share and 25.53 from
  // the 10 % share, 178.73 together, and is rounded only once, to 179.
  EXPECT_EQ(run.Value(20232511), 255);
  EXPECT_EQ(run.Value(20242511), 179);
}

// Code 700 is the closing rule, run after the totals are complete: here 1000 from the sale and 300
// from the purchase. Its steps work on one register, and a step that stores may treat a negative
// register differently, hence the pairs that subtract in both orders. Constants are percentages:
// "*50" of 1000 gives 500 and "/25" gives 4000, stored without a separate "=" step.
TEST(ExtractionRulesApplied, TheClosingProgram) {
  struct Case {
    const char* what;
    std::vector<std::string> program;
    double expected;
    std::string text = {};  // the field's text, when it matters
  };
  const std::string store = "=   20295811";
  const Case cases[] = {
      {"sum and store", {"    20233611", "-   20281411", store}, 700},
      {"\"=\" stores a negative result", {"    20281411", "-   20233611", store}, -700, "-0000000700"},
      {"0xAF stores nothing of a negative one", {"    20281411", "-   20233611", "\xAF   20295811"}, 0, std::string(11, ' ')},
      {"0xAE stores a negative result turned", {"    20281411", "-   20233611", "\xAE   20295811"}, 700},
      {"0xF0 turns and stores", {"    20233611", "\xF0   20295811"}, -1000},
      {"\"B\" clears the field", {"    20233611", store, "B   20295811"}, 0},
      {"a constant multiplies and adds to its field", {"    20233611", "*50 20295811"}, 500},
      {"a constant divides", {"    20233611", "/25 20295811"}, 4000},
      {"\"pr\" is the pro-rata", {"    20233611", "*pr 20295811"}, 400},
      {"\"V\" stores only for an activity", {"    20233611", "V   20295811"}, 0},
      {"a division by an empty field leaves the register", {"    20233611", "/   20291411", store}, 1000},
  };
  for (const Case& c : cases) {
    Extraction run({RulesLine("001", {" 20 20233611"}), RulesLine("501", {" ** 20281411"}), RulesLine("700", c.program)});
    // Read by the "*pr" step alone: 40 % of 1000 is 400.
    run.w.state[ProRata] = 40;
    E sale, buy;
    sale.taxable = 100000;
    buy.causal = 501;
    buy.taxable = 30000;
    ASSERT_EQ(run.Entry(sale), extraction::kDone) << c.what;
    ASSERT_EQ(run.Entry(buy), extraction::kDone) << c.what;
    ASSERT_EQ(run.Close(), extraction::kDone) << c.what;
    EXPECT_EQ(run.Value(20295811), c.expected) << c.what;
    // A blank field and a stored zero both read as 0, so the text is needed to show that nothing
    // was written. In a negative result the sign takes the first of the eleven characters.
    if (!c.text.empty()) {
      EXPECT_EQ(run.w.FieldText(20295811, 1), c.text) << c.what;
    }
  }
}

// The second closing adds 1000 to the 1000 still in the register. Had the totals carried over as
// well, the field would read 2000 and the register 3000.
TEST(ExtractionRulesApplied, TheRegisterAndTheCountersCarryOverFromCompanyToCompany) {
  Extraction run({RulesLine("001", {" 20 20233611"}), RulesLine("700", {"+   20233611", "=   20295811"})});
  E sale;
  ASSERT_EQ(run.Entry(sale), extraction::kDone);
  ASSERT_EQ(run.Close(), extraction::kDone);
  EXPECT_EQ(run.Value(20295811), 1000);
  ASSERT_EQ(run.Entry(sale), extraction::kDone);
  ASSERT_EQ(run.Close(), extraction::kDone);
  EXPECT_EQ(run.Value(20233611), 1000) << "the totals start again for each company";
  EXPECT_EQ(run.Value(20295811), 2000) << "the register is not cleared";
  ASSERT_EQ(run.End(), extraction::kDone);
  EXPECT_FALSE(run.w.platform->files.IsOpen(6));
}

// Each block has its own run, and the error tells at which stage it stops: a table not found,
// rules that do not parse, a field missing while an entry is applied, or a write at closing.
TEST(ExtractionFailures, MissingTablesDamagedRulesAndFailingWrites) {
  {
    Extraction run({RulesLine("001", {" 20 20233611"})}, {}, false);
    EXPECT_EQ(run.Entry({}), extraction::kNoTable) << "no rate table";
    run.w.Put("KEVUL/KEDRO/KEDROTAB", testsupport::TestCausalTable());
    // The same run goes on after the table appears, so a failed start is not remembered: the next
    // call looks for the files again.
    EXPECT_EQ(run.Entry({}), extraction::kDone) << "the table without the year's extension";
  }
  {
    Extraction run({});
    std::filesystem::remove(run.w.folder.path() / "KEVUL" / "KEVULECO");
    EXPECT_EQ(run.Entry({}), extraction::kNoTable) << "no rules";
    run.w.Put("KEVUL/KEVULECO", "");
    EXPECT_EQ(run.Entry({}), extraction::kNoTable) << "an empty rules file";
  }
  {
    Extraction run({RulesLine("001", {" 20 20233611"}), RulesLine("501").substr(0, 50)});
    EXPECT_EQ(run.Entry({}), extraction::kBadRules) << "a line cut short";
  }
  {
    // The mark IXC moves row 54 to 56, giving 20561411. The field table holds moved fields in
    // advance for table 70 only, so this one has no place to add to.
    Extraction run({RulesLine("001", {" I5020233611", " IXA20541411"})});
    E e;
    e.marks = "IXC";
    EXPECT_EQ(run.Entry(e), extraction::kBadRules) << "a moved field that is not in the table";
  }
  {
    Extraction run({RulesLine("001", {" 20 69011411"})});
    // The entry itself succeeds, because a field's place in the archive is not needed before the
    // closing writes it.
    ASSERT_EQ(run.Entry({}), extraction::kDone);
    EXPECT_EQ(run.Close(), extraction::kWriteFailed) << "a field of a table the archive does not have";
  }
}

// A reported entry does not end the run: the call still returns kDone and the amount is left out.
// The blank rate code in the first block keeps the report of the rate, and its wait for a key,
// from following that of the code.
TEST(ExtractionFailures, EntriesWithoutRuleOrRateAreReportedAndLeftOut) {
  {
    Extraction run({RulesLine("001", {" 20 20233611"})});
    E unknown;
    unknown.causal = 9;
    unknown.rate = "  ";
    ASSERT_EQ(run.Entry(unknown), extraction::kDone);
    EXPECT_TRUE(run.w.ScreenShows("*Causale 009 non trovata!"));
    ASSERT_EQ(run.Close(), extraction::kDone);
    EXPECT_EQ(run.Value(20233611), 0);
  }
  {
    Extraction run({RulesLine("001", {" 20 20233611"})}, "{Wait 5}{Enter}");
    run.w.text[DirectoryName] = "CAFFE";
    E other;
    other.rate = "10";
    ASSERT_EQ(run.Entry(other), extraction::kDone);
    EXPECT_TRUE(run.w.ScreenShows("*000101 CAFFE 150301-001: aliq.10 non trovata"));
    EXPECT_TRUE(run.w.platform->input()->Exhausted()) << "it waited for the key";
  }
  {
    // A code without rule that has a rate code is reported twice: for its
    // code, and as an entry that no group took, which waits for a key.
    Extraction run({RulesLine("001", {" 20 20233611"})}, "{Wait 5}{Enter}");
    E unknown;
    // Unlike 9, code 101 is in the causal table; it is reported because no line of the rules names
    // it.
    unknown.causal = 101;
    ASSERT_EQ(run.Entry(unknown), extraction::kDone);
    EXPECT_TRUE(run.w.platform->input()->Exhausted());
    EXPECT_TRUE(run.w.ScreenShows(": aliq.20 non trovata"));
  }
  {
    Extraction run({RulesLine("001", {" 20 20233611"})}, "{Esc}");
    // Esc is looked for during an ordinary entry too, even one that matches its group and has
    // nothing to report.
    EXPECT_EQ(run.Entry({}), extraction::kInterrupted);
    EXPECT_EQ(run.w.state[FieldKey], 5);
  }
}

// The engine reads every entry in euro: one booked in lire only gets its
// euro amounts first, so that the two add up to the converted total; one
// booked in both keeps its euro amounts.
TEST(ExtractionRulesApplied, AnEntryInLireIsReadInEuro) {
  // Both records carry the lire amounts. The first becomes 100.00 + 20.00 euro at 1936.27 lire to
  // the euro; the second counts just its 500.00 + 100.00, so reading the lire again would show as
  // 200 or more instead of 600 and 120.
  Extraction run({RulesLine("001", {" 20 20233611", " 20>20242511"})});
  sample::JournalEntry lire;
  lire.company = "000101";
  lire.causal = 1;
  lire.year = "05";
  lire.rateCode = "20";
  lire.taxableLire = 193627;  // 100.00 euro
  lire.vatLire = 38725;       // 232352 lire are 120.00 euro
  sample::JournalEntry both = lire;
  both.taxableCents = 50000;
  both.vatCents = 10000;
  ASSERT_EQ(run.Call(1, sample::BuildJournalRecord(lire)), extraction::kDone);
  ASSERT_EQ(run.Call(1, sample::BuildJournalRecord(both)), extraction::kDone);
  ASSERT_EQ(run.Close(), extraction::kDone);
  EXPECT_EQ(run.Value(20233611), 100 + 500);
  EXPECT_EQ(run.Value(20242511), 20 + 100);
}

// A record cut short reads as blank to its end: here its VAT is missing, so
// the taxable amount counts as including the VAT.
TEST(ExtractionFailures, AShortJournalRecordIsReadAsBlankToItsEnd) {
  Extraction run({RulesLine("001", {" 20 20233611", " 20>20242511"})});
  // The 1000 euro contain a VAT of 166.67, stored as 167. The first group has no "<", so it takes
  // the whole 1000 and not the 833.33 without VAT.
  std::string shortRecord = Record({}).substr(0, 103);  // the VAT in euro is cut off
  ASSERT_EQ(run.Call(1, shortRecord), extraction::kDone);
  ASSERT_EQ(run.Close(), extraction::kDone);
  EXPECT_EQ(run.Value(20233611), 1000);
  EXPECT_EQ(run.Value(20242511), 167);
}

}  // namespace
}  // namespace kevul
