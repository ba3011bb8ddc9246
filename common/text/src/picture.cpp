/*
 * Lays text, tax identifiers, dates and numbers into fixed-width fields under a picture, and
 * cleans codes. FormatPicture splits its code into a type and a default-picture digit, fits the
 * picture to the template's width, then gives text to LayText and numbers of types 5 to 8 to
 * LayNumberByPicture. Value, template, picture and output share one block, in which value and
 * picture may be rewritten too. FormatText and FormatNumber build that block for codes 20 and 55.
 */
#include "common/text/picture.h"

#include <array>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/text/numtext.h"
#include "common/text/taxid.h"
#include "platform/services.h"

namespace kevul {

using text::Code;
using text::IsDigit;
using text::IsLetter;
using text::IsUpper;

namespace {

constexpr std::array<std::string_view, 8> kDefaultPictures = {
    "ZZZZZZZZZZZZZZ9,99", "ZZZZZZZZZZZZZZ9,9", "ZZZZZZZZZZZZZZ9", "999999999999999",
    "ZZZ.ZZZ.ZZZ.ZZZ.ZZZ", "Z9/99/9999", "99 99 9999", "Z9.99.9999"};

bool IsSignColumn(char c) { return c == '-' || c == '+' || c == 'S'; }
bool IsDigitPlace(char c) { return c == '9' || c == 'Z' || c == '+' || c == '-'; }

// Characters the punctuation rules keep; all others become blanks.
bool KeptByPunctuation(char c) {
  if (Code(c) <= ' ') return true;
  switch (c) {
    case '$': case '%': case '&': case '\'': case '+': case '.': case '/': return true;
    default: return IsDigit(c) || IsUpper(c);
  }
}

// The punctuation rules of type 2, applied character by character: "/"
// becomes ".", unknown characters blanks, and of two neighbours that are
// both below "0" one is removed (the earlier one when it was a blank).
void ApplyPunctuation(std::string& w) {
  bool havePrev = false;  // the first position has the empty text before it
  char prev = 0;          // the character examined in the step before, as examined
  std::size_t i = 0;
  while (i < w.size()) {
    char examined = w[i];
    if (examined == '/') {
      w[i] = '.';
    } else if (!KeptByPunctuation(examined)) {
      w[i] = ' ';
      examined = ' ';
    }
    const bool prevBelowZero = !havePrev || Code(prev) < '0';
    if (Code(examined) < '0' && prevBelowZero) {
      // Erasing either neighbour leaves i on the next unexamined character, so i does not move. In
      // "A, B" the comma becomes a blank, and the blank after it then removes that one: "A B".
      if (havePrev && Code(prev) <= ' ' && i != 0) {
        w.erase(i - 1, 1);
      } else {
        w.erase(i, 1);
      }
      while (!w.empty() && w.back() == ' ') w.pop_back();
    } else {
      ++i;
    }
    prev = examined;
    havePrev = true;
  }
}

// Writes s right-aligned into out's first `width` columns, keeping only its
// last `width` characters when longer.
void WriteRightAligned(std::string& out, std::size_t width, std::string_view s) {
  if (s.size() > width) s = s.substr(s.size() - width);
  text::Overlay(out, width - s.size() + 1, s);
}

struct TextWork {
  int type = 1;
  bool code90 = false;
  bool euVat = false;
  bool vatPrefix = false;  // a VAT number kept in a 16-character field
};

void LayText(const TextWork& k, std::string& value, const std::string& pic, std::string& out, std::size_t width) {
  std::string w;
  if (k.vatPrefix) w = "     ";
  w += text::UpperCase(text::Trim(value));
  if (k.type == 2) ApplyPunctuation(w);
  // The caller's value is rewritten too, in its trimmed upper-case form but at its old length.
  value = k.code90 ? text::RightIn(w, value.size()) : text::LeftIn(w, value.size());

  if (pic.find('X') != std::string::npos) {
    std::string_view rest = text::TrimLeft(w);
    std::size_t pos = 0;
    const std::size_t columns = std::min(width, pic.size());
    // Literals go out only while text remains, so a short value leaves no trailing ones: under
    // "XXX-XXX", "ABCD" gives "ABC-D" and "ABC" gets no dash.
    for (std::size_t col = 0; col < columns; ++col) {
      if (pos >= rest.size()) break;
      if (pic[col] != 'X') {
        out[col] = pic[col];
        continue;
      }
      // In type 2 a blank does not use up an X: "12 34" under "XX/XX" gives "12/34". Type 1 drops
      // a blank only beside a character below "0", and code 90 keeps blanks.
      while (pos < rest.size() && rest[pos] == ' ' && !k.code90) {
        bool skip = false;
        if (k.type == 2) {
          skip = pos + 1 < rest.size();
        } else {
          const bool before = pos > 0 && Code(rest[pos - 1]) < '0';
          const bool after = pos + 1 < rest.size() && Code(rest[pos + 1]) < '0';
          skip = before || after;
        }
        if (!skip) break;
        ++pos;
      }
      if (pos >= rest.size()) break;
      out[col] = rest[pos++];
    }
    return;
  }

  if (!k.code90) {
    text::Overlay(out, 1, std::string_view(w).substr(0, width));
    return;
  }
  // Tax identifiers without a picture.
  if (width != 13 && width != 19) {
    // An identifier without the euVat form must fit whole; a longer one leaves the template as it
    // is.
    if (k.euVat) text::Overlay(out, 1, std::string_view(w).substr(0, width));
    else if (w.size() <= width) WriteRightAligned(out, width, w);
    return;
  }
  if (k.euVat) return;
  // A first character below "A" means digits, or the blanks that vatPrefix put in front, so the
  // value is a VAT number and not a personal code.
  if (width == 13 || (!w.empty() && Code(w[0]) < 'A')) {
    // Code 111 asks for eleven zero-filled digits without a sign: 1234567890 gives "01234567890".
    // It needs a variable because FixedWidthNumber takes the code by reference.
    std::int16_t elevenDigits = 111;
    const std::string n = FixedWidthNumber(ReadDecimal(w), elevenDigits);
    WriteRightAligned(out, width, VatNumberGroups(n));
    return;
  }
  // A personal tax code in its groups: 3, 3, 5 and the rest.
  text::Overlay(out, 1, text::LeftIn(PersonalCodeGroups(w), width));
}

// Works outwards from the comma: decimals to the right, whole digits from right to left, then the
// sign where the whole part stopped. numText must begin with a sign column, as DecimalText leaves
// it. A picture wider than the field writes nothing.
void LayNumberByPicture(std::string& out, std::size_t width, const std::string& pic, std::string_view numText,
                        double x, bool typedPlus) {
  const std::size_t P = pic.size();
  if (P == 0 || P > width) return;
  const std::size_t offset = width - P;  // picture position p is output column p + offset
  const bool signEnd = IsSignColumn(pic.back());
  const std::size_t digitsEnd = signEnd ? P - 1 : P;  // picture places for digits
  const std::string_view digits = numText.substr(1);
  const std::size_t point = digits.find('.');
  const std::string_view intDigits = digits.substr(0, point);
  const std::string_view decDigits = point == std::string_view::npos ? std::string_view{} : digits.substr(point + 1);

  std::size_t comma = pic.find(',');
  if (comma >= digitsEnd) comma = std::string::npos;
  if (comma != std::string::npos) {
    out[offset + comma] = ',';
    // Decimals are cut, not rounded, and missing ones become zeros: 1.256 under "Z9,99" gives "
    // 1,25".
    std::size_t d = 0;
    for (std::size_t i = comma + 1; i < digitsEnd; ++i) {
      const char c = pic[i];
      if (c == '9' || c == 'Z') out[offset + i] = d < decDigits.size() ? decDigits[d++] : '0';
      else out[offset + i] = c;
    }
  }

  // Integer places from the right. endCol is the output column (0-based,
  // -1 left of the output) where the integer part ended.
  std::ptrdiff_t endCol = static_cast<std::ptrdiff_t>(offset) - 1;
  std::size_t left = intDigits.size();  // digits not yet placed
  bool suppress = false;
  char floatSign = 0;
  const std::size_t start = comma != std::string::npos ? comma : digitsEnd;
  for (std::size_t i = start; i-- > 0;) {
    const char c = pic[i];
    const std::size_t col = offset + i;
    if (IsDigitPlace(c)) {
      if ((c == '+' || c == '-') && floatSign == 0) floatSign = c;
      if (left > 0) {
        out[col] = intDigits[--left];
        // After a digit has landed on a place other than 9, a 9 further left no longer prints a
        // zero.
        if (c != '9') suppress = true;
        continue;
      }
      if (!suppress && c == '9') {
        out[col] = '0';
        continue;
      }
      endCol = static_cast<std::ptrdiff_t>(col);
      break;
    }
    // No digit is left to stand before this separator, so the number ends here: 123 under
    // "ZZZ.ZZZ" prints no point.
    if (left == 0 && suppress) {
      endCol = static_cast<std::ptrdiff_t>(col);
      break;
    }
    out[col] = c;
  }

  const char signChar = signEnd ? pic.back() : floatSign;
  std::size_t signCol = 0;
  if (signEnd) {
    signCol = width - 1;
  } else if (floatSign != 0 || x < 0 || (x > 0 && typedPlus)) {
    // The sign takes the column where the digits ran out: -5 under "--9" stops at column 1 and
    // gives " -5".
    signCol = endCol < 0 ? 0 : static_cast<std::size_t>(endCol);
    while (signCol > 0 && signCol < P && pic[signCol] == ' ') --signCol;
  } else {
    return;
  }
  char sign = ' ';
  // A "-" picture marks only negatives and a "+" picture only positives; "S" or no sign character
  // shows either. Zero leaves a blank.
  if (x > 0) sign = signChar == '-' ? ' ' : '+';
  else if (x < 0) sign = signChar == '+' ? ' ' : '-';
  out[signCol] = sign;
}

}  // namespace

std::string_view DefaultPicture(int d) {
  if (d < 1 || d > 8) return {};
  return kDefaultPictures[static_cast<std::size_t>(d - 1)];
}

// The code is the type times ten plus the number of a default picture. currentYear matters only
// for type 6 with a picture ending in N.
void FormatPicture(std::int16_t code, PictureBlock block, int currentYear) {
  std::string& value = block[kPictureValue];
  const std::string& templ = block[kPictureTemplate];
  std::string pic = block[kPicturePicture];
  std::string out = templ;
  const auto finish = [&] {
    block[kPictureOutput] = std::move(out);
    // The picture in use goes back to the caller, defaults and cuts included, but one that lost
    // just a final "_" stays as given.
    const std::string& given = block[kPicturePicture];
    if (!(given.size() == pic.size() + 1 && given.back() == '_' && given.compare(0, pic.size(), pic) == 0))
      block[kPicturePicture] = pic;
  };

  if (templ.empty()) return finish();
  if (code == 0) {
    out = text::LeftIn(value, templ.size());
    return finish();
  }

  int type = code / 10;
  int d = code % 10;
  std::size_t width = templ.size();
  const bool nFlag = !pic.empty() && pic.back() == 'N';
  if (nFlag) {
    pic.pop_back();
    --width;
  }
  int digitPlaces = 0;
  for (char c : pic)
    if (c == '9' || c == 'Z') ++digitPlaces;
  if (type < 0 || type > 9) return finish();

  TextWork work;
  if (type == 9) {
    work.code90 = code == 90;
    type = 1;
    work.euVat = value.size() >= 3 && IsUpper(value[0]) && IsUpper(value[1]) && IsDigit(value[2]);
    // A personal code has a letter in sixth place, so sixteen characters without one there are
    // read as a VAT number.
    if (!work.euVat && value.size() == 16 && !IsLetter(value[5])) {
      if (ReadDecimal(value) == 0) {
        value.assign(16, ' ');
      } else {
        work.vatPrefix = true;
        // A number ranged right has its first five columns blanked, one ranged left ends in a
        // blank. Either way Trim leaves the number alone, and LayText puts five blanks before it.
        if (Code(value.back()) >= '0') value.replace(0, 5, 5, ' ');
      }
    }
  }
  work.type = type;

  // Without a digit, types 5 to 8 take the default picture of their own number, so code 60 means
  // "Z9/99/9999".
  if (d == 0 && type >= 5 && type <= 8) d = type;
  if (pic.empty()) {
    if (d == 9) return finish();
    pic = DefaultPicture(d);
  }
  if (pic.size() > width) {
    // Defaults 6 to 8 and pictures ending in "_" lose their right end. Others lose places on the
    // left, keeping units and decimals: default 1 in six columns becomes "ZZ9,99".
    if (d > 5 || pic.back() == '_') pic.resize(width);
    else pic.erase(0, pic.size() - width);
  }
  if (type <= 2 && d != 0) return finish();

  if (type <= 2) {  // type 0 ends above: code 0 copies, codes 1 to 9 write nothing
    LayText(work, value, pic, out, width);
    return finish();
  }

  // Numbers.
  if (text::AllBlank(value)) return finish();
  const std::size_t valueLength = value.size();
  std::string t = value;
  // The year is widened to fill the picture's places, to four digits for 8 places and three for 7.
  // Years above the pivot get 19: "150350" reads as 2050, "150351" as 1951. With N the pivot is
  // the current year.
  if (type == 6 && t.size() == 6 && (digitPlaces == 7 || digitPlaces == 8)) {
    const std::string yy = t.substr(4, 2);
    const std::string pivot = nFlag ? text::TwoDigits(currentYear) : "50";
    const std::string full = (yy > pivot ? "19" : "20") + yy;
    t = t.substr(0, 4) + full.substr(full.size() - static_cast<std::size_t>(digitPlaces - 4));
  }
  // ReadDecimal stops at a comma, so the decimal comma must become a point first.
  if (const auto c = t.find(','); c != std::string::npos) t[c] = '.';
  const std::size_t firstNonBlank = t.find_first_not_of(' ');
  const bool typedPlus = firstNonBlank != std::string::npos && t[firstNonBlank] == '+';
  const double x = ReadDecimal(t);
  std::string numText = DecimalText(x);
  const bool signColumn = !pic.empty() && IsSignColumn(pic.back());
  if (typedPlus && x > 0 && !signColumn) numText[0] = '+';

  std::string shown(text::TrimLeft(numText));
  if (shown.size() < valueLength) {
    const std::size_t at = (shown[0] == '-' || shown[0] == '+') ? 1 : 0;
    // Zeros go in after the sign to restore the typed length: "  12" comes back as "0012", "  -5"
    // as "-005".
    shown.insert(at, valueLength - shown.size(), '0');
  }
  value = shown;

  if (type == 3) {
    WriteRightAligned(out, width, text::TrimLeft(numText));
  } else if (type == 4) {
    WriteRightAligned(out, width, value);
  } else {
    LayNumberByPicture(out, width, pic, numText, x, typedPlus);
  }
  finish();
}

void FormatPicture(std::int16_t code, PictureBlock block, Clock& clock) {
  FormatPicture(code, block, clock.Now().year);
}

std::string FormatText(std::string_view value, std::string_view picture) {
  std::array<std::string, 5> block{std::string(value), std::string(picture.size(), ' '), std::string(picture), {}, {}};
  FormatPicture(20, block, 0);
  return std::move(block[kPictureOutput]);
}

std::string FormatNumber(double value, std::string& picture) {
  char fill = ' ';
  // A single leading "_" selects "_" as the fill and is removed from the caller's picture too; a
  // doubled one stays.
  if (picture.size() >= 1 && picture[0] == '_' && !(picture.size() >= 2 && picture[1] == '_')) {
    picture.erase(0, 1);
    fill = '_';
  }
  std::array<std::string, 5> block;
  if (!(value == 0 && picture.find('9') == std::string::npos)) block[kPictureValue] = DecimalText(value);
  block[kPictureTemplate].assign(picture.size(), fill);
  block[kPicturePicture] = picture;
  FormatPicture(55, block, 0);
  return std::move(block[kPictureOutput]);
}

std::string FixedWidthNumber(double value, std::int16_t& code) {
  // Codes from 400 choose their form by the sign and keep the total width: 410 becomes 110, ten
  // digits, or for a negative 9, a sign and nine digits. The caller's code changes too.
  if (code >= 400) code = ClampInt16(code - (value >= 0 ? 300 : 401));
  const int magnitude = code < 0 ? -code : code;
  const int mode = magnitude / 100;
  const auto w = static_cast<std::size_t>(magnitude % 100);
  std::string numText = DecimalText(value);
  const char sign = numText[0];
  std::string_view rest = std::string_view(numText).substr(1);
  if (rest.size() > w) rest = rest.substr(rest.size() - w);
  const std::size_t fill = w - rest.size();
  // Modes 1 and 3 have no sign column; 0 and 1 fill with zeros, the others
  // with blanks (a code of -400 or below can reach modes above 3: they are
  // blank-filled without sign, like mode 3).
  const bool withSign = mode == 0 || mode == 2;
  std::string out;
  out.reserve(w + 1);
  if (mode <= 1) {
    if (withSign) out.push_back(sign);
    out.append(fill, '0');
  } else {
    out.append(fill, ' ');
    if (withSign) out.push_back(sign);
  }
  out.append(rest);
  // A negative code puts the sign column at the right end. Without a sign
  // column there is nothing to move, and the digits stay as they are.
  if (code < 0 && withSign) {
    // With code -205, -12 goes from "   -12" to "   12-": the first column goes, the sign is added
    // at the end and the old one is cleared.
    out.erase(0, 1);
    out.push_back(sign);
    if (mode == 2 && fill > 0) out[fill - 1] = ' ';
  }
  return out;
}

std::string CleanCode(std::string_view in, std::int16_t& n) {
  const bool wordRules = n == -3;
  const bool keepPercent = n == -2 || n == -3;
  // The special values must be read before this line, which replaces them with the input's length,
  // also for the caller.
  if (n < 1) n = ClampInt16(static_cast<long long>(in.size()));
  const auto width = static_cast<std::size_t>(n);
  std::string out;
  out.reserve(width);
  const std::string_view s = text::TrimRight(in);
  const auto at = [&](std::size_t i) -> int { return i < s.size() ? Code(s[i]) : -1; };
  for (std::size_t i = 0; i < s.size() && out.size() < width; ++i) {
    const char c = s[i];
    if (c == '/') break;
    const char u = text::Upper(c);
    if (IsDigit(u) || IsUpper(u)) {
      out.push_back(u);
    } else if (c == '&') {
      out.push_back('E');
    } else if (c == '%' && keepPercent) {
      out.push_back('%');
    } else if (wordRules) {
      const bool afterWord = i > 0 && at(i - 1) >= '0';
      if (c == '\'') {
        out.push_back(c);
      } else if (c == ' ') {
        // Of a run of blanks only the one right after a word is kept: "A  B" gives "A B".
        if (afterWord && (at(i + 1) >= '0' || at(i + 1) == ' ')) out.push_back(' ');
      } else if (c == '.') {
        // Initials close up, because another point follows two places on: "S.P.A." gives "SPA",
        // while "A.BC" gives "A BC".
        if (afterWord && at(i + 2) != '.') out.push_back(' ');
      } else if (Code(c) > ' ') {
        out.push_back(' ');
      }
    }
  }
  out.resize(width, ' ');
  return out;
}

}  // namespace kevul
