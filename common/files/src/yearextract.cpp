// YearExtract.
#include "common/files/yearextract.h"

#include <string>
#include <string_view>
#include <vector>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/dates.h"

namespace kevul {

namespace {

// Journals and extract share this record length, so a record can be copied whole from one to the
// other.
constexpr int kJournalRecord = 128;

using text::TwoDigits;

// The value of a two-digit year; -1 for any other text.
int YearValue(std::string_view yy) { return yy.size() == 2 ? text::TwoDigitValue(yy) : -1; }

// The range "ddmmyyddmmyy" with both years moved by delta.
std::string ShiftRange(const std::string& range, int delta) {
  std::string r = range;
  // The added 100 keeps the sum from going negative: year 00 moved by -1 gives 0 - 1 + 100 = 99.
  // Both years must already be valid, because a -1 from YearValue would be shifted like a real
  // year.
  r.replace(4, 2, TwoDigits(YearValue(range.substr(4, 2)) + delta + 100));
  r.replace(10, 2, TwoDigits(YearValue(range.substr(10, 2)) + delta + 100));
  return r;
}

struct Source {
  std::string name;
  // The fiscal year of this journal as "ddmmyyddmmyy". It differs per source, since it dates
  // records that carry only day and month.
  std::string range;
};

std::string WithExtension(const std::string& base, const std::string& ext) { return base + "." + ext; }

// A journal record of the fiscal-year mark: "F", a blank, "A", "B" or "D",
// and a copy of columns 3 to 8.
bool FiscalYearMark(const std::string& rec) {
  // 88 is the end of the copy (82 + 6), so a shorter record is turned away before its columns are
  // read.
  if (rec.size() < 88 || rec[80] != 'F') return false;
  const char c = rec[81];
  if (c != ' ' && c != 'A' && c != 'B' && c != 'D') return false;
  return rec.compare(82, 6, rec, 2, 6) == 0;
}

bool Counts(const std::string& rec) {
  // The amount-like digits are compared as text: six zeros fail, and so do six blanks, because a
  // blank sorts below "0". The length of 18 also covers the day and month that the caller takes
  // from offsets 14 to 17.
  return rec.size() >= 18 && rec[0] == 'F' && rec[1] != 'D' && rec.compare(8, 6, "000000") > 0;
}

}  // namespace

// The request in name is a path, "@", a twelve-digit range and the two-digit year wanted. A
// calendar year can touch two fiscal years, so one or two journals are chosen first, and then
// their records dated in that year are copied to the path with ".ANN" added. The outcome goes to
// shared.StatusCode, and name is changed to tell the caller which file to use.
void YearExtract(Library& lib, std::string& name, std::int16_t number) {
  SharedBlock& s = lib.shared;
  FileTable& files = lib.platform.files;
  int status = yearextract::kBadRequest;
  std::string sourceYear;  // start year of the source being read (206)
  std::string extract;

  const std::size_t at = name.find('@');
  // Searched in an upper-case copy so that "qv" matches too; the index still fits the original
  // name.
  const std::size_t qv = text::UpperCase(name).find("QV");
  // The "@" at position 16 or later, a whole request after it, and a kind
  // letter to work with.
  bool valid = at != std::string::npos && at + 1 >= 16 && name.size() >= at + 15 && qv != std::string::npos &&
               qv + 2 < at;
  std::string range, wanted;
  std::string base;
  std::vector<Source> sources;
  if (valid) {
    range = name.substr(at + 1, 12);
    wanted = name.substr(at + 13, 2);
    const std::string startYear = range.substr(4, 2), endYear = range.substr(10, 2);
    // The range must cross a year end, and the wanted year must be one of its two. For
    // "010704300605" only "04" and "05" are accepted.
    valid = YearValue(startYear) >= 0 && YearValue(endYear) >= 0 && YearValue(wanted) >= 0 && startYear != endYear &&
            (wanted == startYear || wanted == endYear);
    if (valid) {
      status = status::kOk;
      base = name.substr(0, at);
      const std::size_t kind = qv + 2;
      const bool previousFolder = base[kind] == 'P' || base[kind] == 'p';
      std::string inP = base, inE = base;
      inP[kind] = 'P';
      inE[kind] = 'E';
      const std::string current = previousFolder ? WithExtension(base, startYear) : base + ".";
      const int start = YearValue(startYear);
      if (wanted == startYear) {
        // With range "010704300605" and wanted year 04, the first months of 04 lie in the fiscal
        // year before: 4 + 99 = 103 gives extension "03", and the range becomes "010703300604".
        Source earlier{WithExtension(inP, TwoDigits(start + 99)), ShiftRange(range, -1)};
        if (PathCheck(lib, earlier.name) != 0) {
          sources.push_back(earlier);
        } else {
          // Only the status is noted here; the current journal is still added below.
          status = yearextract::kPreviousYearMissing;
        }
        sources.push_back({current, range});
      } else {
        sources.push_back({current, range});
        // The later months of the end year belong to the following fiscal year, which is looked
        // for only when the kind letter is P. Otherwise the current journal is the sole source.
        if (previousFolder) {
          Source later{WithExtension(base, TwoDigits(start + 101)), ShiftRange(range, 1)};
          // The following year is tried first under its own year extension, then without extension
          // under kind letter E. Only when both are missing is the current journal checked, to
          // tell one missing year from two.
          if (PathCheck(lib, later.name) == 0) later.name = inE + ".";
          if (PathCheck(lib, later.name) == 0) {
            status = PathCheck(lib, current) != 0 ? yearextract::kNextYearMissing : yearextract::kTwoYearsMissing;
          } else {
            sources.push_back(later);
          }
        }
      }
    }
  }

  if (!yearextract::Failed(status)) {
    extract = base + ".ANN";
    // First and last day of the wanted year, in the form that the record keys are compared with.
    const std::string low = DateKey("0101" + wanted), high = DateKey("3112" + wanted);
    files.Close(number);
    // A random open keeps what a file already holds, so records of a longer earlier extract would
    // remain behind the new ones.
    DeleteIfFree(lib, extract);
    bool failed = files.Open(number, extract, OpenSpecOf(OpenKind::RandomExclusive, kJournalRecord)) != DosError::None;
    // Asked for after the extract is open, so that the two numbers cannot be the same; 0 means
    // that none is free.
    const int in = failed ? 0 : files.FreeNumber();
    failed = failed || in == 0;
    std::string outRecord, inRecord;
    if (!failed) failed = files.BindRecord(number, &outRecord) != DosError::None;
    std::int64_t written = 0;
    for (const auto& src : sources) {
      if (failed || status == yearextract::kFiscalYearMarkFound) break;
      // Read only: a journal that is missing is a failure, never created.
      OpenSpec source = OpenSpecOf(OpenKind::RandomExclusive, kJournalRecord);
      source.access = Access::Read;
      if (files.Open(in, src.name, source) != DosError::None ||
          files.BindRecord(in, &inRecord) != DosError::None) {
        files.Close(in);
        failed = true;
        break;
      }
      // The division drops an incomplete record at the end of the journal.
      const std::int64_t records = files.Lof(in) / kJournalRecord;
      for (std::int64_t r = 1; r <= records; ++r) {
        if (files.Get(in, r) != DosError::None) {
          failed = true;
          break;
        }
        // Tested before the date filter, so a mark stops the extract whatever its date. The loop
        // over the sources then ends as well, after this journal is closed.
        if (FiscalYearMark(inRecord)) {
          status = yearextract::kFiscalYearMarkFound;
          sourceYear = src.range.substr(4, 2);
          break;
        }
        if (!Counts(inRecord)) continue;
        // The record holds only "ddmm"; the range of its own source supplies the year.
        const std::string key = DayMonthKey(inRecord.substr(14, 4), src.range);
        if (key < low || key > high) continue;
        outRecord = inRecord;
        // Put writes the bound outRecord. The counter moves only for records that are kept, so the
        // extract has no gaps.
        if (files.Put(number, ++written) != DosError::None) {
          failed = true;
          break;
        }
      }
      files.Close(in);
    }
    if (failed) status = yearextract::kInaccessible;
  }

  // Reached on every path, a bad request included, so the caller's number is closed on return.
  files.Close(number);
  std::string message;
  switch (status) {
    case yearextract::kPreviousYearMissing: message = " Manca l'esercizio precedente: Iva parziale?"; break;
    case yearextract::kNextYearMissing: message = "*Manca l'esercizio successivo !"; break;
    case yearextract::kTwoYearsMissing: message = "*Mancano gli archivi di due esercizi !"; break;
    case yearextract::kInaccessible: message = "*Archivio inaccessibile: altri utenti?"; break;
    case yearextract::kFiscalYearMarkFound: message = "*E'necessario eseguire un ingresso nell'eserc." + sourceYear; break;
    case yearextract::kBadRequest: message = "*Richiesta errata"; break;
    default: break;
  }
  if (message == " ") message.clear();
  // The caller's name: the extract's, or the journal's for a missing year.
  if (status == yearextract::kNextYearMissing || status == yearextract::kTwoYearsMissing) {
    // A missing year gives back the path without the request; a bad request leaves name as it
    // came.
    name = base;
  } else if (status != yearextract::kBadRequest) {
    name = extract;
  }
  s.MessageText = message;
  if (!message.empty()) {
    // The status is neutral while the message is shown, and the real one is stored last. For a
    // failure the text is set again after ShowMessage, so that the caller still finds it.
    s.StatusCode = status::kOk;
    ShowMessage(lib);
    if (yearextract::Failed(status)) s.MessageText = message;
    PauseOrKey(lib, 4);
  }
  s.StatusCode = ClampInt16(status);
}

}  // namespace kevul
