// The layout table of the F24 telematic file, "KEVULF24" (a text file of the
// current folder): one line a field of a record, in the order the records
// are built. The program fixes nothing of its content but these columns:
//
//   1      record type: "A" header, "M" company, "V" payment, "Z" trailer
//   3      "D": the line takes a value from the forms archive
//   11     format kind of FormatF24Field (one digit)
//   14-15  table, 16-18 row, 19-21 column, 22-23 length of the value
//   25-28  position in the record, 30-33 length in the record
//   35     command: "A" text (required on "M" lines), "B" text never
//          required, "N" zero-filled number, "S" a pair of boxes as M/F,
//          "±" a sign as N/P, "C" constant, "F" end of record, "R" computed
//   36-41  constant ("C"); 36-37 the computed value's number ("R")
//   42-    description of the field (the missing-data message)
//   49     row offset of computed value 15
#pragma once

#include <string>
#include <string_view>

namespace kevul {

namespace f24command {
inline constexpr char kText = 'A';
inline constexpr char kOptionalText = 'B';
inline constexpr char kNumber = 'N';
inline constexpr char kBoxes = 'S';
inline constexpr char kSign = '\xF1';  // "±"
inline constexpr char kConstant = 'C';
inline constexpr char kEndOfRecord = 'F';
inline constexpr char kComputed = 'R';
}  // namespace f24command

namespace f24record {
inline constexpr char kHeader = 'A';
inline constexpr char kCompany = 'M';
inline constexpr char kPayment = 'V';
inline constexpr char kTrailer = 'Z';
}  // namespace f24record

struct F24LayoutLine {
  char type = ' ';
  bool fromArchive = false;
  int kind = 0;
  int table = 0, row = 0, column = 0, length = 0;
  int position = 0, width = 0;
  char command = ' ';
  std::string constant;     // trailing blanks removed
  int computed = 0;         // 0 when columns 36-37 are not two digits
  std::string description;  // trailing blanks removed
  int rowOffset = 0;        // 0 when column 49 is not a digit
};

// One line of the table. A number column that does not hold digits reads as
// 0, so a damaged line takes no value and places nothing.
F24LayoutLine ParseF24LayoutLine(std::string_view line);

}  // namespace kevul
