// The field value services: routines write a computed amount, a code or a
// mark into a field of a form, and see it on the screen at once when the
// field is on the page being edited; or they read a field's text.
//
// A field is named in one of three ways through FieldSelector:
//   1 to 15          a page field of the form's field table
//   900 + nn         field nn of the current map (its D item)
//   0                the place of the shared block's FieldRef
// A negative selector (or a negative FieldRef) reads instead of writing.
//
// The services talk through the FieldDescriptor places 461 to 470 of
// FormState, SignMode and KeepEntryTexts, and through FieldValueText
// (the text to write or the text read) and FieldShowText (the display).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/engine/formstate.h"
#include "forms/places.h"
#include "forms/archive.h"

namespace kevul {

struct Library;

// One page field of a form: the page that shows it, its map line, and its
// screen and archive places.
struct FieldTableEntry {
  std::int16_t map = 0;
  std::int16_t line = 0;
  std::int16_t column = 0;
  std::int16_t width = 0;
  std::int16_t table = 0;
  std::int16_t record = 0;
  std::int16_t position = 0;
  std::int16_t length = 0;
  friend bool operator==(const FieldTableEntry&, const FieldTableEntry&) = default;
};

inline constexpr int kFieldTableEntries = 16;  // 0 to 15; entry k serves selector k
using FieldTableEntries = std::array<FieldTableEntry, kFieldTableEntries>;

// Fills the field table of a form (entries beyond the form's groups left
// all zeros). The forms program reads it from the calculation lists.
using FieldTableLoader = std::function<void(FormState&, FormText&, int form, FieldTableEntries&)>;

// What the services keep between calls, and the program's hooks. A hook
// the program left empty is shown as a missing service when it is needed,
// never skipped in silence (the forms program wires them all, formsprogram.h).
struct FieldServices {
  explicit FieldServices(Library& library) : lib(library) {}

  Library& lib;
  // The field table of the form last addressed by a page field number.
  int tableForm = -1;  // -1: none loaded yet
  FieldTableEntries table{};
  FieldTableLoader loadFieldTable;
  // The form-status bookkeeping that the record write runs on form pages.
  FormStatusHook bookkeeping;
  // Run when the annual return's letter turns complete: its VAT payment is
  // carried into the F24.
  FormStatusHook carryToF24;
  // The form-status bookkeeping list of the page shown (nine numbers S1 to
  // S9), read through the loader when the map changes.
  std::function<void(FormState&, FormText&, std::array<std::int32_t, 9>&)> loadStatusList;
  int statusListMap = -1;  // -1: none read yet
  std::array<std::int32_t, 9> statusList{};
};

// Whether the digits of a number (its decimal text without the sign) fit
// in `room` characters. A number stored into the archive that does not fit
// its field is not stored but shown as an error (FieldError 99), the field
// keeping what it held: the fixed-width rule that keeps a number's last
// digits serves the display and the prints only.
bool DigitsFit(double v, int room);
void ReportValueTooLong(Library& lib, FormState& state, double v, const std::string& field);
// A place as TT/RRR/CC:LL.
std::string PlaceText(const FieldLocation& place);

// The colours a value written by a routine is shown in at (line, column):
// the screen cell's own, but the input colours (C3) of the map in place of
// its page-text colours (C0) when C3 has any.
void WrittenFieldColors(const Library& lib, const FormState& state, int line, int column, int& fg, int& bg);

// Prints a text in fg on bg, leaving the screen's colour and cursor as they
// were.
void PrintKeepingScreen(Library& lib, int line, int column, std::string_view shown, int fg, int bg);

// Locates field FieldSelector (1-99) or the field that carries routine
// FieldSelector (100 and above) on a line of the current map. DescLine 0 or
// positive: the field's own line; negative: that line. Clears places 460 to
// 470, then fills the FieldDescriptor; not found leaves them all 0.
void FindFieldDescriptor(FormState& state, FormText& text);

// Writes FieldValueText or a number into the field named by FieldSelector,
// or reads the field's text into FieldValueText (see above).
void PutFieldValue(FieldServices& services, FormState& state, FormText& text);

// PutFieldValue with EntryText to EntryDisplay kept as they were.
void PutFieldValueKeep(FieldServices& services, FormState& state, FormText& text);

// Shows FieldShowText at the descriptor's screen place (on the current map)
// and writes FieldValueText into the descriptor's archive place.
void WriteFieldBack(FieldServices& services, FormState& state, FormText& text);

}  // namespace kevul
