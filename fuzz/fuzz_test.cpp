// A short fuzz run of every target as part of the tests: its committed
// corpus, a few thousand structured pseudo-random inputs from a fixed seed,
// and raw pseudo-random bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "targets.h"

namespace kevul::fuzz {

// Test names and messages show the target by its name.
void PrintTo(const FuzzTarget& target, std::ostream* os) { *os << target.name; }

namespace {

class Fuzz : public ::testing::TestWithParam<FuzzTarget> {};

std::filesystem::path CorpusDir(const FuzzTarget& target) {
  return std::filesystem::path(__FILE__).parent_path() / "corpus" / std::string(target.name);
}

TEST_P(Fuzz, CorpusReplays) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir(GetParam()))) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SCOPED_TRACE(entry.path().filename().string());
    GetParam().run(data);
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST_P(Fuzz, PseudoRandomInputsFromAFixedSeed) {
  std::mt19937 rng(20261221);
  const FuzzTarget& target = GetParam();
  for (int i = 0; i < 3000; ++i) {
    const auto data = target.random(rng, i % target.variants);
    target.run(data);
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "input " << i;
      return;
    }
  }
}

TEST_P(Fuzz, RawPseudoRandomBytes) {
  std::mt19937 rng(7);
  for (int i = 0; i < 1000; ++i) {
    std::vector<std::uint8_t> data(rng() % 300);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    GetParam().run(data);
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "input " << i;
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, Fuzz, ::testing::ValuesIn(kFuzzTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kevul::fuzz
