// The layout tables of the VAT telematic files ("KEVULTTI" for the annual
// VAT return, "KEVULTTC" for the annual VAT data communication): text
// files in the current folder, one line a field of a record, that say where
// each value comes from, how it is formatted and where it goes. Lines whose
// first character is not a letter "A" to "Z" are notes.
//
// Columns of a line:
//   1      record type letter: "A" header, "B" company, "C" to "Y" details,
//          "Z" trailer
//   6-9    position in the record (0 none)     10-13  length in the record
//   15-16  data type                            18-25  code of a
//          non-positional item ("V" in column 18 makes the line one)
//   27-28  table of the forms archive (0 none)  29-31  its row
//   32-34  column of the value in the record    35-36  its length
//   38-39  items a record, for the line that opens an item zone
//   41     command; two digits in 41-42 a computed value; "D" a date
//          before 2000       42  slot 0-5 of commands "M" and "O"
//   44-    constant (command "C", up to an apostrophe) or description
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kevul::telematic {

inline constexpr int kTelematicRecordLength = 1900;
inline constexpr int kContinuedColumn = 1898;  // "A": the record's items go on in the next one
inline constexpr int kLineEndColumn = 1899;
inline constexpr int kItemCodeLength = 8;
inline constexpr int kItemValueLength = 16;
inline constexpr int kSlots = 6;

enum class Command : char {
  Value = ' ',       // the archive value, formatted and placed
  CloseUp = 'B',     // the same, blanks inside removed
  Constant = 'C',    // the text from column 44; at position 1 a new record
  Sex = 'S',         // two boxes: "X " gives "M", " X" gives "F"
  Remember = 'M',    // position, length and value kept in a slot
  Required = 'O',    // remembered, and an empty value discards the company
  Join = 'N',        // the next line's value is appended to this one
  EndRecord = 'F',   // line end placed, the record written
  EarlyDate = 'D',   // a date of the 1900s
  Computed = '#',    // columns 41-42 hold the number of a computed value
};

struct LayoutLine {
  char record = 0;
  int position = 0;
  int length = 0;
  std::string type;  // two characters
  std::string code;  // eight characters
  bool nonPositional = false;
  int table = 0, row = 0, column = 0, valueLength = 0;
  int itemsPerRecord = 0;
  Command command = Command::Value;
  int computed = 0;  // 1 to 8 with Command::Computed
  int slot = 0;
  std::string constant;     // up to the apostrophe
  std::string description;  // column 44 to the end
};

// The line read, or nothing for a note.
std::optional<LayoutLine> ParseLayoutLine(std::string_view line);

// What the formatting of a value needs besides its line.
struct FormatContext {
  bool communication = false;  // an ENT file: eleven zeros of a VAT number give nothing
  bool zeroFlag = false;       // computed value 08: "NP" and "DA" write "0" for zero
};

// The value, trimmed, formatted by the line's type (not placed).
std::string FormatValue(const LayoutLine& line, std::string_view value, const FormatContext& context);

// A number in `width` digits, zero-filled, without sign.
std::string ZeroFilled(double value, int width);

// Whether the type's values stand at the right end of their field.
bool RightAligned(std::string_view type);

}  // namespace kevul::telematic
