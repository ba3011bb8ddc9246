// The DOS path target: a path text parsed (the first byte says whether the
// last name may hold wildcards), its components applied from the root and
// written back. Invariants: every component is a DOS 8.3 name in upper case
// (or "." and ".."); applying them never climbs above the root; the path
// written back parses to the same folders; a name matches itself, and "*.*"
// matches every name.
#include "targets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pieces.h"
#include "platform/dospath.h"

namespace kevul::fuzz {

namespace {

constexpr std::string_view kPieces[] = {
    "C:", "c:", "A:", "\\", "/", "\\\\", "..", ".", "...", "KEVULARC", "kevul.arc", "kevul.arc.x", "KEVULER*.",
    "LONGFILENAME.EXTENSION", "*.*", "*", "?", "KEVUL?.EXE", "NUL", "LPT1:", "con.txt", "PRN", "COM1", "COM9",
    "A B", "\"", ":", "\x01", "\xe8", "<>|", "+", ";", "=", "[", "ZAZAVE", "KEVULIVA.USE", ".A", "A.", "~1", " ",
};

constexpr std::size_t kLongestName = 12;  // 8 characters, a dot and 3 more

}  // namespace

void FuzzDosPath(std::span<const std::uint8_t> data) {
  if (data.empty()) return;
  const bool wildcards = data[0] & 1;
  const std::string text = Text(data.subspan(1));
  DosPathParts p;
  if (ParseDosPath(text, p, wildcards) != DosError::None) return;
  for (std::size_t i = 0; i < p.parts.size(); ++i) {
    const std::string& part = p.parts[i];
    if (part == "." || part == "..") continue;
    const bool last = i + 1 == p.parts.size() && !p.endsWithSeparator;
    std::string again;
    EXPECT_EQ(NormalizeComponent(part, wildcards && last, again), DosError::None) << part;
    EXPECT_EQ(again, part);
    EXPECT_LE(part.size(), kLongestName) << part;
    EXPECT_EQ(UpperAscii(part), part);
    EXPECT_EQ(part.find_first_of("\\/:"), std::string::npos) << part;
    EXPECT_TRUE(DosMatch("*.*", part)) << part;
    if (!HasWildcards(part)) {
      EXPECT_TRUE(IsDosSpelling(part)) << part;
      EXPECT_TRUE(DosMatch(part, part)) << part;
    }
    EXPECT_TRUE(!HasWildcards(part) || (wildcards && last)) << part;
  }
  std::vector<std::string> folder;
  ApplyComponents(folder, p.parts);
  EXPECT_LE(folder.size(), p.parts.size());
  EXPECT_EQ(std::count(folder.begin(), folder.end(), ".."), 0);
  EXPECT_EQ(std::count(folder.begin(), folder.end(), "."), 0);
  // Written back from the root, the same folders (a device name last reads
  // as its device, as DOS has it).
  if (folder.empty() || DeviceOf(folder.back()) != DosDevice::None) return;
  const std::string joined = JoinDosPath(p.drive ? p.drive : 'C', folder);
  DosPathParts q;
  ASSERT_EQ(ParseDosPath(joined, q, wildcards), DosError::None) << joined;
  EXPECT_TRUE(q.fromRoot);
  std::vector<std::string> back;
  ApplyComponents(back, q.parts);
  EXPECT_EQ(back, folder) << joined;
}

std::vector<std::uint8_t> RandomDosPathInput(std::mt19937& rng, int variant) {
  std::string text(1, static_cast<char>(variant));
  text += Joined(rng, kPieces, static_cast<int>(rng() % 10) + 1, variant == 2 ? "\\" : "", variant == 3 ? 3 : 40);
  return Bytes(text);
}

}  // namespace kevul::fuzz
