// WriteVatPeriodicLines: the VAT of a month from the accounting product's
// last VAT settlement of each company.
#include <cmath>
#include <string>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/accountingarchive.h"
#include "forms/archive.h"
#include "forms/companydirectory.h"
#include "forms/formsprogram.h"
#include "forms/keyboardpoll.h"
#include "forms/paymentlines.h"
#include "forms/paymentplaces.h"
#include "forms/places.h"
#include "forms/programplaces.h"
#include "forms/vattype.h"
#include "platform/cp437.h"
#include "telematic/formsservices.h"
#include "telematic/linkoperation.h"
#include "telematic/places.h"
#include "telematic/vatpaymentlines.h"
#include "vatlinesrun.h"

namespace kevul {

namespace {

using namespace literals;
using vatlinesrun::Entry;

constexpr std::size_t kCodeLength = 6, kPeriodLength = 4;
// Value of Currency after an open when the company's amounts are in euro; anything else is taken
// as lire.
constexpr std::int16_t kEuro = -2;
constexpr double kEuroScale = 100, kLireScale = 1000;
constexpr double kEuroMinimum = 26, kLireMinimum = 51;
constexpr int kDecember = 12, kMonthsAQuarter = 3;
constexpr std::int16_t kCarriedCode = 408, kNineDigits = 109, kFiveDigits = 105;
constexpr double kUnavailablePause = 1;
// The company's settlement record (record 3 of its archive).
constexpr int kSettlementRecord = 3;
constexpr int kPeriodColumn = 18, kMarkColumn = 22;
// Three amounts of twelve characters follow one another at columns 22, 34 and 46. The first shares
// its opening column with kMarkColumn, so a mark stands where that amount would begin.
constexpr int kVatColumn = 22, kFirstLessColumn = 34, kSecondLessColumn = 46, kAmountLength = 12;
constexpr char kHandedOver = '+', kNotAvailable = '*';
constexpr std::string_view kNotAvailableMark = "N";
// A rate of 1.50% counts as 1%.
constexpr std::int16_t kRateTaken = 150, kRateGiven = 100;
constexpr double kHundredthsOfPercent = 10000;
// ParameterRecord column 38: the row of the operations list to start on.
constexpr int kStartRowColumn = 38;

struct Period {
  int month = 0;
  int year = 0;  // two digits
};

// MMYY with a month from 1 to 12; false for anything else.
bool ReadPeriod(const std::string& text, Period& out) {
  // A negative value from TwoDigitValue is refused by the range test. The text 1299 gives month 12
  // and year 99, while 1399 is turned down. The fields of out may be filled even when the answer
  // is false.
  if (text.size() != kPeriodLength) return false;
  out.month = text::TwoDigitValue(text, 0);
  out.year = text::TwoDigitValue(text, 2);
  return out.month >= 1 && out.month <= kDecember && out.year >= 0;
}

std::string Digits(double v, std::int16_t code) { return FixedWidthNumber(v, code); }

// Opens the company in the accounting product: without a year, or for the
// year given. The open's FieldError.
std::int16_t OpenCompany(FormsProgram& forms, FormState& state, FormText& text, const std::string& code, int year) {
  // The arguments travel in the shared state: FieldSelector is 1 without a year and 0 with one,
  // and DescColumn holds the year, or -1. Currency is zeroed so that an earlier company's value
  // cannot be mistaken for this one's.
  text[AccountingCode] = code;
  state[FieldSelector] = static_cast<std::int16_t>(year < 0 ? 1 : 0);
  state[DescColumn] = ClampInt16(year);
  state[DescWidth] = 0;
  state[Currency] = 0;
  OpenAccountingArchive(forms.accounting, forms.lib, state, text);
  return state[FieldError];
}

// Works whether or not the open succeeded, so the ways out of a company can share it and a second
// call does no harm.
void CloseCompany(Library& lib, FormState& state) {
  if (lib.platform.files.IsOpen(kProductFile)) lib.platform.files.Close(kProductFile);
  state[CalcFileOpen] = 0;
}

}  // namespace

// Takes the chosen companies one at a time: opens each in the accounting product, finds the
// settlement for the period, works out the amount and hands it to WritePaymentLines through the
// shared state. The outcome goes back in LinkResultCode.
void WriteVatPeriodicLines(Library& lib, FormState& state, FormText& text) {
  VatPaymentServices& services = VatPaymentServicesOf(lib);
  FormsProgram& forms = FormsServicesOf(lib);
  if (!RunProgramHook(lib, services.checkAccountingLink, "collegamento contabilità"_cp, state, text)) {
    state[LinkResultCode] = linkresult::kNotAvailable;
    return;
  }
  if (state[LinkResultCode] > linkresult::kDone) return;
  ShowMessage(lib);
  const std::string period = text[VatPeriodText];
  Period p;
  if (!ReadPeriod(period, p)) {
    state[LinkResultCode] = linkresult::kBadPeriod;
    return;
  }
  text[PaymentDate].clear();

  const vatlinesrun::Range range = vatlinesrun::RangeOf(lib, state, text);
  bool interrupted = false, written = false, noCode = false;
  // Declared outside the loop because the closing message for a single company uses it; each
  // company starts it again at zero.
  std::int16_t result = 0;
  for (int n = range.first; n <= range.last && !interrupted; ++n) {
    if (EscPressed(lib)) {
      interrupted = true;
      break;
    }
    const Entry entry = vatlinesrun::ReadEntry(forms, state, text, n);
    state[InterestRate] = 0;
    result = 0;
    if (entry.code.size() != kCodeLength) {
      // A code of another length marks a company that is not in the accounting product. That ends
      // a run for one company, while a run over all of them goes on.
      if (!range.all) {
        noCode = true;
        break;
      }
      continue;
    }
    state[CurrentActivity] = ClampInt16(entry.block);
    lib.shared.CurrentCompany = ClampInt16(entry.block);

    // The settlement; an archive whose last settlement lies in the year
    // after the period's is that of the following year: the period's own
    // year is opened once more.
    std::string record;
    bool open = false;
    double scale = kLireScale, minimum = kLireMinimum;
    bool passed = false;
    // At most two passes: the first opens without a year, the second with the period's year. If
    // the second still finds the following year, the result is kBadPeriod.
    for (int attempt = 0;; ++attempt) {
      const std::int16_t opened = OpenCompany(forms, state, text, entry.code, attempt == 0 ? -1 : p.year);
      if (state[Currency] == kEuro) {
        scale = kEuroScale;
        minimum = kEuroMinimum;
      }
      state[Currency] = kEuro;
      record.clear();
      if (opened == accounting::kCodesUnreadable) {
        passed = true;
        break;
      }
      open = opened == 0;
      // A failed open or read leaves the record empty, so no settled period is found and no amount
      // is computed below.
      if (open && lib.platform.files.Get(kProductFile, kSettlementRecord) == DosError::None)
        record = text[FileBuffers(kProductFile)];
      const int settledYear = text::TwoDigitValue(text::FieldOf(record, kPeriodColumn + 2, 2));
      // Adding 99 modulo 100 gives the year before, also across the turn of the century: settled
      // year 00 gives 99, and 05 gives 04.
      if (settledYear < 0 || (settledYear + 99) % 100 != p.year) break;
      if (attempt > 0) {
        result = linkresult::kBadPeriod;
        break;
      }
    }
    if (passed) {
      CloseCompany(lib, state);
      continue;
    }

    // A company the product could not open has no kind of its own there.
    const int kind = open ? state[VatPeriodKind] : -1;
    if (kind >= 0) {
      const std::string code = text[FieldValueText];
      state[FieldSelector] = ClampInt16(kind);
      SetVatTypeCode(forms, state, text);
      text[FieldValueText] = code;
    }
    state[PayerKind] = ClampInt16(kind);
    state[PaymentYear] = ClampInt16(p.year);
    state[PaymentPeriod] = ClampInt16(p.month);
    state[PaymentListEntry] = ClampInt16(n);
    text[PaymentCompanyCode] = entry.code;
    text[PaymentPeriodText] = std::string(text::TrimRight(text::FieldOf(record, kPeriodColumn, kPeriodLength)));
    text[PaymentDueText].clear();
    text[PaymentReturnText].clear();
    text[PaymentPartText].clear();
    double vat = 0, carried = 0, interest = 0;
    // With a zero minimum a December debt of 20 euro is paid, where in November it would be
    // carried because it is below 26.
    if (p.month == kDecember) minimum = 0;

    const char mark = text::FieldOf(record, kMarkColumn, 1)[0];
    if (mark == kHandedOver || mark == kNotAvailable) {
      // The added letter makes the text differ from the period, which keeps the comparison further
      // down from letting an amount be computed.
      text[PaymentPeriodText] += kNotAvailableMark;
      if (vatlinesrun::Notice(lib, "*" + vatlinesrun::DottedCode(entry.code) + " " + entry.name + " iva non disponibile",
                              kUnavailablePause)) {
        CloseCompany(lib, state);
        interrupted = true;
        break;
      }
    }

    if (result == linkresult::kBadPeriod) {
      text[PaymentPeriodText].clear();
    } else {
      // A later test replaces the result of an earlier one. For a kind above 0, May is refused
      // because 5 % 3 is 2, and June passes.
      if (!text[PaymentPeriodText].empty() && text[PaymentPeriodText] != period)
        result = linkresult::kOtherAccountingPeriod;
      if (kind > 0 && p.month % kMonthsAQuarter != 0) result = linkresult::kMonthNotQuarterly;
      if (kind == 1 && p.month == kDecember) {
        result = linkresult::kDecemberNotQuarterly;
        text[PaymentPeriodText].clear();
      }
    }
    // A month a quarterly payer does not pay in takes no amount: its result
    // is what the operator is told.
    if (text[PaymentPeriodText] == period && result != linkresult::kMonthNotQuarterly) {
      vat = ReadDecimal(text::FieldOf(record, kVatColumn, kAmountLength)) -
            ReadDecimal(text::FieldOf(record, kFirstLessColumn, kAmountLength)) -
            ReadDecimal(text::FieldOf(record, kSecondLessColumn, kAmountLength));
      // The rate comes in hundredths of a percent: 75 becomes 0.0075, while 150 is first replaced
      // by 100 and becomes 0.01.
      const double rate = (state[InterestRate] == kRateTaken ? kRateGiven : state[InterestRate]) / kHundredthsOfPercent;
      // Interest is added before scaling, rounded to a whole unit of the record: 100000 at 1%
      // becomes 101000, which is 1010 euro.
      if (kind > 0 && vat > 0) vat += std::trunc(rate * vat + 0.5);
      vat /= scale;
      // Takes the interest back out of the total, with the base rounded to a whole number: 1010 /
      // 1.01 gives 1000, so the interest is 10.
      if (kind > 0 && vat > 0) interest = vat - std::trunc(vat / (rate + 1) + 0.5);
      if (vat < minimum) {
        // A credit comes out positive and a small debt negative, without its interest: a balance
        // of -300 is carried as 300, and a debt of 20 at rate zero as -20.
        carried = interest - vat;
        vat = 0;
        result = linkresult::kNoVatToPay;
      }
      // Appended after the last comparison with the period, because the text no longer equals it
      // from here on.
      if (carried != 0) text[PaymentPeriodText] += Digits(carried, kCarriedCode);
      if (vat > 0) text[PaymentDueText] = Digits(vat, kNineDigits);
      if (interest > 0) text[PaymentPartText] = Digits(interest, kFiveDigits);
      if (vat > 0) written = true;
    }

    CloseCompany(lib, state);
    text[PaymentInstalment].clear();
    lib.shared.FieldValue = vat;
    // Zeroed so that an ESC found after WritePaymentLines comes from that call, which is made for
    // a zero amount too.
    lib.shared.KeyCode = 0;
    WritePaymentLines(forms, state, text);
    if (lib.shared.KeyCode == keycode::kEsc) interrupted = true;
  }

  state[FieldSelector] = directory::kRelease;
  CompanyDirectory(forms.directory, lib, state, text);
  state[CurrentActivity] = 0;
  lib.shared.CurrentCompany = 0;
  CloseCompany(lib, state);
  if (noCode) {
    state[LinkResultCode] = linkresult::kNotAccountingCompany;
    return;
  }
  state[LinkResultCode] = linkresult::kDone;
  // A single company passes its own result, or kCompanyNotFit when none was set. A run over all of
  // them passes kNoCompanyFit, since result then belongs to the last company alone.
  vatlinesrun::EndRun(state, interrupted, written, vatlines::kPeriodicWrittenPopup,
                      range.all ? linkresult::kNoCompanyFit : (result != 0 ? result : linkresult::kCompanyNotFit));
  if (range.all && (interrupted || written)) {
    // The list starts next time on the row of this operation.
    std::string& parameters = lib.shared.ParameterRecord;
    const char digit = static_cast<char>('0' + state[ListOffset] % 10);
    if (parameters.size() < static_cast<std::size_t>(kStartRowColumn)) parameters.resize(kStartRowColumn, ' ');
    char& kept = parameters[kStartRowColumn - 1];
    // The kept row moves forward and not back: a 5 stays when the new digit is 3. A blank sorts
    // below the digits, so a digit replaces it.
    if (digit > kept) kept = digit;
  }
}

}  // namespace kevul
