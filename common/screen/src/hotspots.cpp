// The built-in hot-spot maps, their grid, and the packed text of a map.
#include "common/screen/hotspots.h"

#include <cstdlib>

#include "common/base/int16.h"

namespace kevul {

namespace {

// Each map is a list of records closed by row 0 (see HotSpotRecord for the
// count and function-key-bar records).

using R = HotSpotRecord;

// The four numbers are row, first column, last column and code: here columns 40 to 62 of row 25
// give 5.
constexpr R kMap114[] = {{25, 40, 62, 5}, {25, 68, 77, 10}, {0, 0, 0, 0}};

// The negative row still places its hot spot, on row 1, but it also makes Apply set keepPalette.
constexpr R kMap203[] = {{-1, 6, 17, 10001}, {1, 31, 46, 10002}, {2, 31, 32, 10003}, {25, 30, 40, 5}, {0, 0, 0, 0}};

// {6, 18, 0, 0} repeats the row 6 records that follow over 18 rows, 6 to 23. Codes over 100 grow
// by 100 a row, so 10002 on row 6 becomes 11702 on row 23.
constexpr R kMap204[] = {{6, 18, 0, 0},        {6, 1, 61, 10002},    {6, 62, 62, 10009}, {6, 64, 64, 10010},
                         {6, 66, 66, 10011},   {6, 68, 68, 10012},   {6, 70, 70, 10013}, {6, 72, 72, 10014},
                         {6, 74, 74, 10015},   {6, 76, 76, 10016},   {6, 78, 78, 10017}, {25, 0, 0, 0},
                         {0, 0, 0, 0}};

constexpr R kMap9901[] = {{1, 20, 21, 116},  {1, 27, 28, 117},  {3, 20, 0, 0},      {3, 1, 2, 101},
                          {3, 4, 8, 102},    {3, 10, 12, 103},  {3, 13, 18, 104},   {3, 20, 27, 105},
                          {3, 28, 30, 106},  {3, 32, 36, 107},  {3, 38, 42, 108},   {3, 43, 53, 109},
                          {3, 54, 56, 110},  {3, 57, 66, 111},  {3, 68, 80, 112},   {23, 43, 54, 2613},
                          {23, 57, 66, 2614}, {25, 0, 0, 0},    {0, 0, 0, 0}};

// Order matters, because later records overwrite earlier ones: 5 fills rows 1 to 24, then code 0
// cuts columns 33 to 76 out of rows 1 to 22, and 101 is laid inside that gap.
constexpr R kMap9903[] = {{1, 24, 0, 0},   {1, 1, 80, 5},    {1, 22, 0, 0}, {1, 33, 76, 0}, {2, 20, 0, 0},
                          {2, 34, 75, 101}, {22, 69, 75, 2}, {22, 64, 68, 1}, {25, 0, 0, 0}, {0, 0, 0, 0}};

constexpr R kMap9904[] = {{1, 1, 32, 13},    {6, 18, 0, 0},     {6, 1, 5, 101}, {6, 6, 9, 102},
                          {6, 10, 11, 103},  {6, 12, 44, 104},  {6, 45, 61, 105}, {25, 0, 0, 0},
                          {0, 0, 0, 0}};

constexpr R kMap9905[] = {{1, 1, 28, 13}, {25, 0, 0, 0}, {0, 0, 0, 0}};

constexpr R kMap9907[] = {{2, 65, 66, -1}, {2, 79, 79, 0}, {4, 9, 0, 0}, {4, 2, 78, -1},
                          {16, 9, 0, 0},   {16, 2, 78, -1}, {0, 0, 0, 0}};

// Bar records expand to this list. Its own records have a first column, so they are not bar
// records themselves and the recursion in Apply ends after one level.
constexpr R kMap9999[] = {{25, 1, 7, 1},   {25, 8, 15, 2},  {25, 16, 23, 3}, {25, 24, 31, 4},
                          {25, 32, 39, 5}, {25, 40, 47, 6}, {25, 48, 55, 7}, {25, 56, 63, 8},
                          {25, 64, 71, 9}, {25, 72, 80, 10}, {0, 0, 0, 0}};

constexpr R kMap30001[] = {{1, 31, 39, 101}, {3, 22, 0, 0}, {3, 1, 80, 5}, {25, 0, 0, 0}, {0, 0, 0, 0}};
constexpr R kMap30002[] = {{1, 31, 39, 101}, {1, 59, 69, 102}, {3, 22, 0, 0}, {3, 1, 80, 5}, {25, 0, 0, 0}, {0, 0, 0, 0}};
constexpr R kMap30003[] = {{1, 33, 75, -1}, {3, 22, 0, 0}, {3, 1, 80, 11}, {25, 0, 0, 0}, {0, 0, 0, 0}};
constexpr R kMap30004[] = {{1, 33, 40, -88}, {1, 66, 80, -1}, {3, 22, 0, 0}, {3, 1, 80, 11}, {25, 0, 0, 0}, {0, 0, 0, 0}};
constexpr R kMap30005[] = {{1, 45, 56, -1}, {3, 22, 0, 0}, {3, 1, 80, 5}, {25, 0, 0, 0}, {0, 0, 0, 0}};
// Row 25 is listed cell by cell instead of with a bar record, so columns without a record, such as
// 56 to 63, stay 0.
constexpr R kMap30099[] = {{1, 1, 80, 5},   {25, 1, 7, 1},   {25, 8, 15, 2},  {25, 16, 23, 3}, {25, 24, 31, 4},
                           {25, 32, 39, 5}, {25, 40, 47, 6}, {25, 48, 55, 7}, {25, 64, 71, 9}, {25, 77, 77, 17},
                           {25, 78, 78, 19}, {25, 79, 79, 14}, {25, 80, 80, 22}, {0, 0, 0, 0}};

// Maps without built-in records: the whole page gives 5, then the caller's
// packed text.
constexpr R kDefaultMap[] = {{1, 24, 0, 0}, {1, 1, 80, 5}, {0, 0, 0, 0}};

struct BuiltIn {
  int number;
  std::span<const R> records;
};

constexpr BuiltIn kBuiltIns[] = {
    {114, kMap114},     {203, kMap203},     {9908, kMap203},    {204, kMap204},     {9901, kMap9901},
    {9903, kMap9903},   {9904, kMap9904},   {9905, kMap9905},   {9907, kMap9907},   {9999, kMap9999},
    {30001, kMap30001}, {30002, kMap30002}, {30003, kMap30003}, {30004, kMap30004}, {30005, kMap30005},
    {30099, kMap30099},
};

bool IsCountRecord(const R& r) { return r.last == 0 && r.first != 0; }
// A bar record has first column 0 and a count record has not, so no record can pass both tests.
bool IsBarRecord(const R& r) { return std::abs(r.row) == 25 && r.first == 0; }

// Applies a list of records to the grid. Returns false when a record with
// a negative row asks to keep the palette.
struct Builder {
  HotSpotGrid& grid;
  // The flag lives as long as the Builder, so nested and successive Apply calls clear row 25 once
  // between them and later records add to what earlier ones put there.
  bool row25Cleared = false;
  bool hasRow25 = false;
  bool keepPalette = false;

  // Row 25 survives ClearAllBut25, so it may still hold the codes of the previous map. They go
  // when the new map first writes to that row.
  void Touch25() {
    hasRow25 = true;
    if (!row25Cleared) {
      grid.ClearRow(25);
      row25Cleared = true;
    }
  }

  void Put(int row, int first, int last, int code) {
    if (row == 25) Touch25();
    for (int c = first; c <= last; ++c) grid.Set(row, c, ClampInt16(code));
  }

  // `overrides`: the caller's packed records, which may change a built-in
  // repeat count at the same position.
  void Apply(std::span<const R> records, std::span<const R> overrides = {}) {
    // No record has row -1 after std::abs, so no count is in force until a count record is met.
    int count = 1, countRow = -1;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const R& r = records[i];
      if (r.row == 0) break;
      if (r.row < 0) keepPalette = true;
      const int row = std::abs(r.row);
      if (IsBarRecord(r)) {
        Apply(kMap9999);
        continue;
      }
      if (IsCountRecord(r)) {
        count = r.first;
        // The caller's record must stand at the same index. With map 204, a first packed record
        // {6, 5, 0, 0} cuts the list from 18 rows to 5, that is rows 6 to 10.
        if (i < overrides.size() && std::abs(overrides[i].row) == row && overrides[i].last == 0)
          count = overrides[i].first;
        countRow = row;
        continue;
      }
      // A count holds for the records of its own row. The first record on another row ends it, and
      // a later return to the old row does not revive it.
      if (row != countRow) {
        count = 1;
        countRow = -1;
      }
      // Keep the repetition inside the grid whatever the count says.
      const int rows = count < 1 ? 1 : (count > HotSpotGrid::kRows ? HotSpotGrid::kRows : count);
      for (int k = 0; k < rows && row + k < HotSpotGrid::kRows; ++k) {
        // Codes up to 100 are the same on each repeated row. Higher ones tell the rows apart: 101
        // on row 3 gives 301 on row 5.
        const int code = r.code > 100 ? r.code + 100 * k : r.code;
        Put(row + k, r.first, r.last, code);
      }
    }
  }
};

}  // namespace

// A position outside the grid reads as 0, the same as a cell without a hot spot, so callers need
// no range check.
std::int16_t HotSpotGrid::At(int row, int col) const {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return 0;
  return cells[static_cast<std::size_t>(row * kCols + col)];
}

void HotSpotGrid::Set(int row, int col, std::int16_t code) {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
  cells[static_cast<std::size_t>(row * kCols + col)] = code;
}

void HotSpotGrid::ClearRow(int row) {
  for (int c = 0; c < kCols; ++c) Set(row, c, 0);
}

void HotSpotGrid::ClearAllBut25() {
  for (int r = 0; r < kRows; ++r)
    if (r != 25) ClearRow(r);
}

// The text holds 16-bit values, low byte first: 300 becomes the bytes 2C 01 and -1 becomes FF FF.
// The rectangle takes 8 bytes, then come 8 for each record and 8 zero bytes as the end.
std::string PackHotSpots(const HotSpotRect& rect, std::span<const HotSpotRecord> records) {
  std::string out;
  auto put = [&out](std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  };
  put(rect.top);
  put(rect.left);
  put(rect.bottom);
  put(rect.right);
  for (const auto& r : records) {
    // A list may carry its own closing record; stopping here keeps it from being written twice.
    if (r.row == 0) break;
    put(r.row);
    put(r.first);
    put(r.last);
    put(r.code);
  }
  for (int i = 0; i < 4; ++i) put(0);
  return out;
}

std::vector<HotSpotRecord> UnpackHotSpots(std::string_view text, HotSpotRect* rect) {
  auto get = [&text](std::size_t at) {
    const auto lo = static_cast<unsigned char>(text[at]);
    const auto hi = static_cast<unsigned char>(text[at + 1]);
    return WrapInt16(lo | hi << 8);
  };
  std::vector<HotSpotRecord> out;
  if (rect) *rect = {};
  if (text.size() < 8) return out;
  if (rect) *rect = {get(0), get(2), get(4), get(6)};
  // An incomplete record at the end is ignored: of 20 bytes, 8 are the rectangle, 8 a record and
  // the last 4 are dropped. A missing closing record is no error.
  for (std::size_t at = 8; at + 8 <= text.size(); at += 8) {
    const HotSpotRecord r{get(at), get(at + 2), get(at + 4), get(at + 6)};
    if (r.row == 0) break;
    out.push_back(r);
  }
  return out;
}

std::span<const HotSpotRecord> BuiltInHotSpotMap(int number) {
  for (const auto& b : kBuiltIns)
    if (b.number == number) return b.records;
  return {};
}

// Rows other than 25 are not cleared here, so the caller must do that first. The result is true
// when the palette is to stay as it is.
bool BuildHotSpotGrid(HotSpotGrid& grid, int number, std::string_view packed, bool functionKeyBarShown) {
  HotSpotRect rect;
  const std::vector<R> callers = UnpackHotSpots(packed, &rect);
  Builder b{grid};
  const auto builtIn = BuiltInHotSpotMap(number);
  // Beside a built-in map the caller's records serve as overrides and are not applied, so Apply
  // would never see the sign of their first row. It is read here instead.
  const bool packedKeepsPalette = !callers.empty() && callers.front().row < 0;
  if (!builtIn.empty()) {
    b.Apply(builtIn, callers);
  } else {
    b.Apply(kDefaultMap);
    // The default map has just filled the page with 5; inside the rectangle only the caller's hot
    // spots may answer. Set is called directly, so a rectangle that reaches row 25 does not mark
    // that row as used by the map.
    for (int r = rect.top; r <= rect.bottom; ++r)
      for (int c = rect.left; c <= rect.right; ++c) grid.Set(r, c, 0);
    // The caller's records are plain hot spots: count records of the form
    // engine's lists are honoured as in the built-in maps.
    b.Apply(callers);
  }
  if (functionKeyBarShown && !b.hasRow25) b.Apply(kMap9999);
  return b.keepPalette || packedKeepsPalette;
}

}  // namespace kevul
