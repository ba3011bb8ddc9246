#include "payment/f24kinds.h"

#include "common/engine/packedcodes.h"

namespace kevul::f24kinds {

namespace {

// A layout entry: on rows first to last of the part, the column takes the
// kind; a column kCopyRow makes each row a copy of the row named in kind,
// first field included, so that the screen rows of a list share the fields
// of the list's first row.
struct Layout {
  int part;
  int firstRow, lastRow;
  int column;
  std::int16_t kind;
};
inline constexpr int kCopyRow = -1;

inline constexpr Layout kLayouts[] = {
    {2, 6, 11, 1, 11},  {2, 6, 11, 2, kNoData}, {2, 18, 21, 1, 31}, {2, 18, 21, 2, 32},
    {2, 19, 21, kCopyRow, 18},
    {3, 5, 8, 1, 41},   {3, 5, 8, 2, 43},       {3, 14, 17, 1, 51}, {3, 14, 17, 7, 52},
    {4, 5, 7, 1, 61},   {4, 12, 13, 1, 71},     {4, 12, 13, 2, 72}, {4, 12, 13, 3, 73},
    {4, 13, 13, kCopyRow, 12},
    {4, 14, 23, 1, kNoChecks},
};

}  // namespace

std::int16_t Table::Kind(int row, int column) const {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return kNone;
  return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void Table::SetKind(int row, int column, std::int16_t kind) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = kind;
}

int Table::Columns(int row) const {
  int n = 0;
  while (n + 1 < kColumns && Kind(row, n + 1) != kNone) ++n;
  return n;
}

bool Build(Table& table, const FormState& state, std::string& fault) {
  table.Release();
  std::array<int, kRows> count{};
  for (int f = 1; f <= kMaxField; ++f) {
    const int word = state[FieldWord(f)];
    if (word <= 0) continue;
    const int row = FieldWordCode::Decode(word).line;
    if (row < 1 || row >= kRows) continue;
    int& n = count[static_cast<std::size_t>(row)];
    if (n == kMaxFieldsOfRow) {
      fault = "*Mappa " + std::to_string(state[MapNumber]) + ": riga " + std::to_string(row) +
              " con piu' di " + std::to_string(kMaxFieldsOfRow) + " campi";
      table.Release();
      return false;
    }
    if (n == 0) table.SetKind(row, kFirstFieldEntry, static_cast<std::int16_t>(f));
    table.SetKind(row, ++n, kFree);
  }
  for (const Layout& l : kLayouts) {
    if (l.part != state[PartNumber]) continue;
    for (int row = l.firstRow; row <= l.lastRow; ++row) {
      if (l.column == kCopyRow)
        table.rows[static_cast<std::size_t>(row)] = table.rows[static_cast<std::size_t>(l.kind)];
      else
        table.SetKind(row, l.column, l.kind);
    }
  }
  table.map = state[MapNumber];
  return true;
}

}  // namespace kevul::f24kinds
