// The line reader: reads lines of a text file open for byte-addressed
// reading, forward or back from a kept position, one chunk at a time,
// without loading the file. The form engine reads the map file with it, the
// print program its print layouts, the viewers their texts. A program has one
// reader; whoever moves it to another file puts it back afterwards.
#pragma once

#include <cstdint>
#include <string>

namespace kevul {

struct Library;
class FileTable;

// Longest line the reader gives; a longer one comes back cut at its chunk.
inline constexpr int kViewChunk = 252;
// The line given at the end of the file.
inline constexpr char kEndOfFileMark = '\x1a';

struct LineReaderState {
  int fileNo = 0;
  std::int64_t length = 0;    // of the file, in bytes
  std::int64_t position = 1;  // byte position (from 1) of the current line
  bool hasCurrent = false;    // a current line exists: a forward read skips it
  std::int64_t currentSpan = 0;  // bytes of the current line with its line end
  bool atEnd = false;         // the last read met the end of the file
};

// position < 0: start reading file number `count` at byte -position; a
//   non-empty `line` is taken as the current line there (the next forward
//   read skips it). Nothing else moves.
// position > 0 and not the kept one: move there, no current line.
// Then count > 0 moves forward count lines, < 0 back, 0 reads the current
// line again (an empty `line` stays empty).
// Out: line without its line end and without form feeds; position = where
// it starts. At the end of the file (or at a Ctrl-Z): line = character 26,
// position = the file's length. A file that cannot be read reads as ended.
void ReadViewLine(FileTable& files, LineReaderState& reader, std::int16_t& count, double& position,
                  std::string& line);
void ReadViewLine(Library& lib, std::int16_t& count, double& position, std::string& line);

}  // namespace kevul
