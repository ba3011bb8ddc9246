// The lines of a print layout KEVULPRT.xxx, a text file per form that
// tells where each value goes on the paper:
//
//   RIGHE nnnn      lines per page (columns 7-10; 72 when not given)
//   CHAIN nn        the form goes on as form nn (its maps looked up anew)
//   MAPPA ffpp*     the lines after it belong to map ffpp; "*" prints its
//                   values only for companies with one activity; a MAPPA
//                   of another form once printing began ends the form
//   START text      a printer set-up text sent before the first line
//   TESTX           a test form: printed again until the operator stops
//   data line       print row in columns 1-2 (1-3 when column 3 is a
//                   digit), print column in 3-6 (4-6; negative: the
//                   value's last column), then either a constant
//                   ("     C" or "P" in column 12: the text from column 14;
//                   "     N": the company's activity digit) or a field: map
//                   row in 7-8, record offset in 9-11 (or "<nn" / ">nn":
//                   the value may move that far left or right into
//                   blanks), kind letter in 12, picture from 14
//   anything else   ignored
#pragma once

#include <string>
#include <string_view>

namespace kevul {

struct LayoutLine {
  enum class Kind { Ignored, Lines, Chain, Map, Start, Test, Constant, ActivityNumber, Field };
  Kind kind = Kind::Ignored;
  int number = 0;          // Lines: the count; Chain and Map: the form
  int part = 0;            // Map
  bool oneActivity = false;  // Map: "*"
  int row = 0, column = 0;   // data lines
  int mapRow = 0;
  int recordOffset = 0;
  int move = 0;            // "<nn" negative, ">nn" positive
  char letter = ' ';       // the kind letter of a field
  std::string text;        // constant, set-up text, or the picture
};

inline constexpr int kDefaultLinesPerPage = 72;

LayoutLine ParseLayoutLine(std::string_view line);

}  // namespace kevul
