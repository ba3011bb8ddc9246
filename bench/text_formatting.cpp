// Throughput of the field formatters: a screen shows at most a few hundred
// fields, a print or a telematic file a few thousand per company.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "common/text/codetables.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "common/text/taxid.h"
#include "common/text/words.h"

using namespace kevul;

namespace {

// Input of one FormatPicture call: the code goes in as its own argument, the three texts into
// slots 0 to 2 of the block.
struct Field {
  std::int16_t code;
  std::string value;
  std::string templ;
  std::string picture;
};

// A mix like a return page: amounts, dates, counts, texts and tax identifiers.
std::vector<Field> Fields() {
  // Where a number or date has a picture, its blank template is exactly as wide: 14 blanks for
  // ZZZ.ZZZ.ZZ9,99, 10 for Z9/99/9999. The text entry with a picture has room to spare, 20 blanks
  // against 11 characters.
  return {
      {55, "1234567,5", std::string(14, ' '), "ZZZ.ZZZ.ZZ9,99"},
      {55, "-98765", std::string(10, ' '), "ZZ.ZZ9,99-"},
      {51, " 1234567,5", std::string(18, ' '), ""},
      {55, "0", std::string(11, ' '), "ZZZ.ZZZ.ZZ9"},
      {66, "010104", std::string(10, ' '), "Z9/99/9999"},
      {67, "01012004", std::string(10, ' '), ""},
      {30, "  -12,5", std::string(8, ' '), ""},
      {40, "   125", std::string(8, ' '), ""},
      {20, "rossi & c. s.r.l.", std::string(24, ' '), ""},
      {10, "rossi mario", std::string(20, ' '), "XXXXX XXXXX"},
      {90, "BNCGPP80A01H501E", std::string(19, ' '), ""},
      {90, "0000012345678901", std::string(13, ' '), ""},
  };
}

void BM_FormatPicture(benchmark::State& state) {
  const auto fields = Fields();
  std::array<std::string, 5> block;
  std::size_t i = 0;
  for (auto _ : state) {
    const Field& f = fields[i++ % fields.size()];
    // Refilled in each pass, so that no input depends on what the previous call left in the block;
    // these copies are part of the measured time.
    block[0] = f.value;
    block[1] = f.templ;
    block[2] = f.picture;
    FormatPicture(f.code, block, 2026);
    benchmark::DoNotOptimize(block[4].data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatPicture);

void BM_FixedWidthNumber(benchmark::State& state) {
  const double values[] = {123, -123, 1234567.89, 0.5, 51646, -0.25, 99999999999, 1936.27};
  const std::int16_t codes[] = {5, 105, 110, 205, 305, -5, 412, 110};
  std::size_t i = 0;
  for (auto _ : state) {
    // values and codes are paired by index and must both keep 8 entries: index 5 is -0.25 with
    // code -5.
    std::int16_t code = codes[i % 8];
    auto text = FixedWidthNumber(values[i % 8], code);
    benchmark::DoNotOptimize(text.data());
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedWidthNumber);

void BM_DecimalText(benchmark::State& state) {
  const double values[] = {123, -123, 1234567.89, 0.5, 1234.57 * 3, -0.25, 2.0 / 3.0, 1e15};
  std::size_t i = 0;
  for (auto _ : state) {
    auto text = DecimalText(values[i++ % 8]);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecimalText);

void BM_AmountInWords(benchmark::State& state) {
  const double values[] = {1234, 181, 21000, 1000000, 999999999999, 123450, 2001, 88};
  const char* options[] = {"", "", "=30", "", "", "F", "V", ""};
  std::size_t i = 0;
  for (auto _ : state) {
    // The string carries the option in and is also what is read afterwards, so each pass starts
    // from a fresh one.
    std::string text = options[i % 8];
    AmountInWords(values[i % 8], text);
    benchmark::DoNotOptimize(text.data());
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AmountInWords);

void BM_CheckTaxId(benchmark::State& state) {
  // The seventh text is the third with another last digit. By the Italian VAT number rule
  // 0123456123 adds up to 14 from the odd places and 17 from the doubled even ones, 31 in all, so
  // the check digit is 9 and the one ending in 8 is wrong.
  const std::string texts[] = {"BNCGPP80A01H501E", "BNC GPP 80A01 H501E", "01234561239", "0123456 123 9",
                               "DE123456789     ", "01234561238", "NL123456789B01  ", "RSSMRA85T10A562S"};
  SharedBlock shared;
  EditorBlock editor;
  TaxIdState taxState;
  MemoryCodeTables tables;
  std::size_t i = 0;
  for (auto _ : state) {
    editor.FieldText = texts[i % 8];
    // One blank per character; the texts run from 11 to 19 characters, so the mask has to be
    // resized along with them.
    editor.FieldMask.assign(editor.FieldText.size(), ' ');
    CheckTaxId(shared, editor, taxState, tables);
    benchmark::DoNotOptimize(editor.FieldDisplay.data());
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckTaxId);

}  // namespace

BENCHMARK_MAIN();
