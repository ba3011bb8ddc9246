// The one way a number becomes text in the suite, and the one way a text
// becomes a number again.
//
// A number's decimal text is a sign column (a blank or "-"), the digits, and
// a point followed by the significant decimals, with no zero before the
// point: 12.5 gives " 12.5", -0.5 gives "-.5", 0 gives " 0". A double is
// written with at most 15 significant digits, the shortest such text, so a
// computed 1234.57 never shows as 1234.5699999. The text never holds an
// exponent: very large or very small numbers are written out in full.
#pragma once

#include <string>
#include <string_view>

namespace kevul {

// Longest text DecimalText can give (a sign, 309 integer digits of the
// largest double, or a point and the decimals of the smallest one).
inline constexpr std::size_t kMaxDecimalText = 340;

// The number's decimal text. Infinities and NaN, which no computation of the
// suite should produce, are written as " 0".
std::string DecimalText(double value);

// Appends the decimal text to out (no allocation when out has room).
void AppendDecimalText(std::string& out, double value);

// Reads a number from the start of a text: blanks are skipped, then a sign,
// digits and one point are taken up to the first other character; a text
// without digits reads as 0.
double ReadDecimal(std::string_view text);

}  // namespace kevul
