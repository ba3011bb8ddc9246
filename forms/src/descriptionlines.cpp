/*
 * Cuts a description into numbered lines of words, collecting faults in the caller's list instead
 * of stopping at the first, and turns words of digits into numbers.
 */
#include "descriptionlines.h"

#include "common/base/textutil.h"

namespace kevul::description {

std::string AtLine(int number, const std::string& what) { return "riga " + std::to_string(number) + ": " + what; }

std::vector<Line> Lines(std::string_view source, std::vector<std::string>& problems) {
  std::vector<Line> out;
  int number = 0;
  // An empty source still passes once, and a final newline adds no extra line.
  while (!source.empty() || number == 0) {
    const std::size_t end = source.find('\n');
    std::string_view raw = source.substr(0, end);
    source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
    ++number;
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    Line line;
    line.number = number;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : raw) {
      if (quoted) {
        if (c == '"')
          quoted = false;
        else
          word += c;
      } else if (c == '"') {
        // Opening a quote already counts as a word, so "" yields an empty one, and a"b c" joins
        // into ab c.
        quoted = inWord = true;
      } else if (c == '#') {
        break;
      } else if (c == ' ' || c == '\t' || c == ',') {
        if (inWord) line.words.push_back(std::move(word));
        word.clear();
        inWord = false;
      } else {
        word += c;
        inWord = true;
      }
    }
    if (inWord) line.words.push_back(std::move(word));
    if (quoted)
      problems.push_back(AtLine(number, "virgolette non chiuse"));
    else if (!line.words.empty())
      out.push_back(std::move(line));
    if (end == std::string_view::npos) break;
  }
  return out;
}

bool Number(std::string_view word, long long& value) {
  value = 0;
  // Twelve digits fit a long long, so the sum can't overflow. After a failure value may hold the
  // digits read so far.
  if (word.empty() || word.size() > 12) return false;
  for (char c : word) {
    if (!text::IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace kevul::description
