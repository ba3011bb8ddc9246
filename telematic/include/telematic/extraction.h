// The extraction rules engine: the VAT figures of a company's journal in
// the accounting product added into fields of the forms archive.
//
// The operation that extracts (accountinglink.h) hands it every journal
// entry of a company and then a closing record. Each entry is classified by
// its causal code, its VAT rate code and the marks the journal carries, as
// the rules file KEVULECO says, and its amounts are added into the totals
// of fields of the forms archive; the closing record distributes collected
// amounts over the VAT rates, runs the closing rule as a small calculator
// program and writes every collected field of the company.
//
// Two files of the installation drive it, both read once, on the first
// entry of a run:
//   ProgramDir + "\KEDRO\KEDROTAB." + yy (or "KEDROTAB"): the accounting
//     product's VAT rates and causal codes (80-byte records);
//   ProgramDir + "KEVULECO": the rules, 82-byte lines (80 columns, "." in
//     column 80, CR LF). A code line ("ccc", "-" or blank, "ccc", or "=" and
//     the code whose rule it takes) gives its codes a rule; continuation
//     lines begin with a blank; "***" opens the block of groups put in front
//     of every rule but the closing one (code 700). Each line holds six
//     groups of 12 characters from column 8: a kind, a selector of three
//     characters (the rate part and a flag) and a field reference TTRRCCLL.
// The engine writes nothing into the journal.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

// The results of a call, in FieldError.
namespace extraction {
inline constexpr std::int16_t kDone = 100;           // the entry is taken (or left out)
inline constexpr std::int16_t kInterrupted = 103;    // Esc
inline constexpr std::int16_t kNoTable = 109;        // rate table or rules file missing
inline constexpr std::int16_t kBadRules = 119;       // a damaged rules line, or a field table without room
inline constexpr std::int16_t kWriteFailed = 200;    // a field could not be written
inline constexpr int kClosingCode = 700;             // the causal code of the closing record
inline constexpr int kFieldPlaces = 290;             // places of the field table, 1 to 290
inline constexpr int kSlots = 9;                     // slots 1 to 9
inline constexpr int kSpecialCodes = 12;
inline constexpr int kRuleGroupWidth = 12;
}  // namespace extraction

// The rate and causal table of the accounting product.
struct CausalTable {
  std::array<int, 10> rates{};   // rate of each rate code 0-9, in percent
  std::map<int, int> signs;      // causal code -> +1 or -1
  std::vector<int> special;      // signed codes whose entries must carry the tax year
};

// Reads the table from the bytes of its file (80-byte records).
CausalTable ParseCausalTable(std::string_view bytes);

// One field of the forms archive and what has been collected for it.
struct CollectedField {
  std::int32_t ref = 0;  // TTRRCCLL
  double total = 0;
};

// A slot of the distribution at the closing: the field it names, its rate
// factor (1 + rate / 100) and its total.
struct Slot {
  std::int32_t ref = 0;  // 0: undefined, never written
  double factor = 1;
  double total = 0;
};

// The rules as read from KEVULECO.
struct ExtractionRules {
  // The groups of each rule: its code line's and its continuation lines'
  // (columns 8-79 of each, trailing blank groups cut).
  std::vector<std::string> bodies;
  std::map<int, int> ruleOf;              // causal code -> sign * (body index + 1)
  std::string common;                     // the groups of the common block
  std::vector<CollectedField> fields;     // field table from place 20 on
  std::array<Slot, extraction::kSlots + 1> slots{};  // slots 1 to 9 (0 unused)
};

// The result of reading the rules: kDone, or kBadRules with the line
// (from 1) that was wrong, 0 for a field table without room.
struct RulesResult {
  std::int16_t code = extraction::kDone;
  int line = 0;
};

// Reads the rules from the bytes of KEVULECO; the causal table says which
// codes exist and their signs.
RulesResult ParseExtractionRules(std::string_view bytes, const CausalTable& table, ExtractionRules& rules);

// The text of the groups of a code's rule: the common block (not for the
// closing code), then the groups of its code line and its continuation
// lines. Empty when the code has no rule.
std::string RuleText(const ExtractionRules& rules, int code);

// The marks of a journal entry (columns 68-93): the first mark M1 and the
// second M2, "" when none. journalMark stands for "IXX".
struct EntryMarks {
  std::string first;
  std::string second;
  bool ix = false;  // M1 begins "IX"
};
EntryMarks ReadEntryMarks(std::string_view entry, std::string_view journalMark);

// Spreads the total of slot 1 over slots 2 to 9 by their totals as
// weights (slot 5 takes all when none has one), splits each share into its
// net and VAT by the slot's factor, and puts the VAT back into slot 1.
void DistributeSlots(std::array<Slot, extraction::kSlots + 1>& slots);

// What a run keeps between calls (Library::ProgramModule).
struct ExtractionRun {
  bool loaded = false;
  CausalTable table;
  ExtractionRules rules;
  double scale = 100;
  double rounding = 0.5;
  double registerV = 0;          // the closing program's register, kept from company to company
  std::string lastDocument;      // key of the last counted document
  int lastMissingCode = -1;      // the code last reported as without rule
  std::string journalMark = "IXX";
};

// The journal mark of the run, which "IXX" in a journal stands for (the
// operation sets it for each company).
void SetJournalMark(Library& lib, std::string_view mark);

// One call: FieldSelector = the causal code of the journal entry in
// FileBuffers(5) (700: the closing record of the company), 0 = the run
// ends (tables released, file 6 closed). FieldError afterwards: kDone, or
// kInterrupted (FieldKey 5), kNoTable, kBadRules, kWriteFailed.
void ExtractAccountingData(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
