// Lire and euro: the fixed rate of 1936.27 lire to the euro, with the
// rounding of each direction, and the completion of the currency that a
// journal entry of the accounting product lacks.
#pragma once

#include <string>

namespace kevul {

inline constexpr double kLirePerEuro = 1936.27;

// Euro cents of an amount in lire: rounded to the nearest cent, halves away
// from zero (the half cent is the single-precision 0.005, widened).
double ConvertLireToEuroCents(double lire);

// Lire of an amount in euro cents: rounded to the nearest lira, halves away
// from zero.
double ConvertEuroCentsToLire(double cents);

// Fills in place the currency that a journal entry lacks (columns 47-56 and
// 59-67 lire, 94-103 and 104-113 euro cents; column 128 becomes "L" when the
// euro amounts were computed, "E" when the lire ones were, else a blank).
// An entry that is not a taken journal entry ("F" in column 1, no "D" in
// column 2), or shorter than 128 columns, is left unchanged; the length of
// the text never changes.
void ConvertPaymentAmounts(std::string& entry);

}  // namespace kevul
