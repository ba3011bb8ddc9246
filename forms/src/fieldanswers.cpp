/*
 * Gives field checks their means to answer: messages, coloured text, values in the archive or the
 * map, and the state of other fields. Reads and writes of text pass through ReadThrough and
 * WriteThrough, which set the shared places for PutFieldValue and then restore the reference the
 * caller had. Rows are handled in two steps, with ReadRow bringing a row into the record place and
 * WriteRow handing the current state on for writing.
 */
#include "forms/fieldanswers.h"

#include <cmath>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "forms/archive.h"
#include "forms/fieldvalues.h"
#include "forms/formsprogram.h"

namespace kevul {

namespace {

constexpr int kMapFieldSelector = 900;
constexpr std::int16_t kKeepTexts = -2;
constexpr std::int16_t kBlankZero = -1;

// The places a write through a reference or a map field sets, and what it
// writes.
void WriteThrough(FormsProgram& program, FormState& state, FormText& text, std::int16_t selector, double ref,
                  std::string_view value, bool number, double v, std::int16_t signMode) {
  SharedBlock& shared = program.lib.shared;
  // A number skips this test, so a zero given as a number keeps the sign mode its caller chose.
  if (!number && text::AllBlank(value)) {
    // Blanks of the field's length: a 0 that its sign mode writes blank.
    number = true;
    v = 0;
    signMode = kBlankZero;
  }
  // PutFieldValue takes its input from these shared places, so the caller's values are set aside
  // and put back after the call.
  const double keptRef = shared.FieldRef, keptValue = shared.FieldValue;
  shared.FieldRef = ref;
  shared.FieldValue = v;
  state[FieldSelector] = selector;
  state[SignMode] = signMode;
  state[KeepEntryTexts] = kKeepTexts;
  if (number)
    text[FieldValueText].clear();
  else
    text[FieldValueText] = std::string(value);
  PutFieldValue(program.fields, state, text);
  shared.FieldRef = keptRef;
  shared.FieldValue = keptValue;
}

std::string ReadThrough(FormsProgram& program, FormState& state, FormText& text, std::int16_t selector, double ref) {
  SharedBlock& shared = program.lib.shared;
  const double keptRef = shared.FieldRef;
  // The sign asks for a read, so the caller may pass the reference with either sign.
  shared.FieldRef = -std::abs(ref);
  state[FieldSelector] = selector;
  state[KeepEntryTexts] = kKeepTexts;
  PutFieldValue(program.fields, state, text);
  shared.FieldRef = keptRef;
  std::string value = text[FieldValueText];
  // The text is moved out and the place emptied, so no later access finds it there.
  text[FieldValueText].clear();
  return value;
}

std::int16_t MapSelector(int field) { return ClampInt16(kMapFieldSelector + field); }

}  // namespace

void ShowFieldMessage(Library& lib, std::string_view message) {
  // A code left from an earlier message would rate this one.
  lib.shared.StatusCode = status::kOk;
  lib.shared.MessageText = std::string(message);
  ShowMessage(lib);
}

void ShowAsFieldError(Library& lib, FormState& state, std::string_view message) {
  ShowFieldMessage(lib, message);
  // Taken after the message is shown, because ShowFieldMessage resets the code to kOk before
  // ShowMessage runs.
  state[FieldError] = lib.shared.StatusCode;
}

void PrintInColors(Library& lib, int row, int column, std::string_view shown, int fg, int bg) {
  PrintKeepingScreen(lib, row, column, shown, fg, bg);
}

void PrintAtField(Library& lib, const FormState& state, std::string_view shown) {
  int fg = 0, bg = 0;
  // The colours already on the screen at the input position serve as the default.
  GetCellColors(lib.platform.screen, state[InputRow], state[InputCol], fg, bg);
  // The field's own colours count only if neither is negative and they are not both 0: 0 on 7 is
  // used, 0 on 0 falls back to the cell's colours.
  if (state[CurrentFieldForeground] >= 0 && state[CurrentFieldBackground] >= 0 &&
      (state[CurrentFieldForeground] != 0 || state[CurrentFieldBackground] != 0)) {
    fg = state[CurrentFieldForeground];
    bg = state[CurrentFieldBackground];
  }
  PrintKeepingScreen(lib, state[InputRow], state[InputCol], shown, fg, bg);
}

double ArchiveValue(FormsProgram& program, double ref) {
  SharedBlock& shared = program.lib.shared;
  const std::int16_t status = shared.StatusCode;
  // Reading a number can overwrite the description of the current field in the shared block, so
  // these four are restored along with the status.
  const std::int16_t row = shared.FieldRow, column = shared.FieldColumn, length = shared.FieldLength,
                     attributes = shared.FieldAttributes;
  const double v = ReadArchiveNumber(program.lib, ref);
  shared.StatusCode = status;
  shared.FieldRow = row;
  shared.FieldColumn = column;
  shared.FieldLength = length;
  shared.FieldAttributes = attributes;
  return v;
}

std::string ArchiveText(FormsProgram& program, FormState& state, FormText& text, double ref) {
  return ReadThrough(program, state, text, 0, ref);
}

void WriteArchiveText(FormsProgram& program, FormState& state, FormText& text, double ref, std::string_view value) {
  WriteThrough(program, state, text, 0, ref, value, false, 0, 0);
}

void WriteArchiveNumber(FormsProgram& program, FormState& state, FormText& text, double ref, double value,
                        std::int16_t signMode) {
  WriteThrough(program, state, text, 0, ref, {}, true, value, signMode);
}

std::string MapFieldText(FormsProgram& program, FormState& state, FormText& text, int field) {
  // The negated selector asks for a read: field 12 gives -912, where WriteMapFieldText uses 912.
  return ReadThrough(program, state, text, ClampInt16(-MapSelector(field)), 0);
}

void WriteMapFieldText(FormsProgram& program, FormState& state, FormText& text, int field, std::string_view value) {
  WriteThrough(program, state, text, MapSelector(field), 0, value, false, 0, 0);
}

void WriteMapFieldNumber(FormsProgram& program, FormState& state, FormText& text, int field, double value,
                         std::int16_t signMode) {
  WriteThrough(program, state, text, MapSelector(field), 0, {}, true, value, signMode);
}

void EnableField(FormState& state, int field, bool enabled) {
  // A field word of 0 is left at 0, so a field without a word is not given one here.
  if (!IsFieldNumber(field) || state[FieldWord(field)] == 0) return;
  FieldWordCode word = FieldWordCode::Of(state, field);
  // Only the barred mark changes; the other parts of the word, such as heldValue, are carried
  // over.
  word.barred = !enabled;
  state[FieldWord(field)] = word.Code();
}

bool FieldReachable(const FormState& state, int field) {
  // The number is tested first, so that no field word is looked up for a number that is no field.
  return IsFieldNumber(field) && FieldWordCode::Of(state, field).Reachable();
}

// On return RecordTypeArg and RecordNoArg still point to the row asked for, while the entry count,
// file and result are the caller's again. Failure is told by the return value alone, since
// RoutineResult is restored.
bool ReadRow(Library& lib, FormState& state, FormText& text, int table, int row, bool ofListEntry) {
  const std::int16_t perEntry = state[RecordsPerEntry], file = state[RecordFileNo], result = state[RoutineResult];
  state[RecordTypeArg] = ClampInt16(table);
  state[RecordNoArg] = ClampInt16(row);
  // With 0 records per entry the row is not taken relative to a list entry; for a row of a list
  // entry the caller's count stays in force.
  if (!ofListEntry) state[RecordsPerEntry] = 0;
  state[RecordFileNo] = kArchiveFile;
  state[RoutineResult] = 0;
  const bool read = ReadTableRow(lib, state, text);
  state[RecordsPerEntry] = perEntry;
  state[RecordFileNo] = file;
  state[RoutineResult] = result;
  return read;
}

void WriteRow(FormsProgram& program, FormState& state, FormText& text) {
  // No table or row is passed, so the state and RecordText must already describe the row to write,
  // as they do after ReadRow.
  R2001(program.lib, state, text, program.fields.bookkeeping);
}

}  // namespace kevul
