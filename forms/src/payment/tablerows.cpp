#include "payment/tablerows.h"

#include "common/base/textutil.h"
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
  state[RecordsPerEntry] = perEntry;
  return read;
}

void WriteRow(Library& lib, FormState& state, FormText& text) {
  text[RecordText] = text::LeftIn(text[RecordText], kArchiveRecordLength);
  WriteArchiveRecord(lib, state, text);
}

}  // namespace kevul::payment
