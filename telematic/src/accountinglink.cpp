// The link test, the VAT period kind of a company in the accounting
// product, the company range of a list entry, and the helpers that the
// link's operations share.
#include "telematic/accountinglink.h"
#include "telematic/linkoperation.h"

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "forms/accountingarchive.h"
#include "forms/archive.h"
#include "forms/companydirectory.h"
#include "forms/places.h"
#include "forms/programplaces.h"
#include "linkcommon.h"
#include "telematic/places.h"

namespace kevul {

using namespace linkresult;

namespace {

// ShownCode dots only codes of exactly this length; ReadAccountingVatPeriod takes anything shorter
// as no code.
constexpr int kCodeLength = 6;
constexpr std::int16_t kEuro = 2, kEuroArchive = -2;
// Errors 1 to 114 from OpenAccountingArchive count as a failed open; any other value lets
// VatPeriodKind stand as the answer.
constexpr std::int16_t kLastOpenError = 114;
constexpr std::int16_t kOpenAlone = OpenModeCode{false, 0, BeforeOpen::Close, OpenKind::RandomExclusive,
                                                 AfterOpen::Nothing}.Code();
constexpr std::int16_t kOpenShared = OpenModeCode{false, 0, BeforeOpen::Close, OpenKind::RandomShared,
                                                  AfterOpen::Nothing}.Code();

// Success is read from StatusCode, so it is cleared before the open; a code left from earlier work
// would make a good open look failed. The record buffer is bound only after success.
bool OpenArchive(Library& lib, std::int16_t code) {
  SharedBlock& shared = lib.shared;
  std::string name = shared.DataDir + "KEVULARC";
  std::int16_t mode = code, number = kArchiveFile, length = kArchiveRecordLength;
  shared.StatusCode = status::kOk;
  OpenWithRetry(lib, name, mode, number, length);
  if (shared.StatusCode != status::kOk) return false;
  lib.platform.files.BindRecord(kArchiveFile, &shared.ArchiveRecord);
  return true;
}

}  // namespace

// The switch is tested before the disk, so a link that is off gives kLinkOff without looking for
// the product. FieldError 0 means both tests passed.
void CheckAccountingLink(Library& lib, FormState& s, FormText&) {
  s[FieldError] = 0;
  if (s[AccountingLinkOn] == 0) {
    s[FieldError] = kLinkOff;
  } else if (PathCheck(lib, AccountingProductFolder(lib.shared) + "KEDROCOD") == 0) {
    s[FieldError] = kAccountingNotInstalled;
  }
}

// The answer goes to AccountingVatPeriod, with -1 for a short code or a failed open. FieldError
// comes back as it was, while FieldSelector, DescColumn and DescWidth keep the values set here for
// the open.
void ReadAccountingVatPeriod(Library& lib, FormState& s, FormText& t) {
  if (t[AccountingCode].size() < kCodeLength) {
    s[AccountingVatPeriod] = -1;
    return;
  }
  s[FieldSelector] = 1;
  s[DescColumn] = s[TaxYear];
  s[DescWidth] = 0;
  s[Currency] = kEuro;
  const std::int16_t kept = s[FieldError];
  OpenAccountingArchive(lib.ProgramModule<AccountingArchiveState>(), lib, s, t);
  // The open's own error is taken before the caller's FieldError is put back, since both use the
  // same place.
  const std::int16_t error = s[FieldError];
  s[AccountingVatPeriod] = error >= 1 && error <= kLastOpenError ? std::int16_t{-1} : s[VatPeriodKind];
  s[FieldError] = kept;
  s[Currency] = kEuroArchive;
  lib.platform.files.Close(kProductFile);
  s[CalcFileOpen] = 0;
}

namespace linkcommon {

bool AllCompanies(const FormText& t) { return text::FieldOf(t[OperationLineText], 55, 2) == "T]"; }

int SavedEntry(const FormState& s) { return s[SavedListPosition + 4] + s[SavedListPosition + 5]; }

// The mode closes file 2 first, so the shared open need not be closed by the caller. After false
// the archive still has to be reopened shared, as ExtractFromAccounting does.
bool ReopenArchiveAlone(Library& lib) { return OpenArchive(lib, kOpenAlone); }

// StatusCode ends as kOk whatever the open gave, which also drops the code left by a refused
// exclusive open.
void ReopenArchiveShared(Library& lib) {
  OpenArchive(lib, kOpenShared);
  lib.shared.StatusCode = status::kOk;
}

// "123456" is shown as "123.456"; a code of another length is shown unchanged.
std::string ShownCode(std::string_view code) {
  return code.size() == kCodeLength ? std::string(code.substr(0, 3)) + "." + std::string(code.substr(3))
                                    : std::string(code);
}

// The row routines take their arguments from the form state, so these places and StatusCode are
// saved, set for this one write and restored on success and failure alike. The caller learns the
// outcome from the return value alone.
bool PutListColumns(Library& lib, FormState& s, FormText& t, int table, int row, int column, std::string_view value) {
  const std::int16_t type = s[RecordTypeArg], number = s[RecordNoArg], perEntry = s[RecordsPerEntry],
                     result = s[RoutineResult], error = s[FieldError], status = lib.shared.StatusCode,
                     file = s[RecordFileNo];
  s[RecordFileNo] = kArchiveFile;
  s[RecordTypeArg] = ClampInt16(table);
  s[RecordNoArg] = ClampInt16(row);
  s[RecordsPerEntry] = 0;
  s[RoutineResult] = 0;
  s[FieldError] = 0;
  lib.shared.StatusCode = status::kOk;
  bool written = ReadTableRow(lib, s, t);
  if (written) {
    std::string& record = t[RecordText];
    // Padding to the full record keeps the replacement within the text. Column 32 with "r  i"
    // overwrites columns 32 to 35 and moves nothing behind them.
    record.resize(kArchiveRecordLength, ' ');
    record.replace(static_cast<std::size_t>(column - 1), value.size(), value);
    WriteArchiveRecord(lib, s, t);
    written = lib.shared.StatusCode == status::kOk;
  }
  s[RecordFileNo] = file;
  s[RecordTypeArg] = type;
  s[RecordNoArg] = number;
  s[RecordsPerEntry] = perEntry;
  s[RoutineResult] = result;
  s[FieldError] = error;
  lib.shared.StatusCode = status;
  return written;
}

}  // namespace linkcommon
}  // namespace kevul
