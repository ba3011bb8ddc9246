/*
 * Derives a company's office letter from its VAT number. CompanyOfficeLetter has LoadOfficeLetters
 * fill the table on first use, takes the office code from the number and looks it up;
 * LookupOfficeLetter stores the result and turns a failure into a message. Results above zero are
 * letters counted from "A" = 1, and the failure codes are told apart from them by not being
 * positive.
 */
#include "forms/officeletters.h"

#include <string>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/files/codetablefiles.h"
#include "common/frame/library.h"
#include "common/text/codetables.h"
#include "common/text/numtext.h"
#include "forms/archive.h"
#include "forms/messagerequest.h"

namespace kevul {

namespace {

constexpr double kVatNumberRef = 20015811;  // 20/01/58:11
// The decimal text of a VAT number of at least five digits (a sign column
// and the digits).
constexpr std::size_t kShortestVatText = 6;
constexpr int kLetterColumn = 32;
constexpr int kLetterBase = 64;  // "A" = 1

constexpr int kNoLetterMessage = 459, kShortMessage = 468, kUnreadableMessage = 476, kAboveMessage = 483;

}  // namespace

bool LoadOfficeLetters(OfficeLetterTable& table, Library& lib) {
  if (table.loaded) return true;
  DosCodeTables tables(lib);
  TableOpen status = TableOpen::Ok;
  auto source = tables.OpenRecords(kOfficeTable, kCodeRecordLength, status);
  // The table stays unloaded here, so the next call tries again.
  if (!source) return false;
  table.letters = {};
  std::string record;
  for (std::int64_t r = 1; r <= source->RecordCount(); ++r) {
    // A failed read ends the loop, but the letters read so far are kept and the table counts as
    // loaded.
    if (!source->ReadRecord(r, record)) break;
    const auto code = static_cast<long long>(ReadDecimal(text::FieldOf(record, 1, 3)));
    if (code < 1 || code > kLastOfficeCode) continue;
    // "C" gives 67 - 64 = 3, while a blank gives -32, which the lookup treats as no letter.
    table.letters[static_cast<std::size_t>(code)] =
        ClampInt16(text::Code(text::FieldOf(record, kLetterColumn, 1)[0]) - kLetterBase);
  }
  table.loaded = true;
  return true;
}

std::int16_t CompanyOfficeLetter(OfficeLetterTable& table, Library& lib) {
  if (!LoadOfficeLetters(table, lib)) return officeletter::kTableUnreadable;
  const std::string vat = DecimalText(ReadArchiveNumber(lib, kVatNumberRef));
  if (vat.size() < kShortestVatText) return officeletter::kShortVatNumber;
  // The three digits before the check digit.
  const auto office = static_cast<long long>(ReadDecimal(text::Right(vat, 4).substr(0, 3)));
  // Must come before the table is indexed. A number ending in 0587 gives office 58.
  if (office > kLastOfficeCode) return officeletter::kOfficeAboveTable;
  // The loader skips codes below 1, so entry 0 stays zero and ends as kNoLetter.
  const std::int16_t letter = table.letters[static_cast<std::size_t>(office < 0 ? 0 : office)];
  return letter > 0 ? letter : officeletter::kNoLetter;
}

void LookupOfficeLetter(OfficeLetterTable& table, Library& lib, FormState& state) {
  const std::int16_t result = CompanyOfficeLetter(table, lib);
  state[OfficeLetterResult] = result;
  std::string& message = lib.shared.MessageText;
  message.clear();
  // The old message is cleared in any case; with FieldSelector at zero a failure shows only in
  // OfficeLetterResult.
  if (state[FieldSelector] == 0 || result > 0) return;
  switch (result) {
    case officeletter::kNoLetter: message = ArchiveMessage(kNoLetterMessage); break;
    case officeletter::kShortVatNumber: message = ArchiveMessage(kShortMessage); break;
    case officeletter::kTableUnreadable: message = ArchiveMessage(kUnreadableMessage); break;
    default: message = ArchiveMessage(kAboveMessage); break;
  }
}

}  // namespace kevul
