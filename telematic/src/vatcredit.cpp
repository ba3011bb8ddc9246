// The VAT credit of the printed annual return handed to the accounting
// product: record 3 of the company's archive of the next year takes the
// credit and the value of the hand-over, once.
#include <cmath>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "forms/accountingarchive.h"
#include "forms/archive.h"
#include "forms/companydirectory.h"
#include "forms/keyboardpoll.h"
#include "forms/places.h"
#include "forms/programplaces.h"
#include "linkcommon.h"
#include "platform/cp437.h"
#include "telematic/accountinglink.h"
#include "telematic/linkoperation.h"

namespace kevul {

using namespace linkresult;
using namespace linkcommon;

using namespace kevul::literals;

namespace {

constexpr double kHandOverValueField = 20621403;  // the value of the hand-over, three digits
constexpr double kCreditField = 205114;           // the credit of the return
constexpr int kFlagsRecord = 3;
constexpr int kReturnStatusColumn = 32;
// Two marks for the euro: the accounting archive is opened with 2, while the forms code tests for
// -2.
constexpr std::int16_t kEuro = 2, kEuroArchive = -2, kCurrentYear = 1;
constexpr double kShowLine = 1;
constexpr int kValueDigits = 3, kCreditDigits = 11;

// Drops the sign and the decimals, then keeps the rightmost digits: with width 3, 7 gives "007"
// and 1234 gives "234". A sign has to be added by the caller.
std::string ZeroFilled(double v, int width) {
  std::string d = std::to_string(static_cast<long long>(std::fabs(v)));
  if (static_cast<int>(d.size()) > width) d = d.substr(d.size() - static_cast<std::size_t>(width));
  return std::string(static_cast<std::size_t>(width) - d.size(), '0') + d;
}

// One company: -1 passed on, 0 handed over (counted), 1 already there, or
// a code that ends the operation.
int HandOver(Library& lib, FormState& s, FormText& t, int entry, bool single, std::string& line) {
  s[FieldSelector] = directory::kEntry;
  s[DescColumn] = ClampInt16(entry);
  CompanyDirectory(lib.ProgramModule<CompanyDirectoryState>(), lib, s, t);
  const int block = s[FieldSelector];
  const std::string code = t[DirectoryCode], name = t[DirectoryName];
  const std::string record = t[DirectoryRecord];
  // In a run over the list a missing code just passes the company by; for a single company it is
  // the answer to the operator.
  if (code.empty()) return single ? kNotAccountingCompany : -1;
  line = " " + ShownCode(code) + " " + name;
  // Only a return whose letter is "s" is handed over; otherwise the line tells why and the company
  // is passed on.
  if (text::FieldOf(record, kReturnStatusColumn, 1) != "s") {
    line += ": modello IVA/11 non stampato";
    return -1;
  }
  s[CurrentActivity] = ClampInt16(block);
  lib.shared.CurrentCompany = ClampInt16(block);
  const double value = ReadArchiveNumber(lib, kHandOverValueField);
  // A negative credit counts as 0, so zero is handed over. The amount is in hundredths: 1234
  // becomes 123400 and is written as "+00000123400".
  const double credit = std::max(0.0, ReadArchiveNumber(lib, kCreditField)) * 100;
  // Clears what the reads above may have left before the accounting archive is opened.
  lib.shared.StatusCode = status::kOk;

  t[AccountingCode] = code;
  s[FieldSelector] = kCurrentYear;
  // The credit goes into the archive of the year after the return's.
  s[DescColumn] = ClampInt16(s[TaxYear] + 1);
  s[DescWidth] = 0;
  s[Currency] = kEuro;
  OpenAccountingArchive(lib.ProgramModule<AccountingArchiveState>(), lib, s, t);
  // Set back before the error tests, so neither return leaves the accounting mark behind for the
  // forms code.
  s[Currency] = kEuroArchive;
  // An unreachable product would fail for the next companies too, so its code ends the operation;
  // other errors pass over this company alone.
  if (s[FieldError] == kAccountingUnreachable) return kAccountingUnreachable;
  if (s[FieldError] != 0) return -1;

  FileTable& files = lib.platform.files;
  // The record buffer of the product file: Get fills it, the changes are made in it, and Put
  // writes it back.
  std::string& flags = t[FileBuffers(kProductFile)];
  int result = -1;
  if (files.Get(kProductFile, kFlagsRecord) == DosError::None) {
    const std::string valueText = ZeroFilled(value, kValueDigits);
    const std::string creditText = "+" + ZeroFilled(credit, kCreditDigits);
    // This test makes the hand-over happen once: when value and credit already match, nothing is
    // written and the company is not counted.
    if (text::FieldOf(flags, 58, kValueDigits) == valueText && text::FieldOf(flags, 101, kCreditDigits + 1) == creditText) {
      line += std::string(": già aggiornata"_cp);
      result = 1;
    } else {
      // FieldOf counts columns from 1, but the string positions here count from 0. The value goes
      // to columns 58 to 60; the year, the "+" and the eleven digits fill 99 to 112, so the credit
      // starts at 101 as tested above.
      flags[21] = '+';
      flags.replace(57, kValueDigits, valueText);
      flags.replace(98, 2 + 1 + kCreditDigits, text::TwoDigits(s[TaxYear]) + creditText);
      if (files.Put(kProductFile, kFlagsRecord) == DosError::None) {
        line += ": credito Iva aggiornato";
        result = 0;
      }
    }
  }
  // Reached whether or not the read and the write succeeded; after a failure the result is still
  // -1 and the line shows just the company.
  files.Close(kProductFile);
  s[CalcFileOpen] = 0;
  return result;
}

}  // namespace

void HandOverVatCredit(Library& lib, FormState& s, FormText& t) {
  SharedBlock& shared = lib.shared;
  CheckAccountingLink(lib, s, t);
  if (s[FieldError] != 0) return;
  const bool all = AllCompanies(t);
  // A single run is a loop of one entry, the one saved from the list.
  const int first = all ? 1 : SavedEntry(s), last = all ? shared.CompanyCount : first;
  int counted = 0, code = 0;
  for (int entry = first; entry <= last && code == 0; ++entry) {
    if (EscPressed(lib)) {
      code = kInterrupted;
      break;
    }
    std::string line;
    const int result = HandOver(lib, s, t, entry, !all, line);
    // Codes above 1 stop the loop, so an operation code HandOver returns has to be greater than
    // its own results 0 and 1.
    if (result > 1) code = result;
    if (result == 0) ++counted;
    if (!line.empty()) {
      shared.MessageText = line;
      ShowMessage(lib);
      WaitSeconds(lib, static_cast<float>(kShowLine));
    }
  }
  // Done before the results are looked at, so an interrupted or failed run also releases the
  // directory and leaves no company current.
  s[FieldSelector] = directory::kRelease;
  CompanyDirectory(lib.ProgramModule<CompanyDirectoryState>(), lib, s, t);
  s[CurrentActivity] = 0;
  shared.CurrentCompany = 0;
  if (code != 0) {
    s[FieldError] = ClampInt16(code);
    return;
  }
  if (counted == 0) {
    // A single company has already had its own line with the reason, so no further message is
    // asked for.
    s[FieldError] = all ? kNoCompanyFit : std::int16_t{0};
    return;
  }
  shared.MessageText = "Trasferita o azzerata Iva credito in KEDRO:" + std::to_string(counted) +
                       (counted == 1 ? " ditta" : " ditte");
  s[FieldError] = kOwnMessage;
}

}  // namespace kevul
