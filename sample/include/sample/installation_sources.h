// The files of the sample installation from their readable sources.
//
// The sources are UTF-8 text kept in sample/installation/; the builder
// turns them into the CP437 files the suite reads. In every source a line
// whose first character is "#" is a note of the source only.
//
// Map file (maps/*.txt, joined in the order of their names): every other
// line is one line of KEVULMAP, written with CR LF. Its screen text is
// padded with blanks to 80 columns; the items follow. A "¦" (not a CP437
// character) may end the screen text early: what follows it are the items,
// from column 81. Screen text longer than 80 columns is a fault.
//
// Message archive (messages/*.txt, joined in the order of their names):
// every other line is the next record, at most 80 columns, written as 80
// columns and CR LF (82-byte records). "= N" makes N the number of the next
// record; the records skipped are blank; numbers only go forward.
//
// Data file (data/NAME.txt, written as NAME): the first line says how its
// lines become the file, each other line is one record:
//   text            the line and CR LF
//   record L        the line padded with blanks to L bytes, no line end
//   record L crlf   the line padded to L - 2 bytes, then CR LF
//   columns         as text, but a "¦" ends the first 80 columns early:
//                   what precedes it is padded to 80, what follows is
//                   written from column 81 (the control lists' form marks)
//   places          KETAB01: "CODE NAME" (code letter + three digits)
//   offices         KETAB02: "CODE LETTER NAME" (code 1 to 999, letter or "-")
// In a record "= N" moves to record N (the records skipped are blank).
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kevul::sample {

struct SourceFile {
  std::string name;  // the file name, without folder
  std::string text;  // UTF-8
};

struct BuiltFile {
  std::string bytes;                  // empty when there are problems
  std::vector<std::string> problems;  // "NAME riga n: what"
  bool ok() const { return problems.empty(); }
};

BuiltFile BuildMapFile(std::span<const SourceFile> maps);
BuiltFile BuildMessageArchive(std::span<const SourceFile> messages);
BuiltFile BuildDataFile(const SourceFile& source);

// The laser folder (laser/KEVULLAS.txt): each line is a file of the folder
// KEVULLAS\, its name, a blank and its text (written with CR LF).
struct NamedFile {
  std::string name;
  BuiltFile built;
};
std::vector<NamedFile> BuildLaserFiles(const SourceFile& source);

// The .txt files of a folder, in the order of their names.
std::vector<SourceFile> ReadSources(const std::filesystem::path& folder);

// The folder of the sample's sources in this source tree.
std::filesystem::path SampleSourceFolder();

}  // namespace kevul::sample
