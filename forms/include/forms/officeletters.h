// The letters of the VAT offices: the code table KETAB02 (32-byte records,
// the office code in characters 1-3, a letter "A" to "U" in character 32)
// gives each office up to 140 its letter number (A = 1); the company's
// office is digits 8 to 10 of its VAT number (20/01/58:11). The letter
// picks the row of the annual return's per-letter amounts (table 20, row
// 154 + letter).
//
// The table is read once for the run; a table that could not be read is
// tried again at the next call. Records whose code is above 140 are skipped:
// only a company whose own office lies above 140 has no place in the table.
#pragma once

#include <array>
#include <cstdint>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

inline constexpr int kLastOfficeCode = 140;

namespace officeletter {
inline constexpr std::int16_t kNoLetter = 0;            // the office has no letter
inline constexpr std::int16_t kShortVatNumber = -1;     // fewer than five digits
inline constexpr std::int16_t kTableUnreadable = -2;    // KETAB02 missing or held
inline constexpr std::int16_t kOfficeAboveTable = -3;   // the company's office above 140
}  // namespace officeletter

struct OfficeLetterTable {
  bool loaded = false;
  std::array<std::int16_t, kLastOfficeCode + 1> letters{};
};

// Reads KETAB02 into the table unless it was read already; false when it
// cannot be read (the table then stays unloaded).
bool LoadOfficeLetters(OfficeLetterTable& table, Library& lib);

// The letter number of the office of CurrentCompany's VAT number, or one of
// the negative results above.
std::int16_t CompanyOfficeLetter(OfficeLetterTable& table, Library& lib);

// The result in LookupResult; with FieldSelector not 0 and a result of 0 or
// below, MessageText is the request for the message that tells why (459 no
// letter, 468 short VAT number, 476 KETAB02 unreadable, 483 office above the
// table), else empty. The caller shows it.
inline constexpr StatePlace OfficeLetterResult = DescColumn;
void LookupOfficeLetter(OfficeLetterTable& table, Library& lib, FormState& state);

}  // namespace kevul
