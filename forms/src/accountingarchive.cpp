/*
 * Finds a company's folder in the accounting product's code list, opens its archive there and, on
 * request, its journal, and turns fixed columns of the archive's first three records into
 * FormState places. The checks run in a fixed order, and the first that fails ends the call
 * through one exit that sets FieldError, closes both files and, with one exception, shows a
 * reason. On success FieldError is 0 and the opened files stay open with their record buffers
 * bound, for the caller to go on reading. The journal marks are set here too, before the journal
 * is handed over.
 */
#include "forms/accountingarchive.h"

#include <string>
#include <string_view>
#include <vector>

#include "accountingjournal.h"
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/codetablefiles.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/text/codetables.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/numtext.h"
#include "forms/archive.h"
#include "forms/places.h"

namespace kevul {

using text::FieldOf;

namespace {

constexpr int kCodesRecordLength = 20;  // KEDROCOD
constexpr int kProductRecordLength = 128;
constexpr int kCodeLength = 6, kFolderLength = 5;
constexpr std::int16_t kNotFoundStatus = 102;  // the open's "file not found"
constexpr int kKindEarlierYears = 0;
constexpr double kErrorPause = 4;
constexpr int kMarksTaxYear = 4;
// Journal opens: random exclusive, and the same on the calendar-year
// extract of a journal kept over several years.
constexpr std::int16_t kOpenJournal = OpenModeCode{false, 0, BeforeOpen::Nothing, OpenKind::RandomExclusive,
                                                   AfterOpen::Nothing}.Code();
constexpr std::int16_t kOpenYearExtract = OpenModeCode{false, 0, BeforeOpen::YearExtract, OpenKind::RandomExclusive,
                                                       AfterOpen::Nothing}.Code();

// A product file opened, never created (one that may be written is opened
// so only when it is there); an empty one counts as missing.
DosError OpenProductFile(FileTable& files, int number, const std::string& name, Share share, int length,
                         std::string* buffer, Access access = Access::Read) {
  files.Close(number);
  if (access != Access::Read) {
    // The look first, so that an open for writing cannot make the file.
    const DosError look = files.Open(number, name, {FileMode::Random, Access::Read, Share::DenyNone, length});
    files.Close(number);
    // A refusal at the look is not final: the file is there, and the real open below decides and
    // gives the error. Other errors end here.
    if (look != DosError::None && look != DosError::PermissionDenied) return look;
  }
  const DosError e = files.Open(number, name, {FileMode::Random, access, share, length});
  if (e != DosError::None) return e;
  if (files.Lof(number) == 0) {
    files.Close(number);
    return DosError::FileNotFound;
  }
  // Bound last, so that the buffer belongs to a file that is open and not empty; from here each
  // Get on this number refills it.
  files.BindRecord(number, buffer);
  return DosError::None;
}

// The number written from a column of a record up to the first blank (the
// product keeps one-character numbers there, blank for none, with a blank
// after them): the numbers further on are not part of it.
std::int16_t NumberAt(std::string_view record, int column) {
  const std::string_view from = text::Mid(record, static_cast<std::size_t>(column));
  return ClampInt16(static_cast<long long>(ReadDecimal(from.substr(0, from.find(' ')))));
}

bool Missing(DosError e) { return e == DosError::FileNotFound || e == DosError::PathNotFound; }

// "ddd.ddd" of a six-digit code.
std::string ShownCode(std::string_view code) {
  return code.size() == kCodeLength ? std::string(code.substr(0, 3)) + "." + std::string(code.substr(3)) : std::string(code);
}

// Some labels are sums because the callers build the code: kNotFound plus the kind (0 or 1), and
// kCurrencyBase plus the archive's currency (-1 or -2). An archive kept in euro when lire were
// asked for gives kCurrencyBase - 2, "non impostata in Lire".
std::string ReasonText(int error, const std::string& year, int status) {
  switch (error) {
    case accounting::kCodesUnreadable: return "*Errore n." + std::to_string(status);
    case accounting::kNotFound: return "manca KEDRO chiusura " + year;
    case accounting::kNotFound + 1: return "contab.KEDRO " + year + " mancante o incompleta";
    case accounting::kInUse: return "in uso KEDRO";
    case accounting::kNoAccess: return "accesso impossibile" + std::to_string(status);
    case accounting::kBeingWorked: return "in elaborazione";
    case accounting::kUnbalanced: return "squadra Dare-Avere            ";
    case accounting::kCurrencyBase - 2: return "in KEDRO non impostata in Lire";
    case accounting::kCurrencyBase - 1: return "in KEDRO non impostata in Euro";
    case accounting::kJournalNotSorted: return "primanota KEDRO non riordinata";
    default: return {};
  }
}

// The letter of the company's VAT office; -1 when there is none to give
// (no table, a short VAT number, an office beyond the table).
std::int16_t OfficeLetter(AccountingArchiveState& a, Library& lib) {
  // Every negative answer becomes -1, the same value that asks for the letter, so a letter that
  // was not found still reads as not given.
  const std::int16_t letter = CompanyOfficeLetter(a.offices, lib);
  return letter < 0 ? std::int16_t{-1} : letter;
}

}  // namespace

// A closing backslash of ProgramDir is dropped before the folder is added, so "C:\APP" and
// "C:\APP\" both give "C:\APP\KEDRO\".
std::string AccountingProductFolder(const SharedBlock& shared) {
  std::string dir = shared.ProgramDir;
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return dir + "\\KEDRO\\";
}

// DescColumn gives the year, negative for no particular one; DescWidth other than 0 asks for the
// journal as well. Currency and VatOfficeLetter carry a question in and the answer out, so they
// are read before the answers are reset. The code must have six characters to match an entry of
// the list.
void OpenAccountingArchive(AccountingArchiveState& a, Library& lib, FormState& s, FormText& t) {
  SharedBlock& shared = lib.shared;
  FileTable& files = lib.platform.files;
  const int kind = s[FieldSelector] == kKindEarlierYears ? 0 : 1;
  const int yearAsked = s[DescColumn];
  const bool withJournal = s[DescWidth] != 0;
  const std::int16_t askedCurrency = s[Currency];
  const bool officeWanted = s[VatOfficeLetter] == -1;
  const std::string code = t[AccountingCode];
  const std::string year = text::TwoDigits(yearAsked >= 0 ? yearAsked : s[TaxYear]);
  std::string& buffer = t[FileBuffers(kProductFile)];
  s[FieldError] = 0;
  s[Currency] = 0;
  s[ClosingRecorded] = 0;
  // Reset to -1 because 0 is a possible answer for both, as for a regime character below "A".
  s[VatPeriodLetter] = s[VatPeriodKind] = -1;
  s[ActivityDigit] = s[ActivitiesOfCompany] = s[ActivityOfEntry] = 0;

  int status = 0;
  std::string reason;  // a reason of its own, for a fault the table has none for
  // Captures status and reason by reference, so a caller sets them before calling it. Both files
  // are closed even when the journal was never opened.
  const auto fail = [&](int error) {
    s[FieldError] = ClampInt16(error);
    files.Close(kProductFile);
    files.Close(kJournalFile);
    // A year above 99 asks for silence when the archive is not there: 103 is checked as year 3,
    // and a miss leaves just FieldError, without message or pause.
    if (error == accounting::kNotFound && yearAsked > 99) return;
    shared.MessageText = "*" + ShownCode(code) + " " + (reason.empty() ? ReasonText(error, year, status) : reason);
    ShowMessage(lib);
    PauseOrKey(lib, kErrorPause);
  };

  // The company's folder in KEDROCOD.
  const std::string kedro = AccountingProductFolder(shared);
  if (const DosError e = OpenProductFile(files, kProductFile, kedro + "KEDROCOD", Share::DenyNone, kCodesRecordLength,
                                         &buffer);
      e != DosError::None) {
    status = Code(e);
    return fail(accounting::kCodesUnreadable);
  }
  std::string folder;
  bool found = false;
  const std::int64_t codes = files.Lof(kProductFile) / kCodesRecordLength;
  for (std::int64_t r = 1; r <= codes && !found; ++r) {
    if (files.Get(kProductFile, r) != DosError::None) break;
    const char folderKind = FieldOf(buffer, 12, 1)[0];
    // A code may stand in the list once for each kind: "P" in column 12 marks the folder of
    // earlier years, a blank the current one. The first match wins, and an unreadable record ends
    // the search as not found.
    if (FieldOf(buffer, 1, kCodeLength) == code && (kind == 0 ? folderKind == 'P' : folderKind == ' ')) {
      folder = FieldOf(buffer, 7, kFolderLength);
      found = true;
    }
  }
  files.Close(kProductFile);
  if (!found) return fail(accounting::kNotFound + kind);
  // The folder becomes part of a path, so each character must be a letter or a digit; a blank, a
  // dot or a backslash in it ends the call.
  for (char c : folder)
    if (!text::IsDigit(c) && !text::IsLetter(c)) {
      reason = "cartella KEDRO \"" + folder + "\" non valida";
      return fail(accounting::kNoAccess);
    }

  // The company archive.
  const std::string place = kedro + "QV" + (kind == 0 ? "P" : "E") + folder + "\\";
  const std::string extension = kind == 0 ? "." + year : "";
  // Opened for writing too where it may be: record 3 takes the VAT credit
  // handed over.
  if (const DosError e = OpenProductFile(files, kProductFile, place + "HEPUL" + extension, Share::DenyReadWrite,
                                         kProductRecordLength, &buffer, Access::Default);
      e != DosError::None) {
    if (Missing(e)) {
      status = kNotFoundStatus;
      return fail(kind == 0 && yearAsked >= 0 ? accounting::kNotFound : accounting::kNoAccess);
    }
    status = Code(e);
    return fail(e == DosError::PermissionDenied ? accounting::kInUse : accounting::kNoAccess);
  }
  // Returns a copy, since the next read overwrites the shared buffer. A failed read gives zero
  // bytes, which the checks of records 1 and 2 turn down as not found.
  const auto record = [&](int n) {
    if (files.Get(kProductFile, n) != DosError::None) return std::string(kProductRecordLength, '\0');
    return buffer;
  };
  const std::string yearRecord = record(1);
  // Compared as text: blanks sort below "00", so an empty field counts as no closing. The year
  // then comes from column 18 instead of 98 or 92.
  const bool closing = FieldOf(yearRecord, 88, 2) > "00";
  if (closing) s[ClosingRecorded] = -1;
  const std::string yearFound = closing ? FieldOf(yearRecord, kind == 0 ? 98 : 92, 2) : FieldOf(yearRecord, 18, 2);
  // The archive must name the same code and folder as the list did, and the year asked for if
  // there was one.
  if (FieldOf(yearRecord, 3, kCodeLength + kFolderLength) != code + folder ||
      (yearAsked >= 0 && text::TwoDigitValue(yearFound) != yearAsked % 100))
    return fail(accounting::kNotFound + kind);

  const std::string settings = record(2);
  const char state = FieldOf(settings, 119, 1)[0];
  // Tested before the list of accepted states, which lacks "D" for earlier years and would report
  // it as not found. "T" and "F" are on that list so that they get their own reason below.
  if (kind == 0 && state == 'D') return fail(accounting::kJournalNotSorted);
  if (std::string_view(kind == 0 ? "-FPT" : " +ED").find(state) == std::string_view::npos)
    return fail(accounting::kNotFound + kind);
  if (state == 'T' || state == 'F') return fail(accounting::kBeingWorked);
  if (FieldOf(settings, 113, 1) == "1") return fail(accounting::kUnbalanced);
  const char regime = FieldOf(settings, 122, 1)[0];
  // "A" is 1, "B" 2 and so on. For "A" and "C" the number in columns 63 and 64 is added as tens:
  // "C" with "05" gives 3 + 50 = 53.
  int letter = text::Code(regime) < text::Code('A') ? 0 : text::Code(regime) - 'A' + 1;
  if (letter == 1 || letter == 3) letter += 10 * static_cast<int>(ReadDecimal(FieldOf(settings, 63, 2)));
  s[VatPeriodLetter] = ClampInt16(letter);
  s[VatPeriodKind] = NumberAt(settings, 14);
  s[ActivityDigit] = NumberAt(settings, 15);
  const char activities = FieldOf(settings, 127, 1)[0];
  // Two runs of letters give the same counts 1 to 8: "C" and "L" are both 3. Other characters give
  // 0.
  s[ActivitiesOfCompany] = ClampInt16(activities >= 'A' && activities <= 'H'   ? activities - 'A' + 1
                                      : activities >= 'J' && activities <= 'Q' ? activities - 'J' + 1
                                                                               : 0);
  s[ActivityOfEntry] = NumberAt(settings, 115);
  s[ProRata] = ClampInt16(static_cast<long long>(ReadDecimal(FieldOf(settings, 58, 3))));

  const std::string flags = record(3);
  const bool multiYear = text::Mid(flags, 13).find("2367") != std::string_view::npos;
  // The answer is negative, -2 for euro and -1 otherwise, while a request is 2 or 1; a request of
  // 0 or below accepts either currency.
  s[Currency] = FieldOf(flags, 128, 1) == "E" ? -2 : -1;
  if (askedCurrency > 0 && askedCurrency != (s[Currency] == -2 ? 2 : 1))
    return fail(accounting::kCurrencyBase + s[Currency]);

  if (officeWanted) s[VatOfficeLetter] = OfficeLetter(a, lib);

  if (!withJournal) return;
  const auto openJournal = [&] {
    std::string name = place + "TIPUL1" + extension;
    // A journal of one year must exist under its plain name before the open is tried. One kept
    // over several years skips this look, as its name gets an "@" part that tells the open which
    // extract to take.
    if (!multiYear && PathCheck(lib, name) == 0) {
      status = kNotFoundStatus;
      return false;
    }
    if (multiYear) name += "@" + FieldOf(yearRecord, 88, 12) + text::TwoDigits(s[TaxYear]);
    std::int16_t mode = multiYear ? kOpenYearExtract : kOpenJournal, number = kJournalFile,
                 length = kProductRecordLength;
    OpenWithRetry(lib, name, mode, number, length);
    status = shared.StatusCode;
    if (status != status::kOk) {
      files.Close(kJournalFile);
      return false;
    }
    files.BindRecord(kJournalFile, &t[FileBuffers(kJournalFile)]);
    return true;
  };
  // The journal opens change StatusCode; when they succeed, the caller gets back the value from
  // before them.
  const int kept = shared.StatusCode;
  if (!openJournal()) return fail(status == Code(DosError::PermissionDenied) ? accounting::kInUse : accounting::kNoAccess);
  if (officeWanted && s[TaxYear] == kMarksTaxYear) {
    shared.MessageText = "09CKEVULMSG@@501";
    ShowMessage(lib);
    // The marking reads through both bound buffers and can leave an account record in the
    // archive's one. The values needed from records 1 to 3 are already copied, and the journal is
    // then opened afresh.
    MarkJournalEntries(lib, t[FileBuffers(kProductFile)], t[FileBuffers(kJournalFile)]);
    files.Close(kJournalFile);
    if (!openJournal()) return fail(status == Code(DosError::PermissionDenied) ? accounting::kInUse : accounting::kNoAccess);
  }
  shared.StatusCode = ClampInt16(kept);
}

}  // namespace kevul
