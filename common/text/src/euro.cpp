#include "common/text/euro.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "common/base/int16.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"

namespace kevul {

namespace {

double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The half cent as the rate module holds it: a single-precision constant.
constexpr double kHalfCent = static_cast<double>(0.005f);

std::string_view Columns(const std::string& s, std::size_t from, std::size_t to) { return std::string_view(s).substr(from - 1, to - from + 1); }

// An amount is there when its first two columns are not lower than " 0".
bool AmountPresent(const std::string& s, std::size_t from) { return Columns(s, from, from + 1) >= std::string_view(" 0"); }

// Writes a whole amount into `width` columns: zero-filled, and with a
// leading "-" in the same width when negative, so that a credit keeps its
// sign.
void WriteAmount(std::string& s, std::size_t from, std::size_t width, double amount) {
  std::int16_t code = ClampInt16(400 + static_cast<long long>(width));
  s.replace(from - 1, width, FixedWidthNumber(amount, code));
}

}  // namespace

double ConvertLireToEuroCents(double lire) {
  return std::trunc((lire / kLirePerEuro + Sign(lire) * kHalfCent) * 100);
}

double ConvertEuroCentsToLire(double cents) {
  return std::trunc(cents * kLirePerEuro / 100 + Sign(cents) * 0.5);
}

void ConvertPaymentAmounts(std::string& entry) {
  if (entry.size() < 128 || entry[0] != 'F' || entry[1] == 'D') return;
  const bool lire = AmountPresent(entry, 47);
  const bool euro = static_cast<unsigned char>(entry[93]) >= '0';
  entry[127] = ' ';
  if (lire && !euro) {
    entry[127] = 'L';
    const double a = ReadDecimal(Columns(entry, 47, 56));
    const double b = ReadDecimal(Columns(entry, 59, 67));
    const double centsA = ConvertLireToEuroCents(a);
    WriteAmount(entry, 94, 10, centsA);
    // The second amount takes what the total adds to the first, so that the
    // two euro amounts sum to the converted total.
    if (AmountPresent(entry, 59)) WriteAmount(entry, 104, 10, ConvertLireToEuroCents(a + b) - centsA);
  } else if (euro && !lire) {
    entry[127] = 'E';
    WriteAmount(entry, 47, 10, ConvertEuroCentsToLire(ReadDecimal(Columns(entry, 94, 103))));
    if (static_cast<unsigned char>(entry[103]) >= '0') WriteAmount(entry, 59, 9, ConvertEuroCentsToLire(ReadDecimal(Columns(entry, 104, 113))));
  }
}

}  // namespace kevul
