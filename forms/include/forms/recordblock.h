// A block of columns over consecutive records of the forms archive: from a
// first column of a first record (table and row) to a last column of a last
// one, columns 14 to 80 of every record between. The records are taken in
// file order from the first one while their company code and key (columns
// 3 to 13) do not pass the first record's company code followed by the last
// key, and the file has not ended.
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// The arguments, in the field services' places.
inline constexpr StatePlace BlockMode = FieldSelector;  // 0 test only, 1 blank; then the result
inline constexpr StatePlace BlockFirstTable = DescColumn;
inline constexpr StatePlace BlockFirstRow = DescWidth;
inline constexpr StatePlace BlockFirstColumn = DescTable;
inline constexpr StatePlace BlockLastTable = DescRecord;
inline constexpr StatePlace BlockLastRow = DescPosition;
inline constexpr StatePlace BlockLastColumn = DescLength;
namespace recordblock {
inline constexpr std::int16_t kTest = 0, kBlank = 1;
inline constexpr std::int16_t kAllBlank = -1, kHeldSomething = 0;  // the result
}  // namespace recordblock

// Tests or blanks the block (R1002 for the first record, R1001 for the next
// ones, R2001 for each record blanked); RecordsPerEntry is 0 for the call.
// The result in BlockMode: kAllBlank when every column looked at was blank.
void ClearRecordBlock(FormsProgram& program, FormState& state, FormText& text);

// The same with the block given: the result, true when it was all blank.
bool ClearRecordBlock(FormsProgram& program, FormState& state, FormText& text, std::int16_t mode, int firstTable,
                      int firstRow, int firstColumn, int lastTable, int lastRow, int lastColumn);

}  // namespace kevul
