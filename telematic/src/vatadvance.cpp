// WriteVatAdvanceLines: the December advance of each company, from the
// previous year's annual return.
#include <cmath>
#include <string>

#include "common/base/int16.h"
#include "platform/cp437.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/archive.h"
#include "forms/companydirectory.h"
#include "forms/formsprogram.h"
#include "forms/keyboardpoll.h"
#include "forms/paymentlines.h"
#include "forms/paymentplaces.h"
#include "forms/places.h"
#include "forms/vattype.h"
#include "telematic/formsservices.h"
#include "telematic/linkoperation.h"
#include "telematic/places.h"
#include "telematic/vatpaymentlines.h"
#include "vatlinesrun.h"

namespace kevul {

namespace {

using namespace literals;
using vatlinesrun::Entry;

constexpr std::string_view kQueryFileNumber = "06";
constexpr std::size_t kArchiveNameLength = 12, kCodeLength = 6;
// Format codes for FixedWidthNumber.
constexpr std::int16_t kSixDigits = 106, kNineDigits = 109;
constexpr double kCreditField = 20416309;
constexpr double kMessagePause = 2;
constexpr double kLireMinimum = 200, kEuroMinimum = 103.29;
constexpr double kAdvanceShare = 0.88;
constexpr std::int16_t kEuro = -2;
// A result the dispatcher has no text for: the run leaves its own message.
constexpr std::int16_t kPreviousYearMissing = 118;

// The previous year's fields (quadro 20) after the company's code.
constexpr std::string_view kBaseField = "2004203611";
constexpr std::string_view kTypeOneFields[] = {"2007704711", "-2007705811", "2005003611", "2005004711", "2007206911",
                                               "-2003203611", "-2003503611", "-2003803611"};
constexpr std::string_view kMonthlyToQuarterlyFields[] = {"2003903611", "2004003611"};

// What the helpers need during one run. It holds references, so it must not outlive the call of
// WriteVatAdvanceLines.
struct Advance {
  Library& lib;
  FormState& state;
  FormText& text;
  FormsProgram& forms;
  VatPaymentServices& services;
};

// The query is the company's six-digit code followed by the ten-character field, and it is
// answered from the archive OpenPreviousYear opened last.
double Previous(Advance& a, const std::string& code, std::string_view field) {
  std::string query = code + std::string(field);
  return ReadDecimal(a.services.readArchiveField(a.lib, query));
}

// The sum of fields, those written with a "-" taken away.
template <std::size_t N>
double Sum(Advance& a, const std::string& code, const std::string_view (&fields)[N]) {
  // The sign is taken off before the query, since the archive knows the field without it. The
  // fields must not be empty, because the first character is looked at.
  double sum = 0;
  for (std::string_view f : fields) {
    if (f.front() == '-') {
      sum -= Previous(a, code, f.substr(1));
    } else {
      sum += Previous(a, code, f);
    }
  }
  return sum;
}

// Opens the previous year's archive: the copy "KEVULARC.yy" of the
// program's archive folder, or the archive of that year's installation.
bool OpenPreviousYear(Advance& a, const std::string& yy) {
  const std::string folder = "\\KEVUL" + yy + "\\";
  std::string name = "KEVULARC." + yy;
  // For year "11" the name is "KEVULARC.11", or the folder "\KEVUL11\" when PathCheck gives a
  // nonzero answer for the archive there. Both fit the 12 columns that put the file number at 13
  // and 14.
  if (PathCheck(a.lib, folder + "KEVULARC.") != 0) name = folder;
  std::string query = text::LeftIn(name, kArchiveNameLength) + std::string(kQueryFileNumber);
  // Success is judged by this code after the query, so an error left by earlier work would pass
  // for a missing archive.
  a.lib.shared.StatusCode = 0;
  a.services.readArchiveField(a.lib, query);
  return a.lib.shared.StatusCode == 0;
}

// The query without text ends the use of the previous year's archive. Each return of
// WriteVatAdvanceLines after the OpenPreviousYear call comes through here first, even when the
// opening failed.
void ClosePreviousYear(Advance& a) {
  std::string empty;
  a.services.readArchiveField(a.lib, empty);
}

std::string Digits(double v, std::int16_t code) { return FixedWidthNumber(v, code); }

// The payer's kind now: the accounting product's, else the one the forms
// archive keeps (asked of the operator when it keeps none).
int CurrentKind(Advance& a, const std::string& code, int previous) {
  a.text[FieldValueText] = code;
  if (RunProgramHook(a.lib, a.services.readAccountingVatPeriod, "periodo IVA della contabilità"_cp, a.state, a.text) &&
      a.state[FieldSelector] != -1)
    return a.state[FieldSelector];
  // The previous year's kind goes in as the starting value, and negative answers are brought down
  // to -1, the one value the caller tests for an unknown kind.
  a.state[FieldSelector] = ClampInt16(previous);
  AskVatTypeCode(a.forms, a.state, a.text);
  return a.state[FieldSelector] < 0 ? -1 : a.state[FieldSelector];
}

}  // namespace

void WriteVatAdvanceLines(Library& lib, FormState& state, FormText& text) {
  VatPaymentServices& services = VatPaymentServicesOf(lib);
  Advance a{lib, state, text, FormsServicesOf(lib), services};
  if (!RunProgramHook(lib, services.checkAccountingLink, "collegamento contabilità"_cp, state, text) ||
      !services.readArchiveField || !services.readAccountingVatPeriod) {
    state[LinkResultCode] = linkresult::kNotAvailable;
    return;
  }
  // A result above kDone comes from the link check and is left for the caller to show; nothing has
  // been opened yet.
  if (state[LinkResultCode] > linkresult::kDone) return;

  const std::string yy = text::TwoDigits(state[TaxYear] - 1);
  if (!OpenPreviousYear(a, yy)) {
    lib.shared.StatusCode = kPreviousYearMissing;
    state[LinkResultCode] = kPreviousYearMissing;
    lib.shared.MessageText = "*Archivio KEVUL " + yy + " non disponibile";
    ClosePreviousYear(a);
    return;
  }
  ShowMessage(lib);
  text[PaymentDate].clear();
  // The payment lines are written with the archive held exclusively. From here on, each way out
  // has to open it shared again.
  if (!vatlinesrun::ReopenArchive(lib, vatlinesrun::kArchiveExclusive)) {
    // Another operator has the archive: it is opened again as it was.
    vatlinesrun::ReopenArchive(lib, vatlinesrun::kArchiveShared);
    state[LinkResultCode] = linkresult::kUsersConnected;
    ClosePreviousYear(a);
    return;
  }

  const vatlinesrun::Range range = vatlinesrun::RangeOf(lib, state, text);
  bool interrupted = false, written = false;
  std::int16_t last = linkresult::kDone;  // the result of the last company examined
  for (int n = range.first; n <= range.last && !interrupted; ++n) {
    // Esc is looked for between companies, so a company is not left half written by it.
    if (EscPressed(lib)) {
      interrupted = true;
      break;
    }
    std::int16_t result = linkresult::kDone;
    const Entry entry = vatlinesrun::ReadEntry(a.forms, state, text, n);
    if (entry.empty()) continue;
    // ReadArchiveNumber below takes no company argument; these two places name the company block
    // in work.
    state[CurrentActivity] = ClampInt16(entry.block);
    lib.shared.CurrentCompany = ClampInt16(entry.block);
    lib.shared.MessageText = "Ditta n." + std::to_string(n) + " " +
                             (entry.code.size() == kCodeLength ? vatlinesrun::DottedCode(entry.code) + " " : "") +
                             entry.name;
    ShowMessage(lib);
    // A company without an accounting code is looked up in the previous year by its block number
    // written in six digits.
    const std::string code = entry.code.size() == kCodeLength ? entry.code : Digits(entry.block, kSixDigits);

    text[FieldValueText] = code;
    // The code goes in through FieldValueText and the type comes back in FieldSelector, -1 when it
    // cannot be read; it is copied at once because the place is reused.
    ReadPreviousVatType(lib, state, text);
    const int previous = state[FieldSelector];
    int kind = previous;
    double base = 0, credit = 0;
    // Types 0, 2 and 3 have their base in one field, while type 1 needs the signed sum of eight.
    // Any other type leaves base and credit at 0 and the periodicity unknown.
    if (previous == 0 || previous == 2 || previous == 3) {
      base = Previous(a, code, kBaseField);
    } else if (previous == 1) {
      base = Sum(a, code, kTypeOneFields);
    } else {
      result = linkresult::kPeriodicityUnknown;
    }
    if (result != linkresult::kPeriodicityUnknown) credit = ReadArchiveNumber(lib, kCreditField);

    if (base > 0) {
      // This passes the entry's own code, which may be empty, not the block number put in its
      // place above.
      kind = CurrentKind(a, entry.code, previous);
      if (kind == -1) {
        base = credit = 0;
        result = linkresult::kPeriodicityUnknown;
      } else if (previous > 0 && kind == 0) {
        // From a quarterly kind to monthly, a third of the base is taken, rounded to a whole
        // number: 1000 gives 333.
        base = std::trunc(base / 3 + 0.5);
      } else if (previous == 0 && kind > 0) {
        // From monthly to a quarterly kind, two more fields are added to the one already read.
        base += Sum(a, code, kMonthlyToQuarterlyFields);
      } else {
        base *= kAdvanceShare;
        // Euro amounts round to the cent: 1000.55 gives 880.484 and then 880.48. Lire round to a
        // whole number with an exact half going down: 880.5 plus 0.499 is cut to 880, while 880.88
        // becomes 881.
        base = state[Currency] == kEuro ? std::trunc(base * 100 + 0.5) / 100 : std::trunc(base + 0.499);
      }
    }
    if (result == linkresult::kPeriodicityUnknown &&
        vatlinesrun::Notice(lib, "*Ditta n." + vatlinesrun::SignedNumber(n) + ": non determinato se mensile/trimestrale",
                            kMessagePause)) {
      interrupted = true;
      break;
    }
    const double minimum = state[Currency] == kEuro ? kEuroMinimum : kLireMinimum;
    // A base of exactly the minimum is kept. Below it the company still goes on to
    // WritePaymentLines, with no amounts, and does not count as written.
    if (base < minimum) {
      base = 0;
      if (vatlinesrun::Notice(lib, " Acconto inferiore al minimo da versare", kMessagePause)) {
        interrupted = true;
        break;
      }
    } else {
      written = true;
    }

    state[PayerKind] = ClampInt16(kind);
    state[PaymentYear] = state[TaxYear];
    state[PaymentPeriod] = paymentlines::kAdvance;
    state[PaymentListEntry] = ClampInt16(n);
    text[PaymentCompanyCode] = code;
    text[PaymentPeriodText] = "AC" + text::TwoDigits(state[TaxYear]);
    text[PaymentDueText].clear();
    text[PaymentReturnText].clear();
    text[PaymentPartText].clear();
    // A credit larger than the advance is dropped whole. With a base of 500, a credit of 200
    // leaves 300 due and 200 in the return text; a credit of 600 leaves 500 due and no return
    // text.
    if (credit > base) credit = 0;
    if (base > 0) {
      base -= credit;
      text[PaymentDueText] = Digits(base, kNineDigits);
      if (credit > 0) text[PaymentReturnText] = Digits(credit, kNineDigits);
    }
    text[PaymentInstalment].clear();
    lib.shared.FieldValue = base;
    // Cleared so that an Esc found after WritePaymentLines was pressed during it and not before.
    lib.shared.KeyCode = 0;
    WritePaymentLines(a.forms, state, text);
    state[CurrentActivity] = 0;
    last = result;
    if (lib.shared.KeyCode == keycode::kEsc) interrupted = true;
  }

  // Only the last company examined decides: an unknown periodicity met earlier is replaced by the
  // result of the company after it.
  state[LinkResultCode] = last < linkresult::kPeriodicityUnknown ? linkresult::kDone : last;
  state[FieldSelector] = directory::kRelease;
  CompanyDirectory(a.forms.directory, lib, state, text);
  vatlinesrun::ReopenArchive(lib, vatlinesrun::kArchiveShared);
  // The reason shown if no line was written: a result already set, else one that depends on
  // whether the run covered the list or a single company. EndRun ignores it after an interruption.
  const std::int16_t nothing = state[LinkResultCode] != linkresult::kDone ? state[LinkResultCode]
                               : range.all                              ? linkresult::kNoCompanyFit
                                                                        : linkresult::kCompanyNotFit;
  vatlinesrun::EndRun(state, interrupted, written, vatlines::kAdvanceWrittenPopup, nothing);
  ClosePreviousYear(a);
}

}  // namespace kevul
