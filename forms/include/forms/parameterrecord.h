// The columns of ParameterRecord that the programs of the suite hand each
// other (columns 1-160 are the suite's own; 1-80 mirror record 1 of the
// parameter file KEVULPAR, 81-160 its record 2).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kevul {

struct SharedBlock;

namespace parameter {
inline constexpr int kSuiteColumns = 160;
inline constexpr int kReleaseYear = 2;        // 2-3: two-digit year of the installed release
inline constexpr int kArchiveChanged = 36;    // "U": the forms archive changed
inline constexpr int kYearChange = 37;        // "N": a change of year is pending
inline constexpr int kListSaved = 81;         // "*": the list position below is to be restored
inline constexpr int kListSavedMark = 8;      // 81-88 blanked when the mark is taken
inline constexpr int kSavedPosition = 89;     // 89-108: SavedListPosition, two-byte integers
inline constexpr int kSavedListMap = 93;      // its map (FormState 510)
inline constexpr int kGotoColumns = 93;       // 93-102: map, group, first entry, offset, field
inline constexpr int kPrintPendingBlank = 4;  // 89-92 blanked while a print is pending
inline constexpr int kPeriod = 117;           // 117-118 "01"-"12", "AC", "DA"
inline constexpr int kPeriodYear = 119;       // 119-120
inline constexpr int kCopies = 121;
inline constexpr int kLinesPerPage = 122;     // 122-123
inline constexpr int kPrinter = 124;
inline constexpr int kPrinterKind = 125;      // 125-126: position of its letter in kPrinterKinds
inline constexpr int kFormRow = 127;
inline constexpr int kOutputLetter = 129;
inline constexpr std::string_view kPrinterKinds = "   ALTUH  JIEFPVW";

// The letter of a printer kind (FormState(533), -4 "A" ... -17 "W"); a
// blank for a kind outside the list.
constexpr char PrinterKindLetter(int kind) {
  const int place = -kind;
  return place >= 1 && place <= static_cast<int>(kPrinterKinds.size()) ? kPrinterKinds[static_cast<std::size_t>(place - 1)]
                                                                      : ' ';
}
}  // namespace parameter

// n columns from `column` (blanks past the end).
std::string ParameterColumns(const SharedBlock& shared, int column, int n);
// Puts text at `column`, the record grown with blanks to the suite's 160
// columns first.
void SetParameterColumns(SharedBlock& shared, int column, std::string_view text);
// The two-byte little-endian signed integer at `column`.
std::int16_t ParameterInt16(const SharedBlock& shared, int column);
void SetParameterInt16(SharedBlock& shared, int column, std::int16_t value);
// Whether the two columns at `column` are blanks (no integer kept there).
bool ParameterBlank(const SharedBlock& shared, int column, int n = 2);

}  // namespace kevul
