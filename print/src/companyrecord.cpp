// The company-list record of a print job's entry.
#include "print/companyrecord.h"

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "forms/archive.h"
#include "forms/twobyteint.h"
#include "print/places.h"
#include "print/printprogram.h"

namespace kevul {

namespace {

// Fetches the company-list record behind a job entry and makes its company the current one. An
// entry number is split into a table and a row, ReadTableRow fetches the record, and
// ReadCompanyRecord cuts the fields out of RecordText by column. ReadArchiveRow reads any table
// through the same argument places, so each read here replaces RecordTypeArg, RecordNoArg and
// RoutineResult.
constexpr int kCompanyColumn = 14, kNameColumn = 16, kNameLength = 15, kActivityColumn = 31;

bool ReadEntry(PrintProgram& p, int entry) {
  FormState& s = p.state;
  // The list tables are read with CurrentActivity 0; the company's own value comes back afterwards
  // even when the read fails.
  const std::int16_t company = s[CurrentActivity];
  s[CurrentActivity] = 0;
  s[RecordTypeArg] = ClampInt16(entry / kEntryTableFactor + kFirstListTable);
  s[RecordNoArg] = ClampInt16(entry % kEntryTableFactor);
  s[RoutineResult] = 0;
  const bool read = ReadTableRow(p.lib, s, p.text);
  s[CurrentActivity] = company;
  return read;
}

}  // namespace

// Column 1 is record column 32, just after the activity digit in column 31.
char CompanyRecord::Letter(int column) const { return text::FieldOf(record, kStatusLetterBase + column, 1)[0]; }

bool ReadCompanyRecord(PrintProgram& p, int entry, CompanyRecord& out) {
  if (!ReadEntry(p, entry)) return false;
  FormState& s = p.state;
  out.record = p.text[RecordText];
  out.company = Int16At(out.record, kCompanyColumn);
  const char digit = text::FieldOf(out.record, kActivityColumn, 1)[0];
  // A blank or any other non-digit in the activity column counts as 0.
  out.activity = text::IsDigit(digit) ? digit - '0' : 0;
  out.name = std::string(text::TrimRight(text::FieldOf(out.record, kNameColumn, kNameLength)));
  s[CurrentActivity] = ClampInt16(out.company);
  s[ActivityCount] = ClampInt16(out.activity);
  p.lib.shared.CurrentCompany = s[CurrentActivity];
  p.text[SearchText] = out.name;
  return true;
}

bool ReadListRecordAgain(PrintProgram& p, int entry) { return ReadEntry(p, entry); }

bool ReadArchiveRow(PrintProgram& p, int table, int row, std::string& out) {
  p.state[RecordTypeArg] = ClampInt16(table);
  p.state[RecordNoArg] = ClampInt16(row);
  p.state[RoutineResult] = 0;
  const bool read = ReadTableRow(p.lib, p.state, p.text);
  out = p.text[RecordText];
  return read;
}

}  // namespace kevul
