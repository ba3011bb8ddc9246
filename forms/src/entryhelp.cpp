/*
 * Prepares fields for entry: puts in a starting year, shows hints and recolours what is on screen.
 * Several routines run R6901 first and then add their own part. Messages travel through the shared
 * MessageText, which is filled before ShowMessage is called, so the order of those two steps
 * matters. Some steps run only while PreviousField is 0, and are not repeated on moves between
 * fields.
 */
#include "forms/entryhelp.h"

#include <string>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/text/dates.h"
#include "common/text/numtext.h"
#include "forms/fieldaccess.h"
#include "forms/fieldentry.h"
#include "forms/formsprogram.h"
#include "forms/messagerequest.h"
#include "forms/returnplaces.h"
#include "forms/returnservices.h"

namespace kevul {

namespace {

constexpr int kMonoStep = 2;
bool Entering(const FormState& state) { return state[PreviousField] == 0; }
bool Mono(const FormState& state) { return state[MonoFlag] != 0; }

void Show(Library& lib, int number, bool mono = false) {
  lib.shared.MessageText = ArchiveMessage(number, mono);
  ShowMessage(lib);
}

}  // namespace

void R6003(FormsProgram& program, FormState& state, FormText& text) {
  constexpr int kSectionMap = 6002;
  constexpr std::int16_t kNoYear = -1;
  constexpr std::int16_t kYearAttributes = 334;
  Library& lib = program.lib;
  const std::string onLine = text::FieldOf(text[MapLines(state[InputRow])], state[InputCol], 2);
  // The comparison is by characters: blanks and "00" count as empty, and "07" is kept. The
  // underscore sorts after the digits, so "__" needs its own test.
  if (!(onLine <= "00" || onLine == "__")) return;
  int year = state[TaxYear];
  if (state[MapNumber] == kSectionMap) {
    const int code = static_cast<int>(ReadDecimal(ReadPlace(program, state, text, 60, 2, 59, 4)));
    const std::string today = lib.platform.clock().DateText();  // MM-DD-YYYY
    const int current = text::TwoDigitValue(today, 8);
    // Without a code no year is proposed. The listed codes raise an older year to the current one:
    // 6005 with tax year 7 in 2008 gives 8. Other codes, 6012 among them, keep the tax year.
    if (code == 0)
      year = kNoYear;
    else if (((code >= 6001 && code <= 6011) || code == 6013 || code == 6035) && year < current)
      year = current;
  } else {
    year = state[TaxYear] + 1;
  }
  state[DescMap] = state[MapNumber];
  if (year == kNoYear) {
    state[InputAttributes] = kYearAttributes;
    WriteMapField(program, state, text, state[CurrentField], "  ");
  } else {
    WriteMapField(program, state, text, state[CurrentField], text::TwoDigits(year));
  }
  text[EntryMask] = "__";
  // Three blanks differ from both the two-digit year and the two blanks written above, so a
  // comparison with either finds a difference.
  text[PreviousValue] = "   ";
}

void R6005(FormsProgram& program, FormState& state, FormText&) {
  constexpr int kFormPrintOptions = 209;
  Show(program.lib, state[MapNumber] == kFormPrintOptions ? 422 : 357);
}

void R6008(FormsProgram& program, FormState& state, FormText& text) {
  R6901(program, state, text);
  if (!Entering(state)) return;
  const FieldWordCode word = FieldWordCode::Of(state, 76);
  // No line means the word has no place on the map to look at. An underscore two columns into it
  // also ends the routine without the hint.
  if (word.line < 1) return;
  if (text::FieldOf(text[MapLines(word.line)], word.column + 2, 1) == "_") return;
  constexpr int kHintFg = 13;
  // MonoFlag 0 keeps colour 13, and 1 lowers it to 11.
  program.lib.editor.MessageForeground = ClampInt16(kHintFg - kMonoStep * state[MonoFlag]);
  program.lib.shared.MessageText = " F10 per visualizzare il calcolo della percentuale";
  ShowMessage(program.lib);
}

void R6010(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  R6901(program, state, text);
  const int status = state[FormStatusCode];
  if (status == formstatus::kPrinted || status == formstatus::kTransmitted) return;
  const int field = state[CurrentField];
  const bool wide = state[InputLength] > 1;
  TextScreen& screen = lib.platform.screen;
  // Up to field 24 the months go in pairs, odd for credit and even for debit: 23 and 24 are both
  // December. Above 70 the field number less 70 is the month, so 82 is December again. Fields 25
  // to 70 get no month.
  if (wide && (field < 25 || field > 70) && state[ActivityCount] < 2) {
    constexpr int kCreditFg = 12, kDebitFg = 10;
    const bool credit = field % 2 == 1 && field <= 70;
    const int month = field > 70 ? field - 70 : field % 2 == 1 ? (field + 1) / 2 : field / 2;
    std::string message = MonthName(std::to_string(month));
    if (field > 70) message += " auto UE";
    lib.editor.MessageForeground = credit ? kCreditFg : kDebitFg;
    // Only a width still at the full default is narrowed, by five columns; one set otherwise is
    // respected.
    if (lib.shared.MessageWidth == 81 - state[MessageColDefault])
      lib.shared.MessageWidth = ClampInt16(76 - state[MessageColDefault]);
    lib.shared.MessageText = message;
    ShowMessage(lib);
    if (month == 12) {
      constexpr int kNoteFg = 31, kNoteBg = 0, kNoteOffset = 9, kNoteWidth = 23;
      constexpr double kToneHz = 876;
      // A row or column of 0 means no place was set, and the default applies.
      const int row = lib.shared.MessageRow > 0 ? lib.shared.MessageRow : state[MessageRowDefault];
      const int column = lib.shared.MessageColumn > 0 ? lib.shared.MessageColumn : state[MessageColDefault];
      screen.SetColor(kNoteFg, kNoteBg);
      screen.PrintAt(row, column + kNoteOffset, "al lordo dell'Acconto!");
      lib.platform.tones().Sound(kToneHz, 0);
      // The width grows by 23, one more than the characters of the note just printed.
      lib.shared.MessageWidth = ClampInt16(lib.shared.MessageWidth + kNoteWidth);
    }
  } else if (wide) {
    R6901(program, state, text);
  }
  if (state[VatRegime] > 1 && state[ActivityCount] < 2 && wide && field % 2 == 0) {
    const bool separated = ReadPlace(program, state, text, 20, state[ItemRecordNo], 80, 1) == "1";
    const int fg = separated ? 14 : 11, bg = separated ? 1 : 0;
    // The packed colour serves the field's later drawing, while RecolorText changes what is
    // already on the screen. Separated gives 1401, otherwise 1100.
    state[InputColor] = ClampInt16(fg * 100 + bg);
    RecolorText(screen, state[InputRow], state[InputCol], state[InputLength], fg, bg);
  }
  if (Entering(state)) {
    Show(lib, 208, Mono(state));
    screen.SetColor(0, 7);
    screen.PrintAt(15, 30, text::Right(DecimalText(state[VatRegime]), 1));
    screen.SetColor(0, 5);
    screen.PrintAt(25, 50, "Mag");
    screen.SetColor(14, 5);
    screen.PrintAt(25, 53, "1% ");
  }
}

void R6012(FormsProgram& program, FormState& state, FormText& text) {
  R6901(program, state, text);
  // Fields 9 wide start the cursor one column in: a field at column 20 starts at 21.
  if (state[ActivityCount] < 2 && state[InputLength] == 9) state[CursorStart] = ClampInt16(state[InputCol] + 1);
}

void R6013(FormsProgram& program, FormState& state, FormText& text) {
  R6901(program, state, text);
  std::string box = ReadPlace(program, state, text, 20, 9, 24, 1);
  // An empty box is drawn as an underscore so that it can still be seen.
  if (text::AllBlank(box)) box = "_";
  TextScreen& screen = program.lib.platform.screen;
  screen.SetColor(state[ColorSet(MapColorSets, colorset::kDataFields, colorset::kForeground)],
                  state[ColorSet(MapColorSets, colorset::kDataFields, colorset::kBackground)]);
  screen.PrintAt(24, 59, box);
}

void R6016(FormsProgram& program, FormState& state, FormText& text) {
  R6901(program, state, text);
  if (state[CurrentField] == 18) Show(program.lib, 582);
  if (state[CurrentField] == 20) Show(program.lib, 624);
}

void R6017(FormsProgram& program, FormState& state, FormText&) {
  int message = 0;
  // At the top of the list, fewer than 4 filled fields out of 71 to 77 bring message 654. Field 72
  // has its own message, which takes precedence.
  if (state[ListOffset] == 0) {
    int filled = 0;
    for (int f = 71; f <= 77; ++f)
      if (HoldsValue(state, f)) ++filled;
    if (filled < 4) message = 654;
  }
  if (state[CurrentField] == 72) message = 660;
  if (message != 0) Show(program.lib, message);
}

// On first entry the limits service runs before the message is looked at, so a text it leaves is
// judged here too. A text is shown only if it starts with a digit and its first two characters
// read as a number other than zero: "05" passes, "00" and " 5" are cleared. The empty text returns
// earlier, which keeps the look at its first character valid.
void R6904(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  if (Entering(state)) RunReturnService(program, ReturnServicesOf(program).checkAmountLimits, "limiti importi", state, text);
  if (lib.shared.MessageWidth > 0) lib.shared.MessageWidth = 0;
  std::string& message = lib.shared.MessageText;
  if (message.empty()) return;
  if (ReadDecimal(text::FieldOf(message, 1, 2)) != 0 && text::IsDigit(message[0]))
    ShowMessage(lib);
  else
    message.clear();
}

}  // namespace kevul
