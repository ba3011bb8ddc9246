// The lines of a print layout.
#include "print/layout.h"

#include "common/base/textutil.h"

namespace kevul {

namespace {

// Columns count from 1, as text::Mid takes them.
constexpr int kKeywordLength = 5;
constexpr int kArgumentColumn = 7;
constexpr int kKindColumn = 12;
constexpr int kTextColumn = 14;

// A whole number from its digits, with an optional "-" before them; blanks
// around it are allowed. False for anything else.
bool Number(std::string_view s, int& out) {
  s = text::Trim(s);
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  // At most four digits, which also keeps the value well inside an int: "12345" is refused.
  if (s.empty() || s.size() > 4) return false;
  int v = 0;
  for (char c : s) {
    if (!text::IsDigit(c)) return false;
    v = v * 10 + (c - '0');
  }
  out = negative ? -v : v;
  return true;
}

int NumberOr(std::string_view s, int otherwise) {
  int v = 0;
  return Number(s, v) ? v : otherwise;
}

}  // namespace

// The keyword lines are tried first, then the lines that start with a row number. A line that fits
// neither, or has a bad number, is returned with the kind it was built with, so a malformed line
// does not stop the print.
LayoutLine ParseLayoutLine(std::string_view line) {
  LayoutLine out;
  const std::string_view keyword = line.substr(0, std::min<std::size_t>(kKeywordLength, line.size()));
  const std::string_view argument = text::Mid(line, kArgumentColumn);
  using Kind = LayoutLine::Kind;
  if (keyword == "RIGHE") {
    out.kind = Kind::Lines;
    out.number = NumberOr(text::Mid(line, kArgumentColumn, 4), kDefaultLinesPerPage);
    if (out.number < 1) out.number = kDefaultLinesPerPage;
    return out;
  }
  if (keyword == "CHAIN") {
    out.kind = Kind::Chain;
    out.number = NumberOr(text::Mid(line, kArgumentColumn, 2), 0);
    return out;
  }
  if (keyword == "MAPPA") {
    out.kind = Kind::Map;
    // In "MAPPA 2003*" columns 7-8 give form 20, columns 9-10 part 3, and the star in column 11
    // limits the map to companies with one activity.
    out.number = NumberOr(text::Mid(line, kArgumentColumn, 2), 0);
    out.part = NumberOr(text::Mid(line, kArgumentColumn + 2, 2), 0);
    out.oneActivity = text::Mid(line, kArgumentColumn + 4, 1) == "*";
    return out;
  }
  if (keyword == "START") {
    out.kind = Kind::Start;
    out.text = std::string(argument);
    return out;
  }
  if (keyword == "TESTX") {
    out.kind = Kind::Test;
    return out;
  }
  if (line.size() < 2 || !text::IsDigit(line[0]) || !text::IsDigit(line[1])) return out;
  // A third digit belongs to the row and narrows the column field: "12  40" is row 12 and "112 40"
  // row 112, both at column 40. A negative column passes, since Place reads it as a right edge.
  const bool longRow = line.size() >= 3 && text::IsDigit(line[2]);
  out.row = NumberOr(line.substr(0, longRow ? 3 : 2), 0);
  if (!Number(longRow ? text::Mid(line, 4, 3) : text::Mid(line, 3, 4), out.column) || out.column == 0 || out.row == 0)
    return out;
  const std::string_view middle = text::Mid(line, kArgumentColumn, 6);
  const std::string_view rest = text::Mid(line, kTextColumn);
  // A C counts as a constant only with columns 7-11 blank; otherwise it is the letter of a field.
  // A P in column 12 is enough by itself.
  if (middle == "     C" || text::Mid(line, kKindColumn, 1) == "P") {
    out.kind = Kind::Constant;
    out.text = std::string(text::TrimRight(rest));
    return out;
  }
  if (middle == "     N") {
    out.kind = Kind::ActivityNumber;
    return out;
  }
  if (!Number(text::Mid(line, kArgumentColumn, 2), out.mapRow) || out.mapRow < 1) return out;
  const std::string_view offset = text::Mid(line, kArgumentColumn + 2, 3);
  // The three characters have two uses: "<3" moves the value up to 3 columns left and ">3" right,
  // while a plain number such as "-1" picks another record, counted from the field's own.
  if (!offset.empty() && (offset.front() == '<' || offset.front() == '>')) {
    out.move = NumberOr(offset.substr(1), 0) * (offset.front() == '<' ? -1 : 1);
  } else if (!text::Trim(offset).empty() && !Number(offset, out.recordOffset)) {
    return out;
  }
  out.kind = Kind::Field;
  const std::string_view letter = text::Mid(line, kKindColumn, 1);
  out.letter = letter.empty() ? ' ' : letter.front();
  out.text = std::string(text::TrimRight(rest));
  return out;
}

}  // namespace kevul
