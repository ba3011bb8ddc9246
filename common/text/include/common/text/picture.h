// Picture formatting: every value shown or printed in a field of a form goes
// through FormatPicture, which lays it into a fixed-width output following a
// picture code and a picture string such as "ZZZ.ZZ9,99" or "Z9/99/9999"
// (Italian conventions: "." groups thousands, "," marks decimals).
//
// Picture code = type * 10 + d:
//   0  code 0 copies the value left-justified; 1-9 write nothing
//   1  text, upper case             2  text with the punctuation rules
//   3  number's text, right-aligned 4  the same, zero-filled to the value's length
//   5, 7, 8  number by picture      6  date or number by picture (a six-digit
//                                      date gets its century for 7 or 8 digit places)
//   9  code 90: tax identifier shown as text
// d picks the default picture when none is given (d 0 with types 5 to 8
// means d = type); d 9 with no picture writes nothing.
//
// Picture characters: "9" digit always filled; "Z" digit, suppressed left of
// the number; "," the decimal comma; "+" or "-" inside the integer part a
// digit place where the sign floats; a last "-", "+" or "S" a sign column;
// "X" a text place; a last "N" asks for the century of today's date and
// leaves the template's last column alone; a last "_" lets a longer picture
// be cut from the right; anything else is copied.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kevul {

class Clock;

// The argument block of FormatPicture: elements 1 to 5 of the caller's text
// array (the form engine passes FormText 1 to 5).
//   [0] value in, normalised value out
//   [1] template: its length is the output's width; its characters stay
//       wherever the formatting writes nothing
//   [2] picture in (empty: the default of d), the picture used out
//   [3] not used
//   [4] the formatted text out
inline constexpr std::size_t kPictureValue = 0;
inline constexpr std::size_t kPictureTemplate = 1;
inline constexpr std::size_t kPicturePicture = 2;
inline constexpr std::size_t kPictureOutput = 4;
using PictureBlock = std::span<std::string, 5>;

// Default pictures of d = 1 to 8.
std::string_view DefaultPicture(int d);

// Formats block[0] by the code into block[4]. currentYear (four digits)
// decides the century of a six-digit date under an "N" picture.
void FormatPicture(std::int16_t code, PictureBlock block, int currentYear);
// The same with the year of the clock's date.
void FormatPicture(std::int16_t code, PictureBlock block, Clock& clock);

// A text laid into a picture with code 20 (upper case and punctuation rules).
std::string FormatText(std::string_view value, std::string_view picture);

// A number laid into a picture with code 55. A picture that begins with one
// "_" (not "__") loses it in the caller's variable and gets a template of
// "_" characters; 0 shows as nothing unless the picture holds a "9".
std::string FormatNumber(double value, std::string& picture);

// A number as a fixed-width digit string for files and prints. Code =
// mode * 100 + w, with a sign:
//   mode 0  sign column (blank or "-") and w digits zero-filled
//   mode 1  w digits zero-filled, no sign
//   mode 2  w + 1 columns blank-filled, the sign just before the digits
//   mode 3  w columns blank-filled, no sign
// A negative code moves the sign column to the right end (modes 0 and 2). A
// code of 400 or more is first rewritten in the caller's variable to code -
// 300 (value 0 or more) or code - 401 (negative), so that 4xx gives xx
// columns zero-filled with a leading "-" when negative. The digits are the
// number's decimal text, cut to its last w characters when longer.
std::string FixedWidthNumber(double value, std::int16_t& code);

// A description turned into an upper-case key of n characters: letters and
// digits, "&" as "E", up to a "/". n = -2 also keeps "%"; n = -3 keeps "%"
// and the word rules (blanks between words, points after a word as blanks,
// apostrophes). An n below 1 becomes the text's length.
std::string CleanCode(std::string_view text, std::int16_t& n);

}  // namespace kevul
