// The map file and its index.
//
// The map file is a text file of maps, one map a page of up to 25 lines;
// each line holds 80 columns of screen text and, from column 81, items. An
// apostrophe from column 81 on starts a comment. Header lines before the
// first map (an "M" in column 81 starts a map) declare the data files ("F"),
// the size of the in-memory index ("A") and the file-wide colours and
// routines ("C", "R"). The index file, named by the map file's own F line,
// holds one eight-byte double per map: map key * 10,000,000 + the byte
// position of its M line. The engine reads the map file, never writes it,
// and rebuilds the index when it is missing or empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kevul {

struct FormEngine;

inline constexpr int kDefaultIndexBound = 255;
inline constexpr int kMaxMapLines = 25;
inline constexpr double kEntryPositionScale = 1e7;  // entry = key * this + line position

// What the engine keeps of the map file.
struct MapFileState {
  int fileNo = 0;                // file number of the open map file
  bool headerRead = false;
  double firstMapPosition = 0;   // byte position of the first M line (0: no map)
  std::string indexName;         // empty: no index file
  int indexBound = kDefaultIndexBound;
  std::vector<double> index;     // MapIndex: places 1 to IndexCount hold entries
  unsigned openedFiles = 0;      // bit d: data file d was opened by a header line
};

// An entry of the map index: key * 10,000,000 + the byte position of the
// map's M line, where the key (columns 82 to 86 of the M line) is the map
// number * 10 + the map's kind digit.
struct MapIndexEntry {
  static constexpr int kKindFactor = 10;

  int mapNumber = 0;
  int kind = 0;
  double linePosition = 0;

  // A damaged entry (not finite, negative, or too large) reads as all 0.
  static MapIndexEntry Decode(double entry);
  double Code() const;
  // The entry of an M line at a byte position; a key character that is no
  // digit reads as 0.
  static MapIndexEntry OfMLine(const std::string& mLine, double position);
  int Form() const;
};

// A line as the engine reads it: cut before a comment apostrophe from column
// 81 on.
void CutComment(std::string& line);

// Repeat items: an E item after a D item (no "," between) gives count - 1
// further copies of the D item, each with its field, column, record and
// position grown by the E item's increments.
void ExpandRepeatItems(std::string& line);

// Reads the header of the map file open as `fileNo`: data files, index
// name and bound, file-wide colours and routines (FormState must be set up
// by the caller). Leaves the line reader at the first map.
void ReadMapHeader(FormEngine& engine, int fileNo);

// Loads the index file into the in-memory index (rebuilding the file when
// it is shorter than one entry); IndexCount becomes the number of entries.
void LoadMapIndex(FormEngine& engine);

struct FoundMap {
  int indexPos = 0;
  int number = 0;
  double linePosition = 0;
};

// Finds the map to go to: the one at TargetMapPos when it differs from
// MapPos (or always with `byPosition`), else the map numbered TargetMap,
// stepping through the index from the current map; maps past the last
// indexed one are found by reading the map file forward, and are added to
// the in-memory index. A number not found, or a position past the last map
// of the file, gives the last map before when TargetMap ends in 00 or 99;
// otherwise nothing comes back.
std::optional<FoundMap> FindMap(FormEngine& engine, bool byPosition = false);

// The first map of the form of the map at an index position: the maps of a
// form follow one another in the file.
FoundMap FirstMapOfForm(const FormEngine& engine, int indexPos);

// The map file's line at a byte position, comment cut ("" past the end).
std::string ReadMapLineAt(FormEngine& engine, double linePosition);

// The lines of the map whose M line starts at the byte position: at most
// 25, comments cut, the items of continuation lines joined to the line that
// ends with "," (and removed from the lines they came from), repeat items
// expanded.
std::vector<std::string> ReadMapLines(FormEngine& engine, double linePosition);

}  // namespace kevul
