// Fuzz targets of the input, message and field-editor modules: each takes
// arbitrary bytes, drives the library on a headless platform and checks that
// nothing breaks (no crash, no sanitizer report, invariants kept).
//
// The first byte chooses the target:
//   0 message archive: a request, the archive's records and a key script
//   1 window headers: header records parsed one after the other
//   2 field editor: field geometry, attributes, picture, entry command, keys
//   3 normalisers: typed text, picture, attributes and completion date
//
// FuzzOne is a plain function so that a GoogleTest can replay the corpus
// under common/tests/fuzz_corpus/ and a run of pseudo-random inputs; a
// libFuzzer build can call it from LLVMFuzzerTestOneInput as well.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace kevul::fuzz {

void FuzzOne(std::span<const std::uint8_t> data);

// A structured pseudo-random input for target `target` (0-3): texts drawn
// from the pieces the real files and keys are made of, so that short runs
// reach the windows, the pictures and the editor's branches.
std::vector<std::uint8_t> RandomInput(std::mt19937& rng, int target);

}  // namespace kevul::fuzz
