// The rows of the forms archive as the archive operations read and write
// them: exact rows of a table for the company block of CurrentActivity, the
// record routines' places set for the call and put back afterwards.
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

// Row `row` of table `table` into RecordText. False when it could not be
// read or does not carry its key (the read error is shown); FieldError is
// left as it was either way.
bool ReadOperationRow(Library& lib, FormState& state, FormText& text, int table, int row);

// Writes RecordText back where the last ReadOperationRow read it.
void WriteOperationRow(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
