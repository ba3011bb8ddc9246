// The fuzz targets of the suite. Each takes arbitrary bytes, drives one part
// of the suite with them (on a headless platform where it needs one) and
// checks that nothing breaks: no crash, no sanitizer report, its invariants
// kept (checked with GoogleTest assertions, which the libFuzzer driver turns
// into the end of the run).
//
// A target is two plain functions in a file of its own: Run takes the bytes;
// Random makes a structured pseudo-random input of one of its `variants`
// (texts drawn from the pieces the real files and keys are made of, so that
// short runs reach deep branches). The tests replay each target's corpus in
// fuzz/corpus/<name>/ and a seeded run of Random inputs; the libFuzzer
// driver runs one target for long runs.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <vector>

namespace kevul::fuzz {

struct FuzzTarget {
  std::string_view name;  // also the corpus folder
  void (*run)(std::span<const std::uint8_t> data);
  std::vector<std::uint8_t> (*random)(std::mt19937& rng, int variant);
  int variants;
};

void FuzzLibrary(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> RandomLibraryInput(std::mt19937& rng, int variant);
void FuzzSettings(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> RandomSettingsInput(std::mt19937& rng, int variant);
void FuzzKeyScript(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> RandomKeyScriptInput(std::mt19937& rng, int variant);
void FuzzDosPath(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> RandomDosPathInput(std::mt19937& rng, int variant);
void FuzzCommands(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> RandomCommandsInput(std::mt19937& rng, int variant);
void FuzzEngine(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> RandomEngineInput(std::mt19937& rng, int variant);
void FuzzForms(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> RandomFormsInput(std::mt19937& rng, int variant);
void FuzzPrint(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> RandomPrintInput(std::mt19937& rng, int variant);
// The accounting link's extraction rules.
void FuzzExtraction(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> RandomExtractionInput(std::mt19937& rng, int variant);
// ---- Archive field query
void FuzzArchiveQuery(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> RandomArchiveQueryInput(std::mt19937& rng, int variant);

// One line a target.
inline constexpr FuzzTarget kFuzzTargets[] = {
    {"library", FuzzLibrary, RandomLibraryInput, 4},
    {"settings", FuzzSettings, RandomSettingsInput, 4},
    {"keyscript", FuzzKeyScript, RandomKeyScriptInput, 3},
    {"dospath", FuzzDosPath, RandomDosPathInput, 4},
    {"commands", FuzzCommands, RandomCommandsInput, 4},
    {"engine", FuzzEngine, RandomEngineInput, 4},
    {"forms", FuzzForms, RandomFormsInput, 3},
    {"print", FuzzPrint, RandomPrintInput, 3},
    {"extraction", FuzzExtraction, RandomExtractionInput, 2},
    {"archivequery", FuzzArchiveQuery, RandomArchiveQueryInput, 3},  // archive field query
};

}  // namespace kevul::fuzz
