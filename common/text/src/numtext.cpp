#include "common/text/numtext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace kevul {

namespace {

// Whole numbers below this bound are exact in a double and have at most 15
// digits, so they are written digit by digit without rounding.
constexpr double kExactWhole = 1e15;

void AppendWhole(std::string& out, std::uint64_t n) {
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  out.append(p, static_cast<std::size_t>(end - p));
}

}  // namespace

void AppendDecimalText(std::string& out, double value) {
  if (!std::isfinite(value) || value == 0) {
    out += " 0";
    return;
  }
  out.push_back(value < 0 ? '-' : ' ');
  const double magnitude = std::fabs(value);
  if (magnitude < kExactWhole && magnitude == std::floor(magnitude)) {
    AppendWhole(out, static_cast<std::uint64_t>(magnitude));
    return;
  }
  // Fifteen significant digits, correctly rounded: d.dddddddddddddde+XX.
  std::array<char, 32> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific, 14);
  if (res.ec != std::errc{}) {
    out += "0";
    return;
  }
  const std::string_view sci(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  const std::size_t ePos = sci.find('e');
  std::array<char, 16> digits{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < ePos; ++i)
    if (sci[i] != '.') digits[count++] = sci[i];
  while (count > 1 && digits[count - 1] == '0') --count;  // only the significant digits
  int exponent = 0;
  std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  // The point stands after (exponent + 1) digits; no zero before it.
  const int pointAt = exponent + 1;
  if (pointAt <= 0) {
    out.push_back('.');
    out.append(static_cast<std::size_t>(-pointAt), '0');
    out.append(digits.data(), count);
    return;
  }
  const auto whole = static_cast<std::size_t>(pointAt);
  if (whole >= count) {
    out.append(digits.data(), count);
    out.append(whole - count, '0');
    return;
  }
  out.append(digits.data(), whole);
  out.push_back('.');
  out.append(digits.data() + whole, count - whole);
}

std::string DecimalText(double value) {
  std::string out;
  out.reserve(24);
  AppendDecimalText(out, value);
  return out;
}

double ReadDecimal(std::string_view text) {
  // Collect sign, digits and the point, skipping blanks, into a plain number
  // text that from_chars reads exactly.
  std::string number;
  bool negative = false, seenSign = false, seenPoint = false, seenDigit = false;
  for (char c : text) {
    if (c == ' ') continue;
    if ((c == '-' || c == '+') && !seenSign && !seenDigit && !seenPoint) {
      seenSign = true;
      negative = c == '-';
      continue;
    }
    if (c >= '0' && c <= '9') {
      seenDigit = true;
      if (!(number.empty() && c == '0' && !seenPoint)) number.push_back(c);  // leading zeros add nothing
      continue;
    }
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      if (number.empty()) number.push_back('0');
      number.push_back('.');
      continue;
    }
    break;
  }
  if (!seenDigit || number.empty() || number == "0.") return 0;
  double value = 0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  if (res.ec == std::errc::result_out_of_range) value = number.find('.') == 1 && number[0] == '0' ? 0 : HUGE_VAL;
  else if (res.ec != std::errc{}) return 0;
  return negative ? -value : value;
}

}  // namespace kevul
