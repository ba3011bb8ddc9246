/*
 * Writes amounts as Italian words and wraps text into lines of a given width. AmountInWords brings
 * the value into twelve columns, walks them in groups of three from billions down to units and
 * feeds table words to a WordWriter, which joins them, drops clashing vowels and sets line marks.
 * Doubled O's and the cents are dealt with at the end. WrapText is independent of this and looks
 * for breaks at word edges.
 */
#include "common/text/words.h"

#include "common/base/textutil.h"
#include "common/text/numtext.h"

namespace kevul {

namespace {

// The word table: group words, hundreds, tens, units, ten to nineteen.
constexpr std::string_view kGroupWords[10] = {"", "UN", "MILIARDO", "MILIARDI", "", "MILIONE", "MILIONI", "", "MILLE", "MILA"};
constexpr std::string_view kHundreds[10] = {"", "CENTO", "DUECENTO", "TRECENTO", "QUATTROCENTO", "CINQUECENTO",
                                            "SEICENTO", "SETTECENTO", "OTTOCENTO", "NOVECENTO"};
constexpr std::string_view kTens[10] = {"", "", "VENTI", "TRENTA", "QUARANTA", "CINQUANTA", "SESSANTA", "SETTANTA",
                                        "OTTANTA", "NOVANTA"};
constexpr std::string_view kUnits[10] = {"", "UNO", "DUE", "TRE", "QUATTRO", "CINQUE", "SEI", "SETTE", "OTTO", "NOVE"};
constexpr std::string_view kTeens[10] = {"DIECI", "UNDICI", "DODICI", "TREDICI", "QUATTORDICI", "QUINDICI", "SEDICI",
                                         "DICIASSETTE", "DICIOTTO", "DICIANNOVE"};
// Rows of the group words of billions, millions and thousands: singular, plural.
constexpr int kGroupRow[3] = {2, 5, 8};

bool IsWordChar(char c) { return c == '(' || c == ')' || text::IsDigit(c) || text::IsLetter(c); }

struct WordWriter {
  std::string out;
  int lineWidth = 0;  // nn - 1 of the "=nn" option, 0 without marks
  int count = 0;

  // previousDigitNonZero limits the vowel drop to adjacent digits of one group: 28 gives VENTOTTO,
  // but 2001 keeps the A in DUEMILAUNO.
  void Append(std::string_view word, bool previousDigitNonZero) {
    if (word.empty()) return;
    if (previousDigitNonZero && (word[0] == 'O' || word[0] == 'U') && !out.empty() &&
        (out.back() == 'A' || out.back() == 'I'))
      out.pop_back();  // VENTI + UNO gives VENTUNO
    if (lineWidth > 0) {
      count += static_cast<int>(word.size());
      if (count > lineWidth) {
        if (!out.empty()) out.push_back('=');  // no mark before the first word
        count = static_cast<int>(word.size());
      }
    }
    out.append(word);
  }
};

}  // namespace

std::string AmountInWords(double value, std::string_view options) {
  const char mode = options.empty() ? ' ' : options[0];
  WordWriter words;
  if (const auto eq = options.find('='); eq != std::string_view::npos) {
    // Mid counts from 1, so eq + 2 is the character after the equals sign. V=40 gives a lineWidth
    // of 39, leaving one column for the mark.
    const int nn = static_cast<int>(ReadDecimal(text::Mid(options, eq + 2, 2)));
    words.lineWidth = nn > 1 ? nn - 1 : 0;
  }
  const std::string numText = DecimalText(value < 0 ? -value : value);
  std::string digits = text::RightIn(std::string_view(numText).substr(1), 12);
  std::string cents;
  if (mode == 'F') {
    // Under F the value counts hundredths: 123405 is split into 1234 and 05.
    cents = digits.substr(10, 2);
    digits = text::RightIn(text::TrimLeft(digits.substr(0, 10)), 12);
  } else {
    // "V" takes the cents after the point; without an option the decimals
    // of a value are dropped all the same, so that they never read as
    // further integer digits.
    const std::size_t point = digits.find('.');
    const std::string intPart = digits.substr(0, point);
    if (mode == 'V' && point != std::string::npos) cents = digits.substr(point + 1, 2);
    digits = text::RightIn(text::TrimLeft(intPart), 12);
  }
  // Fills on the right, so the 5 of 12.5 becomes 50.
  cents.resize(2, '0');
  for (char& c : cents)
    if (c == ' ') c = '0';  // hundredths below ten: "/05", not "/ 5"

  for (int group = 0; group < 4; ++group) {
    const std::string_view g = std::string_view(digits).substr(static_cast<std::size_t>(group) * 3, 3);
    const int groupValue = static_cast<int>(ReadDecimal(g));
    if (groupValue == 0) continue;
    const bool upper = group < 3;  // billions, millions, thousands
    for (std::size_t p = 0; p < 3; ++p) {
      const char c = g[p];
      if (!text::IsDigit(c)) continue;
      const int digit = c - '0';
      const bool prevNonZero = p > 0 && text::IsDigit(g[p - 1]) && g[p - 1] != '0';
      if (p == 0) {
        words.Append(kHundreds[digit], false);
      } else if (p == 1) {
        if (digit == 1 && text::IsDigit(g[2])) {
          words.Append(kTeens[g[2] - '0'], prevNonZero);
          // The teen word has used up the units digit too.
          break;
        }
        words.Append(kTens[digit], prevNonZero);
      } else if (upper && digit == 1) {
        // Before a group word the form is UN, not UNO: 21000 gives VENTUNMILA. A lone 1 in the
        // thousands adds nothing, as MILLE stands by itself.
        if (!(group == 2 && groupValue == 1)) words.Append(kGroupWords[1], prevNonZero);
      } else {
        words.Append(kUnits[digit], prevNonZero);
      }
    }
    if (upper) words.Append(kGroupWords[kGroupRow[group] + (groupValue == 1 ? 0 : 1)], false);
  }

  std::string out;
  out.reserve(words.out.size() + 3);
  for (std::size_t i = 0; i < words.out.size(); ++i) {
    // Works on the joined text, so a line mark between two O's keeps both.
    if (words.out[i] == 'O' && !out.empty() && out.back() == 'O') continue;  // CENTOOTTANTA gives CENTOTTANTA
    out.push_back(words.out[i]);
  }
  if (mode == 'F' || mode == 'V') out.append("/").append(cents);
  return out;
}

// text brings the options in and takes the words out; it is assigned only after the call has
// finished reading it.
void AmountInWords(double value, std::string& text) { text = AmountInWords(value, std::string_view(text)); }

// width is the line width on entry and the number of lines filled on return. A leading @ is
// removed from the caller's text and turns later @ signs into forced breaks. Text beyond
// kWrapLines lines is dropped.
void WrapText(std::int16_t& width, std::string& text, WrappedLines& lines) {
  for (auto& line : lines) line.clear();
  if (width <= 0) {
    width = 0;
    return;
  }
  const bool forced = !text.empty() && text[0] == '@';
  if (forced) text.erase(0, 1);
  const std::string_view s = text;
  const auto w = static_cast<std::size_t>(width);
  std::size_t pos = 0;
  std::int16_t produced = 0;
  for (std::size_t n = 0; n < kWrapLines; ++n) {
    if (text::AllBlank(s.substr(pos))) break;
    std::size_t end = pos + w;
    if (forced) {
      // Searching from pos itself would find the mark that ended the previous line, and pos would
      // not move on.
      const std::size_t at = s.find('@', pos + 1);
      if (at != std::string_view::npos && at < end) end = at;
    }
    if (end < s.size()) {
      const auto insideWord = [&](std::size_t b) {
        const char after = s[b], before = s[b - 1];
        return ((IsWordChar(after) && after != '(') || after == '\'') && IsWordChar(before) && before != ')';
      };
      if (insideWord(end)) {
        // Width 5 on UNO DUE TRE puts end inside DUE; stepping back stops at 4, just after the
        // blank.
        std::size_t b = end;
        while (b > pos && !(!IsWordChar(s[b - 1]) || s[b - 1] == ')' || s[b] == '(')) --b;
        if (b > pos) end = b;  // at the line's start the word is cut at the full width
      }
    } else {
      end = s.size();
    }
    lines[n] = text::LeftIn(text::TrimLeft(s.substr(pos, end - pos)), w);
    ++produced;
    pos = end;
  }
  width = produced;
}

}  // namespace kevul
