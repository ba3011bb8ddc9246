// The words of a command line.
#include "command_words.h"

#include <algorithm>

#include "ascii.h"
#include "platform/dospath.h"

namespace kevul {

std::string_view TrimLeft(std::string_view s) { return ascii::TrimLeftBlanks(s); }

std::string TrimRight(std::string s) {
  while (!s.empty() && (ascii::IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

bool CommandWords::Has(std::string_view sw) const {
  // The whole switch is compared, case included: "A" does not find "A:H", and sw must be in upper
  // case.
  return std::any_of(switches.begin(), switches.end(), [&](const std::string& s) { return s == sw; });
}

std::vector<std::string> SplitBlanks(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    // Separators in a row give no empty words: "A,,B" is two words. Quotes do not group here.
    if (ascii::IsBlank(c) || c == ',' || c == ';' || c == '=') {
      if (!cur.empty()) out.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

CommandWords SplitCommandWords(std::string_view tail) {
  CommandWords w;
  for (const auto& word : SplitBlanks(tail)) {
    std::size_t pos = 0;
    const std::size_t slash = word.find('/');
    // For "X:\KEVUL_CD/Q/Y" the slash is at 11, so the first 11 characters are the name and the
    // loop below takes "Q" and then "Y". A word that begins with a slash adds no name.
    if (slash != 0) {
      w.names.push_back(UpperAscii(word.substr(0, slash)));
      if (slash == std::string::npos) continue;
      pos = slash;
    }
    while (pos < word.size()) {
      std::size_t next = word.find('/', pos + 1);
      if (next == std::string::npos) next = word.size();
      w.switches.push_back(UpperAscii(word.substr(pos + 1, next - pos - 1)));
      pos = next;
    }
  }
  return w;
}

std::string Pad(std::string s, std::size_t width, bool right) {
  // Longer text is returned uncut, which also keeps the unsigned subtraction below from wrapping.
  if (s.size() >= width) return s;
  return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

}  // namespace kevul
