// The forms archive KEVULARC: one random file of 80-character records, open
// as file 2 with its record buffer ArchiveRecord (both kept across chains).
//
// Every record carries its key in columns 9-13: the table as two digits and
// the row within the table as three. Row r of table t lies at record
// r + |base(t)|, where base(t) is the two-byte little-endian integer at bytes
// 2t-1 and 2t of QuadroBases; tables 10 and up are repeated once per company
// block, so (block - 1) * CompanyBlockSize is added for them.
//
// A field is named by a field reference: a number whose decimal digits give
// table, row, column and length (TTRRCC, TTRRCCL, TTRRCCLL or TTRRRCCLL; six
// digits mean length 11). Tables 70 and above stand for table - 50 with the
// row raised by 100.
//
// The record routines R1001, R1002 and R2001 are the form engine's record
// read and write of the forms program; the program's routine table calls
// them with the engine's two arrays.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "common/engine/formstate.h"
#include "forms/places.h"

namespace kevul {

struct Library;
struct SharedBlock;

inline constexpr int kArchiveFile = 2;
inline constexpr int kArchiveRecordLength = 80;

// Codes the archive services leave in StatusCode besides the DOS errors of
// the file table.
inline constexpr std::int16_t kArchiveBadFieldRef = 120;   // reference not of 6 to 9 digits, or outside the record
inline constexpr std::int16_t kArchiveBadIndex = 121;      // QuadroBases too short, or no record 1 or above
inline constexpr std::int16_t kArchiveNoRecord = 122;      // record beyond the end of the file, or cut short

// Where a field lies: table, row within the table, first column, length.
struct FieldLocation {
  int table = 0;
  int row = 0;
  int column = 0;
  int length = 0;
  friend bool operator==(const FieldLocation&, const FieldLocation&) = default;
};

// The place named by the digits of a reference (its sign is ignored). False
// for a reference that is not a whole number of 6 to 9 digits; out is then
// all zeros.
bool DecodeFieldRef(double ref, FieldLocation& out);

// Whether a place lies inside an 80-character record.
bool InsideRecord(const FieldLocation& place);

// The base of a table (taken as an absolute value), from QuadroBases; false
// when the index does not reach the table. Table 0, the directory, has
// base 0.
bool TableBase(std::string_view quadroBases, int table, std::int32_t& base);

// The record number of a row of a table for a company block; false (and
// kArchiveBadIndex) when the index does not hold the table or the number
// comes out below 1.
std::int16_t ArchiveRecordNumber(const SharedBlock& shared, int table, int row, int block, std::int32_t& record);

// The numeric value of the field named by ref for CurrentCompany, read from
// the archive into ArchiveRecord. Leaves table, row, column and length of
// the parsed reference in FieldRow, FieldColumn, FieldLength and
// FieldAttributes. Does not check the record's key. A bad reference, a
// record outside the archive or a read failure gives 0 with the reason in
// StatusCode; a read that succeeds leaves StatusCode as it was (a routine
// that has shown an error and then reads or writes a field keeps it).
double ReadArchiveNumber(Library& lib, double ref);

// A service that the program wires into the library's routines (the
// form-status bookkeeping that R2001 runs after a field of a form page was
// stored, the carry of the VAT payment into the F24, ...).
using FormStatusHook = std::function<void(FormState&, FormText&)>;

// Runs a hook; one the program did not wire is a fault of the program and
// is shown on the message line (false), never skipped in silence.
bool RunProgramHook(Library& lib, const FormStatusHook& hook, std::string_view what, FormState& state,
                    FormText& text);
// Shows that the service `what` was not wired.
void ReportMissingService(Library& lib, std::string_view what);

// The record routines leave StatusCode as it was when they succeed; a
// failure leaves its reason there.
//
// R1001: reads record RecordHigh * 1000 + RecordLow of file RecordFileNo into
// RecordText. A failed or short read leaves RecordText empty and the reason
// in StatusCode.
void R1001(Library& lib, FormState& state, FormText& text);

// R1002: reads row RecordNoArg of table RecordTypeArg for the list entry of
// the current field (block CurrentActivity), sets RecordHigh, RecordLow and
// RecordText, and checks the key: a record that does not carry the key it
// was asked for is shown as an archive read error and sets FieldError 9999.
// Nothing when RoutineResult is above 5.
void R1002(Library& lib, FormState& state, FormText& text);
// R1002 that tells whether it read the record asked for (false also when it
// did nothing because RoutineResult is above 5).
bool ReadTableRow(Library& lib, FormState& state, FormText& text);
// The read of R1002 whatever RoutineResult holds: after an archive read
// error it pauses a second or until a key, or with waitForKey waits for a
// key as long as it takes.
struct TableRowRead {
  bool waitForKey = false;
};
bool ReadTableRowOf(Library& lib, FormState& state, FormText& text, const TableRowRead& how);

// R2001: writes RecordText back to record RecordHigh * 1000 + RecordLow of
// the archive (never after a read error of the page), then keeps the field
// words and the change marks of a form page and runs the bookkeeping after a
// field was stored. A record beyond the end of the file is not written: the
// write is shown as an archive write error, with kArchiveNoRecord in
// StatusCode and FieldError, so that the operator stays on the field.
void R2001(Library& lib, FormState& state, FormText& text, const FormStatusHook& bookkeeping);

// The two halves of R2001 (without its test of a read error), for a caller
// that writes a record once for several changes of it: the write of
// RecordText, and what a form page notes of a write (the field word, and
// after a stored field the bookkeeping and the change marks).
void WriteArchiveRecord(Library& lib, FormState& state, FormText& text);
void NoteFormPageWrite(Library& lib, FormState& state, FormText& text, const FormStatusHook& bookkeeping);
// Whether R2001 would run the form-status bookkeeping now.
bool RunsBookkeeping(const FormState& state);

}  // namespace kevul
