// The libFuzzer driver for long runs by hand (fuzz/long_run.sh; the tests
// replay each target's corpus and a fixed-seed run). KEVUL_FUZZ_TARGET
// names the target to run (the first of the table when unset).
//
// The run stops by itself on the first fault: a target's invariants are
// GoogleTest assertions, which outside a running test would only be
// printed, so a listener ends the process on the first failed one (libFuzzer
// then keeps the input); a sanitizer report ends it as well (the build
// makes no report recoverable).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "targets.h"

namespace {

const kevul::fuzz::FuzzTarget& ChosenTarget() {
  const char* name = std::getenv("KEVUL_FUZZ_TARGET");
  for (const auto& target : kevul::fuzz::kFuzzTargets)
    if (name && target.name == std::string_view(name)) return target;
  return kevul::fuzz::kFuzzTargets[0];
}

class AbortOnFailure : public ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    std::fprintf(stderr, "broken invariant at %s:%d\n%s\n", result.file_name() ? result.file_name() : "?",
                 result.line_number(), result.message());
    std::abort();
  }
};

}  // namespace

// Sanitizer reports end the process, whatever the environment says.
extern "C" const char* __asan_default_options() { return "abort_on_error=1:detect_leaks=1"; }
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::testing::UnitTest::GetInstance()->listeners().Append(new AbortOnFailure);  // owned by the listeners
  std::fprintf(stderr, "fuzz target: %s\n", std::string(ChosenTarget().name).c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kevul::fuzz::FuzzTarget& target = ChosenTarget();
  target.run({data, size});
  return 0;
}
