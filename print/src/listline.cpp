// The runs of "_" of a control-list line.
#include <array>
#include <cmath>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "print/controllists.h"

namespace kevul {

namespace {

// Fills the "_" runs of a control-list line with values taken from map rows. FillListLine walks
// the runs from left to right, counts a row for each, asks the source for that row's field and
// lays the formatted value over the run. The column where the scan goes on is worked out before
// the value is written, which holds because the replacement keeps the line's length.
constexpr std::size_t kFirstScanColumn = 3;
constexpr int kAmountCodes = 50, kDateCodes = 60, kNoPointsCode = 40, kPlainNumberCode = 30;
constexpr int kTaxIdCode = 90;
constexpr std::size_t kZeroDigits = 11;

bool EndsRun(const std::string& line, std::size_t after) {
  return after >= line.size() || text::Code(line[after]) <= ' ' || line[after] == ']';
}

// A value that a tax identifier's field holds when none was given.
bool NoTaxId(std::string_view value) {
  const std::string_view v = text::TrimLeft(value);
  if (text::TrimRight(v).empty()) return true;
  const std::string_view head = v.substr(0, std::min(kZeroDigits, v.size()));
  return head.size() == kZeroDigits && head.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

bool IsListStart(const std::string& line, int form) {
  // The leading "0" pads a one-digit form: 5 gives "05", while 20 gives "020", cut to "20".
  return line.size() >= 83 && line[80] == 'M' && text::Mid(line, 82, 2) == text::RightEndIn("0" + std::to_string(form), 2);
}

std::string FillListLine(std::string line, int mapRow, bool fill, const ListFieldSource& source, int currentYear) {
  std::size_t s = kFirstScanColumn;  // 1-based: the scan looks after it
  bool first = true;
  int row = mapRow;
  for (;;) {
    const std::size_t p = line.find('_', s);  // 0-based index of the first "_" after column s
    if (p == std::string::npos) return line;
    if (!first) ++row;
    // Read as a 0-based index, s is the character after the previous run. In "___+02 B ___"
    // starting at row 5, the second run takes row 5 + 1 + 2 = 8.
    if (s < line.size() && line[s] == '+') {
      row += static_cast<int>(ReadDecimal(text::Mid(line, s + 2, 2)));
      for (std::size_t i = s; i < std::min(s + 3, line.size()); ++i) line[i] = ' ';
    }
    std::size_t end = p;
    while (end < line.size() && line[end] == '_') ++end;
    const std::size_t length = end - p;
    // Where the scan goes on: after the run, or past the decimals written
    // after it.
    std::size_t e = end;  // 1-based: the run's last column
    // Only the last "_" can match, since the others are followed by "_". The ",000" test comes
    // last because ",00" matches there too and would stop one column short.
    for (std::size_t q = p; q < end; ++q) {
      const std::size_t after = q + 1;
      if (EndsRun(line, after)) e = after + 1;
      if (line.compare(after, 3, ",00") == 0) e = after + 3;
      if (line.compare(after, 4, ",000") == 0) e = after + 4;
    }
    if (fill) {
      const ListField f = source(row);
      if (f.found) {
        int code = f.code;
        if (code >= kAmountCodes && f.printLength > static_cast<int>(length)) {
          if (code >= kDateCodes) {
            code = kNoPointsCode;
          } else {
            const std::string digits = DecimalText(ReadDecimal(f.value));
            // With n0 at 7, n is 7 + 6 / 3 = 9 places, points included: a run of 7 falls back to
            // the plain code, a run of 11 keeps its own.
            const int n0 = static_cast<int>(digits.size()) - 1;
            const int n = n0 + (n0 - 1) / 3;
            if (static_cast<int>(length) < n) code = kPlainNumberCode;
          }
        }
        std::string value = f.value == "\\" ? std::string(" ") : f.value;
        const std::string run(length, '_');
        std::array<std::string, 5> block{value, run, {}, {}, {}};
        FormatPicture(ClampInt16(code), PictureBlock(block), currentYear);
        std::string t = block[kPictureOutput];
        if (code == kTaxIdCode && NoTaxId(value)) t = run;
        line.replace(p, std::min(t.size(), line.size() - p), t.substr(0, line.size() - p));
        if (line[p] == '_' && p > 0 && line[p - 1] == '0') line[p] = ' ';
      }
    }
    s = std::max(e, p + 1);
    first = false;
  }
}

}  // namespace kevul
