// The extraction rules applied to the journal entries of a company, and the
// closing that writes what was collected into the forms archive.
#include <cmath>
#include <cstdlib>
#include <optional>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/euro.h"
#include "common/text/numtext.h"
#include "forms/accountingarchive.h"
#include "forms/fieldvalues.h"
#include "forms/keyboardpoll.h"
#include "forms/places.h"
#include "telematic/extraction.h"
#include "telematic/places.h"

namespace kevul {

using text::FieldOf;
using namespace extraction;

namespace {

// Adds the amounts of journal entries to totals kept per form field and, at the closing of a
// company, writes those totals into the forms archive. ExtractAccountingData is the way in, and
// the code in ExtractionCausal decides whether a call applies an entry, closes a company or ends
// the run. Between calls the ExtractionRun of the program module holds the table, the rules, the
// totals and the closing register. The two files are loaded by the first call that needs them. The
// entries of a company must come before its closing, which empties the totals, and code 0 drops
// the whole run.
constexpr int kTablesFile = 6;
constexpr std::int16_t kTableRecordLength = 80;
constexpr std::int16_t kRulesRecordLength = 82;
// The rate table shared, the rules file alone; an empty file is missing.
constexpr std::int16_t kOpenTable = OpenModeCode{false, 0, BeforeOpen::Nothing, OpenKind::RandomShared,
                                                 AfterOpen::EmptyIsMissing}.Code();
constexpr std::int16_t kOpenRules = OpenModeCode{false, 0, BeforeOpen::Nothing, OpenKind::RandomExclusive,
                                                 AfterOpen::EmptyIsMissing}.Code();
constexpr std::int16_t kLeaveList = 5;
constexpr double kMissingCodePause = 1;
// Field references from this one up are fields of the company's forms.
constexpr std::int32_t kFirstWrittenRef = 20000000;
constexpr int kTwelveLengthRef = 12;  // a reference whose length is 12 takes a "+" too
constexpr std::int16_t kSignedField = -1, kSignedPlusField = -2;
// These codes lie above 0x7F, so the closing program compares them as unsigned char; a signed char
// would be negative and match none of them.
constexpr unsigned char kNegateAndStore = 0xF0, kStoreNegative = 0xAE, kStorePositive = 0xAF;

// Zero gives 0, not 1, so a zero amount gets no rounding half where the sign scales it.
int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The records of a file of the installation, read whole through file 6;
// nullopt when it cannot be opened (or is empty).
std::optional<std::string> ReadWhole(Library& lib, const std::string& path, std::int16_t code, std::int16_t length) {
  FileTable& files = lib.platform.files;
  std::string name = path;
  std::int16_t mode = code, number = kTablesFile, recordLength = length;
  OpenWithRetry(lib, name, mode, number, recordLength);
  if (lib.shared.StatusCode != status::kOk) {
    // The failure is told by nullopt alone: the number is freed and the shared status set back, so
    // that a later check does not take this failure for its own.
    files.Close(kTablesFile);
    lib.shared.StatusCode = status::kOk;
    return std::nullopt;
  }
  std::string buffer, all;
  // Get fills this buffer, so it has to live until the file is closed.
  files.BindRecord(kTablesFile, &buffer);
  const std::int64_t size = files.Lof(kTablesFile);
  // Rounded up so that a short last record is read too: 165 bytes in records of 82 give (165 + 81)
  // / 82 = 3 records, and the text is then cut back to 165 bytes.
  const std::int64_t records = (size + length - 1) / length;
  for (std::int64_t r = 1; r <= records; ++r) {
    if (files.Get(kTablesFile, r) != DosError::None) break;
    all += buffer;
  }
  files.Close(kTablesFile);
  // A last record cut short stays short, so that the reader sees it.
  if (static_cast<std::int64_t>(all.size()) > size) all.resize(static_cast<std::size_t>(size));
  return all;
}

// The causal table is parsed before the rules, because the rules take the sign of their codes from
// it. The loaded mark is set only after both have been accepted, so a failed load is tried again
// at the next call.
std::int16_t Load(Library& lib, const FormState& s, ExtractionRun& run) {
  const std::string folder = AccountingProductFolder(lib.shared);
  // The table of the tax year comes first, for year 25 KEDROTAB.25; the plain KEDROTAB is used
  // when that one cannot be read.
  std::optional<std::string> table =
      ReadWhole(lib, folder + "KEDROTAB." + text::TwoDigits(s[TaxYear]), kOpenTable, kTableRecordLength);
  if (!table) table = ReadWhole(lib, folder + "KEDROTAB", kOpenTable, kTableRecordLength);
  if (!table) return kNoTable;
  const std::optional<std::string> rules = ReadWhole(lib, lib.shared.ProgramDir + "KEVULECO", kOpenRules, kRulesRecordLength);
  if (!rules) return kNoTable;
  run.table = ParseCausalTable(*table);
  if (ParseExtractionRules(*rules, run.table, run.rules).code != kDone) return kBadRules;
  run.loaded = true;
  return kDone;
}

// The pointer leads into the field vector, so it holds only while no field is added; fields are
// added during parsing alone. A reference that was not entered gives nullptr.
CollectedField* FieldOfRef(ExtractionRun& run, std::int32_t ref) {
  for (CollectedField& f : run.rules.fields)
    if (f.ref == ref) return &f;
  return nullptr;
}

// The leading zeros matter for the prefix test of the G and F groups: code 7 becomes "007" and so
// does not begin with "7".
std::string Three(int n) {
  std::string t = std::to_string(std::abs(n) % 1000);
  return std::string(3 - t.size(), '0') + t;
}

// Shows a message and puts back the line that was there.
void Report(Library& lib, const std::string& message, bool waitForKey, const std::string& kept) {
  lib.shared.MessageText = message;
  ShowMessage(lib);
  if (waitForKey) {
    WaitForAnyKey(lib);
  } else {
    WaitSeconds(lib, static_cast<float>(kMissingCodePause));
  }
  lib.shared.MessageText = kept;
  if (!kept.empty()) ShowMessage(lib);
  // Set again after the display, so that the kept line stands in MessageText whatever ShowMessage
  // leaves there.
  lib.shared.MessageText = kept;
}

// "$NA" and a letter, or "$N.A", among the marks: the document counters of
// the entry change places.
bool SwapsCounters(std::string_view entry) {
  // The marks take columns 68 to 93. The search goes on past a "$N" that fits neither form, so a
  // later one still counts.
  const std::string marks = FieldOf(entry, 68, 26);
  for (std::size_t at = marks.find("$N"); at != std::string::npos; at = marks.find("$N", at + 1)) {
    const std::string_view rest = std::string_view(marks).substr(at + 2);
    if ((rest.size() >= 2 && rest[0] == 'A' && rest[1] >= 'A') || rest.substr(0, 2) == ".A") return true;
  }
  return false;
}

// The length test keeps out longer texts that would sort between the two limits. Digits sort below
// "IXA" and small letters above "IXU", so "IX5" and "IXa" are both outside.
bool InIxRange(std::string_view mark) { return mark.size() == 3 && mark >= "IXA" && mark <= "IXU"; }

// One journal entry (its working copy, with both currencies).
std::int16_t ApplyEntry(Library& lib, FormState& s, const FormText& t, ExtractionRun& run, int c, const std::string& e,
                        const std::string& kept) {
  const CausalTable& table = run.table;
  // A special code stored with a negative sign takes only entries whose columns 33-34 show the tax
  // year; the others are passed over without an error.
  for (const int special : table.special)
    if (special == -c && FieldOf(e, 33, 2) != text::TwoDigits(s[TaxYear])) return kDone;
  EntryMarks marks = ReadEntryMarks(e, run.journalMark);
  std::string rate = FieldOf(e, 57, 2);
  // "V" and a digit is an indirect rate: with "V3" the rate comes from place 3 of the table, so 20
  // there makes the entry read as rate "20".
  if (rate[0] == 'V' && text::IsDigit(rate[1])) rate = text::TwoDigits(table.rates[static_cast<std::size_t>(rate[1] - '0')]);
  const double rateValue = ReadDecimal(rate);
  // Columns 35-36 give the activity as "R" and a digit, "R2" being activity 2. Anything else
  // counts as activity 1, the "CE" entries included, since they use the same columns.
  const int activity = e[34] == 'R' && text::IsDigit(e[35]) ? e[35] - '0' : 1;
  if (s[ActivityOfEntry] != 0 && activity != s[ActivityOfEntry]) return kDone;

  std::string rule = RuleText(run.rules, c);
  if (rule.empty()) {
    // Entries with the same unknown code that follow one another give one message; a code with a
    // rule in between resets this, and the message can appear again.
    if (run.lastMissingCode != c) Report(lib, "*Causale " + Three(c) + " non trovata! ", false, kept);
    run.lastMissingCode = c;
  } else {
    run.lastMissingCode = -1;
  }
  const auto ruleSign = run.rules.ruleOf.find(c);
  // The sign kept with the rule number turns the amounts of the entry around further down; a code
  // without a rule counts as positive.
  const int sign = ruleSign == run.rules.ruleOf.end() ? 1 : Sign(ruleSign->second);
  bool ix = false;
  if (marks.ix && rateValue > 0) {
    // The first "I50" of the rule gives way to the entry's own IX mark. This works on a copy, so
    // the stored rule keeps its "I50" for the next entry. Without such a place ix stays false, and
    // a first mark of the IX kind then matches no group.
    if (const std::size_t at = rule.find("I50"); at != std::string::npos) {
      rule.replace(at, 3, marks.first);
      ix = true;
    }
  }
  const double taxable = ReadDecimal(FieldOf(e, 94, 10)), vat = ReadDecimal(FieldOf(e, 104, 10));
  const bool ceEntry = FieldOf(e, 35, 2) == "CE";
  const std::string code = Three(c);
  bool reached = false;

  for (std::size_t at = 0; at + kRuleGroupWidth <= rule.size(); at += kRuleGroupWidth) {
    std::string g = rule.substr(at, kRuleGroupWidth);
    // A blank group would match an entry with a blank rate, and its reference of 0 would end the
    // rule too early.
    if (text::AllBlank(g)) continue;
    // In G and F groups the selector is the beginning of a code: "6" takes 600 to 699 and a blank
    // one takes every code. A hit becomes "**", which is replaced by the entry's rate below and so
    // matches; "ZZ" stands for no match.
    if (g[0] == 'G' || g[0] == 'F') {
      const std::string_view prefix = text::Trim(std::string_view(g).substr(1, 3));
      g.replace(1, 3, code.starts_with(prefix) ? "** " : "ZZ ");
    }
    if (g[1] == 'I' && g.substr(2, 2) >= "XA") {
      // "IY" works as "IX", except that it may fall back on the mark of the journal when the entry
      // has no mark from IXA to IXU.
      const bool yOption = g[2] == 'Y';
      if (yOption) g[2] = 'X';
      const char flag = g[3];
      if (flag == 'A' || flag == 'X') {
        // A rate that is filled in but reads as zero leaves these groups out; a blank rate does
        // not.
        if (rateValue == 0 && !text::AllBlank(rate)) continue;
        std::string selector = g.substr(1, 3);
        if (InIxRange(marks.first)) {
          selector = marks.first;
        } else if (InIxRange(marks.second)) {
          selector = marks.second;
        } else if (yOption) {
          // The journal's mark is also stored as the entry's second mark, because the comparison
          // below looks there. It stays for the groups that follow.
          selector = marks.second = run.journalMark;
        }
        const int n = selector.size() == 3 ? selector[2] - 'A' : 0;
        if (flag == 'A' && n >= 1 && n <= 21) {
          // The letter moves the row inside the reference: with mark IXC n is 2, and 70551411
          // becomes 70571411. The fields reached this way are entered by the parser beforehand,
          // since the rules file need not name them.
          const int row = text::TwoDigitValue(g, 6) + n;
          g.replace(6, 2, text::TwoDigits(row));
        }
        g.replace(1, 3, text::LeftIn(selector, 3));
      }
    }
    char& kind = g[0];
    // A small letter means the same kind of group applied to the VAT amount, which the ">" flag
    // selects. The flag takes the place of the third selector character, so only the rate can
    // match afterwards.
    if (text::IsLower(kind)) {
      kind = text::Upper(kind);
      g[3] = '>';
    } else if (kind == '>' || kind == '<') {
      g[3] = kind;
      kind = ' ';
    }
    // A digit with a blank flag adds to a slot; a digit with the flag column filled defines the
    // slot and was dealt with at parsing.
    const int slot = kind >= '1' && kind <= '9' && g[3] == ' ' ? kind - '0' : 0;
    if (kind == 'C' && !ceEntry) continue;
    if (kind == 'D' && ceEntry) continue;
    // Kind E takes CE entries whose columns 17-18 reach "12", or "10" when VatPeriodKind is not 0.
    if (kind == 'E' && (!ceEntry || FieldOf(e, 17, 2) < (s[VatPeriodKind] == 0 ? "12" : "10"))) continue;
    // The selector as the rule wrote it is kept, because the wildcards are now overwritten with
    // the entry's rate and the test on ix further down needs the original.
    const std::string before = g.substr(1, 2);
    // "**" stands for every rate, "AA" for rates from "A0" up, and "00" for every positive one:
    // with rate "22" a "00" turns into "22" and matches.
    if (before == "**" || (before == "AA" && rate >= "A0") || (before == "00" && rateValue > 0)) g.replace(1, 2, rate);
    if (g.substr(1, 3) == "I**" && !ix) g.replace(1, 3, text::LeftIn(marks.first, 3));
    // N without a selector is not a negation: it becomes a plain group that takes entries with a
    // blank rate.
    if (g.substr(0, 4) == "N   ") kind = ' ';
    const std::string selector = g.substr(1, 3);
    const bool rateMatches = g.substr(1, 2) == rate;
    const bool markMatches = (!marks.first.empty() && selector == marks.first && (!marks.ix || ix)) ||
                             (!marks.second.empty() && selector == marks.second);
    // Kind N turns the test around: it is passed over when the rate or a mark matches, the other
    // kinds when neither does.
    if ((kind == 'N') == (rateMatches || markMatches)) continue;

    reached = true;
    const auto ref = static_cast<std::int32_t>(ReadDecimal(std::string_view(g).substr(4, 8)));
    // A matching group without a reference ends the rule. It still counts as reached, so no
    // message about the rate follows.
    if (ref == 0) break;
    CollectedField* field = FieldOfRef(run, ref);
    if (field == nullptr) return kBadRules;

    double a = taxable, b = vat;
    char flag = g[3];
    if ((flag == '<' || flag == '>') && rateValue > 0 && e[66] == ' ') {
      // The amount is taken as gross and split: 12200 at rate 22 gives 12200 * 22 / 122 = 2200 of
      // VAT and leaves 10000. A filled column 67 prevents the split.
      b = std::trunc(a * rateValue / (rateValue + 100) + 0.5 * Sign(a));
      a -= b;
    }
    if (ix && text::IsDigit(before[0])) {
      // Once the IX mark has taken the place of "I50", groups written with a numeric rate add
      // nothing, though they still count as reached.
      a = b = 0;
    } else if (ix && before[0] == 'I' && before[1] != 'X') {
      a = std::trunc(a + 0.5);
      b = std::trunc(b + 0.5);
    }
    if (sign < 0) {
      a = -a;
      b = -b;
    }
    if (kind == 'G' || kind == 'F') {
      char counter = kind;
      if (c > 599 && SwapsCounters(e)) counter = counter == 'G' ? 'F' : 'G';
      b = 0;
      flag = '>';
      // Documents are counted here, not amounts. Entries in a row with the same columns 23-28 and
      // the same counter count once, since only the last key is remembered. The step is set after
      // the sign of the rule, so that sign does not touch it.
      const std::string key = FieldOf(e, 23, 6) + counter;
      if (key != run.lastDocument) {
        constexpr double kDocument = 1000;
        b = counter == 'G' ? -kDocument : kDocument;
        run.lastDocument = key;
      }
    }
    const double value = flag == '>' ? b : a;
    // A slot collects the gross amount, taxable plus VAT, while the field of the same group
    // receives the taxable part alone.
    if (slot != 0 && activity <= s[ActivityDigit]) run.rules.slots[static_cast<std::size_t>(slot)].total += a + b;
    field->total += value;
  }
  if (!reached && !text::AllBlank(rate))
    Report(lib,
           "*" + FieldOf(e, 3, 6) + " " + t[DirectoryName] + " " + FieldOf(e, 9, 6) + "-" + FieldOf(e, 19, 3) +
               ": aliq." + rate + " non trovata",
           true, kept);
  return kDone;
}

// The program of the closing rule over the register V.
void RunClosingProgram(FormState& s, ExtractionRun& run) {
  const std::string program = RuleText(run.rules, kClosingCode);
  double& v = run.registerV;
  for (std::size_t at = 0; at + kRuleGroupWidth <= program.size(); at += kRuleGroupWidth) {
    const std::string g = program.substr(at, kRuleGroupWidth);
    if (text::AllBlank(g)) continue;
    // Read as unsigned so that the store codes above 0x7F reach their cases.
    const auto kind = static_cast<unsigned char>(text::Upper(g[0]));
    const std::string selector = g.substr(1, 3);
    const bool constant = kind != ' ' && !text::AllBlank(selector);
    CollectedField* field = FieldOfRef(run, static_cast<std::int32_t>(ReadDecimal(std::string_view(g).substr(4, 8))));
    // The selector of an operation is a decimal fraction: "220" reads as 0.220. Without one the
    // operand is the total of the field, or 0 when there is no such field.
    double x = constant ? ReadDecimal("." + selector) : field != nullptr ? field->total : 0;
    constexpr double kPercent = 100;
    // "pr" takes the pro rata as the operand: 40 becomes 0.4.
    if (g.substr(1, 2) == "pr") x = s[ProRata] / kPercent;
    // Gives the stores somewhere to go when a group names no known field, so that the cases need
    // no test of their own.
    double none = 0;
    double& total = field != nullptr ? field->total : none;
    bool stores = true;
    switch (kind) {
      case ' ': v = x; stores = false; break;
      case '+': v += x; stores = false; break;
      case '-': v -= x; stores = false; break;
      case '*': v = std::trunc(v * x + run.rounding); stores = false; break;
      // A division by nothing leaves the register as it was.
      case '/': if (x != 0) v = std::trunc(v / x + run.rounding); stores = false; break;
      case '=': total = v; break;
      case kNegateAndStore: v = -v; total = v; break;
      case 'V': if (s[ActivityDigit] != 0) total = v; break;
      // This case and the next part the register by sign: with v = -30 the first stores 30 and the
      // second 0.
      case kStoreNegative: total = v < 0 ? -v : 0; break;
      case kStorePositive: total = v > 0 ? v : 0; break;
      case 'B': total = v = 0; break;
      default: stores = false; break;
    }
    // An operation with a constant also adds its result to the field of its group, so one group
    // can calculate and collect at once.
    if (constant && !stores) total += v;
  }
}

// The order of the steps matters: the slots are divided while they still hold unrounded amounts,
// the fields are then scaled and rounded, and the closing program works on the rounded totals. The
// totals are emptied as they are written, ready for the next company.
std::int16_t CloseCompany(Library& lib, FormState& s, FormText& t, ExtractionRun& run) {
  auto& slots = run.rules.slots;
  DistributeSlots(slots);
  for (Slot& slot : slots) {
    if (slot.ref > 0)
      if (CollectedField* f = FieldOfRef(run, slot.ref)) f->total += slot.total;
    slot.total = 0;
  }
  // Rounding works on the absolute value, so that amounts of opposite sign round alike.
  for (CollectedField& f : run.rules.fields) f.total = Sign(f.total) * std::trunc(std::fabs(f.total) / run.scale + run.rounding);
  RunClosingProgram(s, run);

  FieldServices services(lib);
  const std::int16_t kept = s[FieldError];
  for (CollectedField& f : run.rules.fields) {
    // References up to 20000000 hold only intermediate totals for the closing program; they are
    // emptied and not written.
    if (f.ref <= kFirstWrittenRef) {
      f.total = 0;
      continue;
    }
    lib.shared.FieldRef = f.ref;
    lib.shared.FieldValue = f.total;
    lib.shared.StatusCode = status::kOk;
    t[FieldValueText].clear();
    s[FieldSelector] = 0;
    s[FieldError] = 0;
    s[RoutineResult] = 0;
    // The last two digits of the reference decide: 70551411 ends in 11 and takes the plain signed
    // mode, a reference ending in 12 the one with the plus.
    s[SignMode] = f.ref % 100 == kTwelveLengthRef ? kSignedPlusField : kSignedField;
    PutFieldValue(services, s, t);
    f.total = 0;
    if (lib.shared.StatusCode != status::kOk || s[FieldError] != 0) return kWriteFailed;
  }
  s[FieldError] = kept;
  return kDone;
}

}  // namespace

// The mark stands in for "IXX" and for the IY groups, so it has to be set before the entries of
// the journal. It outlives the end of a run.
void SetJournalMark(Library& lib, std::string_view mark) { lib.ProgramModule<ExtractionRun>().journalMark = mark; }

// The outcome is left in FieldError, kDone when all went well. The caller passes 0 to end the run,
// the closing code to close a company, and any other code with its entry in the journal buffer.
void ExtractAccountingData(Library& lib, FormState& s, FormText& t) {
  ExtractionRun& run = lib.ProgramModule<ExtractionRun>();
  const int c = s[ExtractionCausal];
  // The end of a run is never refused, so that no table outlives it.
  if (c == 0) {
    const std::string mark = run.journalMark;
    run = ExtractionRun{};
    run.journalMark = mark;
    lib.platform.files.Close(kTablesFile);
    s[FieldError] = kDone;
    return;
  }
  if (EscPressed(lib)) {
    s[FieldError] = kInterrupted;
    s[FieldKey] = kLeaveList;
    return;
  }
  if (!run.loaded) {
    if (const std::int16_t code = Load(lib, s, run); code != kDone) {
      s[FieldError] = code;
      return;
    }
  }
  const std::string kept = lib.shared.MessageText;
  if (!kept.empty()) {
    ShowMessage(lib);
    lib.shared.MessageText = kept;
  }
  // A copy is widened to 128 columns and converted, so the journal buffer stays as it was and the
  // fixed columns read later all exist.
  std::string entry = t[FileBuffers(kJournalFile)];
  constexpr std::size_t kEntryColumns = 128;
  if (entry.size() < kEntryColumns) entry.resize(kEntryColumns, ' ');
  ConvertPaymentAmounts(entry);
  s[FieldError] = c == kClosingCode ? CloseCompany(lib, s, t, run) : ApplyEntry(lib, s, t, run, c, entry, kept);
}

}  // namespace kevul
