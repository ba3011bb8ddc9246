// Optional libFuzzer driver for the fuzz targets of the common tests (the
// tests themselves replay the corpus and a fixed-seed run; this is for long
// runs by hand and is not part of the build). With clang:
//
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined \
//     -Icommon/include -Iplatform/include -Iplatform/src -Iplatform/testsupport -Icommon/tests \
//     common/fuzz/libfuzzer_main.cpp common/tests/fuzz_targets.cpp common/src/*.cpp \
//     platform/src/*.cpp -lgtest -lncursesw -o /tmp/kevul_fuzz
//   /tmp/kevul_fuzz -max_total_time=600 common/tests/fuzz_corpus
#include <cstddef>
#include <cstdint>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kevul::fuzz::FuzzOne({data, size});
  return 0;
}
