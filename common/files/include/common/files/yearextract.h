// The calendar-year extract of a journal: the records of one calendar year
// taken from the journals of the fiscal years that overlap it, written to
// the journal's name with extension ".ANN". OpenWithRetry builds it before
// opening (BeforeOpen::YearExtract).
#pragma once

#include <cstdint>
#include <string>

namespace kevul {

struct Library;

// StatusCode after the extract (0: made).
namespace yearextract {
// The previous fiscal year's journal is missing: the extract is made from
// the current one alone, after a warning.
inline constexpr std::int16_t kPreviousYearMissing = 201;
inline constexpr std::int16_t kNextYearMissing = 202;        // the journal's name is given back
inline constexpr std::int16_t kTwoYearsMissing = 203;        // the journal's name is given back
inline constexpr std::int16_t kInaccessible = 205;           // a journal cannot be read, or the extract written
inline constexpr std::int16_t kFiscalYearMarkFound = 206;    // a fiscal-year mark: an entry is needed first
inline constexpr std::int16_t kBadRequest = 207;             // the name holds no valid request

// Whether the extract failed (nothing is open).
constexpr bool Failed(int status) { return status > kPreviousYearMissing; }
}  // namespace yearextract

// name is the journal's name (no extension) followed by "@", the fiscal year
// as two six-digit dates and the wanted calendar year as two digits. Writes
// name + ".ANN" on file `number` and closes it; leaves the status in
// StatusCode and its message in MessageText. name becomes the extract's
// name, or the journal's for a missing year; a bad request keeps it.
void YearExtract(Library& lib, std::string& name, std::int16_t number);

}  // namespace kevul
