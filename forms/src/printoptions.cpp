// The fields of the print-options pages (maps 206 and 209): period, year,
// copies or lines per page, printer, printer kind, and the form of the
// forms list; on the last field the print request's routine runs.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/printing/printer.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/numtext.h"
#include "forms/pagekeys.h"
#include "forms/parameterrecord.h"
#include "forms/places.h"
#include "forms/printoptions.h"
#include "forms/printrequest.h"
#include "forms/programplaces.h"

namespace kevul {

namespace {

// Each code picks its text in Message and, once a field is refused, is also left in StatusCode and
// FieldError, so a change of number reaches whoever reads those places.
constexpr int kNotYet = 8, kInvalid = 9, kFormUnavailable = 99, kFormUpdating = 100, kLaserNeeded = 101,
              kLaserUnfit = 102, kNotInList = 104, kAdvanceYear = kAdvanceYearCode, kAnnualYear = kAnnualYearCode, kBadCopies = 107,
              kRefundInReturn = 108;
constexpr int kPeriodField = 1, kYearField = 2, kCopiesField = 3, kPrinterField = 4, kKindField = 5, kFormField = 6;
constexpr int kLinesFirst = 66, kLinesLast = 84;
constexpr int kPrinterFirst = 1, kPrinterLast = 3;
constexpr int kManyCopiesFirst = 8, kManyCopiesLast = 10, kManyCopies = 3;
constexpr int kRefundList = 2;
constexpr int kPlainListLast = 2;
constexpr std::int16_t kPlainText = 3;
constexpr int kLaserKind = -5, kLaserFormKind = -6, kLastStoredKind = -13;
// The hundreds of PrintCopies hold the printer's sub-kind and the rest the copies, both under a
// minus sign: one copy on sub-kind 3 is -301.
constexpr int kKindStep = 100;
// Columns count from 1, so each index into the record string takes 1 off.
constexpr int kStateColumn = 50, kPrinterLetterColumn = 51, kListsColumn = 52, kListsEnd = 77;
constexpr int kRecordPeriodLength = 4;
constexpr double kPauseSeconds = 2;
constexpr int kMessageForeground = 15;
constexpr int kCentury = 2000;

struct KindLetter {
  char letter;
  int code;
  int subKind;  // the laser's sub-kind, kept in the copies place
};
// T and U stand here although field 5 refuses them: as known letters they get the laser message
// and not the "not valid" one. W lies below kLastStoredKind, so it serves this print but is not
// written to the parameter record.
constexpr KindLetter kKinds[] = {{'A', -4, 0}, {'L', -5, 0}, {'T', -5, 1}, {'U', -5, 2},
                                 {'H', -5, 3}, {'J', -11, 0}, {'I', -12, 0}, {'W', -17, 8}};
constexpr char kHolder = 'H';

std::string Message(int code, const FormState& s, int year, int most) {
  const std::string taxYear = std::to_string(kCentury + s[TaxYear]);
  switch (code) {
    case kNotYet: return "*Opzione non ancora operante";
    case kInvalid: return "*Opzione non valida";
    case kFormUnavailable: return "*Modulo non disponibile";
    case kFormUpdating: return "*Modulo in aggiornamento, non ancora disponibile";
    case kLaserNeeded: return "*Scegliere stampante laser L o H";
    case kLaserUnfit: return "*Stampante Laser non idonea per questo modulo";
    case kNotInList: return "*Modulo non disponibile";
    case kAdvanceYear: return "*Esercizio " + taxYear + " e calcolo Acconto " + std::to_string(year) + " !";
    case kAnnualYear: return "*Esercizio " + taxYear + " e calcolo IVA/11 " + std::to_string(year) + " !";
    case kBadCopies: return "*Numero copie non valido (max" + std::to_string(most) + ")";
    case kRefundInReturn: return "*Il mod.Rimborso e'compreso nel mod.IVA/11";
    default: return {};
  }
}

int MostCopies(const FormState& s) {
  return s[PrintList] >= kManyCopiesFirst && s[PrintList] <= kManyCopiesLast ? kManyCopies : 1;
}

// Field 6: the form of the forms list under the cursor, checked against the
// control list chosen and the printer kind.
int CheckForm(FormsProgram& p, FormState& s, FormText& t, const PrintOptionsRules& rules) {
  const std::string record = text::LeftIn(t[FileBuffers(kOptionsListFileNumber)], kListsEnd + 2);
  char state = record[kStateColumn - 1];
  const char printer = record[kPrinterLetterColumn - 1];
  bool belongs = true, anyPair = false;
  // The pairs are list numbers, read until a character below '0', such as a blank. With "0108" and
  // list 8 chosen, 01 first turns `belongs` to false and 08 turns it back to true.
  for (int c = kListsColumn; c + 1 <= kListsEnd; c += 2) {
    const char a = record[static_cast<std::size_t>(c - 1)];
    if (a < '0') break;
    if (text::IsLetter(a)) {
      // A letter in place of a list number overrides the state from column 50 for the whole form
      // and takes up a pair of its own.
      state = a;
      if (record[static_cast<std::size_t>(c)] < '0') break;
      continue;
    }
    // A record that names no list suits whatever list is chosen; the first number found makes a
    // match necessary.
    if (!anyPair) belongs = false;
    anyPair = true;
    if (static_cast<int>(ReadDecimal(std::string_view(record).substr(static_cast<std::size_t>(c - 1), 2))) ==
        s[PrintList])
      belongs = true;
  }
  int error = 0;
  // 'N' refuses the form whatever the list. 'A' is reported as being updated when the form belongs
  // to the list; if it does not, kNotInList is the answer.
  if (state == 'N') error = kFormUnavailable;
  else if (state == 'A' && belongs) error = kFormUpdating;
  else if (!belongs) error = kNotInList;
  else if (rules.refuseRefundList && s[PrintList] == kRefundList) error = kRefundInReturn;
  if (error != 0) return error;
  if (printer == 'n' && s[PrintList] >= 1 && s[PrintList] <= kPlainListLast) s[PlainPrinter] = kPlainText;
  // A form marked 'L' needs kind -5 and other forms refuse it; an accepted laser form goes on as
  // kind -6. The form row is stored after these tests, so a refused form leaves the earlier row in
  // place.
  if (printer == 'L' && s[PrintKind] != kLaserKind) return kLaserNeeded;
  if (printer != 'L' && s[PrintKind] == kLaserKind) return kLaserUnfit;
  if (printer == 'L') s[PrintKind] = kLaserFormKind;
  s[PrintFormRow] = s[ListOffset];
  SetParameterColumns(p.lib.shared, parameter::kFormRow, text::Right(std::to_string(s[ListOffset]), 1));
  return 0;
}

}  // namespace

// True means that the last field was confirmed without error and the print may start. Lines,
// printer, kind and form row also go to the parameter record, from which R3007 reads them back as
// starting values.
bool CheckPrintOptions(FormsProgram& p, FormState& s, FormText& t, const PrintOptionsRules& rules) {
  SharedBlock& sh = p.lib.shared;
  const long v = std::lround(p.lib.editor.TypedValue);
  s[FieldError] = 0;
  // Esc and F5 both leave before the field is checked, so half-typed text gives no error.
  if (s[FieldKey] == keycode::kEsc) s[FieldKey] = keycode::kF5;
  if (s[FieldKey] == keycode::kF5) {
    s[DescriptionOff] = 0;
    return false;
  }
  if (s[FieldKey] == 0) s[FieldKey] = keycode::kEnter;
  const bool formPage = s[MapNumber] == kFormOptionsMap;
  const int most = MostCopies(s);
  std::string typed(text::Trim(t[EntryText]));
  std::string& period = t[PrintPeriod];
  // Month or kind in the first two characters, year in the last two; the fixed length gives both
  // replace calls below their columns.
  period = text::LeftIn(period, kRecordPeriodLength);
  int error = 0;
  long year = 0;
  switch (s[CurrentField]) {
    case kPeriodField: {
      if (!typed.empty() && text::IsDigit(typed[0]) && typed.size() == 1) typed = "0" + typed;
      const bool month = typed.size() == 2 && text::IsDigit(typed[0]) && text::IsDigit(typed[1]) && v >= 1 && v <= 12;
      if (month || typed == "AC" || typed == "DA") {
        period.replace(0, 2, typed);
        // A month typed as "3" was stored as "03", so the page is brought in line with it.
        if (typed != text::Trim(t[EntryText])) p.lib.platform.screen.PrintAt(s[InputRow], s[InputCol], typed);
        s[FieldKey] = keycode::kRight;
      } else {
        error = kInvalid;
      }
      break;
    }
    case kYearField: {
      year = kCentury + v;
      const long taxYear = kCentury + s[TaxYear];
      const std::string kind = period.substr(0, 2);
      // With tax year 24, "24" and "25" pass after a month, while "AC" and "DA" take 24 alone and
      // answer 25 with their own codes. The kind comes from the period that field 1 stored.
      if (typed.size() != 2 || year < taxYear || year > taxYear + 1) error = kInvalid;
      else if (kind == "AC" && year != taxYear) error = kAdvanceYear;
      else if (kind == "DA" && year != taxYear) error = kAnnualYear;
      else period.replace(2, 2, typed);
      break;
    }
    case kCopiesField:
      // The same field number holds the copies on the form page and the lines per page on the
      // other.
      if (formPage) {
        if (v < 1 || v > most) error = kBadCopies;
        else {
          // A number below the limit is stored negative and the limit itself positive: with three
          // copies allowed, 2 gives -2 and 3 gives 3. The parameter record gets the plain number.
          s[PrintCopies] = ClampInt16(v < most ? -v : v);
          SetParameterColumns(sh, parameter::kCopies, std::to_string(v));
        }
      } else if (v < kLinesFirst || v > kLinesLast) {
        error = kInvalid;
      } else {
        s[PrintLines] = ClampInt16(v);
        SetParameterColumns(sh, parameter::kLinesPerPage, std::to_string(v));
      }
      break;
    case kPrinterField:
      if (v < kPrinterFirst || v > kPrinterLast) {
        error = kInvalid;
      } else {
        s[PrintPrinter] = ClampInt16(v);
        SetParameterColumns(sh, parameter::kPrinter, std::to_string(v));
        // An absent first printer gives a warning that starts with "-"; printers 2 and 3 also set
        // FieldError. This branch shows its own message, so `error` stays 0.
        if (CheckPrinter(p.lib, static_cast<std::int16_t>(v)) == 0) {
          sh.MessageText = "*Stampante" + std::to_string(v) + " non disponibile";
          if (v == kPrinterFirst) sh.MessageText[0] = '-';
          ShowMessage(p.lib);
          if (v != kPrinterFirst) s[FieldError] = status::kErrorShown;
        }
      }
      break;
    case kKindField: {
      const char letter = typed.empty() ? ' ' : text::Upper(typed[0]);
      const KindLetter* kind = nullptr;
      for (const KindLetter& k : kKinds)
        if (k.letter == letter) kind = &k;
      if (kind == nullptr) {
        error = kInvalid;
      } else if (kind->subKind == 1 || kind->subKind == 2) {
        error = kLaserNeeded;
      } else if (formPage && letter == kHolder) {
        s[PrintKind] = ClampInt16(kind->code);
        // A copies place that is not yet negative first gets minus the limit: with three allowed,
        // 3 becomes -3 and then -103, while -2 goes straight to -102.
        if (s[PrintCopies] >= 0) s[PrintCopies] = ClampInt16(-most);
        s[PrintCopies] = ClampInt16(s[PrintCopies] - kKindStep);
      } else {
        s[PrintKind] = ClampInt16(kind->code);
        // The remainder drops an earlier sub-kind before the new one goes in: W, sub-kind 8, gives
        // -801 from -1 and from -301 alike.
        const int copies = std::abs(static_cast<int>(s[PrintCopies])) % kKindStep;
        s[PrintCopies] = ClampInt16(kind->subKind == 0 ? s[PrintCopies] : -(copies + kKindStep * kind->subKind));
        if (kind->code > kLastStoredKind) {
          // What is stored is the letter's place in kPrinterKinds, counted from 1; R3007 finds the
          // letter again by the same number.
          const std::size_t at = parameter::kPrinterKinds.find(letter);
          SetParameterColumns(sh, parameter::kPrinterKind, text::TwoDigits(static_cast<int>(at + 1)));
        }
      }
      break;
    }
    case kFormField:
      if (s[FieldKey] <= keycode::kEnter) error = CheckForm(p, s, t, rules);
      break;
    default: break;
  }
  if (error != 0) {
    p.lib.editor.MessageForeground = kMessageForeground;
    p.lib.editor.MessageBackground = 0;
    // A caller can show the two year refusals in its own way; with no function given they take the
    // common message like the other codes.
    if (rules.showYearMessage != nullptr && (error == kAdvanceYear || error == kAnnualYear)) {
      rules.showYearMessage(p.lib, s, error, year);
    } else {
      sh.MessageText = Message(error, s, static_cast<int>(year), most);
      ShowMessage(p.lib);
    }
    sh.StatusCode = ClampInt16(error);
    s[FieldError] = ClampInt16(error);
    PauseOrKey(p.lib, kPauseSeconds);
    return false;
  }
  // Confirming an earlier field gives false, so the print does not start before the last one.
  return s[FieldKey] <= keycode::kEnter && s[CurrentField] >= s[FieldCount];
}

// PrintRoutine was set by R7081 or R7082 when the options page was asked for. Run again while that
// page's map is current, the same routine takes its confirming branch and leaves the job for the
// print program.
void RunPrintRoutine(FormsProgram& p, FormState& s, FormText& t) {
  s[OptionWords] = s[FieldWord(kCopiesField)];
  s[OptionWords + 1] = s[FieldWord(kPrinterField)];
  s[RoutineCode] = s[PrintRoutine];
  RunRoutineByNumber(p, s, t);
}

void R8031(FormsProgram& p, FormState& s, FormText& t) {
  if (CheckPrintOptions(p, s, t, {})) RunPrintRoutine(p, s, t);
}

}  // namespace kevul
