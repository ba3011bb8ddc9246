// The phase-3 and phase-4 routines of the payment forms: stored values
// brought to the current layout and shown.
#include <string>
#include <string_view>
#include <vector>
#include <algorithm>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/text/dates.h"
#include "common/text/numtext.h"
#include "forms/accountingarchive.h"
#include "forms/archive.h"
#include "forms/companydirectory.h"
#include "forms/fieldvalues.h"
#include "forms/formsprogram.h"
#include "forms/paymentforms.h"
#include "payment/f24layout.h"
#include "payment/tablerows.h"

namespace kevul {

namespace {

// Answers a phase-3 routine leaves in RoutineResult to say how the item is to be drawn: from the
// record, from the entry texts, or not at all.
constexpr std::int16_t kDrawFromRecord = 1, kDrawEntryTexts = 3, kNotDrawn = 4;
constexpr int kStepShowChanged = 13;
constexpr int kAmountType = 5, kCentsSubType = 1;
constexpr int kFirstHiddenField = 90;

// The record is brought to its archive length first, so columns placed by the routines below stay
// within what is written.
void Write(FormsProgram& program, FormState& state, FormText& text) {
  text[RecordText] = text::LeftIn(text[RecordText], kArchiveRecordLength);
  R2001(program.lib, state, text, program.fields.bookkeeping);
}

// The century of a birth date's two-digit year: 20yy unless that lies
// after today.
std::string BirthCentury(Library& lib, std::string_view dayMonth, std::string_view yy) {
  const std::string today = lib.platform.clock().DateText();
  // Day and month are turned round to give a key that compares as text. If today is 15 March 2001,
  // 10 03 01 gives 20010310 and stays in the 2000s, while 20 03 01 gives 20010320, lies ahead, and
  // becomes 1901.
  const std::string key = "20" + std::string(yy) + std::string(dayMonth.substr(2, 2)) + std::string(dayMonth.substr(0, 2));
  return key <= DateKey(today) ? "20" : "19";
}

// What R3018 and R3010 remember for the program's run.
struct PaymentStoredState {
  std::string displayText;  // the last display-only field's stored text
  // Set by the display-only field of R3018 when its text starts with a capital letter; it decides
  // where field 13 is copied from.
  bool displayLetter = false;
  // -1 stands for no row yet, so the first call does its work.
  int refundRow = -1;  // the company-list row R3010 took its period for
};

// A piece of the archive, by table, row, column and length.
struct Piece {
  int table, row, column, length;
};

}  // namespace

// Brings the birth date at columns 59 to 66 to eight digits before it is drawn. Two older shapes
// are handled in turn: one with a leading "00", and one with a two-digit year followed by blanks.
void R3005(FormsProgram& program, FormState& state, FormText& text) {
  state[RoutineResult] = kDrawFromRecord;
  std::string& r = text[RecordText];
  r = text::LeftIn(r, kArchiveRecordLength);
  // Drops the two zeros by moving six digits left: "00150362" becomes "150362" and two blanks,
  // which is the shape the next test looks for.
  if (text::FieldOf(r, 59, 2) == "00") text::Overlay(r, 59, text::FieldOf(r, 61, 6) + "  ");
  if (text::FieldOf(r, 59, 2) > "00" && text::FieldOf(r, 65, 1) == " ") {
    const std::string yy = text::FieldOf(r, 63, 2);
    // The century goes in before the year, so "150362" becomes "15031962". A date with column 65
    // already filled is left alone, which makes repeated calls harmless.
    text::Overlay(r, 63, BirthCentury(program.lib, text::FieldOf(r, 59, 4), yy) + yy);
    Write(program, state, text);
  }
}

void R3006(FormsProgram& program, FormState& state, FormText& text) {
  state[RoutineResult] = kDrawFromRecord;
  // Written back when the conversion returns true, which saves a disk write each time the page is
  // drawn.
  if (payment::BringToCurrentLayout(text[RecordText])) Write(program, state, text);
}

// When the form moves to another company, takes the pro rata from its accounting archive and
// proposes a period if none is stored. The item being drawn is still drawn from the record, so the
// caller's record has to be in place again at each exit.
void R3010(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  state[RoutineResult] = kDrawFromRecord;
  PaymentStoredState& kept = lib.ProgramModule<PaymentStoredState>();
  const int row = state[SavedListPosition + 4] + state[SavedListPosition + 5];
  if (row == kept.refundRow) return;
  // Noted before the work begins, so a company without an archive is not tried again at each
  // redraw, until another row has been handled.
  kept.refundRow = row;
  const std::string record = text[RecordText];
  const std::int16_t high = state[RecordHigh], low = state[RecordLow], file = state[RecordFileNo];
  // The directory, the field writer and the archive reads all share one record slot; this puts
  // back the record, its number and its file after each of them.
  const auto restore = [&] {
    text[RecordText] = record;
    state[RecordHigh] = high;
    state[RecordLow] = low;
    state[RecordFileNo] = file;
  };
  state[FieldSelector] = directory::kEntry;
  state[DescColumn] = ClampInt16(row);
  CompanyDirectory(program.directory, lib, state, text);
  restore();
  // Without a directory code there is no accounting archive to open.
  if (text[DirectoryCode].empty()) return;

  state[FieldSelector] = 1;
  state[DescColumn] = -1;
  state[DescWidth] = 0;
  state[Currency] = 0;
  OpenAccountingArchive(program.accounting, lib, state, text);
  if (state[FieldError] == 0) {
    lib.shared.FieldRef = 68112503;
    lib.shared.FieldValue = state[ProRata];
    state[FieldSelector] = 0;
    text[FieldValueText].clear();
    PutFieldValueKeep(program.fields, state, text);
    restore();
    // The five characters hold a year and a quarter. A period already there is kept, so the
    // operator's own choice is not overwritten.
    if (text::AllBlank(text::FieldOf(text[RecordText], 14, 5))) {
      state[RecordFileNo] = kProductFile;
      state[RecordHigh] = 0;
      state[RecordLow] = 1;
      R1001(lib, state, text);
      const std::string company = text[RecordText];
      restore();
      std::string month = text::FieldOf(company, 108, 2), year = text::FieldOf(company, 110, 2);
      // Blank or "00" at column 108 means that date is not given, and the month and year at column
      // 22 are used instead.
      if (month <= "00") {
        month = text::FieldOf(company, 22, 2);
        year = text::FieldOf(company, 24, 2);
      }
      // Takes the last quarter that had ended before the month: "11" becomes "09", "08" becomes
      // "06" and "05" becomes "03". Months up to "03" stay as they are and count as the first
      // quarter.
      if (month > "09")
        month = "09";
      else if (month > "06")
        month = "06";
      else if (month > "03")
        month = "03";
      // Years above 50 belong to the 1900s; "50" itself gives 2050.
      const std::string fourDigits = (year > "50" ? "19" : "20") + year;
      // Adding 0.9 before cutting rounds up: month 02 gives 1.57 and quarter 1, month 06 gives 2.9
      // and quarter 2. With year "01" the latter stores "20012".
      const int quarter = static_cast<int>(text::TwoDigitValue(month) / 3.0 + 0.9);
      text::Overlay(text[RecordText], 14, fourDigits + std::to_string(quarter));
      Write(program, state, text);
    }
  }
  // Reached after a failed opening too, so the file number is free for other use in both cases.
  lib.platform.files.Close(kProductFile);
}

// Fields from number 90 up are not drawn. The four-character item at column 22 is shown as two
// halves, and when it holds something this choice replaces the one made on the first line.
void R3013(FormsProgram&, FormState& state, FormText& text) {
  state[RoutineResult] = state[ItemFieldNo] >= kFirstHiddenField ? kNotDrawn : kDrawFromRecord;
  if (state[ItemPosition] != 22 || state[ItemLength] != 4) return;
  const std::string code = text::FieldOf(text[RecordText], 22, 4);
  if (text::AllBlank(code)) return;
  state[RoutineResult] = kDrawEntryTexts;
  text[EntryText] = code;
  const auto half = [&](std::size_t at) {
    const std::string pair = code.substr(at, 2);
    // A blank half shows as two underscores: "12" followed by two blanks is displayed as "12__",
    // while EntryText keeps the stored characters.
    return text::AllBlank(pair) ? std::string("__") : pair;
  };
  text[EntryDisplay] = half(0) + half(2);
}

void R3018(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  PaymentStoredState& kept = lib.ProgramModule<PaymentStoredState>();
  state[RoutineResult] = kDrawFromRecord;
  const std::string stored = text::FieldOf(text[RecordText], state[ItemPosition], state[ItemLength]);
  // An item with no input length is remembered instead of drawn. It has to be handled before
  // fields 13 and 15, which depend on what is kept here.
  if (state[ItemInputLength] == 0) {
    state[RoutineResult] = kNotDrawn;
    kept.displayText = stored;
    kept.displayLetter = !stored.empty() && text::IsUpper(stored[0]);
    return;
  }
  const int field = state[ItemFieldNo];
  // Four fields can be filled from elsewhere, and a first character other than a blank means the
  // field already has its content.
  if ((field != 9 && field != 11 && field != 13 && field != 15) || stored.empty() || stored[0] != ' ') return;
  std::vector<Piece> pieces;
  // The three pieces are joined without separators, 42, 21 and 2 characters, 65 in all.
  if (field == 9) pieces = {{20, 2, 14, 42}, {20, 3, 14, 21}, {20, 4, 20, 2}};
  if (field == 11) pieces = {{60, 1, 59, 8}};
  if (field == 13)
    pieces = kept.displayLetter ? std::vector<Piece>{{60, 8, 48, 24}, {60, 9, 48, 2}}
                                : std::vector<Piece>{{20, 6, 53, 24}, {20, 6, 79, 2}};
  // Reading the pieces replaces the record in work, so it is saved together with its number and
  // file and restored before writing.
  const std::string record = text[RecordText];
  const std::int16_t high = state[RecordHigh], low = state[RecordLow], file = state[RecordFileNo];
  std::string filled;
  if (field == 15) filled = kept.displayText;
  for (const Piece& p : pieces) {
    // A row that cannot be read adds nothing, and the pieces after it move left.
    if (payment::ReadRow(lib, state, text, p.table, p.row)) filled += text::FieldOf(text[RecordText], p.column, p.length);
  }
  // The pieces fill the field as wide as its map item: what does not fit
  // is left out, never written over the record's other columns.
  std::string copy = text::LeftIn(record, kArchiveRecordLength);
  text::Overlay(copy, state[ItemPosition], text::LeftIn(filled, static_cast<std::size_t>(std::max<int>(0, state[ItemLength]))),
                kArchiveRecordLength);
  text[RecordText] = copy;
  state[RecordHigh] = high;
  state[RecordLow] = low;
  state[RecordFileNo] = file;
  Write(program, state, text);
  // The colours are changed for a field filled just now; the returns above leave them as they
  // were.
  state[CurrentFieldForeground] = 12;
  state[CurrentFieldBackground] = 0;
}

void R3022(FormsProgram& program, FormState& state, FormText& text) {
  state[RoutineResult] = kDrawFromRecord;
  std::string& r = text[RecordText];
  const std::string mark = text::FieldOf(r, 30, 1);
  // A row already marked 1 or 7 keeps its mark, and one with columns 14 to 29 blank has no content
  // to mark.
  if (mark == "1" || mark == "7" || text::AllBlank(text::FieldOf(r, 14, 16))) return;
  r = text::LeftIn(r, kArchiveRecordLength);
  text::Overlay(r, 30, "1");
  Write(program, state, text);
}

// Serves amounts with cents at two moments: once the changed value is shown it replaces the
// decimals of a zero, and at the other steps it prepares the entry mask.
void R4005(FormsProgram&, FormState& state, FormText& text) {
  if (state[ItemValueType] != kAmountType || state[ItemSubType] != kCentsSubType) return;
  if (state[EngineStep] == kStepShowChanged) {
    std::string& shown = text[EntryDisplay];
    if (ReadDecimal(text[EntryText]) == 0 && shown.size() >= 3) {
      // A zero shown as "0,00" becomes "0,__", and the entry text is emptied so that the field
      // counts as not filled in. Texts under three characters have no decimals to replace.
      shown.replace(shown.size() - 3, 3, ",__");
      text[EntryText].clear();
    }
    return;
  }
  // The mask is cut from the left, so the decimals stay whatever the width: an input length of 8
  // gives "Z.ZZ9,99".
  text[EntryMask] = std::string(text::Right("ZZZ.ZZZ.ZZ9,99", static_cast<std::size_t>(std::max<int>(0, state[ItemInputLength]))));
}

}  // namespace kevul
