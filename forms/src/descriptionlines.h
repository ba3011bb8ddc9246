// The lines of the readable descriptions that the archive and calculation
// list writers read: one statement a line, words separated by blanks and
// commas, a word in double quotes kept whole (blanks and commas in it),
// "#" outside quotes starting a comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kevul::description {

struct Line {
  int number = 0;  // from 1
  std::vector<std::string> words;
};

// A fault of a line as the writers report it: "riga n: what".
std::string AtLine(int number, const std::string& what);

// The lines that hold words; a line with a quote left open is a fault
// added to `problems`, and left out.
std::vector<Line> Lines(std::string_view source, std::vector<std::string>& problems);

// A whole number of decimal digits only (no sign), at most 12 of them.
bool Number(std::string_view word, long long& value);

}  // namespace kevul::description
