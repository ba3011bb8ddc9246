// The phase-8 computations of the payment forms.
#include <string>

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/text/numtext.h"
#include "common/text/words.h"
#include "forms/archive.h"
#include "forms/fieldvalues.h"
#include "forms/formsprogram.h"
#include "forms/pagecalc.h"
#include "forms/paymentdate.h"
#include "forms/paymentforms.h"
#include "payment/numbered.h"
#include "payment/tablerows.h"

namespace kevul {

namespace {

constexpr int kAmountType = 5, kCentsSubType = 1;
constexpr int kAmountInputLength = 12;
constexpr int kBoxCheck = 8008;
constexpr double kPaymentDateField = 60413808;
constexpr int kDateField = 53, kFieldBeforeDate = 52;
// The marks of the F24's sections read in order: the first that is set
// names the section whose balance decides the form's.
constexpr double kSectionMarks[] = {6041471, 6017491, 6023411, 6028471, 6033471, 6037471, 6040471};
// The balance takes columns 47 to 56 of its row.
constexpr int kBalanceRow = 41, kBalanceColumn = 47, kBalanceLength = 10;
constexpr int kF23Table = 61, kF23AmountRow = 8;
constexpr int kWordsLength = 78, kWordsOnAmountRow = 21;
constexpr int kWordsRow = 22, kWordsColumn = 2, kWordsForeground = 14, kWordsBackground = 0;
constexpr int kAmountField = 10;

// Fetches a field's text by its reference: the value arrives in FieldValueText, is copied out, and
// the slot is emptied again. FieldRef and FieldSelector stay changed afterwards.
std::string FieldText(FormsProgram& program, FormState& state, FormText& text, double ref) {
  program.lib.shared.FieldRef = -ref;
  state[FieldSelector] = 0;
  PutFieldValueKeep(program.fields, state, text);
  std::string v = text[FieldValueText];
  text[FieldValueText].clear();
  return v;
}

}  // namespace

// The page is computed again except for an unchanged entry of length 11 in an even-numbered field.
void R8021(FormsProgram& program, FormState& state, FormText& text) {
  const bool unchangedEvenAmount =
      state[FieldChanged] == 0 && state[CurrentField] % 2 == 0 && state[ItemLength] == 11;
  if (!unchangedEvenAmount) RunPageCalc(program, state, text);
}

void R8024(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  const bool amount = state[ItemValueType] == kAmountType && state[InputLength] == kAmountInputLength;
  double dateBefore = 0;
  if (state[ItemLength] == 1) {
    payment::RunNumbered(program, state, text, kBoxCheck);
  } else {
    // The payment date is read before the page computation, so that the end of the routine can
    // tell whether the computation set it to zero.
    if (amount) dateBefore = ReadDecimal(FieldText(program, state, text, kPaymentDateField));
    RunPageCalc(program, state, text);
    if (state[ItemValueType] == kAmountType && state[ItemSubType] == kCentsSubType) {
      // The five texts from EntryText on are put aside, because the field look-ups and the archive
      // row below share the text block with them; the tests after this block need the entry as it
      // was typed.
      std::string kept[5];
      for (int i = 0; i < 5; ++i) kept[i] = text[EntryText + i];
      for (std::size_t i = 0; i < std::size(kSectionMarks); ++i) {
        if (text::AllBlank(FieldText(program, state, text, kSectionMarks[i]))) continue;
        // When the first mark is the one set (i is 0), the balance row stays as it is. With any
        // later mark, as 6023411 at i = 2, the ten balance columns of row 41 are filled with
        // zeros. The loop then ends, so later marks have no effect.
        if (i > 0 && payment::ReadRow(lib, state, text, 60, kBalanceRow)) {
          text::Overlay(text[RecordText], kBalanceColumn, std::string(kBalanceLength, '0'));
          payment::WriteRow(lib, state, text);
        }
        break;
      }
      for (int i = 0; i < 5; ++i) text[EntryText + i] = kept[i];
    }
  }
  const int field = state[CurrentField];
  if (field == kFieldBeforeDate && state[FieldKey] == keycode::kDown) state[TargetField] = kDateField;
  // A blank date is not checked. A warning left in StatusCode becomes a field error, which holds
  // the entry until the check accepts the date.
  if (field == kDateField && !text::AllBlank(text[EntryText])) {
    CheckPaymentDate(lib, state, text);
    if (lib.shared.StatusCode != 0) state[FieldError] = 99;
  }
  // Only a date above zero before the computation and zero after it is reported; a date that was
  // empty from the start gives no message.
  if (amount && dateBefore > 0 && ReadDecimal(FieldText(program, state, text, kPaymentDateField)) == 0)
    lib.shared.MessageText = "-Data di versamento azzerata: da reimpostare";
}

// Writes the F23's amount in words on the screen and across two archive rows. The page is computed
// first, and the amount row is read only after that, so that the words are laid over the computed
// record.
void R8025(FormsProgram& program, FormState& state, FormText& text) {
  if (state[CurrentField] != kAmountField) return;
  Library& lib = program.lib;
  RunPageCalc(program, state, text);
  const std::string typed = text[EntryText];
  const bool changed = state[StoreFlag] != 0;
  if (!payment::ReadRow(lib, state, text, kF23Table, kF23AmountRow)) return;
  // The amount just typed is not stored yet: its text is taken as typed.
  // Amounts are in units, their cents after a point.
  const std::string amount = changed ? typed : text::FieldOf(text[RecordText], 48, 10);
  std::string words = text::LeftIn(AmountInWords(ReadDecimal(amount), "V"), kWordsLength);
  words = std::string(text::TrimRight(words));
  // A text that starts with '/' has no units in words. "/00" is a zero amount and leaves the words
  // blank, while "/50" becomes "ZERO/50".
  if (words.rfind("/00", 0) == 0)
    words.clear();
  else if (!words.empty() && words[0] == '/')
    words = "ZERO" + words;
  words = text::LeftIn(words, kWordsLength);
  // Starts at 1 to keep the first letter as it is: "ZERO/50" ends as "Zero/50".
  for (std::size_t i = 1; i < words.size(); ++i) words[i] = text::Lower(words[i]);
  TextScreen& screen = lib.platform.screen;
  screen.SetColor(kWordsForeground, kWordsBackground);
  screen.PrintAt(kWordsRow, kWordsColumn, words);
  screen.SetColor(7, 0);
  // The first 21 characters fill columns 60 to 80 of the amount row. The other 57 go to columns 14
  // to 70 of the next row. Both rows pass through RecordText, so this one must be written before
  // the next is read.
  text::Overlay(text[RecordText], 60, words.substr(0, kWordsOnAmountRow));
  payment::WriteRow(lib, state, text);
  if (payment::ReadRow(lib, state, text, kF23Table, kF23AmountRow + 1)) {
    text::Overlay(text[RecordText], 14, words.substr(kWordsOnAmountRow));
    payment::WriteRow(lib, state, text);
  }
}

}  // namespace kevul
