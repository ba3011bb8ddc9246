/*
 * Loads the record routine's argument places for one row and carries the caller's FieldError
 * across the read in a local. The write names no row, so it depends on the read before it.
 */
#include "archiverows.h"

#include "forms/archive.h"

namespace kevul {

bool ReadOperationRow(Library& lib, FormState& state, FormText& text, int table, int row) {
  const std::int16_t error = state[FieldError];
  state[RecordFileNo] = kArchiveFile;
  state[RecordTypeArg] = static_cast<std::int16_t>(table);
  state[RecordNoArg] = static_cast<std::int16_t>(row);
  state[RecordsPerEntry] = 0;
  state[RoutineResult] = 0;
  const bool read = ReadTableRow(lib, state, text);
  state[FieldError] = error;
  return read;
}

void WriteOperationRow(Library& lib, FormState& state, FormText& text) { WriteArchiveRecord(lib, state, text); }

}  // namespace kevul
