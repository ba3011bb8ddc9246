// What the field routines of the return pages share: how they answer the
// engine (a message shown and its code kept as the field's error, a text
// printed back at the field), and how they name and reach archive places
// and fields of the current map through the field services.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;
struct Library;

// The screen text of a map line: 80 columns, then the items.
inline constexpr int kMapTextColumns = 80;

// A FieldError that keeps the message shown for the next field: the
// message line is not cleared there.
inline constexpr std::int16_t kMessageStands = -2;

// The reference of an archive place: table, row, column and length as the
// nine digits TT RRR CC LL.
constexpr double PlaceRef(int table, int row, int column, int length = 11) {
  return table * 10000000.0 + row * 10000.0 + column * 100.0 + length;
}

// The message shown, rated afresh (StatusCode 10 a warning, 99 an error).
void ShowFieldMessage(Library& lib, std::string_view message);
// MessageText = message, shown; FieldError = the code ShowMessage gave.
void ShowAsFieldError(Library& lib, FormState& state, std::string_view message);

// A text printed at the field being edited, in the colours of the field
// under input (the screen's own where none are set).
void PrintAtField(Library& lib, const FormState& state, std::string_view shown);
// A text printed at (row, column) in fg on bg, the screen's colour and
// cursor kept.
void PrintInColors(Library& lib, int row, int column, std::string_view shown, int fg, int bg);

// The value of an archive place of the current company.
double ArchiveValue(FormsProgram& program, double ref);
// The text of an archive place (the entry texts kept).
std::string ArchiveText(FormsProgram& program, FormState& state, FormText& text, double ref);
// Writes a text into an archive place (the entry texts kept).
void WriteArchiveText(FormsProgram& program, FormState& state, FormText& text, double ref, std::string_view value);
// Writes a number into an archive place in the format of its length; with
// signMode -1 a 0 is written blank.
void WriteArchiveNumber(FormsProgram& program, FormState& state, FormText& text, double ref, double value,
                        std::int16_t signMode = 0);

// Field f of the current map: its text in the archive, a text or a number
// written into it (shown when it is on the page; the entry texts kept).
std::string MapFieldText(FormsProgram& program, FormState& state, FormText& text, int field);
void WriteMapFieldText(FormsProgram& program, FormState& state, FormText& text, int field, std::string_view value);
void WriteMapFieldNumber(FormsProgram& program, FormState& state, FormText& text, int field, double value,
                         std::int16_t signMode = 0);

// The field's word made reachable or barred.
void EnableField(FormState& state, int field, bool enabled);
// Whether field f of the current map is on the map and not barred.
bool FieldReachable(const FormState& state, int field);

// The archive record of a table row of the current activity read into
// RecordText (false when it could not be read), and written back. The row
// of the current field's list entry when ofListEntry, else the row itself.
bool ReadRow(Library& lib, FormState& state, FormText& text, int table, int row, bool ofListEntry = false);
void WriteRow(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
