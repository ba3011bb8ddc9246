// The code tables of the library, read through a narrow seam so that the
// look-ups do not care how files are opened: KETAB01 (places of birth) and
// KETAB02 (VAT offices) are random files of 32-byte records, KETAB10 (the
// payment-form codes) a text file. The tables lie in the current folder.
//
// The tables are read through CodeTableFiles (DosCodeTables of the file
// services reads them from the DOS drives); the builders below write the
// bytes of each table, for test fixtures and for the sample installation.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kevul {


inline constexpr std::string_view kPlaceTable = "KETAB01";
inline constexpr std::string_view kOfficeTable = "KETAB02";
inline constexpr std::string_view kPaymentCodeTable = "KETAB10";
inline constexpr int kCodeRecordLength = 32;

// A text table read line by line (line ends removed).
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line; false at the end of the file or on a read error.
  virtual bool ReadLine(std::string& line) = 0;
};

// A random table of fixed-length records.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual std::int64_t RecordCount() const = 0;
  // Record n (from 1); false when it lies beyond the table.
  virtual bool ReadRecord(std::int64_t n, std::string& record) = 0;
};

enum class TableOpen : std::uint8_t { Ok, Missing, Unavailable };

class CodeTableFiles {
 public:
  virtual ~CodeTableFiles() = default;
  // The text table for shared reading; null when it cannot be opened.
  virtual std::unique_ptr<LineSource> OpenLines(std::string_view name) = 0;
  // The random table for shared reading, opened without creating it.
  // Missing: there is no such table (no file, or an empty one); Unavailable:
  // the file is there but cannot be read now (held by another operator,
  // disk error).
  virtual std::unique_ptr<RecordSource> OpenRecords(std::string_view name, int recordLength, TableOpen& status) = 0;
};

// Tables held in memory: name -> file bytes.
class MemoryCodeTables final : public CodeTableFiles {
 public:
  std::map<std::string, std::string, std::less<>> files;
  std::vector<std::string> unavailable;  // names that exist but cannot be opened
  int opens = 0;                         // how many opens were asked for

  std::unique_ptr<LineSource> OpenLines(std::string_view name) override;
  std::unique_ptr<RecordSource> OpenRecords(std::string_view name, int recordLength, TableOpen& status) override;
};

// ---- Table builders

// A place of birth: the four-character place code of the personal tax code
// ("H501") and its name.
struct PlaceEntry {
  std::string code;
  std::string name;
};
// Record of a place code in KETAB01: 1000 x block + the three digits + 1,
// the block 0 to 8 for the letters A to I, the letter's alphabet place minus
// 2 for later letters (L 9, M 10), 11 for Z (foreign countries). 0 when the
// code is not a letter and three digits.
std::int64_t PlaceRecordNumber(std::string_view placeCode);
// The bytes of KETAB01: every place at its record (columns 5 to 31 the
// name), the records between them blank. Entries with a bad code are left out.
std::string BuildPlaceTable(std::span<const PlaceEntry> places);

// A VAT office: code 1 to 999, name, and the letter of column 32.
struct OfficeEntry {
  int code = 0;
  std::string name;
  char letter = ' ';
};
// The bytes of KETAB02: record n the office with code n (columns 1-3 the
// code, 5-31 the name, 32 the letter).
std::string BuildOfficeTable(std::span<const OfficeEntry> offices);

// A line of KETAB10. Tables are named by two characters and an optional
// sub-table letter; the lines of one table follow each other, the first of
// them carrying the table code and the rest beginning with a blank.
struct PaymentCodeLine {
  enum class Kind : std::uint8_t { MainHeading, Heading, Entry, Default };
  Kind kind = Kind::Entry;
  std::string table;        // written on the line when not empty (columns 1-3)
  std::string code;         // Entry: the code (from column 4)
  std::string values[3];    // four characters each, blank = none
  bool markThird = false;   // Heading: later entries without a third value get " *  "
  std::string text;         // description or heading (from column 23)
};
std::string FormatPaymentCodeLine(const PaymentCodeLine& line);
// The text of KETAB10, lines ended by CR LF.
std::string BuildPaymentCodeTable(std::span<const PaymentCodeLine> lines);

// The small tables of the sample installation.
std::string SamplePlaceTable();
std::string SampleOfficeTable();
std::string SamplePaymentCodeTable();

}  // namespace kevul
