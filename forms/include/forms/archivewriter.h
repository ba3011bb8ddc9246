// A forms archive KEVULARC written from a readable description, for the
// tests, the benchmarks and the sample installation.
//
// The description is text, one statement a line, words separated by blanks
// or commas; "#" starts a comment and a word in double quotes may hold
// blanks and commas.
//   table T R                 a table of every company block (10 to 69) and
//                             its rows (1 to 999); a block holds its tables
//                             in the order of their numbers
//   list N                    rows of the company list (table 02), at least
//                             the rows of the companies; the rest are empty
//   company "NAME"            a company row (the name 15 characters at most;
//                             "ddd.ddd NAME" links it to the accounting
//                             product)
//   activity                  an activity of the company named last (kinds
//                             1 to 7 in order)
//   partner "NAME"            a partner of the company named last (kind S)
//   companies N "PREFIX"      N companies named PREFIX and their number
//   field TT/RRR/CC:LL TEXT   TEXT in the block of the row named last (cut
//                             to no more than the field's length)
//   status C L                letter L in form column C (32 to 80) of the
//                             list row named last
// Every list row, empty ones too, has its own company block: block n is
// row n of the list.
//
// The file: directory records (table 00, "X" in column 1) listing table 00,
// table 01 (one row: the open-form marker), table 02 (the list, in groups of
// at most 999 records), tables 03 to 09 empty, then every table number from
// 10 up to the highest one described, 000 for those not described; the
// table 01 row and the list rows ("X" in column 1); then the company blocks,
// each table's rows keyed in columns 9-13. Columns 2 to 8 are blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kevul {

struct ArchiveFileResult {
  std::string bytes;                  // empty when there are problems
  std::vector<std::string> problems;  // "riga n: what"
  bool ok() const { return problems.empty(); }
};

ArchiveFileResult WriteArchiveFile(std::string_view description);

}  // namespace kevul
