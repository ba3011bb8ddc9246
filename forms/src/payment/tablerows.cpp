/*
 * Moves single archive rows in and out of RecordText. A read leaves the record's position in the
 * state and WriteRow writes there, so a write must follow the read of its own row with no other
 * read between.
 */
#include "payment/tablerows.h"

#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "forms/archive.h"

namespace kevul::payment {

bool ReadRow(Library& lib, FormState& state, FormText& text, int table, int row) {
  const std::int16_t perEntry = state[RecordsPerEntry];
  state[RecordsPerEntry] = 0;
  state[RecordTypeArg] = static_cast<std::int16_t>(table);
  state[RecordNoArg] = static_cast<std::int16_t>(row);
  state[RecordFileNo] = kArchiveFile;
  state[RoutineResult] = 0;
  const bool read = ReadTableRow(lib, state, text);
  // Restored after a failed read too, since the page's list still counts by it.
  state[RecordsPerEntry] = perEntry;
  return read;
}

bool ReadRowUnchecked(Library& lib, FormState& state, FormText& text, int table, int row) {
  std::int32_t record = 0;
  // Emptied first, so that a row without a record number leaves no earlier text behind.
  text[RecordText].clear();
  if (ArchiveRecordNumber(lib.shared, table, row, state[CurrentActivity], record) != 0) return false;
  RecordNumberCode::Decode(record).Into(state);
  state[RecordFileNo] = kArchiveFile;
  R1001(lib, state, text);
  return text[RecordText].size() == kArchiveRecordLength;
}

void WriteRow(Library& lib, FormState& state, FormText& text) {
  text[RecordText] = text::LeftIn(text[RecordText], kArchiveRecordLength);
  WriteArchiveRecord(lib, state, text);
}

}  // namespace kevul::payment
