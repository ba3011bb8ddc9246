// A short fuzz run as part of the tests: the committed corpus, then a few
// thousand structured pseudo-random inputs from a fixed seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_targets.h"

namespace {

// Taken from the path the compiler was given for this source, so the corpus is read from the
// source tree; if that path is relative, the working directory matters.
std::filesystem::path CorpusDir() {
  return std::filesystem::path(__FILE__).parent_path() / "corpus";
}

}  // namespace

TEST(Fuzz, CorpusReplays) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SCOPED_TRACE(entry.path().filename().string());
    kevul::fuzz::FuzzOne(data);
    ++files;
  }
  // An empty folder would otherwise pass without testing anything.
  EXPECT_GT(files, 0);
}

TEST(Fuzz, PseudoRandomInputsFromAFixedSeed) {
  std::mt19937 rng(20261221);
  for (int i = 0; i < 3000; ++i) {
    // The targets 0 to 3 take turns, 750 inputs each.
    const auto data = kevul::fuzz::RandomInput(rng, i % 4);
    kevul::fuzz::FuzzOne(data);
    if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) {
      // The generator runs on from input to input, so repeating input 10 means drawing the ten
      // before it first.
      ADD_FAILURE() << "input " << i;
      return;
    }
  }
}

TEST(Fuzz, RawPseudoRandomBytes) {
  std::mt19937 rng(7);
  for (int i = 0; i < 1000; ++i) {
    // Lengths run from 0 to 299, so empty input is possible.
    std::vector<std::uint8_t> data(rng() % 300);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    kevul::fuzz::FuzzOne(data);
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "input " << i;
      return;
    }
  }
}
