/*
 * Works out which conditions for a VAT refund hold and checks entries made in the form. R5005
 * condenses stored amounts and the user's own marks into an 18-position string,
 * text[RefundReasons], and writes rates, share and boxes to the form. R6007 reads the same string
 * to choose the message for the current field, so a change to the meaning of a position must be
 * made in both. R7017 checks single entries, and R7016 adds one more limit on top of it.
 */
#include "forms/refundconditions.h"

#include <string>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "forms/activitycode.h"
#include "forms/exactdecimal.h"
#include "forms/fieldaccess.h"
#include "forms/fieldchecks.h"
#include "forms/fieldentry.h"
#include "forms/formsprogram.h"
#include "forms/messagerequest.h"
#include "forms/pageentry.h"
#include "forms/programplaces.h"
#include "forms/returnplaces.h"

namespace kevul {

namespace {

constexpr int kReasonLength = 18;
// Held in cents and compared with "greater than": 2582.00 is not enough, 2582.01 is.
constexpr std::int64_t kMinimumCredit = 2582 * exact::kCents;
constexpr std::int16_t kSignMode = 1;
constexpr std::int64_t kShareLimit = 25;

// Position p (1 to 18) of the reason string.
char& At(std::string& reasons, int p) { return reasons[static_cast<std::size_t>(p - 1)]; }
// Position 17 usually holds the message digit: "*3" makes R6007 take code 3, whereas a digit in 16
// overrides 17.
void Reason(std::string& reasons, const char* two) {
  At(reasons, 16) = two[0];
  At(reasons, 17) = two[1];
}

double Value(FormsProgram& program, int table, int row, int column) { return PlaceValue(program, table, row, column, 11); }
std::int64_t Cents(FormsProgram& program, int table, int row, int column) {
  return exact::Cents(Value(program, table, row, column));
}

}  // namespace

// Purchases of 1000 with 220 VAT give r1 = 2200; sales of 1000 with 100 VAT give r2 = 1000 and a
// limit of 1100, so the condition holds. Without sales the default result goes back; without
// purchases r1 is 0.
RefundRates AverageRates(std::int64_t purchasesBase, std::int64_t purchasesVat, std::int64_t salesBase,
                         std::int64_t salesVat) {
  RefundRates r;
  if (salesBase <= 0) return r;
  // FIX(VAT / base * 10000 + 0.5): the rate in hundredths of a percent.
  r.r1 = purchasesBase > 0 ? exact::FixQuotient(purchasesVat, purchasesBase, 10000, 1, 2) : 0;
  r.r2 = exact::FixQuotient(salesVat, salesBase, 10000, 1, 2);
  // FIX(R2 * 110 + 0.49), R2 in percent: in hundredths R2h * 110 / 100.
  r.limit = exact::FixQuotient(r.r2, 100, 110, 49, 100);
  r.rateCondition = r.r1 > r.limit;
  return r;
}

// Adding 0.99 rounds up from the second decimal on: 25.01 percent becomes 26, but 25.001 stays 25.
// A total of zero or less gives 0, which also avoids the division.
std::int64_t NonTaxableShare(std::int64_t nonTaxable, std::int64_t total) {
  return total > 0 ? exact::FixQuotient(nonTaxable, total, 100, 99, 100) : 0;
}

// The order of steps matters: later ones overwrite positions 16 and 17 set by earlier ones. In
// positions 2 and 3, 'U' stands for the user's choice of box and 'a' for a box ticked by the
// calculation.
void R5005(FormsProgram& program, FormState& state, FormText& text) {
  if (!OpenFormPage(program, state, text)) return;
  std::string& reasons = text[RefundReasons];
  const std::string a = ReadPlace(program, state, text, 21, 1, 76, 1);

  // With no previous field, the list record is read just to see whether an accounting code is
  // linked; the record text and number are then put back.
  if (state[PreviousField] == 0) {
    state[RecordFileNo] = 2;
    const std::string saved = text[RecordText];
    const std::int16_t high = state[RecordHigh], low = state[RecordLow];
    state[RecordHigh] = state[ListRecordHigh];
    state[RecordLow] = state[ListRecordLow];
    R1001(program.lib, state, text);
    const bool linked = !LinkedAccountingCode(text[RecordText]).empty();
    text[RecordText] = saved;
    state[RecordHigh] = high;
    state[RecordLow] = low;
    const std::string stored = ReadPlace(program, state, text, 21, 2, 59, kReasonLength);
    if (!text::AllBlank(stored))
      reasons = stored;
    else
      reasons = linked ? std::string(16, ' ') + " U" : " U" + std::string(16, ' ');
    // This replaces even a stored string, and the N ends the routine below before anything is
    // written to the form.
    if (Value(program, 20, 77, 25) >= Value(program, 20, 77, 36)) reasons = "N" + std::string(17, ' ');
  }
  reasons.resize(kReasonLength, ' ');
  if (reasons[0] == 'N') return;

  const std::int64_t k = Cents(program, 20, 51, 50);
  const std::int64_t p1 = Cents(program, 21, 2, 37), p2 = Cents(program, 21, 2, 48);
  At(reasons, 18) = ' ';
  // Only user marks survive in 4 to 16, since the rest is worked out anew on each call; position
  // 18 tells R6007 that at least one is there.
  for (int p = 4; p <= 16; ++p) {
    if (At(reasons, p) == 'U')
      At(reasons, 18) = 'U';
    else
      At(reasons, p) = ' ';
  }
  At(reasons, 17) = '1';

  bool toStep13 = false;
  if (k > 0) {
    if (a == "X") {
      Reason(reasons, "*6");
      toStep13 = true;
    } else {
      if (p1 > 0 && p2 > 0)
        At(reasons, 17) = '4';
      else if (k > kMinimumCredit)
        At(reasons, 17) = '2';
      // Above the minimum credit, 16 becomes '5' if both p1 and p2 are positive, otherwise '*'. If
      // 16 is still blank further down, the share is not calculated.
      if (k > kMinimumCredit && At(reasons, 17) < '6') At(reasons, 16) = At(reasons, 17) == '4' ? '5' : '*';
    }
  }

  if (!toStep13) {
    // Rates.
    std::string box = At(reasons, 2) == 'U' ? ReadPlace(program, state, text, 21, 1, 77, 1) : "";
    const RefundRates rates = AverageRates(Cents(program, 20, 29, 36), Cents(program, 20, 29, 47),
                                           Cents(program, 20, 29, 58), Cents(program, 20, 29, 69));
    if (box.empty()) {
      box = rates.rateCondition ? "X" : " ";
      if (rates.rateCondition) At(reasons, 2) = 'a';
    }
    if (box == "X") Reason(reasons, "*3");
    WritePlaceNumber(program, state, text, 21, 1, 14, 5, exact::FromCents(rates.r1), kSignMode);
    WritePlaceNumber(program, state, text, 21, 1, 19, 5, exact::FromCents(rates.r2), kSignMode);
    WritePlaceNumber(program, state, text, 21, 1, 71, 5, exact::FromCents(rates.limit), kSignMode);
    WriteMapField(program, state, text, 2, box);

    // The non-taxable share.
    std::int64_t n = 0, t = 0, share = 0;
    if (At(reasons, 16) != ' ') {
      n = Cents(program, 20, 23, 58) + Cents(program, 20, 23, 69) + Cents(program, 20, 24, 14);
      t = Cents(program, 20, 24, 47) + Cents(program, 25, 3, 25);
      share = NonTaxableShare(n, t);
    }
    if (share > kShareLimit) {
      box = "X";
    } else {
      // At or below the limit the amounts are written as zero too, so no old figures remain on the
      // form.
      n = t = share = 0;
      box = " ";
    }
    if (At(reasons, 3) == 'U')
      box = ReadPlace(program, state, text, 21, 1, 78, 1);
    else if (box == "X")
      At(reasons, 3) = 'a';
    WritePlaceNumber(program, state, text, 21, 1, 24, 11, exact::FromCents(n), kSignMode);
    WritePlaceNumber(program, state, text, 21, 1, 35, 11, exact::FromCents(t), kSignMode);
    WritePlaceNumber(program, state, text, 21, 1, 46, 3, static_cast<double>(share), kSignMode);
    WriteMapField(program, state, text, 3, box);
    if (box == "X") Reason(reasons, "*3");

    if (At(reasons, 16) > ' ')
      for (const auto& [row, column] : {std::pair{1, 79}, std::pair{1, 80}, std::pair{2, 36}})
        if (ReadPlace(program, state, text, 21, row, column, 1) == "X") Reason(reasons, "*3");
    // Index 6 is position 7: the digits land in positions 7 and 10, giving those two fields their
    // own codes, 7 and 8.
    if (At(reasons, 17) == '2') reasons.replace(6, 4, "7  8");
    // Code 9 lies beyond the message table, so field 14 shows nothing instead of the message of
    // position 17, unless 16 holds a digit.
    if (At(reasons, 17) != '4' && (p1 == 0 || p2 == 0)) At(reasons, 14) = '9';
    if (At(reasons, 16) > ' ' && a == "X") Reason(reasons, "*6");
  }
  // Comes after the other reasons because it must replace them: the 0 in position 16 then decides
  // the code in R6007.
  if (Value(program, 20, 51, 62) <= 0 && k > kMinimumCredit) Reason(reasons, "0 ");
  // Position 17 still at its starting value means that no step found a reason, and the user marks
  // are dropped, including the one in 18.
  if (At(reasons, 17) == '1')
    for (char& c : reasons)
      if (c == 'U') c = ' ';
}

void R6007(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  R6901(program, state, text);
  std::string& reasons = text[RefundReasons];
  reasons.resize(kReasonLength, ' ');
  if (At(reasons, 18) == 'U') {
    lib.shared.MessageText = "Condizioni impostate dall'utente";
    ShowMessage(lib);
    state[FieldError] = -2;
  }
  const int field = state[CurrentField];
  if (field < 1 || field > 16) return;
  int code = -1;
  constexpr int kNotApplicable = 10, kNoCredit = 99;
  constexpr int kMarkFg = 12, kMonoStep = 3, kMarkBg = 0;
  const int row = state[InputRow], column = state[InputCol];
  // The screen itself is the source here: a backslash at the input position marks the field as not
  // applicable.
  if (lib.platform.screen.At(row, column).ch == '\\') {
    code = kNotApplicable;
    const int fg = kMarkFg - kMonoStep * state[MonoFlag];
    lib.platform.screen.SetColor(fg, kMarkBg);
    lib.platform.screen.PrintAt(row, column, "\\");
    state[CurrentFieldForeground] = ClampInt16(fg);
    state[CurrentFieldBackground] = kMarkBg;
  }
  constexpr int kRatePopup = 321;
  // The request code test keeps the popup from asking for itself again.
  if (field == 2 && state[RequestCode] != kRatePopup && At(reasons, 16) != ' ' && At(reasons, 16) != '0' &&
      code != kNotApplicable) {
    state[PopupMap] = kRatePopup;
    state[PopupKey] = popupkey::kAfterFields;
    return;
  }
  // The field's own digit is preferred to position 17; a digit in 16 replaces either, and N in
  // position 1 replaces them all.
  if (code != kNotApplicable) {
    if (text::IsDigit(At(reasons, field)))
      code = At(reasons, field) - '0';
    else if (text::IsDigit(At(reasons, 17)))
      code = At(reasons, 17) - '0';
  }
  if (text::IsDigit(At(reasons, 16))) code = At(reasons, 16) - '0';
  if (At(reasons, 1) == 'N') code = kNoCredit;
  if (state[LastEditKey] == keycode::kF5 || state[LastEditKey] == keycode::kEsc) return;
  constexpr int kMessages[] = {67, 73, 78, 83, 88, 93, 98, 103, 110};
  constexpr int kNotApplicableMessage = 137;
  if (code >= 0 && code <= 8)
    lib.shared.MessageText = ArchiveMessage(kMessages[code]);
  else if (code == kNotApplicable)
    lib.shared.MessageText = ArchiveMessage(kNotApplicableMessage);
  else if (code == kNoCredit)
    lib.shared.MessageText = "*Iva non a credito: nessun Rimborso spettante";
  else
    return;
  ShowMessage(lib);
}

// FieldError ends at 0 when the entry passes, at 99 when it is refused and its place on the screen
// is overprinted, and at 98 when it is refused but left visible.
void R7017(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  R7901(program, state, text);
  const double k = Value(program, 20, 51, 50), x2 = Value(program, 20, 51, 62);
  const double d = Value(program, 20, 51, 25), e = Value(program, 20, 17, 47);
  const bool onlyDebit = d > 0 && e == 0;
  std::int16_t level = 99;
  std::string message;
  std::string& entry = text[EntryText];
  const int field = state[CurrentField];
  // A zero in a short field turns into blanks of the same length.
  if (state[ItemValueType] > 2 && state[InputLength] < 4 && ReadDecimal(entry) == 0) {
    entry = std::string(entry.size(), ' ');
    text[EntryDisplay] = std::string(text[EntryDisplay].size(), ' ');
  }
  const double value = ReadDecimal(entry);
  if (field == 17 && value > 0 && k > 0) message = "*IVA a credito: immissione dati inibita";
  if (field >= 18 && field <= 33 && !text::AllBlank(entry) && onlyDebit) {
    message = "*IVA a debito: immissione dati inibita";
    state[FieldChanged] = -1;
    state[ItemValueType] = 0;
    entry.clear();
  }
  if (field == 19 && message.empty() && (value < 0 || value > x2)) message = "*Incompatibile con il rimborso richiesto";
  if (field == 20 && message.empty()) {
    if (value == 0) {
      entry = "  ";
    } else {
      if (state[FieldKey] == 0) state[FieldKey] = keycode::kEnter;
      if (value > 11) message = "*Codice non valido";
    }
  }
  if (field == 21 && message.empty()) {
    // Compared as text: a blank sorts below "7" and passes, while "8" and letters are refused.
    if (entry > "7") {
      message = "*Codice non valido";
    } else {
      const int key = state[FieldKey];
      const bool stays = state[FieldChanged] == 0 && (key == keycode::kEsc || (key >= keycode::kLeft && key <= keycode::kRight));
      if (!stays) state[FieldKey] = keycode::kEnter;
    }
  }
  if (field == 22) {
    state[FieldChanged] = -1;
    if (value > k) {
      int key = state[FieldKey];
      // These keys count as going back, which is allowed even with too large a value; other keys
      // raise the message.
      if (key == keycode::kF5 || key == keycode::kEsc || key == keycode::kBackspace) key = keycode::kLeft;
      state[FieldKey] = ClampInt16(key);
      if (key == keycode::kLeft) {
        state[CalcRequest] = -2;
      } else {
        level = 98;
        message = "*Iva art.17 ter superiore a Iva a credito";
      }
    } else if (value == 0 && PlaceValue(program, 21, 1, 26, 1) == 6) {
      WriteMapField(program, state, text, field - 1, "");
    }
  }
  if (message.empty()) {
    state[FieldError] = 0;
    lib.shared.StatusCode = 0;
    return;
  }
  if (level == 99) {
    TextScreen& screen = lib.platform.screen;
    const int color = state[InputColor];
    // InputColor packs both colours: 1403 would mean foreground 14 and background 3.
    screen.SetColor(color / 100, color % 100);
    screen.PrintAt(state[InputRow], state[InputCol], text[EntryBlank]);
  }
  lib.shared.MessageText = message;
  ShowMessage(lib);
  state[FieldError] = level;
}

void R7016(FormsProgram& program, FormState& state, FormText& text) {
  R7901(program, state, text);
  R7017(program, state, text);
  // Below 3 means that R7017 refused nothing, so its message is not covered by a second one.
  if (state[FieldError] < 3 && ReadDecimal(text[EntryText]) > Value(program, 20, 77, 47)) {
    program.lib.shared.MessageText = "*Credito utilizzato superiore a IVA dovuta";
    ShowMessage(program.lib);
    state[FieldError] = 99;
  } else {
    state[CalcContinue] = state[FieldChanged];
  }
}

}  // namespace kevul
