/*
 * Applies the rules that follow when a field is left: the entry goes into the archive, the page is
 * recalculated, and a percentage and a deductible amount are derived and written back. R8012 does
 * this in a fixed order, since later stages read what earlier ones stored. It ends by finding the
 * last filled amount of a grid, updating the form status of the summary page and, on quadro VF,
 * moving the cursor. QuadroRulesState carries the base, the activity and the warning count between
 * calls, so a moved base is noticed even when the current field did not change.
 */
#include "forms/quadrorules.h"

#include <array>
#include <cmath>
#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "forms/fieldanswers.h"
#include "forms/formsprogram.h"
#include "forms/formstatus.h"
#include "forms/messagerequest.h"
#include "forms/pagecalc.h"
#include "forms/programplaces.h"
#include "forms/returnfieldroutines.h"
#include "forms/returnplaces.h"

namespace kevul {

namespace {

constexpr int kTable = 20;
constexpr double kBaseRef = PlaceRef(kTable, 24, 25);  // A
constexpr double kK1 = PlaceRef(25, 3, 36), kK2 = PlaceRef(kTable, 29, 25);
constexpr double kReference = PlaceRef(25, 3, 25);      // R
constexpr double kPercent = PlaceRef(kTable, 62, 14, 3);  // P
constexpr double kGridRef = PlaceRef(kTable, 62, 73, 8);
// Runs in step with kGridTexts: entry i here selects text i there, and the last entry that is not
// 0 wins, so the order carries meaning. The final place is also kDeductibleVat, so the grid has to
// be searched after that amount is written.
constexpr std::array kGridAmounts{PlaceRef(kTable, 29, 25), PlaceRef(kTable, 71, 25), PlaceRef(kTable, 123, 47),
                                  PlaceRef(kTable, 58, 58), PlaceRef(kTable, 58, 69), PlaceRef(kTable, 62, 62),
                                  PlaceRef(25, 3, 70),      PlaceRef(kTable, 68, 37)};
// Each text fills the eight characters of kGridRef. The X does not follow the index: entry 3 has
// it in column 5, entry 7 in column 4, and entry 0 is blank throughout.
constexpr std::array<const char*, 8> kGridTexts{"        ", " X      ", "  X     ", "    X   ",
                                                "     X  ", "       X", "      X ", "   X    "};
constexpr double kGridAddend = PlaceRef(25, 3, 58, 12);
constexpr double kLastAmountA = PlaceRef(kTable, 49, 58), kLastAmountB = PlaceRef(kTable, 50, 58);
constexpr double kNotFirstMark = PlaceRef(kTable, 15, 19, 1);
constexpr double kSameBaseMark = PlaceRef(kTable, 61, 80, 1);
constexpr double kForcedZeroMark = PlaceRef(kTable, 60, 38, 1);
constexpr double kNoDeductionMark = PlaceRef(kTable, 60, 39, 1);
constexpr double kForcedVat = PlaceRef(kTable, 60, 51);
constexpr double kTurnover = PlaceRef(kTable, 23, 36);
constexpr double kDeductibleVat = PlaceRef(kTable, 68, 37);
constexpr int kQuadroVe = 11, kLastReferenceQuadro = 13, kQuadroVf27 = 14, kQuadroVf = 16, kQuadroVl = 17;
constexpr int kFirstRulesQuadro = 11, kLastBoxQuadro = 15;
constexpr int kPercentField = 76, kDeductibleField = 79, kLastAmountField = 91;
constexpr int kF10Message = 409;
constexpr int kPopupOfZero = 314, kPopupOfAmount = 307;
constexpr int kVf27Fg = 31, kVf27Bg = 0, kMostVf27Warnings = 3;
constexpr int kFirstProRataField = 30, kLastProRataField = 39, kFirstSectionField = 70, kLastSectionField = 79;
constexpr int kFirstFreeField = 80, kLastFreeField = 89;
constexpr int kSummaryPage = 2028, kSummaryMap = 2017;
constexpr std::int16_t kBlankZero = -1;
constexpr std::int16_t kNoStatusKey = -9;
constexpr std::int16_t kQuadroMissing = 102;
constexpr std::int16_t kAfterPopup = 11;

// The boxes of quadro VF: the field, its archive place, and whether it is
// an amount (marked when not 0) rather than a one-character mark.
struct Box {
  int field;
  double ref;
  bool amount;
};
// Fields 73, 74 and 75 use the same places as kForcedVat, kSameBaseMark and kNoDeductionMark, so a
// rule that writes one of those places also changes what the box loop in R8012 finds.
constexpr std::array kBoxes{Box{72, PlaceRef(kTable, 60, 40, 1), false}, Box{73, PlaceRef(kTable, 60, 51), true},
                            Box{74, PlaceRef(kTable, 61, 80, 1), false}, Box{75, PlaceRef(kTable, 60, 39, 1), false}};

bool InRecalculation(const FormState& s) {
  return s[FormStatusCode] == formstatus::kRecalculation || s[FormStatusCode] == formstatus::kFromAccounting;
}
bool Between(int v, int low, int high) { return v >= low && v <= high; }
// Blank text and a lone "0" both mean unmarked. The comparison is exact, so "00" counts as marked.
bool Marked(const std::string& text) { return !text::AllBlank(text) && text != "0"; }

// Cuts toward zero, so callers add 0.5 or 0.499 first to round: 648.5 gives 648.
double Fix(double v) { return std::trunc(v); }

// The cursor's way over quadro VF.
void MoveOnVf(FormState& s) {
  const int field = s[CurrentField];
  const int key = s[FieldKey];
  const bool enter = key == keycode::kEnter || key == keycode::kRight || key == keycode::kDown;
  // 0 means no jump and leaves TargetField as it was. Several jumps come in pairs, such as Down
  // from 13 to 70 and Up from 70 to 13, so a new field number has to be entered on both sides.
  int target = 0;
  if (field == 13 && key == keycode::kDown) target = 70;
  if (Between(field, 31, 33) && key == keycode::kUp) target = 75;
  if (field == 37 && enter) target = 77;
  if (field == 70 && key == keycode::kUp) target = 13;
  // Field 72 moves on to the right whatever key was pressed. The local key keeps the old value, so
  // the tests below do not see the change.
  if (field == 72) s[FieldKey] = keycode::kRight;
  if (field == 74 && key == keycode::kUp) target = 72;
  if (field == 75 && enter) target = 31;
  if (field == 75 && key == keycode::kUp) target = 74;
  if (field == 77 && (key == keycode::kUp || key == keycode::kLeft)) target = 37;
  // A key value below 1 other than Enter holds the cursor on 78 by making the field its own
  // target.
  if (field == 78 && key < 1 && key != keycode::kEnter) target = 78;
  if (target != 0) s[TargetField] = ClampInt16(target);
}

// Writes a field of the page, or an archive place when the field is not
// the way to it.
void WriteThroughField(FormsProgram& program, FormState& s, FormText& t, bool onVf, int field, double ref, double v,
                       std::int16_t signMode = 0) {
  if (onVf)
    WriteMapFieldNumber(program, s, t, field, v, signMode);
  else
    WriteArchiveNumber(program, s, t, ref, v, signMode);
}

}  // namespace

// Handles one field exit. The item entries of s must describe the current field, because its
// archive place is built from them. A FieldError of kBadNumber or above skips storing and
// computing, but messages and the cursor rules still run.
void R8012(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  QuadroRulesState& memory = lib.ProgramModule<QuadroRulesState>();
  const int quadro = s[PartNumber];
  const int field = s[CurrentField];
  const bool onVf = quadro == kQuadroVf;
  // An entry displayed just as before is no change. This has to come before the flag is copied
  // into changed.
  if (s[FieldChanged] != 0 && t[EntryDisplay] == t[PreviousValue]) s[FieldChanged] = 0;
  const double v = lib.editor.TypedValue;
  bool changed = s[FieldChanged] != 0;

  // The flag is used up by this call, so Esc or F5 is swallowed only in the call right after the
  // F10 message.
  const bool afterF10 = memory.f10Shown;
  memory.f10Shown = false;
  std::array<std::string, 5> kept{};
  bool keptTexts = false;
  if (afterF10 && (s[FieldKey] == keycode::kEsc || s[FieldKey] == keycode::kF5)) {
    s[FieldKey] = 0;
  } else {
    // R8008 runs before the error test, so an error it leaves in FieldError stops the calculation.
    if (quadro > kLastBoxQuadro && s[InputLength] == 1) R8008(program, s, t);
    if (s[FieldError] < status::kBadNumber) {
      // The five entry texts are saved here and put back at the end, since the writes and
      // calculations below also work on t. keptTexts stays false on the other paths, so empty
      // strings are not put back there.
      for (int i = 0; i < 5; ++i) kept[static_cast<std::size_t>(i)] = t[EntryText + i];
      keptTexts = true;
      // A new activity starts from its own base, read before the entry is stored. A base kept from
      // the former activity could make the comparison below report a change that never happened.
      if (s[CurrentActivity] != memory.activity) {
        memory.activity = s[CurrentActivity];
        memory.base = ArchiveValue(program, kBaseRef);
        memory.vf27Warnings = 0;
      }
      // During a recalculation these fields count as changed even if nothing was typed, so their
      // amounts are stored again and the dependent values follow.
      if (((quadro == kQuadroVe && field >= 30) || quadro == 12 || quadro == 13) && InRecalculation(s) &&
          field != s[PreviousField]) {
        s[FieldChanged] = s[StoreFlag] = -1;
        changed = true;
      }
      if (s[PopupMode] == popupmode::kReturning) {
        s[PopupState] = kAfterPopup;
        s[FieldKey] = 0;
      }
      // The amount stored at once, before anything is computed.
      const double own = PlaceRef(s[ItemRecordType], s[ItemRecordNo], s[ItemPosition], s[ItemLength]);
      if (changed) {
        // A blank entry is stored as blank text, which keeps an empty field distinct from a typed
        // zero.
        if (text::AllBlank(t[EntryText]))
          WriteArchiveText(program, s, t, own, "");
        else
          WriteArchiveNumber(program, s, t, own, v);
      }
      // Both values are read again after RunPageCalc; a difference raises StoreFlag even if the
      // entry itself did not change.
      const double k1 = ArchiveValue(program, kK1), k2Before = ArchiveValue(program, kK2);
      RunPageCalc(program, s, t);
      double a = ArchiveValue(program, kBaseRef);
      const double k2 = ArchiveValue(program, kK2);
      if (ArchiveValue(program, kK1) != k1 || k2 != k2Before) s[StoreFlag] = -1;

      // The boxes of quadro VF.
      bool boxMarked = false, boxEmptied = false;
      bool forced = Marked(ArchiveText(program, s, t, kForcedZeroMark));
      // The box under the cursor is judged by its entry, the others by the archive. boxEmptied is
      // set only by an edit that leaves the box unmarked; with a base above 0 it forces a new
      // percentage.
      if (onVf) {
        for (const Box& b : kBoxes) {
          const bool edited = b.field == field;
          const std::string value = edited ? t[EntryText] : ArchiveText(program, s, t, b.ref);
          const bool marked = b.amount ? ReadDecimal(value) != 0 : Marked(value);
          boxMarked = boxMarked || marked;
          if (edited && !marked && changed) boxEmptied = true;
        }
        // While 72 or 73 is being edited, the new entry decides and replaces the value read from
        // the archive.
        if ((field == 72 || field == 73) && changed) forced = v != 0 || Marked(t[EntryText]);
      }
      // One marked box is enough to treat the base as 0. With a base of 5000 and box 74 just
      // marked, 0 differs from the remembered 5000, so the work is due and the zeroing branch
      // runs.
      const double effectiveBase = boxMarked ? 0 : a;
      if (boxEmptied) a = ArchiveValue(program, kBaseRef);

      const double r = ArchiveValue(program, kReference);
      if (changed) {
        // Two zeros do not count as equal: 1200 against 1200 writes the X, 0 against 0 writes a
        // blank.
        if (Between(quadro, kFirstRulesQuadro, kLastReferenceQuadro))
          WriteArchiveText(program, s, t, kSameBaseMark, r == a && a != 0 ? "X" : " ");
        if (quadro == kQuadroVe) {
          ShowFieldMessage(lib, "*Quadro VE variato: controllare il Quadro VT");
          s[FieldError] = kMessageStands;
        }
        // The choice of popup depends on whether the amount is 0; a PopupMap already set is left
        // alone.
        if ((quadro == 12 || quadro == 13) && field == 21 && s[PopupMap] == 0)
          s[PopupMap] = v == 0 ? kPopupOfZero : kPopupOfAmount;
        // Warns at most three times per activity, and not near the end of the page: with a
        // FieldCount of 10, field 7 still warns (10 - 7 = 3) but field 8 does not.
        if (quadro == kQuadroVf27 && s[FieldCount] - field > 2 && memory.vf27Warnings < kMostVf27Warnings) {
          ++memory.vf27Warnings;
          lib.editor.MessageForeground = kVf27Fg;
          lib.editor.MessageBackground = kVf27Bg;
          ShowFieldMessage(lib, " Attenzione! Rigo VF27 da ripartire!");
          s[FieldError] = kMessageStands;
        }
      }
      const bool freeField = onVf && Between(field, kFirstFreeField, kLastFreeField);
      // An edit in fields 80 to 89 of quadro VF does not by itself start the computation. A base
      // that differs from the last call does, whichever field is being left.
      const bool due = effectiveBase != memory.base || boxEmptied || (changed && !freeField) ||
                       (onVf && changed && (Between(field, kFirstProRataField, kLastProRataField) ||
                                            Between(field, kFirstSectionField, kLastSectionField)));
      memory.base = effectiveBase;
      if (due) {
        if (effectiveBase <= 0) {
          if (onVf) {
            for (int f = 31; f <= 37; ++f) WriteMapFieldNumber(program, s, t, f, 0, kBlankZero);
            for (int f = 76; f <= 78; ++f) WriteMapFieldNumber(program, s, t, f, 0, kBlankZero);
            for (const Box& b : kBoxes) {
              // Fields 72 and 73 are treated as a pair: while either is being edited neither is
              // zeroed, so typing the amount in 73 does not wipe the entry in 72.
              const bool editingPair = (field == 72 || field == 73) && (b.field == 72 || b.field == 73);
              if (b.field != field && !editingPair) WriteMapFieldNumber(program, s, t, b.field, 0, kBlankZero);
            }
            WriteMapFieldNumber(program, s, t, kDeductibleField, 0, kBlankZero);
          } else {
            WriteArchiveText(program, s, t, PlaceRef(kTable, 13, 69, 11), "");
            // The wipe of record 61 covers positions 14 to 68, which include the eleven characters
            // from 36 to 46. They are saved first and written back after it.
            const std::string kept36 = ArchiveText(program, s, t, PlaceRef(kTable, 61, 36, 11));
            WriteArchiveText(program, s, t, PlaceRef(kTable, 61, 14, 55), "");
            WriteArchiveText(program, s, t, PlaceRef(kTable, 61, 36, 11), kept36);
            WriteArchiveText(program, s, t, PlaceRef(kTable, 62, 14, 22), "");
            WriteArchiveText(program, s, t, PlaceRef(kTable, 67, 25, 37), "");
            WriteArchiveText(program, s, t, PlaceRef(kTable, 68, 25, 37), "");
          }
        } else {
          // The stored percentage serves when no field that bears on it was edited; then only the
          // deductible amount is computed again.
          double p = ArchiveValue(program, kPercent);
          const bool computes = (field == 75 && boxEmptied) || Between(field, kFirstSectionField, kLastSectionField) ||
                                (onVf && Between(field, kFirstProRataField, kLastProRataField)) || boxEmptied;
          if (computes) {
            const double n = r - ArchiveValue(program, PlaceRef(kTable, 54, 25)) +
                             ArchiveValue(program, PlaceRef(kTable, 61, 47)) +
                             ArchiveValue(program, PlaceRef(kTable, 61, 25)) +
                             ArchiveValue(program, PlaceRef(kTable, 62, 25)) +
                             ArchiveValue(program, PlaceRef(kTable, 60, 25)) - a +
                             ArchiveValue(program, PlaceRef(kTable, 61, 14));
            double m = r - ArchiveValue(program, PlaceRef(kTable, 54, 25)) +
                       ArchiveValue(program, PlaceRef(kTable, 61, 25)) +
                       ArchiveValue(program, PlaceRef(kTable, 62, 25)) -
                       ArchiveValue(program, PlaceRef(kTable, 61, 58)) -
                       ArchiveValue(program, PlaceRef(kTable, 13, 69));
            if (m < 0) m = 0;
            // Without deductible operations (N or M not above 0) there is no
            // percentage to allow.
            p = n > 0 && m > 0 ? Fix(n / m * 100 + 0.499) : 0;
            if (ArchiveValue(program, kTurnover) == 0) p = 0;
            // n and m add up different places, so n can exceed m and take the quotient past 100.
            if (p > 100) p = 100;
            if (forced) {
              p = 0;
              if (onVf) {
                for (int f = 31; f <= 37; ++f) WriteMapFieldNumber(program, s, t, f, 0, kBlankZero);
                for (int f = 76; f <= 78; ++f) WriteMapFieldNumber(program, s, t, f, 0, kBlankZero);
              }
            }
            WriteThroughField(program, s, t, onVf, kPercentField, kPercent, p, forced ? kBlankZero : 0);
          }
          // Field 75 is judged by its entry while the cursor is on it. Only an X sets the rate to
          // 0; another character leaves the percentage in force.
          const std::string noDeduction = field == 75 ? t[EntryText] : ArchiveText(program, s, t, kNoDeductionMark);
          const double rate = text::Trim(noDeduction) == "X" ? 0 : p / 100;
          const double vat67a = ArchiveValue(program, PlaceRef(kTable, 67, 29));
          const double vat67b = ArchiveValue(program, PlaceRef(kTable, 67, 51));
          // The difference of the two amounts from record 67 joins k2 before the rate and is taken
          // off again after rounding. With 100, 20, k2 = 1000 and 60 percent, 1080 * 0.6 = 648,
          // less 100, plus 20, gives 568. At rate 0 the result is -80, not 0.
          double deductible = Fix((vat67a - vat67b + k2) * rate + 0.5) - vat67a + vat67b;
          if (forced) deductible = ArchiveValue(program, kForcedVat);
          WriteThroughField(program, s, t, onVf, kDeductibleField, kDeductibleVat, deductible);
        }
      }
      if (changed || due) {
        // last stays 0 both when only the first amount is filled and when none is; lastAmount
        // tells the two cases apart.
        int last = 0;
        double lastAmount = 0;
        for (int i = 0; i < static_cast<int>(kGridAmounts.size()); ++i) {
          const double amount = ArchiveValue(program, kGridAmounts[static_cast<std::size_t>(i)]);
          if (amount != 0) {
            last = i;
            lastAmount = amount;
          }
        }
        WriteArchiveText(program, s, t, kGridRef, kGridTexts[static_cast<std::size_t>(last)]);
        // Added after the search, so it changes the amount without moving the X. If the whole grid
        // is 0, the addend alone becomes the amount.
        const double addend = ArchiveValue(program, kGridAddend);
        if (addend != 0) lastAmount += addend;
        // Quadro 17 writes the amount through its page field 91 instead of straight into
        // kLastAmountA; kLastAmountB receives it in both cases.
        if (quadro == kQuadroVl)
          WriteMapFieldNumber(program, s, t, kLastAmountField, lastAmount, kBlankZero);
        else
          WriteArchiveNumber(program, s, t, kLastAmountA, lastAmount, kBlankZero);
        WriteArchiveNumber(program, s, t, kLastAmountB, lastAmount, kBlankZero);
        WriteArchiveText(program, s, t, kNotFirstMark, last > 0 ? "X" : " ");
        // These four entries are pointed at field 91 of the summary map for the one call of
        // UpdateFormStatus and then restored. Without that, MoveOnVf would judge the cursor's way
        // from field 91.
        const std::int16_t map = s[MapNumber], current = s[CurrentField], editError = s[LastEditError],
                           editKey = s[LastEditKey];
        s[MapNumber] = kSummaryMap;
        s[CurrentField] = kLastAmountField;
        s[LastEditError] = lastAmount == 0 ? status::kEmpty : status::kOk;
        s[LastEditKey] = kNoStatusKey;
        UpdateFormStatus(program.fields, s, t);
        s[MapNumber] = map;
        s[CurrentField] = current;
        s[LastEditError] = editError;
        s[LastEditKey] = editKey;
        // This second calculation asks for the summary page and has to follow the writes above, so
        // that it finds the new amounts.
        s[CalcRequest] = kSummaryPage;
        RunPageCalc(program, s, t);
      }
    }
  }
  // F10 on quadro VF: how the percentage is computed.
  if (onVf && s[FieldKey] == keycode::kF10) {
    // The block above worked from its own copy in changed, so an entry typed before F10 has
    // reached the archive by now unless it was in error.
    s[FieldChanged] = s[StoreFlag] = 0;
    s[CurrentFieldForeground] = s[CurrentFieldBackground] = -1;
    ShowFieldMessage(lib, ArchiveMessage(kF10Message, s[MonoFlag] != 0));
    s[FieldError] = kMessageStands;
    s[TargetField] = 31;
    lib.shared.MessageWidth = 0;
    memory.f10Shown = true;
  } else if (!lib.shared.MessageText.empty()) {
    ShowMessage(lib);
  }
  if (keptTexts)
    for (int i = 0; i < 5; ++i) t[EntryText + i] = kept[static_cast<std::size_t>(i)];
  if (s[FieldError] == kQuadroMissing) s[FieldError] = kMessageStands;
  if (onVf) MoveOnVf(s);
}

}  // namespace kevul
