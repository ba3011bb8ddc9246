// The calculation lists KEVULDAT: for every page (map) of the forms, up to
// ten lists of numbers that the forms' routines read instead of carrying
// their arithmetic and their tables in code.
//
// The file is text of 80-character lines with CR LF, read as random records
// of 82 bytes numbered from 1. The lists of map m = form * 100 + page are
// found through a directory record: record (form - 20) * 8 + (page - 1) \ 4
// + 1 holds four pages of 20 bytes each, at column ((page - 1) * 20 + 1)
// MOD 80: ten two-byte little-endian signed integers, the record where list
// 1, 2, ... 10 of the page begins (two blanks read as 0; a start below 300
// is no list).
//
// A list record carries a label in columns 1-7; its items run from column 8
// up to the character before the first apostrophe (at most to column 79),
// separated by commas, leading blanks ignored. An empty item (two commas in
// a row, or a comma and only blanks up to the end) goes on at column 8 of
// the next record; an item with no comma after it is the list's last.
// An item of magnitude up to 9999 is a plain number; a larger one is an
// archive reference of twelve digits OO TT RRR CCC LL (operation, table,
// record, column, length; leading zeros may be left out, the sign belongs
// to the whole).
//
// KEVULDAT keeps a handle of its own, on a file number the routines do not
// use, so that it stays readable while they open and close their own files
// (the accounting product's files take number 4); before each read the
// handle is checked to be still open on KEVULDAT, else it is opened again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

inline constexpr std::string_view kCalcListFile = "KEVULDAT";
inline constexpr int kCalcLineLength = 80;
inline constexpr int kCalcRecordLength = 82;  // the line and CR LF
inline constexpr int kCalcListsPerPage = 10;
inline constexpr int kFirstListRecord = 300;  // a start below this names no list
// A list line: its label in columns 1-7, its items in columns 8 to 79
// (apart from the map lines' items, which start at column 81).
inline constexpr int kCalcFirstItemColumn = 8;
inline constexpr int kCalcLastItemColumn = 79;
inline constexpr int kLargestPlainItem = 9999;
inline constexpr int kReferenceDigits = 12;
inline constexpr int kPagesPerForm = 32;     // eight directory records of four pages
inline constexpr int kFirstListForm = 20;    // the first form with a directory
inline constexpr std::int16_t kEndOfList = 9999;  // a list read past its end

// The lists of a page by number, with the request that restarts them.
namespace calclist {
inline constexpr int kRowRules = 1;
inline constexpr int kCodeTables = 2;
inline constexpr int kPersonalData = 3;
inline constexpr int kBoxGroups = 4;
inline constexpr int kCalculation = 5;
inline constexpr int kStatusBookkeeping = 6;
inline constexpr int kQuadroLetters = 7;
inline constexpr int kFieldTable = 8;
// The request of `count` items of a list: list * 10 + count; negative
// restarts the list.
constexpr std::int16_t Request(int list, int count, bool restart) {
  return static_cast<std::int16_t>(restart ? -(list * 10 + count) : list * 10 + count);
}
}  // namespace calclist

// Where the directory of a map lies: its record and the column where the
// page's 20 bytes begin. False for a map that has none (a form below 20, a
// page outside 1 to 32).
bool PageDirectoryPlace(int map, int& record, int& column);

// The ten list starts of a page from its directory record, from `column`.
std::array<std::int16_t, kCalcListsPerPage> PageListStarts(std::string_view record, int column);

// The text of a list record that holds its items: from column 8 up to the
// character before the first apostrophe, at most to column 79.
std::string_view ItemText(std::string_view record);

// One item of a list.
struct CalcListItem {
  enum class Kind : std::uint8_t { Plain, Reference, End };
  Kind kind = Kind::End;
  std::int16_t value = 0;  // a plain item, rounded to a whole number
  // A reference: its digits, and whether the item is negative.
  int operation = 0;
  int table = 0;
  int record = 0;
  int column = 0;
  int length = 0;
  bool negative = false;
  friend bool operator==(const CalcListItem&, const CalcListItem&) = default;
};

// The item of a text (leading blanks already dropped). False for a number
// of more than twelve digits, which no item may be.
bool DecodeCalcItem(std::string_view text, CalcListItem& out);

// The reader: the handle and what it keeps between reads.
struct CalcLists {
  int fileNumber = 0;  // 0 = not open
  std::string openedAs;  // the name the file table keeps for the handle
  std::string buffer;  // record buffer of the handle
  int directoryMap = -1;  // map whose starts are loaded; -1 none
  std::array<std::int16_t, kCalcListsPerPage> starts{};
  int list = -1;       // list being read; -1 none
  int record = 0;      // record being read
  std::string text;    // its item text
  std::size_t next = 0;  // where the next item begins in text
  bool nextRecord = false;  // the record is used up
  bool ended = false;       // the list has ended
};

// Starts list `list` of the page MapNumber from its first item (the reads
// of a negative request). False when KEVULDAT cannot be read (shown).
bool StartCalcList(CalcLists& lists, Library& lib, FormState& state, int list);

// The next item of the list being read: a plain item, a reference, or the
// end (also for no list being read). A record that cannot be read ends the
// list with a message naming it.
CalcListItem NextCalcItem(CalcLists& lists, Library& lib, FormState& state);

// ReadCalcList: the request in FieldSelector is list * 10 + count (count 1
// to 9); a negative request restarts the list, a positive one goes on where
// the last read of the same list stopped, list 0 goes on with the list being
// read. Places 461 to 469 are cleared, then item n goes to place 460 + n; a
// reference ends the read with its operation * 100 (with the item's sign)
// in 461, 0 in
// 462 and its table, record, column and length in DescTable to DescLength;
// the end of the list puts 9999 in 461 and forgets the list. FieldSelector
// is left positive. KEVULDAT missing: "*File KEVULDAT non trovato", 9999,
// and the next call tries again.
void ReadCalcList(CalcLists& lists, Library& lib, FormState& state, FormText& text);

// Closes KEVULDAT (the program does when a form is left); the next read
// opens it again.
void CloseCalcLists(CalcLists& lists, Library& lib, FormState& state);

}  // namespace kevul
