// Hot-spot maps: which code a click on a cell of the screen gives. A map is
// built into a grid from the records of a built-in map of its number and
// from the records a caller packs into a text.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kevul {

// One hot spot: on `row`, columns `first` to `last`, a click gives `code`.
// In the built-in maps (and only there) two more forms are used:
//   (row, n, 0, 0)  the following records that start on this row are
//                   repeated on n successive rows (count 1 on another row);
//                   a code above 100 grows by 100 on each further row;
//   (25, 0, 0, 0)   add the function-key bar.
// A negative row is applied at the positive row and keeps the palette.
// A record with row 0 ends a map.
struct HotSpotRecord {
  std::int16_t row = 0, first = 0, last = 0, code = 0;
  friend bool operator==(const HotSpotRecord&, const HotSpotRecord&) = default;
};

struct HotSpotRect {
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
};

// Packed hot-spot text, as handed to GetKey in KeyText with a map number:
// the rectangle as four two-byte little-endian integers, then 8 bytes per
// record (row, first, last, code), closed by a record of row 0.
std::string PackHotSpots(const HotSpotRect& rect, std::span<const HotSpotRecord> records);
// Reads a packed text back; a damaged or short text gives what it holds.
// `rect` is all 0 when the text has no whole header.
std::vector<HotSpotRecord> UnpackHotSpots(std::string_view text, HotSpotRect* rect = nullptr);

// Hot-spot grid: rows 0-25, columns 0-80; 0 = nothing.
struct HotSpotGrid {
  static constexpr int kRows = 26, kCols = 81;
  std::array<std::int16_t, kRows * kCols> cells{};
  std::int16_t At(int row, int col) const;
  void Set(int row, int col, std::int16_t code);
  void ClearRow(int row);
  void ClearAllBut25();
};

// The built-in hot-spot map of a number, or an empty span when it has none.
std::span<const HotSpotRecord> BuiltInHotSpotMap(int number);

// Builds map `number` into the grid (row 25 is kept, or cleared when the
// map has records of its own there): its built-in records with the packed
// text's changes of their repeat counts, or for a map without built-in
// records the whole page giving 5, the packed text's rectangle cleared, and
// the packed records. The function-key bar is added when the screen shows
// it (functionKeyBarShown) and the map does not set row 25. Returns whether
// a record asks to keep the palette.
bool BuildHotSpotGrid(HotSpotGrid& grid, int number, std::string_view packed, bool functionKeyBarShown);

}  // namespace kevul
