// The printed text of a field of a print layout.
#include <algorithm>
#include <array>
#include <cmath>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "print/formsprint.h"

namespace kevul {

namespace {

constexpr int kTextCode = 10, kUpperTextCode = 20, kAmountCode = 55;
constexpr int kFirstAmountCode = 21, kLastAmountCode = 59;
constexpr int kFirstNumberTens = 3, kLastNumberTens = 8;
constexpr std::string_view kCentury20 = "20", kCentury19 = "19";
constexpr std::string_view kTurnOfCentury = "50";

// FormatPicture works on a block of five texts, with the value, a blank text of the print length
// and the picture going in and the result coming back in the kPictureOutput slot. A negative width
// counts as 0.
std::string Formatted(int code, const std::string& value, int width, const std::string& picture, int year) {
  std::array<std::string, 5> block{value, std::string(static_cast<std::size_t>(std::max(width, 0)), ' '), picture, {}, {}};
  FormatPicture(ClampInt16(code), PictureBlock(block), year);
  return block[kPictureOutput];
}

bool TwoDigits(std::string_view v) { return v.size() == 2 && text::IsDigit(v[0]) && text::IsDigit(v[1]); }

}  // namespace

std::string FormatLayoutValue(const LayoutValue& in, int& code) {
  // The caller gets back the code the value was formatted with, which may differ from the field's
  // own; FieldValue uses it to decide whether to trim.
  code = in.code;
  std::string value = in.value;
  if (value == "\\") value = " ";
  // A value made up of underscores alone counts as empty but keeps its length.
  if (!value.empty() && value.find_first_not_of('_') == std::string::npos) value.assign(value.size(), ' ');
  const std::string& picture = in.picture;
  switch (in.letter) {
    case 'S':
      // The place of the X decides: "X " gives M and " X" gives F. A single "X" is both first and
      // last, and gives M because this test comes first.
      if (!value.empty() && value.front() == 'X') return "M";
      if (!value.empty() && value.back() == 'X') return "F";
      return {};
    case 'H': case 'M': case 'Q': case 'V': {
      const std::string_view trimmed = text::Trim(value);
      // Comparing as text works because both sides have two digits: "07" gives 2007, "50" gives
      // 1950.
      if (in.letter == 'M' && picture.starts_with("YYYY") && TwoDigits(trimmed))
        return std::string(trimmed < kTurnOfCentury ? kCentury20 : kCentury19) + std::string(trimmed);
      if (picture.empty()) return {};
      if (code >= kFirstAmountCode && code <= kLastAmountCode) code = kAmountCode;
      const bool zeros = picture.find('Z') != std::string::npos && picture.find('9') == std::string::npos;
      if ((code == kTextCode || code == kUpperTextCode) && in.letter == 'M' && zeros) code = kAmountCode;
      // Comes after the two changes to the amount code and overrides them: code 40 has become 55
      // by now, and an X in the picture makes it 10.
      if (picture.find('X') != std::string::npos && (code < kTextCode || code > kUpperTextCode)) code = kTextCode;
      const bool comma = picture.find(',') != std::string::npos;
      // Without a comma in the picture the decimals have to become whole digits: 12.5 turns into
      // 1250. With a comma the value is formatted as it is and the comma is blanked afterwards, so
      // "12,50" prints as "12 50".
      if (in.letter == 'V' && !comma) value = DecimalText(std::round(ReadDecimal(value) * 100));
      std::string out = Formatted(code, value, in.printLength, picture, in.currentYear);
      if (in.letter == 'V' && comma) std::replace(out.begin(), out.end(), ',', ' ');
      return out;
    }
    case 'X':
      if (picture.empty()) return value;
      code = kTextCode;
      return Formatted(code, value, in.printLength, picture, in.currentYear);
    case 'Y': case 'Z': {
      const double number = ReadDecimal(value);
      code = kAmountCode;
      std::string out = picture.empty() ? std::string(text::TrimLeft(DecimalText(number)))
                                        : Formatted(code, value, in.printLength, picture, in.currentYear);
      // The ending is text put after the number: 1200 becomes "1200.000" for Z outside the euro
      // and "1200,00" otherwise. Zero gets none.
      if (number != 0) out += in.letter == 'Z' && !in.euro ? ".000" : ",00";
      return out;
    }
    default:
      return value;
  }
}

// The division drops the last digit, so codes 30 to 89 are numbers: 29 gives 2 and fails, 55 gives
// 5 and passes.
bool IsNumberCode(int code) { return code / 10 >= kFirstNumberTens && code / 10 <= kLastNumberTens; }

}  // namespace kevul
