// Two text services of the payment forms: an amount in Italian words, and a
// text broken into the lines of a message window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kevul {

// The amount in upper-case Italian words without blanks (1234 gives
// MILLEDUECENTOTRENTAQUATTRO; 0 the empty text). Options in `text` on entry:
// a first letter "F" (the value is in hundredths: its last two digits are
// the cents) or "V" (the first two decimals are the cents), each adding "/"
// and the two cent digits; "=nn" marks with "=" where lines of nn - 1
// characters may break. Values up to 12 integer digits; the sign is ignored.
void AmountInWords(double value, std::string& text);

// Pure form of AmountInWords: options as above, the words returned.
std::string AmountInWords(double value, std::string_view options);

inline constexpr std::size_t kWrapLines = 7;
using WrappedLines = std::array<std::string, kWrapLines>;

// Breaks the text into at most seven lines of `width` characters (each
// blank-padded; lines not reached are empty), moving a break that would fall
// inside a word to the word's start (a word longer than a line is cut). A
// text beginning "@" breaks at every further "@" as well (the first "@" is
// removed from the caller's text). On return width holds the number of lines.
void WrapText(std::int16_t& width, std::string& text, WrappedLines& lines);

}  // namespace kevul
