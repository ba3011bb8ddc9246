/*
 * Checks one field of an F24 row, before input (step 10) and after it. The field's column has a
 * kind, read from a working copy of the row that the tax code found has adapted: columns become
 * required, closed, or meant for an instalment, a year or a region code. Kinds above kFirstSection
 * are code columns, whose kind selects the list for the lookup, and a code found is explained in a
 * window. After input the check also records whether the field holds a value and settles the key
 * or target field for the next move.
 */
#include "forms/f24rowcheck.h"

#include <string>
#include <string_view>

#include "common/base/colors.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "common/text/words.h"
#include "forms/fieldchecks.h"
#include "forms/formsprogram.h"
#include "forms/vattype.h"
#include "payment/f24kinds.h"
#include "payment/tablerows.h"
#include "payment/taxcodes.h"
#include "platform/cp437.h"

namespace kevul {

using namespace literals;
using f24kinds::Table;

namespace {

constexpr int kStepBeforeInput = 10;
constexpr int kLastListRow = 24;
constexpr std::int16_t kHeld = 1;
constexpr std::string_view kWindowPrefix = "09CKEVULMSG@@";
// The code windows: message 378 (parts 2 and 4, columns 29 to 79) and 391
// (part 3, columns 35 to 80); six two-digit numbers after the second "@@".
constexpr std::string_view kWindowOfPart3 = "391@@000135128000";
// In pairs this reads 00 01 29 12 79 10: top row 1, left column 29, last row 12, right column 79,
// style 10.
constexpr std::string_view kWindowOfOtherParts = "378@@000129127910";
constexpr std::size_t kWindowMark = 11;  // "@@" at characters 12-13 of a window request
constexpr std::string_view kAmountDue = "*Inserire l'importo";
constexpr int kTitleOffset = 9;
constexpr int kTitleFg = 1, kTitleBg = 3, kValueFg = 0, kValueBg = 3;
constexpr int kLineFg = 0, kLineBg = 7, kNoteFg = 1, kNoteBg = 3, kAlertFg = 14, kAlertBg = 1;
constexpr int kBorderFg = 0, kBorderBg = 3;
constexpr int kFirstValidYear = 1950;

// Lives in the Library between calls, so the working row made by a code in one field still rules
// the check of the next.
struct RowCheckState {
  Table table;
};

// A number that is no field counts as holding nothing, so a caller can pass last - 1 untested.
bool Held(const FormState& state, int field) {
  return IsFieldNumber(field) && FieldWordCode::Of(state, field).heldValue;
}

// The stored text of the current field (its record read as R1002 reads it),
// the record routines' places left as they were.
std::string StoredText(Library& lib, FormState& state, FormText& text) {
  const std::string record = text[RecordText];
  const std::int16_t high = state[RecordHigh], low = state[RecordLow], type = state[RecordTypeArg],
                     no = state[RecordNoArg], file = state[RecordFileNo], result = state[RoutineResult];
  state[RecordTypeArg] = state[ItemRecordType];
  state[RecordNoArg] = state[ItemRecordNo];
  state[RecordFileNo] = state[ItemFile];
  state[RoutineResult] = 0;
  std::string v;
  // If the row cannot be read, v stays empty and R7034 treats the field as empty.
  if (ReadTableRow(lib, state, text)) v = text::FieldOf(text[RecordText], state[ItemPosition], state[ItemLength]);
  text[RecordText] = record;
  state[RecordHigh] = high;
  state[RecordLow] = low;
  state[RecordTypeArg] = type;
  state[RecordNoArg] = no;
  state[RecordFileNo] = file;
  state[RoutineResult] = result;
  return v;
}

// The company's VAT type digit (20/79/14): "0" a monthly payer.
char VatTypeDigit(Library& lib, FormState& state, FormText& text) {
  const std::string record = text[RecordText];
  const std::int16_t high = state[RecordHigh], low = state[RecordLow];
  // The blank remains when the row cannot be read. It is neither '0' nor above '0', so both payer
  // tests in R7034 let the code pass.
  char digit = ' ';
  if (payment::ReadRow(lib, state, text, kVatTypeTable, kVatTypeRow))
    digit = text::FieldOf(text[RecordText], kVatTypeColumn, 1)[0];
  text[RecordText] = record;
  state[RecordHigh] = high;
  state[RecordLow] = low;
  return digit;
}

// What a code's forms make of the working row: the period and year columns
// after the code, the free columns before an amount required, and without
// credit the row's last column closed.
void AdjustWorkingRow(Table& table, int col, const TableCodeAnswer& a, bool creditAllowed) {
  // The period stands one column after the code and the year two. Their kinds are set before the
  // loop, whose kFree test then passes over them.
  constexpr int w = f24kinds::kWorkingRow;
  const std::string period = text::LeftIn(a.value1, 4), year = text::LeftIn(a.value2, 4);
  if (period == "NNRR") table.SetKind(w, col + 1, f24kinds::kInstalment);
  if (period == "00T0") table.SetKind(w, col + 1, f24kinds::kRegionCode);
  if (period == "00T1") table.SetKind(w, col + 1, f24kinds::kLocalBodyCode);
  if (period == "0000") table.SetKind(w, col + 1, f24kinds::kNoData);
  if (year == "0000") table.SetKind(w, col + 2, f24kinds::kNoData);
  if (year == "AAAA") table.SetKind(w, col + 2, f24kinds::kYear);
  for (int c = col; c <= f24kinds::kMaxFieldsOfRow - 2; ++c) {
    const std::int16_t k = table.Kind(w, c);
    if (k == f24kinds::kNone) break;
    // A free column becomes required when there is still a column three places on. With the code
    // in column 1 of a six-column row, columns 2 and 3 qualify and 4 to 6 do not.
    if (k == f24kinds::kFree && table.Kind(w, c + 3) != f24kinds::kNone) table.SetKind(w, c, f24kinds::kRequired);
    if (!creditAllowed && table.Kind(w, c + 1) == f24kinds::kNone) table.SetKind(w, c, f24kinds::kNoData);
  }
}

// The description of a code with a line for each of its notes.
std::string DescriptionWithNotes(const TableCodeAnswer& a, const std::string& flags) {
  std::string d(text::TrimRight(a.description));
  const std::string period = text::LeftIn(a.value1, 4);
  // Each note begins with "@", the mark ShowCodeWindow looks for at the start of a line; a '*'
  // right after it selects the alert colours.
  if (flags[0] == '-') d += "@*****Codice non più in vigore*****"_cp;
  if (flags[1] != '*') d += "@Non ammessi importi in compensazione";
  if (period == "NNRR") d += "@Richiesta la rateazione";
  if (period == "00T0") d += "@Richiesto codice Regione T0";
  if (period == "00T1") d += "@Richiesto codice Enti locali T1";
  if (flags[2] == '*') d += "@Richiesto Codice-Ufficio";
  if (flags[3] == '*') d += "@Richiesto Codice-Atto";
  // Once there is a note, the description gets the mark too, so its own first line is coloured
  // like the notes.
  if (d.find('@') != std::string::npos) d = "@" + d;
  return d;
}

// A kind not listed gives an empty text, which R7034 takes as no message.
std::string Reminder(int kind) {
  switch (kind) {
    case 32: return "-Indicare codice tributo INPS ";
    case 41: return "-Indicare codice Regione T0 ";
    case 42: return "-Indicare codice Ente locale T1 ";
    case 43: return "-Indicare codice tributo Regioni ";
    case 52: return "-Indicare codice tributo Enti locali ";
    case 73: return "-Indicare codice tributo ";
    default: return "";
  }
}

// The window's place in a request: six two-digit numbers after the second
// "@@" (the top row second, the left column third, the last row fourth,
// the right column fifth).
constexpr std::size_t kTopNumber = 1, kLeftNumber = 2, kLastRowNumber = 3, kRightNumber = 4, kStyleNumber = 5;
// Starting at index 13 skips the "@@" of the prefix. The second one is at 16, so the numbers begin
// at 18.
std::size_t PlaceOf(std::string_view request) { return request.find("@@", kWindowMark + 2) + 2; }
// For part 3, number 2 is read at 18 + 4 = 22 and gives 35, the left column.
int Number(std::string_view request, std::size_t n) { return text::TwoDigitValue(request, PlaceOf(request) + 2 * n); }
std::string_view WindowOfPart(int part) { return part == 3 ? kWindowOfPart3 : kWindowOfOtherParts; }

// The window's bottom border.
constexpr std::string_view kBorderBottomLeft = "└"_cp, kBorderLine = "─"_cp, kBorderBottomRight = "┘"_cp;

// The window of a code: the request completed with the window's height,
// then shown, then its rows printed over it.
void ShowCodeWindow(Library& lib, FormState& state, const std::string& title, std::string description,
                    const std::string& v) {
  const std::string plain = std::string(kWindowPrefix) + std::string(WindowOfPart(state[PartNumber]));
  const int top = Number(plain, kTopNumber), left = Number(plain, kLeftNumber);
  // The columns between the borders: 80 - 35 - 1 = 44 for part 3, 79 - 29 - 1 = 49 for the others.
  const int inner = Number(plain, kRightNumber) - left - 1;
  std::int16_t width = static_cast<std::int16_t>(inner);
  WrappedLines lines;
  // The variable goes in as the width and comes back as the number of lines, hence the separate
  // inner for the border.
  WrapText(width, description, lines);
  const int count = width;
  lib.shared.MessageText = CodeWindowRequest(state[PartNumber], count, state[InputRow], state[MonoFlag] != 0);
  ShowMessage(lib);
  // FieldError is not left at 0 after a window: a status of 0 is turned into -2.
  state[FieldError] = lib.shared.StatusCode == 0 ? -2 : lib.shared.StatusCode;

  TextScreen& screen = lib.platform.screen;
  screen.SetColor(kTitleFg, kTitleBg);
  screen.PrintAt(top, left + kTitleOffset, std::string(text::Trim(title)));
  screen.SetColor(kValueFg, kValueBg);
  screen.PrintAt(top, left + kTitleOffset + static_cast<int>(text::Trim(title).size()), " " + v + " ");
  for (int i = 0; i < count; ++i) {
    std::string line = lines[static_cast<std::size_t>(i)];
    // The alert test has to come first, since an alert line also starts with "@" and would
    // otherwise get the note colours.
    if (line.size() > 1 && line[1] == '*')
      screen.SetColor(kAlertFg, kAlertBg);
    else if (!line.empty() && line[0] == '@')
      screen.SetColor(kNoteFg, kNoteBg);
    else
      screen.SetColor(kLineFg, kLineBg);
    // The mark gives way to a dash only now, because the colour tests above need it.
    if (!line.empty() && line[0] == '@') line[0] = '-';
    screen.PrintAt(top + 1 + i, left + 1, line);
  }
  // Both windows start at row 1, so top + count + 1 equals count + 2, the last row that
  // CodeWindowRequest writes into the request.
  std::string border(kBorderBottomLeft);
  for (int i = 0; i < inner; ++i) border += kBorderLine;
  border += kBorderBottomRight;
  screen.SetColor(kBorderFg, kBorderBg);
  screen.PrintAt(top + count + 1, left, border);
  screen.SetColor(7, 0);
}

// Gives the first field of the nearest row that has fields, or 0 if there is none. Going up, the
// search ends at row 1 and limit is not used.
int NearestRowWithFields(const Table& table, int row, int step, int limit) {
  for (int r = row + step; step < 0 ? r >= 1 : r <= limit; r += step)
    if (table.FirstField(r) != 0) return table.FirstField(r);
  return 0;
}

}  // namespace

std::string CodeWindowRequest(int part, int lines, int inputRow, bool mono) {
  std::string request = std::string(kWindowPrefix) + std::string(WindowOfPart(part));
  const std::size_t place = PlaceOf(request);
  // The two extra rows are the borders: five lines give 7, written "07". With the input row at 8,
  // 8 - 2 = 6 is below 7, and the style number becomes "00".
  const int rows = lines + 2;
  request.replace(place + 2 * kLastRowNumber, 2, text::TwoDigits(rows));
  if (inputRow - 2 < rows) request.replace(place + 2 * kStyleNumber, 2, "00");
  // Index 2 is the 'C' of the prefix.
  if (mono) request[2] = 'M';
  return request;
}

void R7034(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  SharedBlock& shared = lib.shared;
  Table& table = lib.ProgramModule<RowCheckState>().table;
  if (state[FieldKey] == keycode::kF5 || state[FieldKey] == keycode::kF9) return table.Release();
  const bool before = state[EngineStep] == kStepBeforeInput;
  if (!before) R7901(program, state, text);
  state[OfficeCodeRequired] = 0;
  state[ActCodeRequired] = 0;

  // Kinds belong to one map, so a new map number rebuilds them. If that fails, the fault is shown
  // and the check ends before a kind is read.
  if (table.map != state[MapNumber]) {
    std::string fault;
    if (!f24kinds::Build(table, state, fault)) {
      shared.MessageText = fault;
      ShowMessage(lib);
      state[FieldError] = status::kErrorShown;
      return;
    }
  }
  const int row = state[InputRow];
  if (table.Kind(row, 1) == f24kinds::kNoChecks) return;
  const int first = table.FirstField(row);
  const int field = state[CurrentField];
  // Counted from 1 within the row: if the row starts at field 40, field 42 is column 3. The test
  // below drops rows without fields and fields beyond the row.
  const int col = field - first + 1;
  if (first == 0 || col < 1 || col > f24kinds::kMaxFieldsOfRow) return;

  std::string v(text::Trim(before ? StoredText(lib, state, text) : text[EntryText]));
  // An entry with an underscore left in it counts as empty, and so does a zero in an item of value
  // type above 2.
  if (v.find('_') != std::string::npos) v.clear();
  if (state[ItemValueType] > 2 && ReadDecimal(v) == 0) v.clear();
  const bool empty = v.empty();

  constexpr int w = f24kinds::kWorkingRow;
  // A new row is copied whole. When a code changes on the same row, the copy starts at its column,
  // which undoes what the former code made of the later columns and keeps the earlier ones.
  const bool newRow = row != table.lastRow;
  if (newRow || (state[FieldChanged] != 0 && table.Kind(row, col) > f24kinds::kFirstSection)) {
    for (int c = newRow ? 0 : col; c < f24kinds::kColumns; ++c) {
      table.SetKind(w, c, table.Kind(row, c));
      // The test follows the copy, so the closing kNone is copied too and ends the working row at
      // the right column.
      if (c > 1 && table.Kind(row, c) == f24kinds::kNone) break;
    }
    table.lastRow = row;
  }
  const int last = first + table.Columns(row) - 1;

  const std::int16_t kind = table.Kind(w, col);
  // Before input only code columns go on, to show the window of a code already stored.
  if (before && kind < f24kinds::kFirstSection) return;
  // A warning just shown is left on the screen; otherwise the message line is cleared.
  if (shared.LastMessageCode != status::kWarningShown) {
    shared.MessageText.clear();
    shared.StatusCode = 0;
    ShowMessage(lib);
  }

  std::string message, title, description;
  bool window = false, outOfForce = false;
  const int key = state[FieldKey];
  const bool sideways = key == keycode::kLeft || key == keycode::kBackspace;
  const int part = state[PartNumber];
  if (kind == f24kinds::kNoData) {
    if (!empty) {
      // In parts 2 and 3 a closed column other than the last takes "0003" as month 03 and asks for
      // confirmation, while "0013" gets the plain refusal.
      const int month = text::TwoDigitValue(v, 2);
      if (field == last)
        message = "-Importi a credito non consentiti ";
      else if ((part == 2 || part == 3) && v.size() == 4 && v.substr(0, 2) == "00" && month >= 1 && month <= 12)
        message = "-Mese " + v.substr(2, 2) + " ? Invio per confermare ";
      else
        message = "-Immissione dati non consentita ";
    }
  } else if (kind == f24kinds::kRequired) {
    if (empty && state[ItemLength] > 1) message = "-Dato mancante ";
  } else if (kind == f24kinds::kInstalment) {
    // The first pair may be neither 00 nor above the second: "0106" passes, "0601" does not. Text
    // comparison is enough for pairs of digits.
    if (empty)
      message = "-Indicare la rateazione NNRR ";
    else if (v.size() < 4 || v.substr(0, 2) > v.substr(2, 2) || v.substr(0, 2) == "00")
      message = "*Rateazione non valida ";
  } else if (kind == f24kinds::kYear) {
    // The date text ends with the four-digit year. In 2024 the years 1950 to 2025 would pass
    // without a message.
    const int thisYear = static_cast<int>(ReadDecimal(text::Right(lib.platform.clock().DateText(), 4)));
    const double year = ReadDecimal(v);
    if (empty)
      message = "-Indicare l'anno AAAA ";
    else if (year < kFirstValidYear || year > thisYear + 1)
      message = "-Attenzione: anno valido ?";
  } else if (kind > f24kinds::kFirstSection && !empty) {
    std::string code = v;
    // A four-character item holds a two-digit code with leading zeros: "0005" is looked up as
    // "05", and a value above 99 is refused without a lookup.
    if ((kind == f24kinds::kRegionCode || kind == f24kinds::kLocalBodyCode) && state[ItemLength] == 4) {
      if (ReadDecimal(v) > 99)
        message = "*Codice Regione/Ente non valido ";
      else
        code = std::string(text::Right(v, 2));
    }
    if (message.empty()) {
      const TableCodeAnswer a = payment::FindTaxCode(lib, text::TwoDigits(kind), code);
      // Flag 0 is 'm' or 't' to bar a payer type, or '-' for a code out of force. A '*' in flag 1
      // allows credit, in flag 2 requires the office code, in flag 3 the act code.
      const std::string flags = text::LeftIn(a.value3, 4);
      const char vatType = VatTypeDigit(lib, state, text);
      if (flags[0] == 'm' && vatType > '0') {
        message = "*Codice non valido per ditta trimestrale";
      } else if (flags[0] == 't' && vatType == '0') {
        message = "*Codice non valido per ditta mensile";
      } else if (!a.description.empty() && a.description[0] == '*') {
        // A description that begins with '*' is shown as the message itself, without a window.
        message = a.description;
      } else {
        // Here the request only marks that a window is due. ShowCodeWindow builds the real one
        // once the number of lines is known.
        message = std::string(kWindowPrefix) + std::string(WindowOfPart(part));
        window = true;
        title = a.heading;
        description = DescriptionWithNotes(a, flags);
        outOfForce = flags[0] == '-';
        AdjustWorkingRow(table, col, a, flags[1] == '*');
        state[OfficeCodeRequired] = flags[2] == '*' ? -1 : 0;
        state[ActCodeRequired] = flags[3] == '*' ? -1 : 0;
      }
    }
  } else if (kind > f24kinds::kFirstSection && !before) {
    if (col > 1) {
      if (!sideways) message = Reminder(kind);
    } else {
      // Without a code in the first column the rest of the row is closed, so a value in a later
      // column gets the refusal for kNoData.
      table.SetKind(w, 1, f24kinds::kFree);
      for (int c = 2; c < f24kinds::kColumns && table.Kind(w, c) != f24kinds::kNone; ++c)
        table.SetKind(w, c, f24kinds::kNoData);
    }
  }
  if (state[LastEditKey] == keycode::kEsc) {
    message.clear();
    window = false;
  }

  bool amountDue = false, release = false;
  if (!before) {
    FieldWordCode word = FieldWordCode::Of(state, field);
    // Stored before the tests below, because Held reads the field words and has to see this entry.
    word.heldValue = !empty;
    state[FieldWord(field)] = word.Code();
    state[LastEditError] = empty ? status::kEmpty : kHeld;
    if (empty) text[EntryText].clear();

    // The last two fields of a row are its amounts.
    const bool amounts = Held(state, last - 1) || Held(state, last);
    // A row with a code but no amount is not left by a forward move: the last field turns back
    // with a reminder, and an earlier one goes on to the right.
    if (Held(state, first) && !amounts && !sideways && key != keycode::kEsc) {
      if (field == last) {
        state[FieldKey] = keycode::kBackspace;
        amountDue = true;
      } else {
        state[FieldKey] = keycode::kRight;
      }
    }
    if (state[FieldKey] != state[LastEditKey]) {
      // Once code and amount are both there, the key the user pressed counts again.
      if (Held(state, first) && amounts) state[FieldKey] = state[LastEditKey];
      if (state[LastEditKey] == keycode::kEsc) {
        int target = 0;
        // Running from the right, the loop stops at the last filled field after this one. If there
        // is none, Esc steps back, unless the field is the row's first.
        for (int f = last; f > field && target == 0; --f)
          if (table.Kind(w, f - first + 1) != f24kinds::kNone && Held(state, f)) target = f;
        if (target != 0)
          state[TargetField] = static_cast<std::int16_t>(target);
        else if (field != first)
          state[FieldKey] = keycode::kBackspace;
      }
    }
    switch (state[FieldKey]) {
      case 1: case 2: case 3: case 4: case 5:
      case keycode::kEsc: case keycode::kPgUp: case keycode::kPgDn:
        message.clear();
        release = true;
        break;
      case keycode::kUp:
        message.clear();
        // A target of 0 means that no row with fields lies in that direction.
        state[TargetField] = static_cast<std::int16_t>(NearestRowWithFields(table, row, -1, 0));
        break;
      case keycode::kDown:
        message.clear();
        state[TargetField] = static_cast<std::int16_t>(NearestRowWithFields(table, row, 1, kLastListRow));
        break;
      case keycode::kLeft:
      case keycode::kBackspace:
        message = amountDue ? std::string(kAmountDue) : std::string();
        break;
      default:
        break;
    }
    if (release) window = false;
  }

  if (!message.empty()) {
    // The mark is tested as well, since a backward move may have replaced the request with the
    // amount reminder while window is still true.
    if (window && message.substr(kWindowMark, 2) == "@@") {
      ShowCodeWindow(lib, state, title, description, v);
      if (outOfForce) WarningTone(lib.platform.tones(), 2);
    } else {
      shared.MessageText = message;
      ShowMessage(lib);
      state[FieldError] = amountDue ? -2 : shared.StatusCode;
    }
  }
  if (release) table.Release();
}

}  // namespace kevul
