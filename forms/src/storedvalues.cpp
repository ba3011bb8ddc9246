/*
 * Routines that run on a form item and settle what happens to its stored value. Most read the
 * item's characters out of RecordText, then rewrite the record through R2001, prepare another text
 * for the entry or the display, or choose the field's colours; R3003 starts a code lookup instead.
 * Their answer goes back in RoutineResult, which a routine with nothing to do may leave as it was.
 * R3019 works in numbered parts, and its second part needs the percentage that the first left in
 * StoredValuesState.
 */
#include "forms/storedvalues.h"

#include <string>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/text/dates.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/archive.h"
#include "forms/formsprogram.h"
#include "forms/mapstart.h"
#include "forms/returnplaces.h"
#include "forms/returnservices.h"

namespace kevul {

namespace {

namespace result {
// The order of the numbers counts: R3014 stops at a result of kSkip or more, so a new code above 4
// would stop it too.
inline constexpr std::int16_t kRetake = 1, kEntryText = 2, kEntryDisplay = 3, kSkip = 4, kRedoPass = 8;
}  // namespace result

constexpr int kMonoStep = 3;
constexpr int kMarkedFg = 12, kMarkedBg = 0;
constexpr int kQuarterlyFg = 14, kQuarterlyBg = 1, kMonthlyFg = 11, kMonthlyBg = 0;
constexpr int kFlagColumn = 80;

StatePlace DataFieldColor(StatePlace level, int v) { return ColorSet(level, colorset::kDataFields, v); }

std::string StoredText(const FormState& state, const FormText& text) {
  return text::FieldOf(text[RecordText], state[ItemPosition], state[ItemLength]);
}

// The field's characters in the record replaced, and the record written.
void StoreText(FormsProgram& program, FormState& state, FormText& text, int column, const std::string& value) {
  std::string& record = text[RecordText];
  record.resize(std::max<std::size_t>(record.size(), 80), ' ');
  text::Overlay(record, column, value);
  R2001(program.lib, state, text, program.fields.bookkeeping);
}

std::string Today(FormsProgram& program) { return program.lib.platform.clock().DateText(); }

}  // namespace

// Turns a waiting search text into a code table lookup, provided that the page is not drawn yet
// and the first map line has a G past its first 80 characters. The popup test at the end runs with
// or without a lookup.
void R3003(FormsProgram& program, FormState& state, FormText& text) {
  const std::string& first = text[MapLines(1)];
  const std::size_t g = first.find('G', 80);
  if (state[PageDrawn] == 0 && !text[SearchText].empty() && g != std::string::npos) {
    state[PickSearchOn] = 1;
    state[PickFirstEntry] = 1;
    state[PickLength] = state[SearchFieldLength];
    state[PickOffset] = 0;
    state[PickScrollStep] = ClampInt16(static_cast<long long>(ReadDecimal(text::FieldOf(first, static_cast<int>(g) + 8, 2))));
    state[RoutineResult] = result::kRedoPass;
    // Negative lengths count as 0, since as unsigned sizes they would become huge. Digits and
    // capitals are closed up and the rest stays blank: "AB-12" with both lengths 6 gives "AB12  ".
    std::string entry(static_cast<std::size_t>(std::max<int>(state[SearchFieldLength], 0)), ' ');
    const std::string typed = text[SearchText].substr(0, static_cast<std::size_t>(std::max<int>(state[SearchLength], 0)));
    std::size_t at = 0;
    for (const char c : typed)
      if ((text::IsDigit(c) || text::IsUpper(c)) && at < entry.size()) entry[at++] = c;
    text[EntryText] = entry;
    // The condition above asks for a search text, so one left here could start the lookup again on
    // the next pass.
    text[SearchText].clear();
    RunReturnService(program, ReturnServicesOf(program).lookupCodeTable, "ricerca codici", state, text);
    if (state[FieldError] == -2) state[PopupKey] = -1;
  }
  if (state[PopupKey] > popupkey::kAfterFields) {
    R0011(program, state, text);
  }
}

void R3004(FormsProgram&, FormState& state, FormText& text) {
  state[RoutineResult] = result::kEntryDisplay;
  std::string& entry = text[EntryText];
  // A single character is both first and last, so an X could give nothing but "M"; the record's
  // two characters tell the places apart. "X " shows M, " X" shows F, and with X in both M wins.
  if (entry.size() == 1) entry = text::FieldOf(text[RecordText], state[ItemPosition], 2);
  text[EntryDisplay] = !entry.empty() && entry.front() == 'X' ? "M" : !entry.empty() && entry.back() == 'X' ? "F" : "";
}

void R3008(FormsProgram&, FormState& state, FormText& text) {
  if (text[EntryText] == "\\") {
    // MonoFlag 0 gives foreground 12; -1 gives 12 + 3 = 15.
    state[DataFieldColor(FieldColorSets, colorset::kForeground)] = ClampInt16(kMarkedFg - kMonoStep * state[MonoFlag]);
    state[DataFieldColor(FieldColorSets, colorset::kBackground)] = kMarkedBg;
  } else {
    state[DataFieldColor(FieldColorSets, colorset::kForeground)] = state[DataFieldColor(MapColorSets, colorset::kForeground)];
    state[DataFieldColor(FieldColorSets, colorset::kBackground)] = state[DataFieldColor(MapColorSets, colorset::kBackground)];
  }
}

void R3009(FormsProgram& program, FormState& state, FormText& text) {
  state[RoutineResult] = result::kRetake;
  const std::string& entry = text[EntryText];
  // An empty entry differs from both too, so it also stores a blank.
  if (entry != " " && entry != "X") StoreText(program, state, text, state[ItemPosition], " ");
}

// With one activity or none RoutineResult keeps its earlier value, so the test in R3014 also sees
// a result set before the call.
void R3011(FormsProgram&, FormState& state, FormText&) {
  if (state[ActivityCount] > 1) {
    state[ActivityRestriction] = -1;
    state[RoutineResult] = result::kSkip;
  } else {
    state[ActivityRestriction] = 0;
  }
}

void R3012(FormsProgram& program, FormState& state, FormText& text) {
  constexpr int kRow = 47, kColumn = 14, kLength = 22, kZeros = 11;
  R3011(program, state, text);
  // Whatever R3011 decided, a blank field at record 47, column 14 gets 11 zeros and 11 blanks. A
  // second run finds it filled and stops.
  if (state[ItemRecordNo] != kRow || state[ItemPosition] != kColumn) return;
  if (!text::AllBlank(text::FieldOf(text[RecordText], kColumn, kLength))) return;
  StoreText(program, state, text, kColumn, std::string(kZeros, '0') + std::string(kLength - kZeros, ' '));
}

void R3014(FormsProgram& program, FormState& state, FormText& text) {
  if (state[ItemLength] <= 1) return;
  R3011(program, state, text);
  // Odd-numbered fields keep their colours. In the others a 1 in column 80 gives 14 on 1, and
  // anything else 11 on 0.
  if (state[RoutineResult] >= result::kSkip || state[VatRegime] <= 1 || state[CurrentField] % 2 != 0) return;
  const bool separated = text::FieldOf(text[RecordText], kFlagColumn, 1) == "1";
  state[DataFieldColor(FieldColorSets, colorset::kForeground)] = separated ? kQuarterlyFg : kMonthlyFg;
  state[DataFieldColor(FieldColorSets, colorset::kBackground)] = separated ? kQuarterlyBg : kMonthlyBg;
}

void R3015(FormsProgram& program, FormState& state, FormText& text) {
  state[RoutineResult] = result::kEntryText;
  text[EntryText] = Date6To8Past(StoredText(state, text), Today(program));
}

void R3016(FormsProgram& program, FormState& state, FormText& text) {
  constexpr int kDate6 = 6, kDate8 = 8;
  const int at = state[ItemPosition];
  const std::string stored = text::FieldOf(text[RecordText], at, kDate8);
  // A blank sorts below '0', so this branch takes an empty date, which is left alone, and one
  // starting with a blank or a sign, which is wiped.
  if (stored[0] < '0') {
    if (text::AllBlank(stored)) return;
    StoreText(program, state, text, at, std::string(kDate8, ' '));
  } else {
    // Digits in places 7 and 8 mean a full date: "23041958" stays, while "230458  " has its first
    // six characters widened.
    if (text::IsDigit(stored[6]) && text::IsDigit(stored[7])) return;
    StoreText(program, state, text, at, Date6To8Past(stored.substr(0, kDate6), Today(program)));
  }
  state[RoutineResult] = result::kRetake;
}

// The character follows Currency: X for -2, blank otherwise. Once it agrees, a further run neither
// writes nor asks for a retake.
void R3017(FormsProgram& program, FormState& state, FormText& text) {
  constexpr std::int16_t kEuro = -2;
  const std::string wanted = state[Currency] == kEuro ? "X" : " ";
  if (text::FieldOf(text[RecordText], state[ItemPosition], 1) == wanted) return;
  StoreText(program, state, text, state[ItemPosition], wanted);
  state[RoutineResult] = result::kRetake;
}

void R3019(FormsProgram& program, FormState& state, FormText& text) {
  constexpr int kYearLength = 4, kPointColumn = 73, kPercentColumn = 74;
  constexpr int kPartRecord = 3, kPartPosition = 25, kDateLength = 8;
  constexpr int kPercentFg = 6, kPercentBg = 0, kPercentColumnOnScreen = 30;
  constexpr double kTotalRef = 23045811;  // 23/04/58:11
  StoredValuesState& own = program.lib.ProgramModule<StoredValuesState>();
  switch (state[PartNumber]) {
    case 1:
      if (state[ItemLength] != kYearLength) return;
      {
        const std::string year = "20" + text::TwoDigits(state[TaxYear]);
        if (StoredText(state, text) != year) {
          state[RoutineResult] = result::kRetake;
          StoreText(program, state, text, state[ItemPosition], year);
        }
      }
      // ".40" from column 73 gives "40%". Without the point the text is emptied, and part 2 then
      // prints nothing.
      if (text::FieldOf(text[RecordText], kPointColumn, 1) == ".") {
        own.percentage = DecimalText(ReadDecimal(text::FieldOf(text[RecordText], kPercentColumn, 2))) + "%";
      } else {
        own.percentage.clear();
      }
      return;
    case 2: {
      if (state[ItemRecordNo] != kPartRecord || state[ItemPosition] != kPartPosition || own.percentage.empty()) return;
      std::string picture = "ZZ.ZZZ.ZZZ.ZZ9";
      const std::string total(text::TrimLeft(FormatNumber(ReadArchiveNumber(program.lib, kTotalRef), picture)));
      TextScreen& screen = program.lib.platform.screen;
      screen.SetColor(kPercentFg, kPercentBg);
      screen.PrintAt(state[InputRow], kPercentColumnOnScreen, own.percentage + " di " + total);
      return;
    }
    case 3: {
      if (state[ItemLength] != kDateLength) return;
      const std::string stored = StoredText(state, text);
      if (stored[0] < '0') return;
      state[RoutineResult] = result::kEntryDisplay;
      std::string shown = stored.substr(0, 2) + "/" + stored.substr(2, 2) + "/" + stored.substr(4, 4);
      // The display alone changes: "05032004" shows as " 5/03/2004".
      if (shown[0] == '0') shown[0] = ' ';
      text[EntryDisplay] = shown;
      return;
    }
    default: return;
  }
}

// Empties an item once: the asterisk just after it records that this was done, so a value stored
// later survives the next run. Mark and blanks go out in one write.
void R3021(FormsProgram& program, FormState& state, FormText& text) {
  state[RoutineResult] = state[ItemInputLength] == 0 ? result::kSkip : result::kRetake;
  const int mark = state[ItemPosition] + state[ItemLength];
  if (text::FieldOf(text[RecordText], mark, 1) == "*") return;
  std::string& record = text[RecordText];
  record.resize(std::max<std::size_t>(record.size(), 80), ' ');
  text::Overlay(record, mark, "*");
  const std::string stored = StoredText(state, text);
  if (!text::AllBlank(stored)) text::Overlay(record, state[ItemPosition], std::string(stored.size(), ' '));
  R2001(program.lib, state, text, program.fields.bookkeeping);
}

// "000" becomes blanks; "010" and "0 0" stay, since one character other than 0 keeps the value.
void R3024(FormsProgram& program, FormState& state, FormText& text) {
  const std::string stored = StoredText(state, text);
  if (stored.empty() || stored.find_first_not_of('0') != std::string::npos) return;
  StoreText(program, state, text, state[ItemPosition], std::string(stored.size(), ' '));
}

}  // namespace kevul
