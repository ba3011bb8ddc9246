/*
 * Tests a stretch of archive records for blankness and, on request, blanks it. The longer function
 * reads the first row, then steps up through the record numbers, cutting out of each row the
 * columns that belong to the block. The shorter one takes the block from the form state and puts
 * the answer back in BlockMode, so that place is both request and result.
 */
#include "forms/recordblock.h"

#include <algorithm>
#include <string>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "forms/archive.h"
#include "forms/formsprogram.h"

namespace kevul {

namespace {

constexpr int kFirstDataColumn = 14;
constexpr int kCompanyCodeColumn = 3, kKeyEnd = 13;  // company code 3-8, key 9-13

// A number longer than the width is kept whole, and the min stops the unsigned subtraction from
// wrapping. 7 in width 3 gives "007".
std::string ZeroFilled(int value, int width) {
  std::string s = std::to_string(value);
  return std::string(static_cast<std::size_t>(width) - std::min(s.size(), static_cast<std::size_t>(width)), '0') + s;
}

}  // namespace

bool ClearRecordBlock(FormsProgram& program, FormState& state, FormText& text, std::int16_t mode, int firstTable,
                      int firstRow, int firstColumn, int lastTable, int lastRow, int lastColumn) {
  Library& lib = program.lib;
  // Both places are changed for the walk and set back before returning.
  const std::int16_t perEntry = state[RecordsPerEntry];
  const std::int16_t fileNo = state[RecordFileNo];
  const std::int16_t statusBefore = lib.shared.StatusCode;
  state[RecordsPerEntry] = 0;
  state[RecordFileNo] = kArchiveFile;
  state[RecordTypeArg] = ClampInt16(firstTable);
  state[RecordNoArg] = ClampInt16(firstRow);
  state[RoutineResult] = 0;
  bool allBlank = true;
  if (ReadTableRow(lib, state, text)) {
    const std::string firstKey = text::FieldOf(text[RecordText], 9, 5);
    // Company code plus last key, so the walk also stops when the last row does not exist: after
    // 20006, a record 20008 passes a limit ending in 20007.
    const std::string limit = text::FieldOf(text[RecordText], kCompanyCodeColumn, 6) + ZeroFilled(lastTable, 2) +
                              ZeroFilled(lastRow, 3);
    const std::string lastKey = ZeroFilled(lastTable, 2) + ZeroFilled(lastRow, 3);
    for (;;) {
      std::string& record = text[RecordText];
      if (record.size() < static_cast<std::size_t>(kArchiveRecordLength)) break;
      const std::string key = text::FieldOf(record, 9, 5);
      if (text::FieldOf(record, kCompanyCodeColumn, kKeyEnd - kCompanyCodeColumn + 1) > limit) break;
      // A block from row 5 column 30 to row 7 column 40 takes 30 to the end of row 5, all data of
      // row 6, and 14 to 40 of row 7.
      const int from = key == firstKey ? firstColumn : kFirstDataColumn;
      const int to = key == lastKey ? lastColumn : kArchiveRecordLength;
      if (to >= from) {
        const std::string stretch = text::FieldOf(record, from, to - from + 1);
        if (!text::AllBlank(stretch)) {
          allBlank = false;
          if (mode == recordblock::kBlank) {
            text::Overlay(record, from, std::string(stretch.size(), ' '));
            R2001(lib, state, text, program.fields.bookkeeping);
          }
        }
      }
      if (key == lastKey) break;
      RecordNumberCode next = RecordNumberCode::Decode(RecordNumberCode::Of(state).Code() + 1);
      next.Into(state);
      R1001(lib, state, text);
    }
    // The read past the end of the file is the end of the block, not a fault.
    lib.shared.StatusCode = statusBefore;
  }
  state[RecordsPerEntry] = perEntry;
  state[RecordFileNo] = fileNo;
  return allBlank;
}

void ClearRecordBlock(FormsProgram& program, FormState& state, FormText& text) {
  const bool allBlank =
      ClearRecordBlock(program, state, text, state[BlockMode], state[BlockFirstTable], state[BlockFirstRow],
                       state[BlockFirstColumn], state[BlockLastTable], state[BlockLastRow], state[BlockLastColumn]);
  state[BlockMode] = allBlank ? recordblock::kAllBlank : recordblock::kHeldSomething;
}

}  // namespace kevul
