// Damaged and arbitrary input: the formatters and checks keep their widths
// and never fail, whatever the field holds.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "common/text/codetables.h"
#include "common/text/dates.h"
#include "common/text/picture.h"
#include "common/text/provinces.h"
#include "common/text/tablecode.h"
#include "common/text/taxid.h"
#include "common/text/words.h"
#include "platform/headless.h"

using namespace kevul;

namespace {

// A fixed pseudo-random sequence, so that every run sees the same texts.
struct Sequence {
  std::uint32_t state = 12345;
  std::uint32_t Next() {
    // The recurrence relies on unsigned arithmetic wrapping at 32 bits. The low bits of such a
    // sequence repeat after short cycles, so the lowest eight are dropped and draws run from 0 to
    // 16777215.
    state = state * 1103515245u + 12345u;
    return state >> 8;
  }
  std::string Text(std::string_view alphabet, std::size_t maxLength) {
    // The length is drawn before the characters and may be 0. Changing maxLength can therefore
    // shift every later text of the run.
    std::string s(Next() % (maxLength + 1), ' ');
    for (char& c : s) c = alphabet[Next() % alphabet.size()];
    return s;
  }
};

constexpr std::string_view kValueChars = "0123456789 ,.+-abcXYZ/_()&'%\x82\xff";
// 9 and Z fill six of the sixteen entries, so digit places turn up more often than any one sign or
// separator.
constexpr std::string_view kPictureChars = "9Z,.+-SXN_/ 9Z9Z";

}  // namespace

TEST(Robustness, FormatPictureKeepsTheTemplateWidth) {
  Sequence seq;
  const std::int16_t codes[] = {0, 5, 10, 19, 20, 30, 40, 50, 51, 55, 59, 60, 66, 67, 68, 70, 80, 90, 91, -5, -55, 100, 999};
  for (int i = 0; i < 20000; ++i) {
    // A braced list is evaluated from left to right, which fixes the order of the draws. Pictures
    // reach 22 characters and templates 21, so either can be the longer one.
    std::array<std::string, 5> block{seq.Text(kValueChars, 20), std::string(seq.Next() % 22, ' '),
                                     seq.Text(kPictureChars, 22), "", ""};
    const std::size_t width = block[1].size();
    const std::int16_t code = codes[seq.Next() % std::size(codes)];
    FormatPicture(code, block, 2026);
    ASSERT_EQ(block[kPictureOutput].size(), width) << code << " [" << block[0] << "]";
  }
}

TEST(Robustness, NumbersDatesAndWordsTakeAnyText) {
  Sequence seq;
  for (int i = 0; i < 5000; ++i) {
    const std::string t = seq.Text("0123456789-/ 9", 12);
    EXPECT_EQ(DateKey(t).size(), 8u);
    const std::string shown = ShowDate(t);
    EXPECT_TRUE(shown.size() == 5 || shown.size() == 8);
    // Covers the whole 16-bit range. The subtraction is unsigned and wraps, and the cast brings
    // the negative value back: a draw of 100 gives 4294934628, which becomes -32668.
    const std::string later = AddDays(t, static_cast<std::int16_t>(seq.Next() % 65536 - 32768));
    EXPECT_LE(later.size(), 6u);
    std::int16_t code = static_cast<std::int16_t>(seq.Next() % 1000) - 500;
    const double value = static_cast<double>(static_cast<std::int32_t>(seq.Next())) / 100.0;
    const std::string fixed = FixedWidthNumber(value, code);
    EXPECT_LE(fixed.size(), 101u);
    std::int16_t n = static_cast<std::int16_t>(seq.Next() % 8) - 3;
    EXPECT_NO_FATAL_FAILURE(CleanCode(seq.Text(kValueChars, 30), n));
    std::string options = seq.Text("FV=0123456789", 5);
    AmountInWords(value * 1000, options);
    // Draws run from -1 to 10, so the limit of 7 checked below depends on the call writing its own
    // result into width.
    std::int16_t width = static_cast<std::int16_t>(seq.Next() % 12) - 1;
    std::string text = seq.Text("abc @()'.", 60);
    WrappedLines lines;
    WrapText(width, text, lines);
    EXPECT_LE(width, 7);
  }
}

TEST(Robustness, CheckTaxIdKeepsTheFieldLength) {
  Sequence seq;
  MemoryCodeTables tables;
  tables.files[std::string(kPlaceTable)] = SamplePlaceTable();
  tables.files[std::string(kOfficeTable)] = SampleOfficeTable();
  SharedBlock shared;
  EditorBlock editor;
  // Kept for the whole loop together with the blocks, so each field also meets what the previous
  // one left behind.
  TaxIdState state;
  editor.DecodeRequest = 1;
  const std::size_t lengths[] = {11, 13, 16, 19};
  for (int i = 0; i < 20000; ++i) {
    const std::size_t len = lengths[seq.Next() % 4];
    std::string t = seq.Text("0123456789ABCDEFGHLMNPQRSTUVXZ _-", len);
    // Fills the text up to the chosen field length, since the drawn text may be shorter or empty.
    t.resize(len, ' ');
    editor.FieldText = t;
    editor.FieldMask.assign(len, '.');
    CheckTaxId(shared, editor, state, tables);
    ASSERT_EQ(editor.FieldDisplay.size(), len) << t;
    ASSERT_GE(shared.CursorColumn, 0);
    ASSERT_LE(static_cast<std::size_t>(shared.CursorColumn), len) << t;
  }
}

TEST(Robustness, DamagedCodeTables) {
  Sequence seq;
  MemoryCodeTables tables;
  SharedBlock shared;
  RecordingTones tones;
  TableCodeContext context{tables, tones, {}, {}};
  for (int i = 0; i < 500; ++i) {
    std::string file;
    for (int l = 0; l < 20; ++l) file += seq.Text("12 -#ab6099\t", 30) + (seq.Next() % 2 ? "\r\n" : "\n");
    // Replaces the file under the same name while the context lives on through all 500 passes.
    tables.files[std::string(kPaymentCodeTable)] = file;
    std::string table = seq.Text("12ab", 3);
    const auto answer = FindTableCode(shared, context, table, seq.Text("0123456789", 5));
    EXPECT_LE(answer.value1.size(), 4u);
    EXPECT_LE(answer.value2.size(), 4u);
    EXPECT_LE(answer.value3.size(), 4u);
    std::string cap = seq.Text("0123456789A -", 5);
    // New in each pass, so a province left by the previous one cannot satisfy the size check.
    EditorBlock editor;
    editor.FieldText = cap;
    CheckProvinceCap(shared, editor);
    EXPECT_TRUE(editor.FieldDisplay.empty() || editor.FieldDisplay.size() == 2);
  }
}
