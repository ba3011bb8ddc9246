/*
 * Turns fixed-column layout lines into LayoutLine values and formats archive text by the layout's
 * type codes. ParseLayoutLine cuts a line into fields and a command; FormatValue takes such a line
 * with the raw value and picks the rule by type. Much depends on whether the field has a fixed
 * position: there an empty value may have to appear as zeros, while elsewhere an empty result
 * means there is nothing to place. RightAligned tells the caller which side to pad, a step
 * FormatValue leaves undone.
 */
#include "telematic/telematiclayout.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/base/textutil.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"

namespace kevul::telematic {

namespace {

using text::FieldOf;

constexpr int kRecordColumn = 1, kPositionColumn = 6, kLengthColumn = 10, kTypeColumn = 15, kCodeColumn = 18;
constexpr int kTableColumn = 27, kRowColumn = 29, kValueColumn = 32, kValueLengthColumn = 35;
constexpr int kItemsColumn = 38, kCommandColumn = 41, kSlotColumn = 42, kTextColumn = 44;
constexpr int kTaxNumberDigits = 11;
constexpr int kShortDate = 6, kLongDate = 8;
constexpr std::int16_t kZeroFilled = 100;  // FixedWidthNumber: w digits zero-filled, no sign
constexpr char kNonPositionalMark = 'V';

// A whole number of a column range; blanks and other characters read as 0.
int NumberAt(std::string_view line, int column, int length) {
  const std::string field = FieldOf(line, column, length);
  const std::string_view digits = text::Trim(field);
  int n = 0;
  for (const char c : digits) {
    // One foreign character voids the whole field: "12A" gives 0, not 12.
    if (!text::IsDigit(c)) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The number's decimal text without its sign column.
std::string Plain(double value) { return std::string(text::Trim(DecimalText(value))); }

// Zero-filled on the left to `width` characters, and cut to the last ones.
std::string LeftZeros(std::string_view value, int width) {
  std::string out(value);
  if (static_cast<int>(out.size()) < width) out.insert(0, static_cast<std::size_t>(width) - out.size(), '0');
  return std::string(text::Right(out, static_cast<std::size_t>(width)));
}

// An empty string does not count as all zeros.
bool AllZeros(std::string_view s) { return !s.empty() && s.find_first_not_of('0') == std::string_view::npos; }

// Filling to six digits restores a lost leading zero: "50324" becomes "050324". In an eight-column
// field the century then goes in after the fourth digit, giving "05032024".
std::string Date(const LayoutLine& line, std::string value, bool positional) {
  value = LeftZeros(value, std::max<int>(kShortDate, static_cast<int>(value.size())));
  if (ReadDecimal(value) <= 0) return positional ? std::string(static_cast<std::size_t>(line.length), '0') : "";
  if (static_cast<int>(value.size()) == kShortDate && line.length == kLongDate) {
    const std::string yy = value.substr(4, 2);
    // Years 51 to 99 get 19 and 00 to 50 get 20, unless EarlyDate forces 19: "24" then means 1924.
    const bool nineteen = line.command == Command::EarlyDate || yy > "50";
    value = value.substr(0, 4) + (nineteen ? "19" : "20") + yy;
  }
  return value;
}

// The decimal point becomes a comma, so 12.5 gives "12,5"; a text without a whole part, such as
// ".5", gives "0,5".
std::string Share(double number, std::string_view value, bool positional) {
  if (number <= 0) return positional ? std::string(value) : "";
  std::string out = Plain(number);
  std::replace(out.begin(), out.end(), '.', ',');
  if (!out.empty() && out.front() == ',') out.insert(0, "0");
  return out;
}

}  // namespace

// The width travels inside the code: 9 gives 109, and a negative width counts as 0.
std::string ZeroFilled(double value, int width) {
  std::int16_t code = static_cast<std::int16_t>(kZeroFilled + std::max(width, 0));
  return FixedWidthNumber(value, code);
}

// A line that is empty or does not begin with a capital letter is no layout line and gives
// nullopt. The character reads below rely on FieldOf returning the full width asked for.
std::optional<LayoutLine> ParseLayoutLine(std::string_view line) {
  if (line.empty() || !text::IsUpper(line.front())) return std::nullopt;
  LayoutLine l;
  l.record = line.front();
  l.position = NumberAt(line, kPositionColumn, 4);
  l.length = NumberAt(line, kLengthColumn, 4);
  l.type = FieldOf(line, kTypeColumn, 2);
  l.code = FieldOf(line, kCodeColumn, kItemCodeLength);
  l.nonPositional = l.code.front() == kNonPositionalMark;
  l.table = NumberAt(line, kTableColumn, 2);
  l.row = NumberAt(line, kRowColumn, 3);
  l.column = NumberAt(line, kValueColumn, 3);
  l.valueLength = NumberAt(line, kValueLengthColumn, 2);
  l.itemsPerRecord = NumberAt(line, kItemsColumn, 2);
  const std::string command = FieldOf(line, kCommandColumn, 2);
  // Two digits are a computation number, so "04" gives 4. Otherwise the first character is the
  // command letter and the second its slot; an unknown letter leaves the command at its default.
  if (text::IsDigit(command[0]) && text::IsDigit(command[1])) {
    l.command = Command::Computed;
    l.computed = NumberAt(command, 1, 2);
  } else {
    constexpr std::array kLetters{Command::CloseUp,  Command::Constant, Command::Sex,       Command::Remember,
                                  Command::Required, Command::Join,     Command::EndRecord, Command::EarlyDate};
    for (const Command c : kLetters)
      if (command[0] == static_cast<char>(c)) l.command = c;
    l.slot = text::IsDigit(command[1]) ? command[1] - '0' : 0;
    // TelematicFileWriter indexes its slots with this number unchecked, so it must stay below
    // kSlots.
    if (l.slot >= kSlots) l.slot = 0;
  }
  l.description = std::string(text::Mid(line, kTextColumn));
  // An apostrophe ends the constant: "AB'note" gives "AB". Without one the whole description is
  // taken.
  l.constant = l.description.substr(0, l.description.find('\''));
  return l;
}

bool RightAligned(std::string_view t) {
  static constexpr std::array<std::string_view, 8> kRight{"CB", "DT", "NP", "DA", "NU", "NN", "PC", "QU"};
  if (t.size() == 2 && t[0] == 'N' && t[1] >= '1' && t[1] <= '9') return true;
  return std::find(kRight.begin(), kRight.end(), t) != kRight.end();
}

std::string FormatValue(const LayoutLine& line, std::string_view raw, const FormatContext& context) {
  const std::string value(text::Trim(raw));
  const std::string_view t = line.type;
  const bool positional = line.position > 0 && !line.nonPositional;
  const double number = ReadDecimal(value);
  if (t == "AN" || t == "PR" || t == "PN") return value;
  if (t == "CB") return value == "X" ? "1" : positional ? "0" : "";
  if (t == "CF") {
    // A code that begins with a letter passes unchanged; only one that begins with a digit is
    // filled to eleven characters.
    if (value.empty() || !text::IsDigit(value.front())) return value;
    const std::string digits = LeftZeros(value, kTaxNumberDigits);
    return AllZeros(digits) ? "" : digits;
  }
  if (t == "CN" || t == "PI") {
    const std::string digits = LeftZeros(value, kTaxNumberDigits);
    // Zeros stay only in a fixed position outside a communication, where an empty value becomes
    // eleven zeros.
    return AllZeros(digits) && (context.communication || !positional) ? "" : digits;
  }
  if (t == "DT") return Date(line, value, positional);
  if (t == "NP" || t == "DA") return number > 0 ? Plain(number) : context.zeroFlag ? "0" : "";
  if (t == "NU") {
    if (positional) return ZeroFilled(number, line.length);
    return number != 0 ? Plain(number) : "";
  }
  if (t == "NN") return number != 0 ? Plain(number) : "";
  if (t.size() == 2 && t[0] == 'N' && t[1] >= '1' && t[1] <= '9') {
    // The digit in the type is the width: N3 turns 7 into "007".
    if (number != 0) return ZeroFilled(number, t[1] - '0');
    return positional ? value : "";
  }
  if (t == "PC" || t == "QU") return Share(number, value, positional);
  return "";
}

}  // namespace kevul::telematic
