// The column kinds of the F24's sections: for each screen row of the page,
// the first field on it and what each of its fields accepts. R7034 builds
// the table for a page, adjusts the working row (row 0) to the tax code
// typed on it, and checks each field by its kind.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/engine/formstate.h"

namespace kevul::f24kinds {

// The kinds of a column.
inline constexpr std::int16_t kNone = 0;        // no field here: the row ends
inline constexpr std::int16_t kNoChecks = -3;   // in column 1: the row has no checks
inline constexpr std::int16_t kNoData = -2;
inline constexpr std::int16_t kFree = -1;
inline constexpr std::int16_t kRequired = 1;
inline constexpr std::int16_t kInstalment = 2;  // four digits NNRR
inline constexpr std::int16_t kYear = 3;        // four digits AAAA
inline constexpr std::int16_t kFirstSection = 10;  // above: a tax code of that section of KETAB10
inline constexpr std::int16_t kRegionCode = 41, kLocalBodyCode = 42;

inline constexpr int kRows = 26;     // screen rows 1 to 25, and the working row 0
inline constexpr int kColumns = 15;  // entry 0 the row's first field, 1 to 14 its fields
inline constexpr int kWorkingRow = 0;
inline constexpr int kFirstFieldEntry = 0;
inline constexpr int kMaxFieldsOfRow = kColumns - 1;

using Row = std::array<std::int16_t, kColumns>;

struct Table {
  std::array<Row, kRows> rows{};
  int map = -1;  // the map the table was built for; -1 none
  int lastRow = 0;
  // The kind at a column of a row; kNone outside the table.
  std::int16_t Kind(int row, int column) const;
  void SetKind(int row, int column, std::int16_t kind);
  // The first field of a row, 0 when it has none.
  int FirstField(int row) const { return Kind(row, kFirstFieldEntry); }
  // The number of the row's columns from column 1 up to the first kNone.
  int Columns(int row) const;
  void Release() { *this = Table{}; }
};

// Builds the table of the current map: every enabled field on its map row,
// the first of a row in entry 0, each a free column; then the layout of the
// part. A row with more fields than the table has columns is a fault of
// the map: false, with the map and the row in `fault`, and the table
// released.
bool Build(Table& table, const FormState& state, std::string& fault);

}  // namespace kevul::f24kinds
