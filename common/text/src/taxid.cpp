/*
 * Validates a tax identifier typed into an edit field and, on request, spells out what it encodes.
 * CheckTaxIdText does the pure text work: it squeezes the input, picks the kind, matches a pattern
 * of letters and digits, tests the check character and lays the result out in the mask. CheckTaxId
 * wraps it for the editor, copies the result into the shared blocks and, for a decodable code,
 * reads the table of places or offices to build the key text. TaxIdState carries the last text and
 * a missing-table flag between calls.
 */
#include "common/text/taxid.h"

#include <array>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/text/codetables.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"

namespace kevul {

using text::Code;
using text::IsDigit;
using text::IsUpper;
using text::TwoDigits;

namespace {

constexpr std::string_view kPersonalPattern = "AAAAAANNANNANNNA";
constexpr std::string_view kVatPattern = "NNNNNNNNNNN";
// Values of the characters in the odd positions, by the plain value.
constexpr std::string_view kOddValues = "BAFHJNPRTVCESULDGIMOQKWZYX";
// Month of a month letter: character code minus "0" at the letter's place.
constexpr std::string_view kMonthLetters = "12345::6:::78::9::;<";
// Letters that may stand for the digits 0 to 9 in the digit positions.
constexpr std::string_view kDigitLetters = "LMNPQRSTUV";
// Columns counted from 1, hence the p - 1 where CheckTaxIdText uses them. They are the N places of
// kPersonalPattern, so the two must change together.
constexpr std::array<std::size_t, 7> kDigitPositions = {7, 8, 10, 11, 13, 14, 15};

char At(std::string_view s, std::size_t i) { return i < s.size() ? s[i] : ' '; }

std::string Cut(std::string_view pattern, std::size_t n) { return std::string(pattern.substr(0, n)); }

// The pattern of an EU VAT number by its country prefix; empty for a prefix
// not in the list. ruleColumn: the column at fault of the AT and NL rules.
std::string EuPattern(std::string_view t, std::size_t length, std::int16_t& ruleColumn) {
  const std::string_view prefix = t.substr(0, 2);
  const auto is = [&](std::initializer_list<std::string_view> list) {
    for (auto p : list)
      if (prefix == p) return true;
    return false;
  };
  const char c3 = At(t, 2), c4 = At(t, 3), c11 = At(t, 10), c12 = At(t, 11);
  if (is({"CH"})) return c3 == 'E' ? (length == 9 ? "AAANNNNNN" : "AAANNNNNNNNN") : "AANNNNNN";
  if (is({"SM"})) return length < 9 ? Cut("AANNNNNNN", length) : "AANNNNNNN";
  if (is({"DK", "LU", "HU", "SI", "FI", "MT"})) return "AANNNNNNNN";
  if (is({"IE"})) return Code(c4) <= '9' ? "AANNNNNNNA" : "AANANNNNNA";
  if (is({"DE", "PT", "EL", "EE"})) return "AANNNNNNNNN";
  if (is({"ES"})) {
    // A digit in column 3 calls for a letter at the end. With a letter in column 3 the end may be
    // either, so column 11 itself selects the pattern.
    if (Code(c3) <= '9') return "AANNNNNNNNA";
    return Code(c11) <= '9' ? "AAANNNNNNNN" : "AAANNNNNNNA";
  }
  if (is({"GB"})) {
    const std::string_view group = t.substr(2, 2);
    if (group == "GD" || group == "HA") return "AAAANNN";
    return length == 14 ? "AANNNNNNNNNNNN" : "AANNNNNNNNN";
  }
  if (is({"AT"})) {
    // The pattern asks for some letter in column 3, so a letter other than U would pass it;
    // ruleColumn is what reports that case.
    if (c3 != 'U') ruleColumn = 8;
    return "AAANNNNNNNN";
  }
  if (is({"PL", "SK"})) return "AANNNNNNNNNN";
  if (is({"RO"})) return length < 12 ? Cut("AANNNNNNNNNN", length) : "AANNNNNNNNNN";
  if (is({"BE", "BG"})) return length == 11 ? "AANNNNNNNNN" : "AANNNNNNNNNN";
  if (is({"CZ"})) return (length == 10 || length == 11) ? Cut("AANNNNNNNNNN", length) : "AANNNNNNNNNN";
  if (is({"HR"})) return "AANNNNNNNNNNN";
  if (is({"FR", "LV"})) return Code(c3) >= 'A' ? "AAAANNNNNNNNN" : "AANNNNNNNNNNN";
  if (is({"NL"})) {
    if (c12 != 'B') ruleColumn = 14;
    return "AANNNNNNNNNANN";
  }
  if (is({"SE"})) return "AANNNNNNNNNNNN";
  if (is({"LT"})) return length == 11 ? "AANNNNNNNNN" : "AANNNNNNNNNNNN";
  if (is({"MD"})) return "AANNNNNNN";
  if (is({"CY"})) return "AANNNNNNNNA";
  return {};
}

// Patterns are padded with blanks to the full field, so a character beyond the pattern's end does
// not fit unless it is blank. blanksAnywhere is set for plain VAT numbers, which may be short once
// their leading zeros are squeezed out.
bool FitsPattern(char c, char p, bool blanksAnywhere) {
  if (IsDigit(c)) return p == 'N';
  if (IsUpper(c)) return p == 'A';
  if (c == ' ') return p == ' ' || blanksAnywhere;
  return false;
}

// The mask with s right-aligned in it.
void RightInto(std::string& display, std::string_view s) {
  if (s.size() > display.size()) s = s.substr(s.size() - display.size());
  text::Overlay(display, display.size() - s.size() + 1, s);
}

}  // namespace

std::string PersonalCodeGroups(std::string_view code) {
  std::string out(text::Mid(code, 1, 3));
  out.append(" ").append(text::Mid(code, 4, 3)).append(" ").append(text::Mid(code, 7, 5)).append(" ").append(text::Mid(code, 12));
  return out;
}

std::string VatNumberGroups(std::string_view digits) {
  std::string out(text::Mid(digits, 1, 7));
  out.append(" ").append(text::Mid(digits, 8, 3)).append(" ").append(text::Mid(digits, 11, 1));
  return out;
}

// Digits and letters share one scale, 0 and A both counting 0. Odd positions go through kOddValues
// and even ones count as they are; for AB that is 1 + 1 = 2, so the letter is C. Other characters
// add nothing but still hold their position.
char PersonalCodeCheckLetter(std::string_view first15) {
  int sum = 0;
  for (std::size_t i = 0; i < first15.size() && i < 15; ++i) {
    const char c = first15[i];
    int plain = -1;
    if (IsDigit(c)) plain = c - '0';
    else if (IsUpper(c)) plain = c - 'A';
    if (plain < 0) continue;
    // Positions count from 1: index 0 is an odd position.
    sum += i % 2 == 0 ? kOddValues[static_cast<std::size_t>(plain)] - 'A' : plain;
  }
  return static_cast<char>('A' + sum % 26);
}

// Expects digits only. Every second digit is doubled and loses 9 when the result passes 9. For
// 1234567890 the plain digits sum to 25 and the doubled ones to 4 + 8 + 3 + 7 + 0 = 22; 47 needs 3
// to reach the next ten. The outer % 10 turns a 10 into 0.
char VatCheckDigit(std::string_view first10) {
  int sum = 0;
  for (std::size_t i = 0; i < first10.size() && i < 10; ++i) {
    const int d = first10[i] - '0';
    if (i % 2 == 0) {
      sum += d;
    } else {
      const int twice = 2 * d;
      sum += twice > 9 ? twice - 9 : twice;
    }
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

bool ValidVatOffice(std::string_view office) {
  if (office.size() != 3 || !IsDigit(office[0]) || !IsDigit(office[1]) || !IsDigit(office[2])) return false;
  return (office >= std::string_view("001") && office <= std::string_view("199")) || office == "888" || office == "999";
}

// The field length decides first: 11 and 13 columns hold a VAT number, 16 and 19 may hold any
// kind, and other lengths are refused with the cursor in column 1. On failure cursorColumn,
// counted from 1, gives the place to correct.
TaxIdCheck CheckTaxIdText(std::string_view fieldText, std::string_view mask) {
  TaxIdCheck r;
  const std::size_t len = fieldText.size();
  r.kind = (len == 11 || len == 13) ? TaxIdKind::VatNumber : TaxIdKind::PersonalCode;
  const bool longField = len == 16 || len == 19;
  r.display = text::LeftIn(mask, len);
  std::string t = text::UpperCase(fieldText);
  if (len != 11 && len != 13 && !longField) {
    r.cursorColumn = 1;
    r.text = t;
    return r;
  }

  // Squeeze out blanks, "_" and leading zeros.
  for (std::size_t pos = 0; pos < t.size() && !text::AllBlank(std::string_view(t).substr(pos));) {
    const char c = t[pos];
    if (c == ' ' || c == '_' || (pos == 0 && c == '0')) {
      // pos stays where it is, as the next character has moved into it, and the blank added at the
      // end keeps the length at len. A field holding 0 12_3 becomes 123 followed by three blanks.
      t.erase(pos, 1);
      t.push_back(' ');
    } else {
      ++pos;
    }
  }
  if (text::AllBlank(t)) {
    r.empty = true;
    r.text = t;
    return r;
  }
  if (longField && IsDigit(t[0])) r.kind = TaxIdKind::VatNumber;
  r.display = t;

  std::string pattern(r.kind == TaxIdKind::VatNumber ? kVatPattern : kPersonalPattern);
  std::int16_t ruleColumn = 0;
  // A personal code has a letter in column 5, and the country patterns above have a digit there,
  // so this one character tells them apart.
  if (longField && r.kind != TaxIdKind::VatNumber && IsDigit(t[4])) {
    std::string eu = EuPattern(t, text::TrimRight(t).size(), ruleColumn);
    if (!eu.empty()) {
      pattern = std::move(eu);
      r.kind = TaxIdKind::EuVatNumber;
    } else {
      ruleColumn = 0;
    }
  }
  const std::size_t patternLength = pattern.size();
  pattern.resize(19, ' ');

  // Only working gets digits in place of the substitute letters, for example P becomes 3. t keeps
  // them as typed, because the check letter is computed over the typed characters.
  r.working = t;
  if (r.kind == TaxIdKind::PersonalCode) {
    for (std::size_t p : kDigitPositions) {
      const std::size_t at = kDigitLetters.find(r.working[p - 1]);
      if (at != std::string_view::npos) r.working[p - 1] = static_cast<char>('0' + at);
    }
  }
  for (std::size_t i = 0; i < len; ++i) {
    if (!FitsPattern(r.working[i], pattern[i], r.kind == TaxIdKind::VatNumber)) {
      r.cursorColumn = ClampInt16(static_cast<long long>(i) + 1);
      r.text = t;
      return r;
    }
  }

  if (r.kind == TaxIdKind::EuVatNumber) {
    r.cursorColumn = ruleColumn;
    r.text = t;
    r.display = text::LeftIn(mask, len);
    RightInto(r.display, std::string_view(t).substr(0, patternLength));
    return r;
  }

  if (r.kind == TaxIdKind::VatNumber) {
    const double value = ReadDecimal(t);
    if (value == 0) {
      t.assign(len, ' ');
    } else {
      std::int16_t elevenDigits = 111;
      t = FixedWidthNumber(value, elevenDigits);
      // Eleven nines skip both tests; ten nines would call for the check digit 0.
      if (t != "99999999999") {
        if (VatCheckDigit(t.substr(0, 10)) != t[10]) {
          r.cursorColumn = ClampInt16(static_cast<long long>(len));
        } else if (!ValidVatOffice(t.substr(7, 3))) {
          // The office starts in column 9 of the grouped 13 columns, in column 8 of 11 and in
          // column 13 of 16.
          r.cursorColumn = ClampInt16(len == 13 ? 9 : static_cast<long long>(len) - 3);
        }
      }
      r.working = t;
      r.decodable = true;
    }
  } else {
    if (PersonalCodeCheckLetter(t.substr(0, 15)) != t[15]) r.cursorColumn = ClampInt16(static_cast<long long>(len));
    r.decodable = true;
  }

  std::string cut = t.substr(0, longField ? 16 : 11);
  // Saved before the five blanks are put in front, because CheckTaxId gives this form back to the
  // field after decoding.
  r.leftAlignedText = text::LeftIn(cut, longField ? 16 : 11);
  if (r.kind == TaxIdKind::VatNumber && longField) cut = "     " + text::LeftIn(cut, 11);
  r.display = text::LeftIn(mask, len);
  RightInto(r.display, text::Right(cut, patternLength));
  if (r.kind == TaxIdKind::VatNumber && !text::AllBlank(cut)) {
    const std::string digits(text::Right(cut, 11));
    if (len == 13) r.display = VatNumberGroups(digits);
    else if (len == 19) RightInto(r.display, VatNumberGroups(digits));
  } else if (r.kind == TaxIdKind::PersonalCode && len == 19) {
    r.display = PersonalCodeGroups(cut);
  }
  r.text = cut;
  if (r.cursorColumn != 0) r.decodable = false;
  return r;
}

std::int64_t PersonalCodePlaceRecord(std::string_view working) { return PlaceRecordNumber(text::Mid(working, 12, 4)); }

// Key columns: 1 to 6 the first letters of the code, 7 sex, 8 and 9 day, 10 and 11 month, 12 and
// 13 year, place name from 14.
std::string DecodePersonalCode(std::string_view working, std::string_view placeName) {
  std::string key(13, ' ');
  key += placeName;
  text::Overlay(key, 1, text::Mid(working, 1, 6));
  int day = static_cast<int>(ReadDecimal(text::Mid(working, 10, 2)));
  char sex = 'M';
  // A day above 40 marks a woman: 55 is day 15 with F.
  if (day > 40) {
    sex = 'F';
    day -= 40;
  }
  // The letter indexes kMonthLetters, where the characters after 9 stand for 10 to 12: H gives 6,
  // S gives 11 and T gives 12.
  const char letter = At(working, 8);
  int month = 0;  // a month letter after "T" has no month
  if (IsUpper(letter) && static_cast<std::size_t>(letter - 'A') < kMonthLetters.size())
    month = kMonthLetters[static_cast<std::size_t>(letter - 'A')] - '0';
  key[6] = sex;
  text::Overlay(key, 8, TwoDigits(day));
  text::Overlay(key, 10, TwoDigits(month));
  text::Overlay(key, 12, text::LeftIn(text::Mid(working, 7, 2), 2));
  return key;
}

std::string DecodeVatNumber(std::string_view officeName) {
  std::string key(21, ' ');
  key += officeName;
  return key;
}

void CheckTaxId(SharedBlock& shared, EditorBlock& editor, TaxIdState& state, CodeTableFiles& tables) {
  const std::string upper = text::UpperCase(editor.FieldText);
  if (upper != state.lastText) shared.LastMessageCode = status::kOk;
  state.lastText = upper;

  TaxIdCheck r = CheckTaxIdText(editor.FieldText, editor.FieldMask);
  shared.CursorColumn = r.cursorColumn;
  editor.EditOption = static_cast<std::int16_t>(r.kind);
  editor.FieldText = r.text;
  editor.FieldDisplay = r.display;
  // Cleared before the early returns, or an old decoding would stay beside a new code.
  editor.KeyText.clear();
  if (editor.DecodeRequest != 1 || !r.decodable || state.tableMissing) return;

  const bool vat = r.kind == TaxIdKind::VatNumber;
  TableOpen status = TableOpen::Ok;
  auto table = tables.OpenRecords(vat ? kOfficeTable : kPlaceTable, kCodeRecordLength, status);
  if (!table) {
    // A missing table is not looked for again in this run; one that cannot
    // be read just now is tried again next time.
    if (status == TableOpen::Missing) state.tableMissing = true;
    return;
  }
  // The office digits are the record number itself, so office 012 reads record 12.
  const std::int64_t record = vat ? static_cast<std::int64_t>(ReadDecimal(text::Mid(r.working, 8, 3)))
                                  : PersonalCodePlaceRecord(r.working);
  std::string rec;
  std::string name;
  if (record > 0 && table->ReadRecord(record, rec)) {
    for (char& c : rec)
      if (c == '\0') c = ' ';
    name = text::TrimRight(text::Mid(rec, 5, 27));
  }
  table.reset();
  editor.KeyText = vat ? DecodeVatNumber(name) : DecodePersonalCode(r.working, name);
  editor.FieldText = r.leftAlignedText;
}

// ROSSI gives RSS, ROSA gives RSO with a vowel filling up, and FO gives FOX. Characters outside A
// to Z, such as blanks and apostrophes, are dropped; a blank name returns an empty code.
std::string FiscalNameCode(std::int16_t kind, std::string_view name) {
  const std::string upper = text::UpperCase(text::TrimRight(name));
  if (upper.empty()) return {};
  std::string consonants, vowels;
  for (char c : upper) {
    if (!IsUpper(c)) continue;
    if (std::string_view("AEIOU").find(c) != std::string_view::npos) vowels.push_back(c);
    else consonants.push_back(c);
  }
  std::string code;
  // Kind 2 skips the second consonant when there are at least four: FRANCESCO has F R N C S C and
  // gives FNC.
  if (kind == 2 && consonants.size() > 3) {
    code = {consonants[0], consonants[2], consonants[3]};
  } else {
    code = consonants.substr(0, 3);
    code += vowels.substr(0, 3 - code.size());
  }
  code.resize(3, 'X');
  return code;
}

}  // namespace kevul
