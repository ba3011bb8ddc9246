// The extraction target: the accounting product's rate and causal table,
// the rules file KEVULECO and journal entries made of arbitrary bytes, fed
// to the rules reader and, on a headless platform over a small forms
// archive, to the extraction engine entry by entry and its closing. The
// input:
//   byte 0        which: even the readers alone, odd the engine too
//   2 bytes + n   the rate and causal table
//   2 bytes + n   the rules file
//   the rest      entries: two bytes of the causal code (mod 1000), one of
//                 the length, the record's text; the closing follows
// Kept whatever the files hold: the reader answers done or a damaged file,
// and a rules file it takes has a field table within its 290 places and
// rules whose texts are whole groups; the engine answers one of its codes,
// never writes past the archive's end, and closes its file at the end of
// the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "forms/archive.h"
#include "forms/archiveindex.h"
#include "forms/archivewriter.h"
#include "forms/places.h"
#include "library_fixture.h"
#include "pieces.h"
#include "targets.h"
#include "telematic/extraction.h"

namespace kevul::fuzz {

namespace {

constexpr std::size_t kLargestFile = 1 << 14;
constexpr int kMostEntries = 20;
constexpr int kJournalFile = 5;

struct Input {
  std::span<const std::uint8_t> bytes;
  std::size_t next = 0;
  bool More() const { return next < bytes.size(); }
  int U8() { return next < bytes.size() ? bytes[next++] : 0; }
  int U16() {
    const int low = U8();
    return low | U8() << 8;
  }
  std::string Take(std::size_t length) {
    const std::size_t n = std::min(length, bytes.size() - std::min(next, bytes.size()));
    std::string out(reinterpret_cast<const char*>(bytes.data()) + next, n);
    next += n;
    return out;
  }
  std::string Block() { return Take(static_cast<std::size_t>(U16())); }
};

void CheckRules(const std::string& table, const std::string& file) {
  const CausalTable causal = ParseCausalTable(table);
  EXPECT_LE(causal.special.size(), static_cast<std::size_t>(extraction::kSpecialCodes));
  ExtractionRules rules;
  const RulesResult r = ParseExtractionRules(file, causal, rules);
  ASSERT_TRUE(r.code == extraction::kDone || r.code == extraction::kBadRules) << r.code;
  if (r.code != extraction::kDone) return;
  EXPECT_LE(rules.fields.size() + 19, static_cast<std::size_t>(extraction::kFieldPlaces));
  for (const auto& [code, rule] : rules.ruleOf) {
    ASSERT_NE(rule, 0);
    ASSERT_LE(static_cast<std::size_t>(std::abs(rule)), rules.bodies.size());
    EXPECT_EQ(RuleText(rules, code).size() % extraction::kRuleGroupWidth, 0u);
  }
}

}  // namespace

void FuzzExtraction(std::span<const std::uint8_t> data) {
  Input in{data};
  const bool engine = in.U8() % 2 == 1;
  const std::string table = in.Block().substr(0, kLargestFile);
  const std::string rules = in.Block().substr(0, kLargestFile);
  CheckRules(table, rules);
  if (!engine) return;

  testsupport::HeadlessLibrary h;
  // One company block with the return's table, made once.
  static const ArchiveFileResult archive = WriteArchiveFile("table 20 175\nlist 2\ncompany \"000.101 A\"\n");
  ASSERT_TRUE(archive.ok());
  ArchiveIndex index;
  ASSERT_TRUE(ReadArchiveIndex(archive.bytes, index));
  UseArchiveIndex(h.shared, index);
  std::filesystem::create_directories(h.folder.path() / "KEVUL" / "KEDRO");
  h.folder.Write("KEVULARC", archive.bytes);
  h.folder.Write("KEVUL/KEDRO/KEDROTAB.05", table);
  h.folder.Write("KEVUL/KEVULECO", rules);
  ASSERT_EQ(h.platform->files.Open(kArchiveFile, "C:\\KEVULARC",
                                   {FileMode::Random, Access::Default, Share::DenyNone, kArchiveRecordLength}),
            DosError::None);
  h.platform->files.BindRecord(kArchiveFile, &h.shared.ArchiveRecord);
  h.shared.ProgramDir = "C:\\KEVUL\\";
  h.shared.CurrentCompany = 1;
  FormState state;
  FormText text;
  state[TaxYear] = 5;
  state[CurrentActivity] = 1;
  const auto size = std::filesystem::file_size(h.folder.File("KEVULARC"));
  const auto call = [&](int causal) {
    state[FieldSelector] = static_cast<std::int16_t>(causal);
    ExtractAccountingData(*h.lib, state, text);
    const std::int16_t e = state[FieldError];
    return e == extraction::kDone || e == extraction::kInterrupted || e == extraction::kNoTable ||
           e == extraction::kBadRules || e == extraction::kWriteFailed;
  };
  try {
    for (int n = 0; n < kMostEntries && in.More(); ++n) {
      const int causal = in.U16() % 1000;
      text[FileBuffers(kJournalFile)] = in.Take(static_cast<std::size_t>(in.U8()));
      ASSERT_TRUE(call(causal == 0 ? 1 : causal)) << state[FieldError];
      if (state[FieldError] != extraction::kDone) break;
    }
    ASSERT_TRUE(call(extraction::kClosingCode)) << state[FieldError];
  } catch (const HeadlessScriptEnded&) {
    // An entry that waits for a key ends the run here.
  }
  EXPECT_EQ(std::filesystem::file_size(h.folder.File("KEVULARC")), size) << "a record written beyond the end";
  ASSERT_TRUE(call(0));
  EXPECT_FALSE(h.platform->files.IsOpen(6));
}

std::vector<std::uint8_t> RandomExtractionInput(std::mt19937& rng, int variant) {
  static constexpr std::string_view kHeads[] = {"001-099", "501-599", "601", "700", "***", "", "000", "101 105",
                                                "003", "7", "*"};
  static constexpr std::string_view kKinds[] = {" ", "N", "G", "F", "a", "<", ">", "C", "D", "E", "1", "2", "5",
                                                "+", "-", "*", "/", "=", "B", "V", "\xAE", "\xAF", "\xF0"};
  static constexpr std::string_view kSelectors[] = {"20 ", "** ", "I50", "IXA", "IYA", "00 ", "AA ", "pr ",
                                                    "I**", "10>", "20<", "   ", "04*", "0  "};
  static constexpr std::string_view kRefs[] = {"20233611", "70541411", "20242511", "00000000", "10010111",
                                               "69011411", "20295811", "2023361X"};
  static constexpr std::string_view kMarks[] = {"IX7 ", "IXX ", "IX10", "I100", "$NAB", "D12 ", "IXC", "I12 ", " "};
  static constexpr std::string_view kRates[] = {"20", "10", "04", "V1", "V2", "00", "  ", "A1"};

  std::string table;
  for (int code : {1, 2, 3, 501, 502, 601, 602}) {
    std::string r(80, ' ');
    const std::string digits = std::to_string(1000 + code).substr(1);
    r.replace(8, 3, digits);
    r[13] = static_cast<char>('1' + rng() % 4);
    r[16] = " 269"[rng() % 4];
    r[17] = " 12"[rng() % 3];
    table += r;
  }
  for (int rate = 0; rate < 4; ++rate) {
    std::string r(80, ' ');
    r.replace(8, 3, "AV" + std::to_string(rate));
    r.replace(72, 2, std::to_string(10 + rate * 3));
    table += r;
  }
  std::string rules;
  const int lines = 1 + static_cast<int>(rng() % 8);
  for (int l = 0; l < lines; ++l) {
    std::string line(Pick(rng, kHeads));
    line.resize(7, ' ');
    const int groups = static_cast<int>(rng() % 7);
    for (int g = 0; g < groups; ++g)
      line += std::string(Pick(rng, kKinds)) + std::string(Pick(rng, kSelectors)) + std::string(Pick(rng, kRefs));
    line.resize(79, ' ');
    line += rng() % 20 == 0 ? "x\r\n" : ".\r\n";
    rules += line;
  }
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(variant)};
  const auto block = [&](const std::string& b) {
    out.push_back(static_cast<std::uint8_t>(b.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(b.size() >> 8));
    out.insert(out.end(), b.begin(), b.end());
  };
  block(table);
  block(rules);
  const int entries = static_cast<int>(rng() % 6);
  for (int e = 0; e < entries; ++e) {
    static constexpr int kCodes[] = {1, 2, 3, 501, 502, 601, 602, 9};
    const int code = kCodes[rng() % 8];
    std::string r(rng() % 5 == 0 ? 60 + rng() % 68 : 128, ' ');
    r[0] = 'F';
    r.replace(2, 6, "000101");
    if (r.size() >= 128) {
      r.replace(18, 3, std::to_string(1000 + code).substr(1));
      r.replace(56, 2, Pick(rng, kRates));
      r.replace(67, 4, Pick(rng, kMarks));
      r.replace(93, 10, std::to_string(1000000000 + rng() % 500000).substr(1));
      if (rng() % 3 != 0) r.replace(103, 10, std::to_string(1000000000 + rng() % 100000).substr(1));
      if (rng() % 4 == 0) r.replace(34, 2, "CE");
    }
    out.push_back(static_cast<std::uint8_t>(code & 0xFF));
    out.push_back(static_cast<std::uint8_t>(code >> 8));
    out.push_back(static_cast<std::uint8_t>(r.size()));
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

}  // namespace kevul::fuzz
