// The company-list record of a print job's entry, and what the printers
// take from it: the company's number (its block in the forms archive),
// its activity digit, its name and its status letters.
#pragma once

#include <string>

namespace kevul {

struct PrintProgram;

// An entry of the company list: table entry / 1000 + 2, record the rest.
inline constexpr int kEntryTableFactor = 1000;
inline constexpr int kFirstListTable = 2;

struct CompanyRecord {
  std::string record;    // as read (RecordText)
  int company = 0;       // columns 14-15, two bytes
  int activity = 0;      // column 31
  std::string name;      // columns 16-30, trailing blanks cut
  // The status letter of a form at column 31 + column (blank outside).
  char Letter(int column) const;
};

// Reads the entry's record (with the company 0: the list tables belong to
// no company) and, when it was read, sets CurrentActivity, ActivityCount,
// CurrentCompany and SearchText from it.
bool ReadCompanyRecord(PrintProgram& program, int entry, CompanyRecord& out);
// Reads the entry's record again into RecordText, for its write-back;
// CurrentActivity is kept.
bool ReadListRecordAgain(PrintProgram& program, int entry);
// Reads a row of a table of the company in CurrentActivity into RecordText.
bool ReadArchiveRow(PrintProgram& program, int table, int row, std::string& out);

}  // namespace kevul
