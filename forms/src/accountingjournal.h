// The journal marks of the tax year 04: entries of the accounting product's
// journal that the extraction of that year must leave out get "IXX " in
// front of their extraction marks.
#pragma once

#include <string>

namespace kevul {

struct Library;

// With the company archive open as file 4 and the journal as file 5 (their
// record buffers given): collects the VAT accounts of the archive's records
// after record 3 (kind "C", sub-kind below "c", code beginning with 2,
// either "PX" in the description with no balance, or marks in columns 81
// and 96), then marks every journal entry of a sale, purchase or
// intra-community purchase (causal 001-009, 500-508, 600-608) on one of
// them, unless it is converted ("E" in column 57) or already marked ("I"
// and "X" or a digit in columns 68-69): columns 68-93 become "IXX " and
// the 22 characters that stood at 68-89; columns 94-128 stay as they were.
void MarkJournalEntries(Library& lib, const std::string& archiveRecord, std::string& journalRecord);

}  // namespace kevul
