// Amounts, rates and percentages worked exactly: an amount of the archive
// is a decimal of at most two places, held here as a whole number of
// hundredths, so that a condition such as "above 25 %" or "from 0.04 to
// 0.222" is decided on exact integers and never on a binary fraction.
#pragma once

#include <cmath>
#include <cstdint>
#include <numeric>

namespace kevul::exact {

inline constexpr std::int64_t kCents = 100;

// The amount in hundredths (the nearest; the archive's amounts are exact
// decimals of two places at most).
inline std::int64_t Cents(double amount) { return std::llround(amount * static_cast<double>(kCents)); }
inline double FromCents(std::int64_t cents) { return static_cast<double>(cents) / static_cast<double>(kCents); }

// FIX(a / b * scale + add / addScale): a / b scaled and added to, cut
// towards zero, b not 0. Exact for the magnitudes of the archive's amounts
// (11 digits).
inline std::int64_t FixQuotient(std::int64_t a, std::int64_t b, std::int64_t scale, std::int64_t add,
                                std::int64_t addScale) {
  // a * scale / b + add / addScale = (a * scale * addScale + add * b) / (b * addScale)
  std::int64_t num = a * scale * addScale + add * b;
  std::int64_t den = b * addScale;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  return num / den;  // C++ division cuts towards zero, as FIX does
}

// A ratio a / b kept as a reduced fraction, so that two ratios compare
// exactly.
struct Ratio {
  std::int64_t num = 0;
  std::int64_t den = 1;
  static Ratio Of(std::int64_t a, std::int64_t b) {
    if (b == 0) return {};
    if (b < 0) {
      a = -a;
      b = -b;
    }
    const std::int64_t g = std::gcd(a < 0 ? -a : a, b);
    return {a / g, b / g};
  }
  // Whether lo / scale <= ratio <= hi / scale.
  bool Within(std::int64_t lo, std::int64_t hi, std::int64_t scale) const {
    return num * scale >= lo * den && num * scale <= hi * den;
  }
  friend bool operator==(const Ratio&, const Ratio&) = default;
};

}  // namespace kevul::exact
