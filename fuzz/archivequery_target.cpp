// The archive query target: an earlier year's forms archive made of
// arbitrary bytes, asked by a run of queries of any length and form while
// the program's own archive stays open as file 2. The input:
//   byte 0        1: the shared index is already there (the own archive's)
//   2 bytes + n   the earlier archive, \KEVUL\KEVULARC.07
//   the rest      queries: a length byte and that many characters each
// Kept whatever the archive and the queries hold: every query returns; an
// answer has no trailing blank and is never longer than 99 characters; an
// answer comes only with StatusCode 0; a 14- or 30-character query leaves
// only its part from character 15 on; the archive is only read; file 2
// stays open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/archive.h"
#include "forms/archivewriter.h"
#include "library_fixture.h"
#include "pieces.h"
#include "targets.h"
#include "telematic/archivequery.h"

namespace kevul::fuzz {

namespace {

using testsupport::HeadlessLibrary;

constexpr std::size_t kLargestArchive = 1 << 15;
constexpr int kMostQueries = 24;
constexpr std::size_t kLongestAnswer = 99;

constexpr std::string_view kQueryPieces[] = {
    "KEVULARC.07 06", "\\KEVUL07\\   06", "KEVULARC    00", "            07", "KEVULARC.07 02", "..\\KEVUL    06",
    "123456",         "000001",         "000002",         "2000201442",     "2007901406",     "2100203711",
    "2099901480",     "0000000000",     "99",             "",               "*",              " ",
};

constexpr const char* kArchiveSample = R"(
table 20 79
table 21 4
list 4
company "123.456 ROSSI"
  field 20/002/14:42 "ROSSI MARIO"
company "12345 BIANCHI"
  field 21/002/37:11 00000012345
)";

}  // namespace

void FuzzArchiveQuery(std::span<const std::uint8_t> data) {
  if (data.empty()) return;
  HeadlessLibrary h({}, {}, 1000000);
  std::size_t next = 1;
  auto byte = [&]() -> std::size_t { return next < data.size() ? data[next++] : 0; };
  const std::size_t length = byte() | byte() << 8;
  const std::size_t n = std::min({length, data.size() - std::min(next, data.size()), kLargestArchive});
  const std::string archive(reinterpret_cast<const char*>(data.data()) + next, n);
  next += n;
  std::filesystem::create_directories(h.folder.path() / "KEVUL");
  h.folder.Write("KEVUL/KEVULARC.07", archive);
  h.folder.Write("KEVULARC", std::string(80, ' '));
  ASSERT_EQ(h.p().files.Open(kArchiveFile, "C:\\KEVULARC", {FileMode::Random, Access::Default, Share::DenyNone, 80}),
            DosError::None);
  if (data[0] & 1) {
    h.shared.QuadroBases = std::string(200, '\0');
    h.shared.CompanyCodes = "123456";
  }
  for (int q = 0; q < kMostQueries && next < data.size(); ++q) {
    const std::size_t size = byte();
    std::string query;
    for (std::size_t i = 0; i < size && next < data.size(); ++i) query.push_back(static_cast<char>(byte()));
    const std::string asked = query;
    const std::string answer = ReadArchiveField(*h.lib, query);
    EXPECT_LE(answer.size(), kLongestAnswer);
    EXPECT_TRUE(answer.empty() || answer.back() != ' ') << answer;
    EXPECT_TRUE(answer.empty() || h.shared.StatusCode == 0) << h.shared.StatusCode;
    if (asked.size() == kQueryOpenLength || asked.size() == kQueryFullLength) {
      EXPECT_EQ(query, asked.substr(kQueryOpenLength));
    }
  }
  std::string close;
  ReadArchiveField(*h.lib, close);
  EXPECT_TRUE(h.p().files.IsOpen(kArchiveFile));
  h.p().files.CloseAll();
  EXPECT_EQ(h.folder.Read("KEVUL/KEVULARC.07"), archive) << "the archive is only read";
}

std::vector<std::uint8_t> RandomArchiveQueryInput(std::mt19937& rng, int variant) {
  std::string archive = WriteArchiveFile(kArchiveSample).bytes;
  // Spoil a few bytes of it, or cut it short.
  for (int k = static_cast<int>(rng() % 4); k > 0 && !archive.empty(); --k)
    archive[rng() % archive.size()] = static_cast<char>(rng());
  if (variant == 2 && !archive.empty()) archive.resize(rng() % archive.size());
  std::string text(1, static_cast<char>(variant));
  text.push_back(static_cast<char>(archive.size() & 0xFF));
  text.push_back(static_cast<char>(archive.size() >> 8));
  text += archive;
  for (int q = static_cast<int>(rng() % 8) + 1; q > 0; --q) {
    const std::string query = Joined(rng, kQueryPieces, static_cast<int>(rng() % 3) + 1, "", 24);
    text.push_back(static_cast<char>(std::min<std::size_t>(query.size(), 255)));
    text += query.substr(0, 255);
  }
  return Bytes(text);
}

}  // namespace kevul::fuzz
