// The accounting product's files of one company, opened for the forms: the
// product's company codes KEDROCOD, the company archive HEPUL and its
// journal TIPUL1, in ProgramDir + "\KEDRO\" (the layouts in
// sample/kedro_records.h).
//
// These files are the product's: this program never creates one. A missing
// KEDROCOD, archive or journal means that the product or the company is not
// there: it is reported and nothing is made. Every write to them (the
// journal marks) goes through the file table's sharing, the journal open
// exclusive.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/engine/formstate.h"
#include "forms/officeletters.h"

namespace kevul {

struct Library;
struct SharedBlock;

inline constexpr int kProductFile = 4;   // KEDROCOD, then the company archive
inline constexpr int kJournalFile = 5;

// FieldError after the open: 0, or one of these.
namespace accounting {
inline constexpr std::int16_t kCodesUnreadable = 110;  // KEDROCOD cannot be opened
inline constexpr std::int16_t kNotFound = 111;         // + the kind: the company or its year is not there
inline constexpr std::int16_t kInUse = 113;
inline constexpr std::int16_t kNoAccess = 114;         // also a folder code that is not five letters or digits
inline constexpr std::int16_t kBeingWorked = 115;
inline constexpr std::int16_t kUnbalanced = 116;
inline constexpr std::int16_t kCurrencyBase = 119;     // + the archive's Currency: 117 euro, 118 lire
inline constexpr std::int16_t kJournalNotSorted = 119;
}  // namespace accounting

// The accounting product's folder, ProgramDir + "\KEDRO\".
std::string AccountingProductFolder(const SharedBlock& shared);

// What the open keeps for the run: the letters of the VAT offices
// (KETAB02), read once, which the annual return's pages share.
struct AccountingArchiveState {
  OfficeLetterTable offices;
};

// Opens the accounting product's archive of the company AccountingCode
// (six digits): FieldSelector the kind (0 an earlier year's folder "QVP",
// 1 the current one "QVE"), DescColumn the year asked (its last two
// digits; above 99 no message for a missing closing; -1 none), DescWidth 1
// to open the journal too, Currency the currency expected (1 lire, 2 euro,
// 0 any). Out: FieldError, files 4 (and 5) open, Currency -2 euro or -1
// lire, the company's settings (ClosingRecorded to ActivityOfEntry,
// ProRata). With VatOfficeLetter -1 on entry it gives the letter of the
// company's VAT office, and in the tax year 04 the journal entries of the
// VAT accounts that the year's extraction must skip get the mark "IXX ".
// Errors are shown as "*" + the code ddd.ddd + the reason, with a pause.
void OpenAccountingArchive(AccountingArchiveState& archive, Library& lib, FormState& state, FormText& text);

}  // namespace kevul
