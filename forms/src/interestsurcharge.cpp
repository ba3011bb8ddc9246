// The monthly table of debits and credits of the periodic payments: the
// interest surcharge of quarterly payers, separated from a quarter's debit
// with F7 (and cancelled with F7 again), and its total over the three
// quarters in record 79; a month holds a debit or a credit, not both.
#include <array>
#include <string>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/crossfieldchecks.h"
#include "forms/fieldanswers.h"
#include "forms/fieldchecks.h"
#include "forms/formsprogram.h"
#include "forms/programplaces.h"
#include "forms/returnplaces.h"

namespace kevul {

namespace {

constexpr int kTable = 20;
constexpr int kFirstOwnField = 70;
constexpr int kF7 = keycode::kF1 + 6;
constexpr int kMonthly = 1;
constexpr int kUndetermined = -1;
// The character "1" here marks the interest of that row's quarter as separated; any other
// character reads as not separated.
constexpr int kFlagColumn = 80;
constexpr int kTotalRow = 79, kTotalColumn = 69, kTotalLength = 11;
constexpr int kDebitColumn = 36;
constexpr int kSeparatedRate = 100;  // the 1% of the quarters whose interest was separated
// A quarter is known by its last month: that month's archive row and its debit field.
struct Quarter {
  int row;
  int field;
};
// The quarters end in months 3, 6 and 9. Month m has its credit in field 2m-1 and its debit in
// field 2m, so month 6 gives field 12. The archive rows step by three in the same way.
constexpr std::array kQuarters{Quarter{32, 6}, Quarter{35, 12}, Quarter{38, 18}};
constexpr int kLastMonthField = 24;
constexpr int kCancelledFg = 11, kCancelledBg = 0;
constexpr int kSeparatedFg = 14, kSeparatedBg = 1;
// The screen attribute of kSeparatedBg * 16 + kSeparatedFg (1 * 16 + 14 = 30). R7033 compares it
// with what is on the screen, so it must change together with those two.
constexpr int kFlaggedAttribute = 0x1E;  // yellow on blue
constexpr std::int16_t kFlaggedInputColor = 1401, kPlainInputColor = 1100;
constexpr std::size_t kCleared = 10;
constexpr std::int16_t kTotalFormat = 111;

bool InRecalculation(const FormState& s) {
  return s[FormStatusCode] == formstatus::kRecalculation || s[FormStatusCode] == formstatus::kFromAccounting;
}

double FlagRef(int row) { return PlaceRef(kTable, row, kFlagColumn, 1); }

std::string Flag(FormsProgram& program, FormState& s, FormText& t, int row) {
  return ArchiveText(program, s, t, FlagRef(row));
}

// F7 on a field of a quarterly payer: a debit's interest separated, or the
// separation cancelled.
void ToggleSeparation(FormsProgram& program, FormState& s, FormText& t, bool& recompute) {
  Library& lib = program.lib;
  // The key is used up here, even when the command is refused below.
  s[FieldKey] = 0;
  if (s[CurrentField] % 2 == 1) {
    ShowAsFieldError(lib, s, "*Comando valido solo su campi a debito");
    return;
  }
  recompute = true;
  // Debit fields are even, so this takes R7033 into its total branch although the amount was not
  // retyped.
  s[FieldChanged] = -1;
  const int row = s[ItemRecordNo];
  int fg = kSeparatedFg, bg = kSeparatedBg;
  std::string message;
  std::string flag;
  if (Flag(program, s, t, row) == "1") {
    // Cancelling overwrites the flag with the last digit of the regime: regime 2 leaves "2", which
    // no longer counts as separated.
    flag = std::string(text::Right(DecimalText(s[VatRegime]), 1));
    message = " Maggiorazione per interessi annullata";
    fg = kCancelledFg;
    bg = kCancelledBg;
  } else if (lib.editor.TypedValue == 0) {
    // Without an amount there is nothing to separate: the flag stays.
    message = "*Importo mancante: F7 senza significato";
  } else {
    flag = "1";
    message = " Maggioraz.interessi scorporata e imputata in VL24";
  }
  PrintInColors(lib, s[InputRow], s[InputCol], t[EntryDisplay], fg, bg);
  if (!flag.empty()) WriteArchiveText(program, s, t, FlagRef(row), flag);
  lib.editor.MessageForeground = ClampInt16(fg);
  lib.editor.MessageBackground = ClampInt16(bg);
  ShowAsFieldError(lib, s, message);
}

// The interest of the three quarters, totalled into record 79.
void WriteInterestTotal(FormsProgram& program, FormState& s, FormText& t, bool recompute) {
  const double totalRef = PlaceRef(kTable, kTotalRow, kTotalColumn, kTotalLength);
  // An old total is still overwritten with blanks when recompute is false, so one that no longer
  // applies does not stay in record 79. With neither an old total nor a recompute there is nothing
  // to write.
  const bool hadTotal = !text::AllBlank(ArchiveText(program, s, t, totalRef));
  if (!hadTotal && !recompute) return;
  std::string total(kTotalLength, ' ');
  if (recompute) {
    double sum = 0;
    for (const Quarter& q : kQuarters) {
      // The field being edited counts with its typed value, the other quarters with their archived
      // debit.
      const double amount = s[CurrentField] == q.field ? program.lib.editor.TypedValue
                                                        : ArchiveValue(program, PlaceRef(kTable, q.row, kDebitColumn));
      // Rates are in hundredths of a percent, so 100 means 1%. A quarter without the flag, and
      // every quarter of a monthly payer, uses InterestRate.
      const double rate =
          s[VatRegime] > kMonthly && Flag(program, s, t, q.row) == "1" ? kSeparatedRate : s[InterestRate];
      const double scaled = amount * 1000;
      // The debit includes its interest, so the net is divided out and the difference is the
      // interest. At rate 100 a debit of 1065 gives 1065000 / 1.01, cut to 1054455; the rest is
      // 10.545, and adding 0.49 before the cut makes it 11. Each quarter is rounded to a whole
      // amount before it is summed.
      const double net = static_cast<double>(static_cast<long long>(scaled / (rate / 10000 + 1)));
      sum += static_cast<double>(static_cast<long long>((scaled - net) / 1000 + 0.49));
    }
    std::int16_t format = kTotalFormat;
    // A sum of zero or less leaves the field blank.
    if (sum > 0) total = FixedWidthNumber(sum, format);
  }
  WriteArchiveText(program, s, t, totalRef, total);
}

bool AnyQuarterSeparated(FormsProgram& program, FormState& s, FormText& t) {
  for (const Quarter& q : kQuarters)
    if (Flag(program, s, t, q.row) == "1") return true;
  return false;
}

}  // namespace

// F7 comes first because it sets the flag, FieldChanged and recompute, on which the total depends;
// the check of debit against credit follows.
void R7033(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  R7901(program, s, t);
  const int field = s[CurrentField];
  const bool quarterly = s[VatRegime] > kMonthly;
  if (s[ActivityCount] < 2 && field < kFirstOwnField) {
    if (InRecalculation(s)) s[FieldChanged] = s[StoreFlag] = -1;
    bool recompute = s[VatRegime] == kMonthly;
    if (quarterly && s[FieldKey] == kF7) ToggleSeparation(program, s, t, recompute);
    if (quarterly) {
      s[CurrentFieldForeground] = s[CurrentFieldBackground] = -1;
      // Read after ToggleSeparation has repainted the field, so an F7 just pressed already shows
      // in the input color.
      const std::uint8_t attribute = lib.platform.screen.At(s[InputRow], s[InputCol]).attr;
      s[InputColor] = attribute == kFlaggedAttribute ? kFlaggedInputColor : kPlainInputColor;
    }
    // Credits do not enter the total, so an odd field gets here only during a recalculation.
    if ((field % 2 == 0 && s[FieldChanged] != 0) || InRecalculation(s)) {
      // A quarterly payer whose interest was separated keeps its total
      // current whatever debit changes.
      recompute = recompute || s[VatRegime] == kUndetermined || (quarterly && AnyQuarterSeparated(program, s, t));
      // For a quarterly payer with no quarter separated and no F7, recompute is false and this
      // call blanks any old total.
      WriteInterestTotal(program, s, t, recompute);
    }
    if (field < 25 && field <= kLastMonthField && lib.editor.TypedValue != 0) {
      // Fields pair up as credit and debit of one month: 5 with 6, 11 with 12.
      const int other = field % 2 == 0 ? field - 1 : field + 1;
      if (ReadDecimal(MapFieldText(program, s, t, other)) != 0) {
        const int key = s[FieldKey];
        // These keys lead from the debit back to the credit, or from the credit on to the debit.
        // Going there raises no message: the entry is only shown as underscores and the field
        // marked in error.
        const bool towardOther = field % 2 == 0 ? (key == keycode::kLeft || key == keycode::kBackspace)
                                                : (key == keycode::kEnter || key == keycode::kTab || key == keycode::kRight);
        if (towardOther) {
          s[FieldError] = status::kErrorShown;
          PrintAtField(lib, s, std::string(kCleared, '_'));
        } else {
          ShowAsFieldError(lib, s, "*Debito e Credito entrambi presenti");
          s[FieldError] = status::kErrorShown;
        }
      }
    }
  }
  // This stands outside the block above, so it also covers fields from 70 up and returns with
  // several activities.
  if (s[PreviousField] == 0 && quarterly && !lib.shared.MessageText.empty()) ShowMessage(lib);
}

}  // namespace kevul
