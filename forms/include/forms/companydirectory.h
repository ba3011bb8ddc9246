// The company directory: the company-list records of the forms archive
// (tables 02 to 09, one row per company, per activity and per partner) held
// in memory, handed out one entry at a time, reordered and written back with
// their rows renumbered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

// The modes, in FieldSelector.
namespace directory {
inline constexpr std::int16_t kRelease = 0;     // the arrays are released
inline constexpr std::int16_t kEntry = 1;       // entry FormState(461)
inline constexpr std::int16_t kByBlock = 2;     // rows ordered by company block
inline constexpr std::int16_t kByName = 3;      // sorted by name (a leading accounting code left out)
inline constexpr std::int16_t kByKey = 4;       // sorted by the key as it is
inline constexpr std::int16_t kEmptyLast = 5;   // empty rows of FormState(462) rows from (461) moved behind
inline constexpr std::int16_t kInsertEmpty = 6; // FormState(462) empty rows inserted at row (461)
inline constexpr std::int16_t kSorting = 100;       // FieldError while a sort runs
inline constexpr std::int16_t kInterrupted = 103;   // Esc stopped the sort: nothing written
inline constexpr std::int16_t kNoEmptyRows = 121;   // an insertion without as many empty rows at the end
}  // namespace directory

// What the directory keeps while mode 1 is used.
struct CompanyDirectoryState {
  bool loaded = false;
  std::vector<std::string> records;
  std::int32_t firstRecord = 0;  // archive record of the first list row
};

// The sort key of each row: its description (columns 16-30) without the
// characters below "0", padded to 15; then the first row of its company
// (activities and partners take their company's description and row, so
// that they stay behind it, and companies of equal names keep their own
// rows together), and the kind (column 31). An empty row sorts last.
// byName: the description from its first letter within the first 8
// characters, so that an accounting code in front does not count.
std::vector<std::string> DirectoryKeys(const std::vector<std::string>& records, bool byName);

// The company directory, mode in FieldSelector:
//   0  releases the arrays
//   1  entry k = FormState(461): FieldSelector = its company block (columns
//      14-15), DescTable and DescRecord = the table and row of its key,
//      DirectoryRecord = the record, DirectoryCode = the accounting code of
//      six digits ("" when the description does not start with one),
//      DirectoryName = the name after it
//   2 to 6 reorder the rows and write them back from the first row on, each
//      renumbered "001" upward in columns 11-13. A sort checks the keyboard
//      between its passes: Esc stops it (FieldError 103, nothing written).
//      Mode 6 that finds fewer than c empty rows at the end changes nothing
//      (FieldError 121).
void CompanyDirectory(CompanyDirectoryState& directory, Library& lib, FormState& state, FormText& text);

}  // namespace kevul
