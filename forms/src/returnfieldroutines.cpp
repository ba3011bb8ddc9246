/*
 * Checks entries in single fields of the return and carries out what follows from them. The entry
 * arrives as text in EntryText and as a number in lib.editor.TypedValue; the routines answer
 * through the form state, where FieldError reports a refusal and FieldKey decides how the input
 * moves on. Several of them hand over to RunPageCalc, some only if FieldError is still below
 * kBadNumber. R8009 and R8010 also keep values between calls in FieldRoutineState, so their result
 * depends on earlier calls.
 */
#include "forms/returnfieldroutines.h"

#include <cmath>
#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "forms/archive.h"
#include "forms/fieldanswers.h"
#include "forms/fieldchecks.h"
#include "forms/messagerequest.h"
#include "forms/formsprogram.h"
#include "forms/pagecalc.h"
#include "forms/programplaces.h"
#include "forms/returnplaces.h"
#include "forms/vatratio.h"

namespace kevul {

namespace {

constexpr double kLimitA = PlaceRef(20, 157, 36), kLimitB = PlaceRef(20, 157, 47);
constexpr int kLimitsMessage = 490;
constexpr double kSignText = PlaceRef(21, 4, 14, 38);
constexpr int kRedrawFields = 4;  // NextStep: the engine draws the fields again
constexpr int kCalcOrTaxIdLength = 9;
constexpr double kTotalSourceA = PlaceRef(20, 156, 36), kTotalSourceB = PlaceRef(20, 156, 47);
constexpr double kTotalA = PlaceRef(20, 18, 47), kTotalB = PlaceRef(20, 18, 58);
constexpr double kOtherActivityTotals = PlaceRef(20, 18, 47, 22);
constexpr int kActivitiesAfter = 8;
constexpr int kActivityColumn = 31;
constexpr int kBlockColumn = 14;
constexpr std::int16_t kBlankZero = -1;
constexpr int kFollowingFieldsBase = 3;
constexpr double kField1A = PlaceRef(20, 49, 69), kField1B = PlaceRef(20, 50, 69);
constexpr double kDifferenceCheck = PlaceRef(20, 56, 69), kDifference = PlaceRef(20, 55, 69);
constexpr int kDifferenceLength = 11;
constexpr int kVatRatioColumns = 11;

constexpr int kF7 = keycode::kF1 + 6;

// The form is being recalculated (its letter "q") or holds the accounting
// product's data ("r"): every field it passes is stored.
bool InRecalculation(const FormState& s) {
  return s[FormStatusCode] == formstatus::kRecalculation || s[FormStatusCode] == formstatus::kFromAccounting;
}

// The record number of a company-list record from its two places.
int ListRecordOf(const FormState& s, int k) { return s[ListRecordHigh] * 1000 + s[ListRecordLow] + k; }

}  // namespace

// MessageText is touched only when a limit is negative; R8010 relies on this to tell the result
// from an older message.
void CheckAmountLimits(FormsProgram& program, FormState&, FormText&) {
  if (ArchiveValue(program, kLimitA) < 0 || ArchiveValue(program, kLimitB) < 0)
    program.lib.shared.MessageText = ArchiveMessage(kLimitsMessage);
}

void R8008(FormsProgram& program, FormState& s, FormText& t) {
  std::string& entry = t[EntryText];
  // A box left empty comes back from the editor with no text: a blank.
  if (entry.empty() || entry == "_") entry = " ";
  if (entry == " " || entry == "X") return;
  Library& lib = program.lib;
  // The character from the stored map line is printed over what was typed.
  PrintAtField(lib, s, text::FieldOf(t[MapLines(s[InputRow])], s[InputCol], 1));
  ShowAsFieldError(lib, s, "* Indicare una X oppure spazio");
}

// An X removes the 38-character text. If that is blank already, the redraw is spared.
void R8005(FormsProgram& program, FormState& s, FormText& t) {
  R8008(program, s, t);
  if (s[FieldError] >= status::kBadNumber || t[EntryText] != "X") return;
  if (text::AllBlank(ArchiveText(program, s, t, kSignText))) return;
  s[NextStep] = kRedrawFields;
  WriteArchiveText(program, s, t, kSignText, std::string(38, ' '));
}

void R8007(FormsProgram& program, FormState& s, FormText& t) {
  if (s[InputLength] == kCalcOrTaxIdLength)
    RunPageCalc(program, s, t);
  else
    R8001(program, s, t);
}

// Accepted are values up to max and, when high is not 0, low to high as well: part 1 admits 1 to 2
// and 5 to 9. The limits live in the module state because a part not listed here reuses those of
// the previous call.
void R8009(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  FieldRoutineState& memory = lib.ProgramModule<FieldRoutineState>();
  struct Limits {
    int max, low, high;
  };
  const int part = s[PartNumber];
  Limits limits{memory.rangeMax, memory.rangeLow, memory.rangeHigh};
  if (s[FormNumber] == 21)
    limits = {4, 0, 0};
  else if (part == 1)
    limits = {2, 5, 9};
  else if (part == 2)
    limits = {15, 0, 0};
  else if (part == 3)
    limits = {2, 0, 0};
  else if (part == 5)
    limits = s[ItemLength] == 1 ? Limits{4, 0, 0} : Limits{22, 98, 99};
  memory.rangeMax = limits.max;
  memory.rangeLow = limits.low;
  memory.rangeHigh = limits.high;
  // Comes after the limits are stored, so that even a blank entry sets them for a later call.
  if (text::AllBlank(t[EntryText])) return;
  const double v = lib.editor.TypedValue;
  if ((v > 0 && v <= limits.max) || (limits.high != 0 && v >= limits.low && v <= limits.high)) return;
  PrintAtField(lib, s, t[PreviousValue]);
  std::string message = "*Valore ammesso: da 1 a" + DecimalText(limits.max);
  if (limits.high != 0) message += " e da" + DecimalText(limits.low) + " a" + DecimalText(limits.high);
  ShowAsFieldError(lib, s, message);
  s[FieldError] = status::kErrorShown;
}

// Recalculates, then copies two totals and empties the same totals of the other activities. Since
// this switches CurrentActivity and CurrentCompany, both are saved first and restored at the end,
// together with the entry texts.
void R8010(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  SharedBlock& shared = lib.shared;
  FieldRoutineState& memory = lib.ProgramModule<FieldRoutineState>();
  const bool sameMap = memory.lastTotalsMap == s[MapNumber];
  memory.lastTotalsMap = s[MapNumber];
  // With no previous field, the clearing that is done once per map is allowed again.
  if (s[PreviousField] == 0) memory.clearedMap = 0;
  const std::int16_t activity = s[CurrentActivity], company = shared.CurrentCompany;
  t[SavedEntryTexts] = t[EntryText];
  const std::string display = t[EntryDisplay];
  t[PreviousValue] = display;

  RunPageCalc(program, s, t);
  if (s[FieldChanged] != 0 || s[PreviousField] == 0) {
    // Emptied so that any text found afterwards comes from the limit check; otherwise the earlier
    // message returns.
    const std::string kept = shared.MessageText;
    shared.MessageText.clear();
    CheckAmountLimits(program, s, t);
    if (!shared.MessageText.empty())
      s[TargetField] = s[CurrentField];
    else
      shared.MessageText = kept;
  }
  if (s[FieldChanged] != 0) {
    WriteArchiveNumber(program, s, t, kTotalA, ArchiveValue(program, kTotalSourceA), kBlankZero);
    WriteArchiveNumber(program, s, t, kTotalB, ArchiveValue(program, kTotalSourceB), kBlankZero);
    // Not done on the first call for a map, since sameMap compares with the call before.
    if (sameMap && s[ActivityCount] == 1 && memory.clearedMap != s[MapNumber]) {
      memory.clearedMap = s[MapNumber];
      const std::int16_t file = s[RecordFileNo];
      s[RecordFileNo] = kArchiveFile;
      for (int k = 1; k <= kActivitiesAfter; ++k) {
        RecordNumberCode::Decode(ListRecordOf(s, k)).Into(s);
        R1001(lib, s, t);
        const std::string& list = t[RecordText];
        // Column 31 must hold k + 1, so '2' for k = 1 up to '9' for k = 8. The first record that
        // is out of step, too short or above "09" in columns 9-10 ends the list.
        if (list.size() < kArchiveRecordLength || text::FieldOf(list, 9, 2) > "09" ||
            text::FieldOf(list, kActivityColumn, 1)[0] != static_cast<char>('0' + k + 1))
          break;
        // Low byte first: bytes 5 and 1 give 5 + 256 = 261. The casts to unsigned char keep bytes
        // above 127 from turning negative.
        const auto block = static_cast<std::int16_t>(
            static_cast<unsigned char>(list[kBlockColumn - 1]) | static_cast<unsigned char>(list[kBlockColumn]) << 8);
        s[CurrentActivity] = block;
        shared.CurrentCompany = block;
        // The 22 columns from 47 cover both totals written above, at 47 and 58.
        WriteArchiveText(program, s, t, kOtherActivityTotals, "");
      }
      s[RecordFileNo] = file;
    }
  }
  s[CurrentActivity] = activity;
  shared.CurrentCompany = company;
  t[EntryText] = t[SavedEntryTexts];
  t[EntryDisplay] = display;
}

void R8013(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  if (InRecalculation(s))
    s[FieldChanged] = s[StoreFlag] = -1;
  // Stored ahead of the calculation so that it can work with the value just typed.
  if (s[MapNumber] == 2021) WriteMapFieldNumber(program, s, t, s[CurrentField], lib.editor.TypedValue);
  RunPageCalc(program, s, t);
  // With both amounts in row 77 at zero, columns 14 to 80 of row 51 are emptied; the amount tested
  // at column 50 lies among them.
  if (ArchiveValue(program, PlaceRef(20, 77, 47)) == 0 && ArchiveValue(program, PlaceRef(20, 77, 58)) == 0 &&
      (ArchiveValue(program, PlaceRef(20, 78, 47)) != 0 || ArchiveValue(program, PlaceRef(20, 51, 50)) != 0))
    WriteArchiveText(program, s, t, PlaceRef(20, 51, 14, 67), "");
  s[FieldKey] = s[LastEditKey];
  if (s[MapNumber] == 2022 && s[FieldKey] == kF7) {
    // The key is used up here; left in place, F7 would be passed on to whatever reads FieldKey
    // next.
    s[FieldKey] = 0;
    EnableField(s, 12, true);
    ShowFieldMessage(lib, " Campo INTERESSI DOVUTI accessibile");
    s[FieldError] = kMessageStands;
  }
  if (s[VatRegime] != 1 && s[ItemRecordNo] == 79 && s[ItemPosition] == 69 && lib.editor.TypedValue > 0)
    ShowAsFieldError(lib, s, "-Attenzione: il regime Iva" + DecimalText(s[VatRegime]) + " non prevede interessi!");
  if (s[InputLength] == 1 && s[InputRow] == 24) R8008(program, s, t);
}

void R8020(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  const int field = s[CurrentField];
  // Even fields hold the VAT, and the base sits 11 columns to the left in the same record:
  // position 47 pairs with 36.
  if (field % 2 == 0) {
    SharedBlock& shared = lib.shared;
    const double vat = lib.editor.TypedValue;
    const double base =
        ArchiveValue(program, PlaceRef(s[ItemRecordType], s[ItemRecordNo], s[ItemPosition] - kVatRatioColumns,
                                       s[ItemLength]));
    if (vat != 0 || base != 0) {
      shared.FieldRef = vat;
      shared.FieldValue = base;
      shared.StatusCode = status::kOk;
      CheckVatRatio(program, s);
    }
    if (s[FieldError] < status::kBadNumber) RunPageCalc(program, s, t);
    return;
  }
  const int key = s[FieldKey];
  // Odd fields move right after a change or on a positive key other than Up and Down.
  if (s[FieldChanged] != 0 || (key > 0 && key != keycode::kUp && key != keycode::kDown)) s[FieldKey] = keycode::kRight;
}

// The difference uses stored amounts, with the typed one standing in for the field being edited:
// 1250 less 1000 is written as 00000000250. A negative difference counts as 0; a zero difference,
// or a check value other than 0, writes blanks.
void R8036(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  SharedBlock& shared = lib.shared;
  const double v = lib.editor.TypedValue;
  const double a = ArchiveValue(program, kField1A);
  shared.FieldRef = a;
  shared.FieldValue = ArchiveValue(program, kField1B);
  const int field = s[CurrentField];
  if (field == 11) shared.FieldRef = v;
  if (field == 12) {
    shared.FieldRef = v;
    if (v > a) {
      ShowAsFieldError(lib, s, "*Valore superiore a quello del campo 1");
      s[FieldError] = status::kErrorShown;
    }
  }
  if (field == 13) shared.FieldValue = v;
  const double check = field < 14 ? ArchiveValue(program, kDifferenceCheck) : v;
  if (s[FieldError] < status::kBadNumber) {
    double d = shared.FieldRef - shared.FieldValue;
    if (d < 0) d = 0;
    std::string written(kDifferenceLength, ' ');
    if (check == 0 && d > 0) {
      const std::string digits = std::to_string(static_cast<long long>(std::llround(d)));
      written = std::string(kDifferenceLength - std::min<std::size_t>(digits.size(), kDifferenceLength), '0') +
                digits.substr(digits.size() > kDifferenceLength ? digits.size() - kDifferenceLength : 0);
    }
    WriteArchiveText(program, s, t, kDifference, written);
    // R8013 works from TypedValue, so it must hold v whatever the write before it did.
    lib.editor.TypedValue = v;
    R8013(program, s, t);
  }
}

// R8011 comes second, so it meets figures already recalculated.
void R8033(FormsProgram& program, FormState& s, FormText& t) {
  RunPageCalc(program, s, t);
  R8011(program, s, t);
}

void R8034(FormsProgram& program, FormState& s, FormText& t) {
  if (s[ItemInputLength] == 1) R8008(program, s, t);
  if (s[FieldError] >= status::kBadNumber) return;
  const int field = s[CurrentField];
  // A one-character field governs the next two fields, a two-character field the next one, a
  // longer one none.
  const int following = kFollowingFieldsBase - s[ItemInputLength];
  const std::string& entry = t[EntryText];
  // A text comparison with zeros: "00" and blanks do not count as filled, "01" and "X" do.
  const bool holds = entry > std::string(static_cast<std::size_t>(std::max<int>(s[ItemLength], 0)), '0');
  for (int n = 1; n <= following; ++n) {
    EnableField(s, field + n, holds);
    if (!holds) {
      // Emptied whatever their length (a text of 57 blanks would give a
      // shorter field the number 0).
      t[PreviousValue].clear();
      WriteMapFieldText(program, s, t, field + n, "");
    }
  }
  if (s[FieldChanged] != 0) s[FieldKey] = holds ? keycode::kEnter : 0;
}

}  // namespace kevul
