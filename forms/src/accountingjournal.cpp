/*
 * Marks the journal entries that touch certain accounts of the company archive. A first pass
 * collects the account numbers from the archive, a second compares both accounts of each eligible
 * entry with them and rewrites the matching ones in place. Both files must be open, and the two
 * strings passed must be the buffers bound to them, because Get fills them and Put writes from
 * them.
 */
#include "accountingjournal.h"

#include <string_view>
#include <vector>

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/text/numtext.h"
#include "forms/accountingarchive.h"

namespace kevul {

using text::FieldOf;

namespace {

constexpr int kFirstAccountRecord = 4;
constexpr int kRecordLength = 128;
constexpr std::string_view kMark = "IXX ";
constexpr int kMarksColumn = 68;
constexpr int kMarksKept = 22;  // the characters moved behind the mark

bool VatAccount(const std::string& r) {
  if (r.size() < 96 || r[0] != 'C' || text::Code(r[1]) >= text::Code('c') || r[8] != '2') return false;
  const bool flat = text::Mid(r, 17).find("PX") != std::string_view::npos && ReadDecimal(FieldOf(r, 81, 16)) == 0;
  const bool marked = text::Code(r[80]) >= text::Code('A') && text::Code(r[95]) >= text::Code('A');
  return flat || marked;
}

bool CountedCausal(std::string_view causal) {
  // Text comparison is enough for three-digit codes; "009" is counted, "509" and "609" are not.
  return (causal >= "001" && causal <= "009") || (causal >= "500" && causal <= "508") ||
         (causal >= "600" && causal <= "608");
}

}  // namespace

void MarkJournalEntries(Library& lib, const std::string& archiveRecord, std::string& journal) {
  FileTable& files = lib.platform.files;
  std::vector<double> accounts;
  const std::int64_t archiveRecords = files.Lof(kProductFile) / kRecordLength;
  for (std::int64_t r = kFirstAccountRecord; r <= archiveRecords; ++r) {
    if (files.Get(kProductFile, r) != DosError::None) break;
    if (VatAccount(archiveRecord)) accounts.push_back(ReadDecimal(FieldOf(archiveRecord, 9, 5)));
  }
  if (accounts.empty()) return;
  const std::int64_t entries = files.Lof(kJournalFile) / kRecordLength;
  for (std::int64_t r = 1; r <= entries; ++r) {
    if (files.Get(kJournalFile, r) != DosError::None) break;
    std::string& e = journal;
    if (e.size() < kRecordLength || e[0] != 'F' || text::Code(e[1]) >= text::Code('C') ||
        !CountedCausal(FieldOf(e, 19, 3)))
      continue;
    const double account = ReadDecimal(FieldOf(e, 37, 5)), counter = ReadDecimal(FieldOf(e, 42, 5));
    bool matches = false;
    for (double code : accounts)
      if (code == account || code == counter) {
        matches = true;
        break;
      }
    const bool converted = e[56] == 'E';
    // An entry that already has the mark is passed over, so a second run does not shift its text
    // again.
    const bool marked = e[67] == 'I' && (e[68] == 'X' || text::IsDigit(e[68]));
    if (!matches || converted || marked) continue;
    // Columns 68 to 89 move to 72 to 93 behind the four-character mark, replacing what stood in 90
    // to 93; the record keeps its length.
    text::Overlay(e, kMarksColumn, std::string(kMark) + FieldOf(e, kMarksColumn, kMarksKept));
    files.Put(kJournalFile, r);
  }
}

}  // namespace kevul
