// The words of a command line: blanks, the words a line splits into, and a
// command's names and switches.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kevul {

std::string_view TrimLeft(std::string_view s);
// Without trailing blanks and line ends.
std::string TrimRight(std::string s);

// The words of a line split at blanks (and DOS's other separators , ; =).
std::vector<std::string> SplitBlanks(std::string_view text);

// A command's arguments: names (paths, texts) and switches ("/A" gives "A",
// "/A:H" gives "A:H"), in upper case; a switch may follow a name directly
// ("X:\KEVUL_CD/Q/Y").
struct CommandWords {
  std::vector<std::string> names;
  std::vector<std::string> switches;
  bool Has(std::string_view sw) const;
};
CommandWords SplitCommandWords(std::string_view tail);

// A text padded with blanks to a width, on the left (right-aligned) or right.
std::string Pad(std::string s, std::size_t width, bool right);

}  // namespace kevul
