// The print target: the print program's parsers and fillers driven from
// arbitrary bytes, the first byte choosing which:
//   0 layout lines: each line of the input parsed as a line of a print
//     layout, and a field line's value laid out by its kind letter
//   1 control-list lines: the runs of "_" of a line filled from map rows
//     whose values the input gives
//   2 map lines: the D items of a line collected as rows
#include "targets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "print/controllists.h"
#include "print/formdata.h"
#include "print/formsprint.h"
#include "print/layout.h"
#include "print/printrows.h"

namespace kevul::fuzz {

namespace {

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    out.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

void Layout(std::string_view text) {
  PrintRows rows;
  rows.linesPerPage = 20;
  for (const std::string& line : Lines(text)) {
    const LayoutLine l = ParseLayoutLine(line);
    if (l.kind != LayoutLine::Kind::Field && l.kind != LayoutLine::Kind::Constant) continue;
    ASSERT_GE(l.row, 1);
    ASSERT_NE(l.column, 0);
    LayoutValue v;
    v.value = line.substr(0, std::min<std::size_t>(line.size(), 16));
    v.letter = l.letter;
    v.picture = l.text;
    v.code = static_cast<int>(line.size() % 100);
    v.printLength = static_cast<int>(line.size() % 40);
    int code = 0;
    FormatLayoutValue(v, code);
    std::vector<std::string> out;
    rows.MoveTo(l.row % 40 + 1, out);
    ASSERT_LE(out.size(), 2U);
  }
}

void ListLine(std::string_view text) {
  const std::vector<std::string> lines = Lines(text);
  std::map<int, ListField> fields;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const int code = l.empty() ? 0 : static_cast<unsigned char>(l[0]) % 100;
    const int length = l.size() > 1 ? static_cast<unsigned char>(l[1]) % 20 : 0;
    fields[static_cast<int>(i)] = {true, l.size() > 2 ? l.substr(2) : std::string(), code, length};
  }
  int asked = 0;
  const ListFieldSource source = [&](int row) {
    ++asked;
    const auto f = fields.find(row);
    return f == fields.end() ? ListField{} : f->second;
  };
  const std::string filled = FillListLine(lines.front(), 1, true, source, 2026);
  ASSERT_EQ(filled.size(), lines.front().size()) << "a line keeps its length";
  ASSERT_LE(asked, static_cast<int>(lines.front().size())) << "each run is filled once";
}

void MapLine(std::string_view text) {
  std::map<int, std::string> rows;
  for (const std::string& line : Lines(text)) CollectRowItems(line, rows);
  for (const auto& [row, digits] : rows) {
    ASSERT_GE(row, 0);
    ASSERT_EQ(digits.size(), 20U);
  }
}

// The pieces the layouts, lists and maps are made of.
constexpr std::string_view kPieces[] = {
    "RIGHE 0072", "MAPPA 2001", "MAPPA 2001*", "CHAIN 22", "START ", "TESTX", "02  10     C ", "04  3001   X ",
    "11-04501   V ", "12-04502<05M ", "123 5 03>02Y ", "05- ", "\"\"", "01- ", "___", "________", ",00", ",000", "+02",
    "]", " ", "ZZZ.ZZ9,99", "YYYY", "XXXX", "-mappa-", "D01401225522002402511", "E0310111", ",", ";",
    std::string_view("\x00", 1), "\x1a", "\xff", "M20", "\n"};

}  // namespace

void FuzzPrint(std::span<const std::uint8_t> data) {
  if (data.empty()) return;
  const std::string_view text(reinterpret_cast<const char*>(data.data()) + 1, data.size() - 1);
  switch (data[0] % 3) {
    case 0: Layout(text); break;
    case 1: ListLine(text); break;
    default: MapLine(text); break;
  }
}

std::vector<std::uint8_t> RandomPrintInput(std::mt19937& rng, int variant) {
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(variant)};
  const std::size_t pieces = 1 + rng() % 40;
  for (std::size_t i = 0; i < pieces; ++i) {
    std::string_view piece = kPieces[rng() % std::size(kPieces)];
    if (variant == 2 && rng() % 3 == 0) out.insert(out.end(), 80 - std::min<std::size_t>(80, out.size() % 81), ' ');
    out.insert(out.end(), piece.begin(), piece.end());
    if (rng() % 8 == 0) out.push_back(static_cast<std::uint8_t>(rng()));
  }
  return out;
}

}  // namespace kevul::fuzz
