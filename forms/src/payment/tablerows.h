// A row of a table of the current company read and written by the payment
// forms' routines, whatever list entry the page shows: the row is taken as
// it is (RecordsPerEntry 0 while it is read).
#pragma once

#include <string>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

namespace payment {

// Reads row `row` of table `table` into RecordText (block CurrentActivity),
// setting RecordHigh and RecordLow for the write; false when the record is
// not there or does not carry its key (the read error shown).
bool ReadRow(Library& lib, FormState& state, FormText& text, int table, int row);

// Reads the record where that row lies without checking its key (the
// caller looks at the key itself); false when the archive does not reach
// it.
bool ReadRowUnchecked(Library& lib, FormState& state, FormText& text, int table, int row);

// Writes RecordText back to the record last read, 80 characters long.
void WriteRow(Library& lib, FormState& state, FormText& text);

}  // namespace payment
}  // namespace kevul
