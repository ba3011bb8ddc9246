// The extraction of companies and VAT figures from the accounting product:
// for each company of the range, its journal of the tax year is passed entry
// by entry to the extraction rules, then its closing record, which writes
// the collected fields; the company's list entry tells how far it went.
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/numtext.h"
#include "forms/accountingarchive.h"
#include "forms/companydirectory.h"
#include "forms/keyboardpoll.h"
#include "forms/places.h"
#include "linkcommon.h"
#include "telematic/accountinglink.h"
#include "telematic/yearchange.h"
#include "telematic/linkoperation.h"
#include "telematic/extraction.h"
#include "telematic/places.h"

namespace kevul {

using namespace linkresult;
using namespace linkcommon;

namespace {

constexpr int kStatusColumn = 32;    // the return's status letter, then three more forms
constexpr int kCurrencyColumn = 78;  // "EE": the entry's amounts are in euro
constexpr int kActivityColumn = 31;
constexpr std::int16_t kCenturyForm = 100;
constexpr std::int16_t kEarlierYears = 0, kCurrentYear = 1;
constexpr std::int16_t kEuro = 2, kEuroArchive = -2;
constexpr std::int16_t kAskOfficeLetter = -1;
constexpr int kJournalRecord = 128;
constexpr int kSingleResultPause = 3;
constexpr int kDateRow = 1, kDateColumn = 70, kDateColor = 4;
constexpr int kClearFrom = 76;
constexpr std::int16_t kResultPopupStep = 4;  // the pop-up goes on at this step of the list
constexpr int kParameterListRow = 38;  // ParameterRecord column: the list's start row
constexpr std::string_view kInterruptedLetters = "e   ";
constexpr std::string_view kExtractedLetters = "r  i";

// "ditte esaminate" or, for one, "ditta esaminata".
std::string Counted(int n, std::string_view what) {
  std::string w(what);
  if (n == 1)
    for (std::size_t at = 0; (at = w.find("e", at)) != std::string::npos; ++at)
      if (at + 1 == w.size() || w[at + 1] == ' ' || w[at + 1] == ',') w[at] = 'a';
  return std::to_string(n) + w;
}

// The closing record of a company: its code, the closing causal code, and
// the activity when the entry has one.
std::string ClosingRecord(std::string_view code, int activity) {
  std::string r(kJournalRecord, ' ');
  r[0] = 'F';
  r.replace(2, code.size(), code);
  r.replace(18, 3, "700");
  if (activity > 0) {
    r[34] = 'R';
    r[35] = static_cast<char>('0' + activity % 10);
  }
  return r;
}

struct Counts {
  int examined = 0, kedro = 0, extracted = 0;
};

// Opens the company in the accounting product for the extraction; the
// kind of the current year's folder is tried when the earlier years'
// folder has no closing of the year.
void OpenCompany(Library& lib, FormState& s, FormText& t, const std::string& code) {
  for (const std::int16_t kind : {kEarlierYears, kCurrentYear}) {
    t[AccountingCode] = code;
    s[FieldSelector] = kind;
    s[DescColumn] = ClampInt16(s[TaxYear] + kCenturyForm);
    s[DescWidth] = 1;
    s[Currency] = kEuro;
    s[VatOfficeLetter] = kAskOfficeLetter;
    OpenAccountingArchive(lib.ProgramModule<AccountingArchiveState>(), lib, s, t);
    if (s[FieldError] != accounting::kNotFound + kEarlierYears) return;
  }
}

// The journal of the open company through the extraction; its result.
std::int16_t ExtractJournal(Library& lib, FormState& s, FormText& t, const std::string& code, int activity) {
  FileTable& files = lib.platform.files;
  std::string& entry = t[FileBuffers(kJournalFile)];
  const std::int64_t records = files.Lof(kJournalFile) / kJournalRecord + (files.Lof(kJournalFile) % kJournalRecord != 0);
  for (std::int64_t r = 1; r <= records; ++r) {
    if (files.Get(kJournalFile, r) != DosError::None) break;
    if (entry.empty() || text::Code(entry[0]) < text::Code('C')) break;
    if (entry.size() < kJournalRecord) entry.resize(kJournalRecord, ' ');
    const int causal = static_cast<int>(ReadDecimal(text::FieldOf(entry, 19, 3)));
    if (entry[0] != 'F' || entry[1] == 'D' || text::FieldOf(entry, 3, 6) != code || causal <= 0) continue;
    if (text::FieldOf(entry, 13, 2) == "01") {
      TextScreen& screen = lib.platform.screen;
      const std::uint8_t attribute = screen.Attribute();
      screen.SetColor(kDateColor, 0);
      screen.PrintAt(kDateRow, kDateColumn, text::FieldOf(entry, 9, 2) + "-" + text::FieldOf(entry, 11, 2));
      screen.SetAttribute(attribute);
    }
    s[ExtractionCausal] = ClampInt16(causal);
    ExtractAccountingData(lib, s, t);
    if (s[FieldError] != extraction::kDone) return s[FieldError];
  }
  entry = ClosingRecord(code, activity);
  s[ExtractionCausal] = extraction::kClosingCode;
  ExtractAccountingData(lib, s, t);
  return s[FieldError];
}

// One company of the range: 0 when it was extracted, a code that ends the
// operation, or -1 to pass on to the next.
int ExtractCompany(Library& lib, FormState& s, FormText& t, int entry, bool single, Counts& counts) {
  s[FieldSelector] = directory::kEntry;
  s[DescColumn] = ClampInt16(entry);
  CompanyDirectory(lib.ProgramModule<CompanyDirectoryState>(), lib, s, t);
  const int block = s[FieldSelector], table = s[DescTable], row = s[DescRecord];
  const std::string code = t[DirectoryCode], name = t[DirectoryName];
  const char activityDigit = text::FieldOf(t[DirectoryRecord], kActivityColumn, 1)[0];
  const int activity = text::IsDigit(activityDigit) ? activityDigit - '0' : 0;
  if (!text::AllBlank(name)) ++counts.examined;
  if (code.empty()) return single ? kNotAccountingCompany : -1;
  ++counts.kedro;
  s[CurrentActivity] = ClampInt16(block);
  lib.shared.CurrentCompany = ClampInt16(block);

  OpenCompany(lib, s, t, code);
  s[Currency] = kEuroArchive;
  const std::int16_t opened = s[FieldError];
  if (opened == kAccountingUnreachable) return opened;
  if (opened != 0 || (s[ActivitiesOfCompany] != 0 && activity > s[ActivitiesOfCompany])) {
    lib.platform.files.Close(kProductFile);
    lib.platform.files.Close(kJournalFile);
    return -1;
  }
  std::string mark = "IXX";
  if (s[VatOfficeLetter] > 0) mark[2] = static_cast<char>('A' + s[VatOfficeLetter] - 1);
  SetJournalMark(lib, mark);

  lib.shared.MessageText = "Estrazione ditta n." + std::to_string(entry) + " " + ShownCode(code) + " " + name;
  ShowMessage(lib);
  lib.shared.MessageText = "Estrazione ditta n." + std::to_string(entry) + " " + ShownCode(code) + " " + name;
  PutListColumns(lib, s, t, table, row, kStatusColumn, kInterruptedLetters);

  const std::int16_t result = ExtractJournal(lib, s, t, code, activity);
  lib.platform.files.Close(kProductFile);
  lib.platform.files.Close(kJournalFile);
  lib.shared.MessageText.clear();
  if (result != extraction::kDone) return result;
  ++counts.extracted;
  PutListColumns(lib, s, t, table, row, kStatusColumn, kExtractedLetters);
  PutListColumns(lib, s, t, table, row, kCurrencyColumn, "EE");
  return 0;
}

// Column 38 of the parameter record: the row the list starts on next time.
void KeepListRow(Library& lib, const FormState& s, bool all) {
  std::string& parameters = lib.shared.ParameterRecord;
  if (parameters.size() < kParameterListRow) parameters.resize(kParameterListRow, ' ');
  const std::string offset = std::to_string(s[ListOffset] + (all ? 1 : 0));
  const char digit = offset.back();
  char& kept = parameters[kParameterListRow - 1];
  if (!all || digit > kept) kept = digit;
}

}  // namespace

void ExtractFromAccounting(Library& lib, FormState& s, FormText& t) {
  SharedBlock& shared = lib.shared;
  CheckAccountingLink(lib, s, t);
  if (s[FieldError] == 0 && s[SavedListPosition + 2] == 0) s[FieldError] = kModuleMissing;
  if (s[FieldError] > kInterrupted) return;

  shared.MessageText = "Preparazione estrazione in corso...";
  ShowMessage(lib);
  if (!ReopenArchiveAlone(lib)) {
    ReopenArchiveShared(lib);
    s[FieldError] = kUsersConnected;
    return;
  }
  const bool all = AllCompanies(t);
  int first = 1, last = shared.CompanyCount;
  if (!all) {
    s[EntryRangeFrom] = ClampInt16(SavedEntry(s));
    FindCompanyEntryRange(lib, s, t);
    first = s[EntryRangeFirst];
    last = s[EntryRangeLast];
  }
  const bool single = !all;
  Counts counts;
  int code = 0;
  for (int entry = first; entry <= last && code == 0; ++entry) {
    if (EscPressed(lib)) {
      code = kInterrupted;
      s[FieldKey] = kLeaveList;
      break;
    }
    const int result = ExtractCompany(lib, s, t, entry, single, counts);
    if (result > 0) code = result;
  }
  if (code == 0) {
    code = counts.examined == 0 ? kNoCompanyFit
           : counts.kedro == 0  ? kNoAccountingCompanies
           : counts.extracted == 0 ? kNoCompanyReady
                                   : 0;
    if (single && code != 0) {
      WaitSeconds(lib, kSingleResultPause);
      code = -code;  // the last message stays
    }
  }
  s[FieldSelector] = directory::kRelease;
  CompanyDirectory(lib.ProgramModule<CompanyDirectoryState>(), lib, s, t);
  s[ExtractionCausal] = 0;
  ExtractAccountingData(lib, s, t);
  ReopenArchiveShared(lib);
  lib.platform.screen.PrintAt(kDateRow, kClearFrom, std::string(TextScreen::kCols - kClearFrom + 1, ' '));
  s[CurrentActivity] = 0;
  shared.CurrentCompany = 0;

  if (code > 0) {
    s[FieldError] = ClampInt16(code);
    return;
  }
  s[FieldError] = 0;
  if (code < 0) return;
  s[PopupMap] = -kExtractionResultMap;
  s[PopupKey] = kLeaveList;
  s[PopupState] = kResultPopupStep;
  shared.MessageText = single ? std::string("Estrazione terminata")
                              : Counted(counts.examined, " ditte esaminate,") + Counted(counts.kedro, " ditte KEDRO,") +
                                    Counted(counts.extracted, " estratte");
  KeepListRow(lib, s, all);
  s[PrintList] = 1;
}

}  // namespace kevul
