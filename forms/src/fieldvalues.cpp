/*
 * Moves field values between the screen, the map lines and the archive records. PutFieldValue
 * takes its order from FieldSelector: LocateField turns it into the descriptor places, a negative
 * order reads into FieldValueText, and any other order formats the value and hands it to
 * WriteFieldBack, which shows and stores it. All steps share the Desc places in FormState, so a
 * value must be set up before the call and is used up by it. Record routines are called inside
 * RecordCallPlaces, which puts back the engine places it borrows.
 */
#include "forms/fieldvalues.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "common/base/blocks.h"
#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/places.h"

namespace kevul {

using text::AllBlank;
using text::FieldOf;
using text::Overlay;

namespace {

// Map lines hold 80 columns of screen text, then the items.
constexpr int kScreenColumns = 80;
constexpr std::size_t kFirstItemIndex = 80;
// A D item: the letter and 20 digits.
constexpr std::size_t kDItemLength = 21;
// Field selectors of a field of the current map.
constexpr int kMapFieldSelector = 900;
constexpr int kFirstRoutineSelector = 100;
// Page fields of the field table.
constexpr int kLastPageField = 15;
// The form whose pages also show fields of the return's pages 1 to 20.
constexpr int kSharedPagesForm = 21;
constexpr int kSharedPagesLastMap = 2099;
constexpr std::int16_t kKeepTexts = -2;
constexpr std::int16_t kValueTooLong = 99;
constexpr std::int16_t kKeepPicture = -3;
constexpr int kEntryTexts = 5;

// The number of n digits at index `from`; false when they are not all there
// or not all digits.
bool DigitsAt(std::string_view s, std::size_t from, std::size_t n, int& out) {
  if (from + n > s.size()) return false;
  const std::string_view d = s.substr(from, n);
  for (char c : d)
    if (!text::IsDigit(c)) return false;
  out = static_cast<int>(ReadDecimal(d));
  return true;
}

// The last n digits of a whole number, zero-filled (a key of an item).
std::string LastDigits(int value, std::size_t n) {
  // The first character of the number text is its sign place and is dropped. With n = 2, 7 gives
  // "07" and 1234 gives "34".
  std::string s = DecimalText(value).substr(1);
  if (s.size() < n) s.insert(0, n - s.size(), '0');
  return s.substr(s.size() - n);
}

void ClearDescriptor(FormState& state) {
  // The places from FieldSelector to DescFormat lie side by side and are cleared as one run. The
  // selector goes too, so it has to be copied first.
  for (int i = 0; i <= DescFormat.index - FieldSelector.index; ++i) state[FieldSelector + i] = 0;
}

void SaveEntryTexts(FormText& text) {
  // There is one set of slots: a second save before the restore replaces the first.
  for (int i = 0; i < kEntryTexts; ++i) text[SavedEntryTexts + i] = text[EntryText + i];
}

void RestoreEntryTexts(FormText& text) {
  for (int i = 0; i < kEntryTexts; ++i) text[EntryText + i] = text[SavedEntryTexts + i];
}

// The engine places that the services change for one record routine call.
struct RecordCallPlaces {
  // The old values are already captured here, because the member initialisers below run before
  // this body.
  RecordCallPlaces(FormState& s, std::int16_t lastEditError) : state(s) {
    state[RecordTypeArg] = state[DescTable];
    state[RecordNoArg] = state[DescRecord];
    state[RecordsPerEntry] = 0;  // the descriptor's own record, no list row offset
    state[RecordFileNo] = kArchiveFile;
    state[RoutineResult] = 0;    // a routine's verdict must not stop the read
    state[LastEditError] = lastEditError;
  }
  // Runs on every way out of the caller's block, early returns included. RecordTypeArg and
  // RecordNoArg are not put back.
  ~RecordCallPlaces() {
    state[RecordsPerEntry] = perEntry;
    state[RecordFileNo] = file;
    state[RoutineResult] = result;
    state[LastEditError] = editError;
  }
  RecordCallPlaces(const RecordCallPlaces&) = delete;
  RecordCallPlaces& operator=(const RecordCallPlaces&) = delete;

  // Must stay the first member: members are initialised in order of declaration, and those below
  // read through it.
  FormState& state;
  std::int16_t perEntry = state[RecordsPerEntry];
  std::int16_t file = state[RecordFileNo];
  std::int16_t result = state[RoutineResult];
  std::int16_t editError = state[LastEditError];
};

FieldLocation DescriptorPlace(const FormState& state) {
  return {state[DescTable], state[DescRecord], state[DescPosition], state[DescLength]};
}

// Step 2 of PutFieldValue: the descriptor of the field named by the
// selector. False when there is nothing to do; `read` tells the direction.
bool LocateField(FieldServices& services, FormState& state, FormText& text, bool& read) {
  const int selector = state[FieldSelector];
  read = selector < 0;
  const int magnitude = std::abs(selector);
  if (magnitude >= kMapFieldSelector) {
    // Selector 907 writes field 7 of the current map and -907 reads it; 900 names no field.
    const int field = magnitude % 100;
    if (field == 0) return false;
    state[FieldSelector] = ClampInt16(field);
    state[DescLine] = 0;
    FindFieldDescriptor(state, text);
    return true;
  }
  SharedBlock& shared = services.lib.shared;
  // A packed reference is used only when the selector is 0. It has no place on the screen, so
  // column and map are zeroed, and its sign gives the direction as the selector's does.
  if (selector == 0 && shared.FieldRef != 0) {
    FieldLocation f;
    if (!DecodeFieldRef(shared.FieldRef, f) || !InsideRecord(f)) {
      shared.StatusCode = kArchiveBadFieldRef;
      return false;
    }
    state[DescTable] = ClampInt16(f.table);
    state[DescRecord] = ClampInt16(f.row);
    state[DescPosition] = ClampInt16(f.column);
    state[DescLength] = ClampInt16(f.length);
    state[DescColumn] = 0;
    state[DescWidth] = 0;
    state[DescLine] = 0;
    state[DescMap] = 0;
    read = shared.FieldRef < 0;
    return true;
  }
  const int form = MapNumberCode::Decode(state[MapNumber]).form;
  if (form != services.tableForm) {
    // Emptied before loading, so a shorter table does not keep entries of the form before. The
    // loader moves MapNumber to another page, which is why it is saved and put back.
    services.table = {};
    const std::int16_t map = state[MapNumber];
    if (services.loadFieldTable)
      services.loadFieldTable(state, text, form, services.table);
    else
      ReportMissingService(services.lib, "tabella campi");
    state[MapNumber] = map;
    // Set even when the service is absent, so the report is not repeated for each field of the
    // same form.
    services.tableForm = form;
  }
  // Tested after the load, so selector 0 without a reference still brings in the table of the
  // form.
  if (selector == 0 || magnitude > kLastPageField) return false;
  const FieldTableEntry& e = services.table[static_cast<std::size_t>(magnitude)];
  state[DescColumn] = e.column;
  state[DescWidth] = e.width;
  state[DescTable] = e.table;
  state[DescRecord] = e.record;
  state[DescPosition] = e.position;
  state[DescLength] = e.length;
  state[DescLine] = e.line;
  state[DescMap] = e.map;
  return true;
}

// The record text of a number written into a field of `length` characters.
std::string NumberText(double v, int signMode, int length) {
  if (signMode > 0 && v < 0) v = 0;
  // The width is passed as 100 plus the length, so 8 characters give 108.
  std::int16_t code = ClampInt16(100 + length);
  std::string s = FixedWidthNumber(v, code);
  if (s.empty()) return s;
  // The sign overwrites the first character, so the caller must have left a place for it.
  if (v < 0)
    s[0] = '-';
  else if (std::abs(signMode) == 2 && v > 0)
    s[0] = '+';
  // With any sign mode other than 0 a zero is stored as blanks; mode 0 keeps it as a number.
  if (signMode != 0 && v == 0) s.assign(s.size(), ' ');
  return s;
}

}  // namespace

// The sign place in front is not counted: 1234 needs a room of 4. A decimal point takes a place
// like a digit.
bool DigitsFit(double v, int room) { return static_cast<int>(DecimalText(std::abs(v)).size()) - 1 <= room; }

std::string PlaceText(const FieldLocation& place) {
  const auto digits = [](int n, std::size_t w) {
    std::string d = std::to_string(n);
    return d.size() < w ? std::string(w - d.size(), '0') + d : d;
  };
  // Table 3, row 12, column 5 and length 8 give "03/012/05:08"; wider numbers are not cut.
  return digits(place.table, 2) + "/" + digits(place.row, 3) + "/" + digits(place.column, 2) + ":" +
         digits(place.length, 2);
}

void ReportValueTooLong(Library& lib, FormState& state, double v, const std::string& field) {
  lib.shared.MessageText = "*Valore" + DecimalText(v) + " eccede il campo " + field;
  ShowMessage(lib);
  state[FieldError] = kValueTooLong;
}

void WrittenFieldColors(const Library& lib, const FormState& state, int line, int column, int& fg, int& bg) {
  GetCellColors(lib.platform.screen, line, column, fg, bg);
  const int inputFg = state[ColorSet(MapColorSets, colorset::kInputField, colorset::kForeground)];
  const int inputBg = state[ColorSet(MapColorSets, colorset::kInputField, colorset::kBackground)];
  // A cell in plain page colours takes the input field colours, unless neither of those is above
  // 0. Cells coloured in another way keep what they have.
  if (fg == state[ColorSet(MapColorSets, colorset::kPageText, colorset::kForeground)] &&
      bg == state[ColorSet(MapColorSets, colorset::kPageText, colorset::kBackground)] && (inputFg > 0 || inputBg > 0)) {
    fg = inputFg;
    bg = inputBg;
  }
}

void PrintKeepingScreen(Library& lib, int line, int column, std::string_view shown, int fg, int bg) {
  TextScreen& screen = lib.platform.screen;
  const std::uint8_t attribute = screen.Attribute();
  // The cursor is kept as well as the attribute, so printing a value elsewhere does not move the
  // place of input.
  const int cursorRow = screen.CursorRow(), cursorCol = screen.CursorCol();
  screen.SetColor(fg, bg);
  screen.PrintAt(line, column, shown);
  screen.SetAttribute(attribute);
  screen.Locate(cursorRow, cursorCol);
}

void FindFieldDescriptor(FormState& state, FormText& text) {
  const int selector = state[FieldSelector];
  const bool routine = selector >= kFirstRoutineSelector;
  int line = std::abs(static_cast<int>(state[DescLine]));
  if (selector >= 1 && !routine && state[DescLine] >= 0) line = FieldWordCode::Of(state, selector).line;
  ClearDescriptor(state);
  if (selector < 1 || line < 1 || line > kMapLines) return;
  const std::string& mapLine = text[MapLines(line)];
  if (mapLine.size() <= kFirstItemIndex) return;

  std::size_t d = std::string::npos;
  int field = selector;
  if (routine) {
    const std::size_t r = mapLine.find("R" + LastDigits(selector, 4), kFirstItemIndex);
    if (r == std::string::npos) return;
    // The routine item follows the D item of its field, so the nearest D before it is taken. It
    // must lie at least a whole item back, or the letter belongs to something else.
    d = mapLine.rfind('D', r);
    if (d == std::string::npos || d < kFirstItemIndex || r - d < kDItemLength) return;
    if (!DigitsAt(mapLine, d + 1, 2, field)) return;
  } else {
    d = mapLine.find("D" + LastDigits(selector, 2), kFirstItemIndex);
    if (d == std::string::npos) return;
  }
  if (d + kDItemLength > mapLine.size()) return;
  int column = 0, width = 0, format = 0, table = 0, record = 0, position = 0, length = 0;
  // In "D071208010x0301204508" the parts are field 7, column 12, width 8, format 10, one skipped
  // character, table 3, record 12, position 45 and length 8. They are read into locals first, so a
  // bad digit leaves the descriptor cleared and not half filled.
  if (!DigitsAt(mapLine, d + 3, 2, column) || !DigitsAt(mapLine, d + 5, 2, width) ||
      !DigitsAt(mapLine, d + 7, 3, format) || !DigitsAt(mapLine, d + 11, 2, table) ||
      !DigitsAt(mapLine, d + 13, 3, record) || !DigitsAt(mapLine, d + 16, 3, position) ||
      !DigitsAt(mapLine, d + 19, 2, length))
    return;  // a damaged D item locates nothing
  state[DescColumn] = ClampInt16(column);
  state[DescWidth] = ClampInt16(width);
  state[DescTable] = ClampInt16(table);
  state[DescRecord] = ClampInt16(record);
  state[DescPosition] = ClampInt16(position);
  state[DescLength] = ClampInt16(length);
  state[DescLine] = ClampInt16(line);
  state[DescMap] = state[MapNumber];
  state[DescField] = ClampInt16(field);
  state[DescFormat] = ClampInt16(format);
}

void PutFieldValue(FieldServices& services, FormState& state, FormText& text) {
  Library& lib = services.lib;
  const std::int16_t map = state[MapNumber];
  // The formatting below overwrites the entry texts, so a caller in the middle of an input asks
  // for them to be kept with -2. The request holds for one call.
  const bool keep = state[KeepEntryTexts] == kKeepTexts;
  if (keep) SaveEntryTexts(text);

  bool read = false;
  if (LocateField(services, state, text, read)) {
    if (read) {
      std::string value;
      if (state[DescLength] > 0) {
        const RecordCallPlaces call(state, state[LastEditError]);
        // A length of 0, a failed read or a place outside the record all give an empty value.
        if (ReadTableRow(lib, state, text) && InsideRecord(DescriptorPlace(state)))
          value = FieldOf(text[RecordText], state[DescPosition], state[DescLength]);
      }
      text[FieldValueText] = value;
    } else {
      if (MapNumberCode::Decode(map).form == kSharedPagesForm && state[DescMap] >= 1 &&
          state[DescMap] <= kSharedPagesLastMap) {
        // The same page of the next form.
        MapNumberCode shown = MapNumberCode::Decode(state[DescMap]);
        // A place on form 20 becomes the same page of form 21, so it can match the map shown and
        // be printed as well as stored.
        ++shown.form;
        state[DescMap] = shown.Code();
      }
      std::string& value = text[FieldValueText];
      const int length = state[DescLength];
      bool fits = true;
      // A text of exactly the field's length is stored as it stands. Any other length is read as a
      // number, and an empty one takes FieldValue from the shared block, so callers must pad plain
      // text to full length.
      if (length > 0 && static_cast<int>(value.size()) != length) {
        double v = value.empty() ? lib.shared.FieldValue : ReadDecimal(value);
        if (state[SignMode] > 0 && v < 0) v = 0;
        const bool withSign = v < 0 || (std::abs(state[SignMode]) == 2 && v > 0);
        // A sign takes one of the places: in 4 characters 9999 and -999 fit, but -1000 does not.
        fits = DigitsFit(v, withSign ? length - 1 : length);
        if (fits)
          value = NumberText(v, state[SignMode], length);
        else
          ReportValueTooLong(lib, state, v, PlaceText(DescriptorPlace(state)));
      }
      if (!fits) {
        // Not stored: the field keeps what it held.
      } else if (state[DescMap] == map) {
        const int format = state[DescFormat];
        // The last two digits of the format choose the picture, so 110 gives 10, and 0 gives 50.
        // Format -3 also uses 10 but leaves the current mask in force.
        std::int16_t code = ClampInt16(format > 0 ? format % 100 : 50);
        if (format == kKeepPicture)
          code = 10;
        else
          text[EntryMask].clear();
        text[EntryText] = value;
        const int line = state[DescLine];
        text[EntryBlank] = FieldOf(line >= 1 && line <= kMapLines ? std::string_view(text[ScreenLines(line)]) : "",
                                   state[DescColumn], state[DescWidth]);
        // The picture works on the five entry texts as one block, which is why they must lie next
        // to each other.
        FormatPicture(code, PictureBlock(&text[EntryText], kEntryTexts), lib.platform.clock());
        text[FieldShowText] = text[EntryDisplay];
      } else {
        // Column 0 stops WriteFieldBack from printing a value of another map; it is still stored.
        state[DescColumn] = 0;
      }
      if (fits) WriteFieldBack(services, state, text);
      // Format, sign mode and text are cleared even after a value that did not fit, so they cannot
      // carry over into the next write. After a read the text stays for the caller.
      state[DescFormat] = 0;
      state[SignMode] = 0;
      text[FieldValueText].clear();
    }
  }
  state[MapNumber] = map;
  state[FieldSelector] = 0;
  if (keep) {
    state[KeepEntryTexts] = 0;
    RestoreEntryTexts(text);
  }
}

void PutFieldValueKeep(FieldServices& services, FormState& state, FormText& text) {
  // Saves without looking at KeepEntryTexts, for callers that have not set it.
  SaveEntryTexts(text);
  PutFieldValue(services, state, text);
  RestoreEntryTexts(text);
}

void WriteFieldBack(FieldServices& services, FormState& state, FormText& text) {
  Library& lib = services.lib;
  const int line = state[DescLine];
  const int column = state[DescColumn];
  const std::string& show = text[FieldShowText];
  if (column != 0 && state[DescMap] == state[MapNumber] && !show.empty() && line >= 1 && line <= kMapLines) {
    int fg = 0, bg = 0;
    WrittenFieldColors(lib, state, line, column, fg, bg);
    PrintKeepingScreen(lib, line, column, show, fg, bg);
    // The map line is kept in step with the screen, since other routines read field texts from it.
    // The limit of 80 columns protects the items behind. The input row has a second copy, updated
    // below.
    Overlay(text[MapLines(line)], column, show, kScreenColumns);
    if (line == state[InputRow]) Overlay(text[CurrentMapLine], column, show, kScreenColumns);
  }
  if ((state[DescTable] != 0 || state[DescRecord] != 0) && state[DescLength] != 0) {
    const std::string value = text[FieldValueText];
    // A blank value makes the record routines see the empty status as the last edit error while
    // they run.
    const RecordCallPlaces call(state, AllBlank(value) ? status::kEmpty : status::kOk);
    const FieldLocation place = DescriptorPlace(state);
    if (!InsideRecord(place)) {
      lib.shared.StatusCode = kArchiveBadFieldRef;
      return;
    }
    // The whole record is read before the change, since writing without it would lose the
    // neighbouring fields. If the read fails nothing is written.
    if (!ReadTableRow(lib, state, text)) return;
    std::string& record = text[RecordText];
    record.resize(kArchiveRecordLength, ' ');
    // A longer value is cut and cannot run over: position 45 with length 8 ends at column 52.
    Overlay(record, place.column, std::string_view(value).substr(0, static_cast<std::size_t>(place.length)),
            place.column + place.length - 1);
    R2001(lib, state, text, services.bookkeeping);
  }
}

}  // namespace kevul
