// The forms archive's change of year, the deletion of company data and the
// upkeep of the company list (operations 1 and 2 of the operations list).
// Both work on the archive alone: they close it, make sure that nobody
// else has it open, work on it exclusively and open it shared again.
//
// The change of year first keeps the whole archive as DataDir +
// "KEVULARC." + yy (yy the year before TaxYear), or, when the change is
// repeated, brings the archive back from that copy; then it blanks the
// year's data company by company. Which fields are blanked is read from the
// map file: every field of file 2 on a page whose table the archive holds,
// except the company's master data (display mode 5 and above).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/engine/formstate.h"
#include "forms/places.h"
#include "telematic/linkoperation.h"
#include "telematic/places.h"

namespace kevul {

struct Library;

// Sub-kinds of operation 1, in OperationVariant on entry.
namespace yearop {
inline constexpr std::int16_t kChangeOfYear = 1;
inline constexpr std::int16_t kDeleteYearData = 2;   // master data kept
inline constexpr std::int16_t kDeleteAllData = 3;
inline constexpr std::int16_t kDeleteCompany = 4;    // and its row moved to the end of the list
}  // namespace yearop

// Sub-kinds of operation 2.
namespace listop {
inline constexpr std::int16_t kInsertEmpty = 1;
inline constexpr std::int16_t kEmptyLast = 2;
inline constexpr std::int16_t kSortByName = 3;
inline constexpr std::int16_t kSortByKey = 4;
inline constexpr std::int16_t kRenumber = 5;
inline constexpr int kMostInserted = 10;
}  // namespace listop

// The name of the copy of the archive for TaxYear: DataDir + "KEVULARC." +
// the two digits of TaxYear - 1.
std::string YearCopyName(const Library& lib, const FormState& state);

// Operation 1: sub-kind 1 change of year, 2 delete the year's data, 3
// delete all data, 4 delete a company. The range is every list entry for
// the change of year or when the chosen operation line reads "[T" at
// columns 54-55, else the entries of the company at the saved list
// position. Results: FieldError 100, 102 (archive in use), 104 (no company
// at the saved list position: nothing asked, nothing done), 103 (refused or
// stopped with Esc; companies done stay done), 199 (the copy of the archive
// could not be made or brought back: nothing blanked), 0 (F5 on the box);
// FieldKey the key that left the box; ParameterRecord's marks.
void Operation1(Library& lib, FormState& state, FormText& text);

// Operation 2: the company list's upkeep through the company directory.
// Results: FieldError 100, 102, 103 (a sort stopped), 121 (no empty rows
// at the end of the list for the rows to insert).
void Operation2(Library& lib, FormState& state, FormText& text);

// The entries of the company whose list entry is FormState(460): its first
// and last entry (the entries of its activities, column 31 "1", "2", ...)
// into FormState(461) and (462).
void FindCompanyEntryRange(Library& lib, FormState& state, FormText& text);

// For the company of CurrentActivity: the rows 86 to 98 of table 20
// (columns 14-80, the next year's months) become rows 30 to 42 and are
// blanked; FormState(479) = -1 when a moved row held an amount in its
// columns 36-46. FieldError becomes 100 unless it is 103.
void CarryOverCompanyYear(Library& lib, FormState& state, FormText& text);

// Blanks the data of the company of list entry `entry` (its block in
// CurrentActivity) field by field as the map file names them, for the
// sub-kind of operation 1. The number of fields that could not be read
// (a damaged record, shown and left as it was) is returned.
int BlankCompanyData(Library& lib, FormState& state, FormText& text, std::int16_t subKind);

}  // namespace kevul
