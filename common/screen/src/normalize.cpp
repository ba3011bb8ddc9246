// CleanTextField, NormalizeNumberDate and CheckDateField.
#include "common/screen/normalize.h"

#include <algorithm>
#include <cstdlib>

#include "common/base/int16.h"
#include "common/base/packed.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/text/dates.h"
#include "common/text/numtext.h"

namespace kevul {

namespace {

using text::AllBlank;
using text::IsDigit;
using text::Code;

bool IsTemplate(std::string_view mask) { return !mask.empty() && mask.back() == '_'; }

// The accented lower-case vowels of code page 437 that texts may hold, and
// their plain letters.
char PlainVowel(unsigned char c) {
  switch (c) {
    case 0x85: return 'a';  // à
    case 0x8A: return 'e';  // è
    case 0x8D: return 'i';  // ì
    case 0x95: return 'o';  // ò
    case 0x97: return 'u';  // ù
    default: return 0;
  }
}

bool KeptByKind2(char c) {
  switch (c) {
    case '!': case '"': case '#': case '(': case ')': case '*': case ',': case '-': case ':':
    case ';': case '<': case '=': case '>': case '?': case '@': case '[': case '\\': case ']':
    case '^': case '`':
      return false;
    default:
      return true;
  }
}

// A blank stays between these neighbours only.
bool HoldsBlankBefore(char c) { return Code(c) >= '0' || c == '&' || c == ')'; }
bool HoldsBlankAfter(char c) { return Code(c) >= '0' || c == '&' || c == '('; }

// Picture characters that receive a digit.
bool IsDigitPlace(char c) { return c == '9' || c == 'Z'; }

// Writes the digit string into the picture from the right (step 6 of the
// normaliser): "9" takes a digit or "0", "Z" a digit or ends the display, a
// separator is copied only when a digit will stand to its left. `fitted`
// (when given) tells whether every digit, and a minus, found its column.
std::string FormatDigits(std::string_view picture, std::string_view digits, char sign, bool templ, int length,
                         bool* fitted = nullptr) {
  std::string out(static_cast<std::size_t>(std::max(length, 0)), templ ? '_' : ' ');
  int d = static_cast<int>(digits.size()) - 1;
  int firstDigitAt = -1;
  const int n = std::min<int>(static_cast<int>(picture.size()), length);
  // The picture is right-aligned in the display.
  const int shift = length - n;
  for (int i = n - 1; i >= 0; --i) {
    const char p = picture[static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(i + shift);
    if (p == '9') {
      out[at] = d >= 0 ? digits[static_cast<std::size_t>(d--)] : '0';
      firstDigitAt = i + shift;
    } else if (p == 'Z') {
      if (d < 0) break;
      out[at] = digits[static_cast<std::size_t>(d--)];
      firstDigitAt = i + shift;
    } else {
      bool digitLeft = d >= 0;
      for (int k = i - 1; k >= 0 && !digitLeft; --k) {
        if (picture[static_cast<std::size_t>(k)] == '9') digitLeft = true;
        if (picture[static_cast<std::size_t>(k)] == 'Z') break;
      }
      if (digitLeft) out[at] = p;
    }
  }
  if (sign && firstDigitAt > 0) out[static_cast<std::size_t>(firstDigitAt - 1)] = sign;
  if (fitted) *fitted = d < 0 && !(sign == '-' && !digits.empty() && firstDigitAt <= 0);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- CleanTextField

void CleanTextField(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  std::string& t = e.FieldText;
  const int kind = s.FieldType;
  const bool templ = IsTemplate(e.FieldMask);
  std::size_t i = 0;
  while (i < t.size() && !AllBlank(std::string_view(t).substr(i))) {
    char c = t[i];
    char look = c;  // the character as the rules below see it
    if (Code(c) > 'z') {
      if (const char v = PlainVowel(Code(c))) {
        look = v;
        if (kind != 0) c = v;
      } else if (c != '~') {
        c = look = ' ';
      }
    }
    if (c == '_' || Code(c) < ' ') c = look = ' ';
    if (kind == 1 || kind == 2) {
      if (text::IsLower(look)) c = look = text::Upper(look);
    }
    if (kind == 2) {
      if (templ && c == '/') c = look = '.';
      if (!KeptByKind2(c)) c = look = ' ';
    }
    t[i] = c;
    if ((kind == 1 || kind == 2) && c == ' ') {
      const bool before = i > 0 && HoldsBlankBefore(t[i - 1]);
      const bool after = i + 1 < t.size() && HoldsBlankAfter(t[i + 1]);
      if (!(before && after)) {
        t.erase(i, 1);
        t.push_back(' ');
        continue;  // the column is examined again
      }
    }
    ++i;
  }
  e.FieldDisplay = t;
  if (templ) {
    const auto last = t.find_last_not_of(' ');
    const std::size_t from = last == std::string::npos ? 0 : last + 1;
    for (std::size_t k = from; k < e.FieldDisplay.size() && k < e.FieldMask.size(); ++k) e.FieldDisplay[k] = e.FieldMask[k];
  }
  if (AllBlank(t)) s.StatusCode = status::kEmpty;
}

// ---------------------------------------------------------------- NormalizeNumberDate

void NormalizeNumberDate(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  const int kind = FieldAttributeCode::Decode(s.FieldAttributes).kind;
  const bool templ = IsTemplate(e.FieldMask);
  std::string picture = e.FieldMask;
  int picLength = templ ? s.FieldLength : static_cast<int>(picture.size());
  const std::int16_t entryStatus = s.StatusCode;

  std::string digits;  // the value's digits, most significant first
  char sign = 0;
  if (s.FieldAttributes == 0) {
    // Formatting only: FieldText holds the digits (and maybe a sign).
    const auto first = e.FieldText.find_first_not_of(' ');
    if (first != std::string::npos && (e.FieldText[first] == '-' || e.FieldText[first] == '+')) sign = e.FieldText[first];
    for (char c : e.FieldText)
      if (IsDigit(c)) digits.push_back(c);
  } else {
    // Until the value is found good, the status is the field's kind: 5 a
    // bad number, 6 to 8 a bad date of that kind.
    s.StatusCode = ClampInt16(kind);
    e.FieldDisplay = e.FieldText;
    std::string t = e.FieldText;
    {
      const auto first = t.find_first_not_of(' ');
      const std::size_t n = t.size();
      t = first == std::string::npos ? std::string() : t.substr(first);
      t.resize(n, ' ');
    }
    const bool number = kind < 6;
    const auto comma = picture.find(',');
    const bool pictureComma = comma != std::string::npos;
    int decimals = 0;
    if (number && pictureComma) {
      decimals = std::max(0, s.FieldLength - static_cast<int>(comma + 1));
      const auto last = t.find_last_not_of(' ');
      if (last != std::string::npos && t[last] == ',' && t.find(',') < last) t[last] = ' ';
    }
    // Scan from the right, collecting the digits.
    std::string collected;  // least significant first
    int groupDigits = 0, decimalDigits = -1;
    bool rightmostGroup = true, commaSeen = false;
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {
      const std::size_t at = static_cast<std::size_t>(i);
      const char c = t[at];
      if (IsDigit(c)) {
        collected.push_back(c);
        ++groupDigits;
        continue;
      }
      if (i == 0 && (c == '-' || c == '+')) {
        sign = c;
        continue;
      }
      if (c == ' ' || c == '_') {
        t[at] = ' ';
        continue;
      }
      auto fail = [&] {
        s.CursorColumn = ClampInt16(i + 1);
        e.FieldText = t;
      };
      if (Code(c) < ',' || Code(c) > '9' || c == '-' || c == '+') return fail();
      if (c == ',') {
        if (commaSeen || !pictureComma) return fail();
        commaSeen = true;
        if (number) decimalDigits = static_cast<int>(collected.size());
      }
      if (number) {
        if (c == '/') return fail();
        if (c == '.' && groupDigits != 3) return fail();
      } else {
        const bool yearGroup = rightmostGroup && picLength == 10 && groupDigits == 4;
        if (!(groupDigits == 1 || groupDigits == 2 || yearGroup)) return fail();
        if (groupDigits == 1) collected.push_back('0');
      }
      t[at] = c == ',' ? '.' : ' ';
      rightmostGroup = false;
      groupDigits = 0;
    }
    digits.assign(collected.rbegin(), collected.rend());
    if (number) {
      // The decimals cut or padded to the picture's number: the value in its
      // smallest unit.
      const int have = decimalDigits < 0 ? 0 : decimalDigits;
      if (have > decimals) digits.resize(digits.size() - static_cast<std::size_t>(have - decimals));
      else digits.append(static_cast<std::size_t>(decimals - have), '0');
      e.FieldText = t;
    } else {
      const bool keepAsTyped = e.FieldAuxText.rfind("99", 0) == 0 &&
                               (ReadDecimal(digits) == 0 || ReadDecimal(digits) == ReadDecimal(e.FieldAuxText));
      if (!keepAsTyped) {
        if (groupDigits % 2 == 1) digits.insert(digits.begin(), '0');
        if (e.FieldAuxText.size() < 6) e.FieldAuxText = digits.size() == 8 ? "01010000" : "010100";
        std::string date = e.FieldAuxText;
        const std::size_t start = kind >= 8 ? 2 : 0;
        if (date.size() < start + digits.size()) date.resize(start + digits.size(), '0');
        date.replace(start, digits.size(), digits);
        const int day = text::TwoDigitValue(date, 0), month = text::TwoDigitValue(date, 2), year = text::TwoDigitValue(date, date.size() - 2);
        if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0) return;
        // A two-digit year is a leap year when divisible by 4 (00 included).
        if (day > DaysInMonth(month, year)) return;
        if (kind == 6) digits = date;
        else if (kind == 7) digits = date.substr(0, 4);
        else digits = date.substr(2, 4);
      }
      e.FieldText = digits;
    }
  }

  // Display.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (picture.empty()) {
    picLength = s.FieldLength;
    const std::string grouped = "ZZZ.ZZZ.ZZZ.ZZZ", plain = "ZZZZZZZZZZZZZZZ";
    const int n = std::clamp(picLength, 0, 15);
    const bool fits = static_cast<int>(digits.size()) <= n - n / 4;
    const std::string& full = fits && kind == 5 ? grouped : plain;
    picture = full.substr(full.size() - static_cast<std::size_t>(n));
  }
  bool fitted = true;
  std::string display = FormatDigits(picture, digits, sign, templ, picLength, &fitted);
  const bool hasPlaces = std::any_of(picture.begin(), picture.end(), IsDigitPlace);
  if (!fitted && hasPlaces && s.FieldAttributes != 0 && kind < 6) {
    // More digits than the picture has places (or no column left for the
    // minus): the display would show another amount than the one kept.
    s.CursorColumn = 1;
    return;
  }
  e.FieldDisplay = std::move(display);
  s.StatusCode = entryStatus;
}

// ---------------------------------------------------------------- CheckDateField

void CheckDateField(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  const std::string saved = e.FieldText;
  s.StatusCode = status::kOk;
  auto fail = [&] {
    s.MessageText = "*Data non valida";
    ShowMessage(lib);
    e.FieldText = saved;
    e.FieldDisplay = saved;
  };

  // Groups of digits between the separators.
  std::string digits;
  int separators = 0, group = 0;
  for (char c : saved) {
    if (c == '_') c = ' ';
    if (IsDigit(c)) {
      digits.push_back(c);
      ++group;
      continue;
    }
    if (c == ' ') continue;
    if (Code(c) > ' ' && Code(c) < '0') {
      if (++separators > 2 || group < 1 || group > 2) return fail();
      if (group == 1) digits.insert(digits.end() - 1, '0');
      group = 0;
      continue;
    }
    return fail();
  }
  if (separators == 2 && group != 2 && group != 4) return fail();

  char separator = '/';
  int places = 0;
  for (char c : e.FieldMask) {
    if (Code(c) < '0' && c != ' ') separator = c;
    if (IsDigitPlace(c)) ++places;
  }
  if (digits.size() > 8) return fail();
  e.FieldText.assign(static_cast<std::size_t>(places), ' ');
  e.FieldDisplay = e.FieldBlank;
  if (digits.empty()) return;

  if (digits.size() % 2 == 1) {
    if (digits[0] == '0') return fail();
    digits.insert(digits.begin(), '0');
  }
  if (digits.size() == 2 || digits.size() == 4) {
    if (e.FieldAuxText.size() != 6 && e.FieldAuxText.size() != 8) return fail();
    e.FieldAuxText.replace(0, digits.size(), digits);
    digits = e.FieldAuxText;
  }
  for (char c : digits)
    if (!IsDigit(c)) return fail();
  const int picLength = static_cast<int>(e.FieldMask.size());
  // The full year of a two-digit one: this century up to next year, so that
  // payment and filing dates of next year read right; 19yy otherwise.
  const int thisYear = lib.platform.clock().Now().year;
  auto fullYear = [thisYear](const std::string& yy) {
    const int y = std::atoi(yy.c_str());
    return (y < 50 && 2000 + y <= thisYear + 1) ? 2000 + y : 1900 + y;
  };
  std::string full = digits;
  if (digits.size() == 6) full = digits.substr(0, 4) + std::to_string(fullYear(digits.substr(4)));
  if (digits.size() == 6 && picLength == 10) digits = full;
  if (digits.size() == 8 && places == 6) digits = digits.substr(0, 4) + digits.substr(6, 2);

  const int day = text::TwoDigitValue(full, 0), month = text::TwoDigitValue(full, 2);
  const int year = std::atoi(full.substr(4).c_str());
  if (year < 1800 || year > 2050 || day < 1 || day > 31 || month < 1 || month > 12) return fail();
  if (day > DaysInMonth(month, year)) return fail();

  e.FieldText = digits;
  std::string display = digits.substr(0, 2) + separator + digits.substr(2, 2) + separator + digits.substr(4);
  if (display[0] == '0') display[0] = e.FieldBlank.empty() ? ' ' : e.FieldBlank[0];
  e.FieldDisplay = display;
}

}  // namespace kevul
