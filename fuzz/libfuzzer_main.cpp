// The libFuzzer driver for long runs by hand (the tests replay each target's
// corpus and a fixed-seed run). KEVUL_FUZZ_TARGET names the target to run
// (the first of the table when unset).
#include <cstddef>
#include <cstdint>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kevul::fuzz::FuzzTarget& target = ChosenTarget();
  target.run({data, size});
  return 0;
}
