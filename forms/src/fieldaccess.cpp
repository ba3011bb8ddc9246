/*
 * Reads and writes single values, either at a place in the archive or in a field of the map.
 * Nearly all of it goes through PutFieldValueKeep, which is steered by shared state: a reference
 * with selector 0 for a place, or 900 plus the field number for a map field. In both cases a
 * negative sign asks for a read and a positive one for a write, and text travels through
 * FieldValueText.
 */
#include "forms/fieldaccess.h"

#include <cstdlib>

#include "common/base/int16.h"
#include "common/frame/library.h"
#include "forms/archive.h"
#include "forms/fieldvalues.h"
#include "forms/formsprogram.h"

namespace kevul {

namespace {

constexpr int kMapFieldSelector = 900;
constexpr int kWordMark = 1000, kHeldValue = 100;

std::string Padded(std::string value, int length) {
  // Cuts a longer value as well as filling a shorter one; a negative length counts as 0.
  value.resize(static_cast<std::size_t>(std::max(length, 0)), ' ');
  return value;
}

void AccessField(FormsProgram& program, FormState& state, FormText& text, std::int16_t selector, double ref) {
  program.lib.shared.FieldRef = ref;
  state[FieldSelector] = selector;
  PutFieldValueKeep(program.fields, state, text);
}

}  // namespace

double PlaceValue(FormsProgram& program, int table, int row, int column, int length) {
  // Kept so that reading a number does not disturb the caller's status code.
  const std::int16_t status = program.lib.shared.StatusCode;
  const double v = ReadArchiveNumber(program.lib, PlaceRef(table, row, column, length));
  program.lib.shared.StatusCode = status;
  return v;
}

std::string ReadPlace(FormsProgram& program, FormState& state, FormText& text, int table, int row, int column,
                      int length) {
  AccessField(program, state, text, 0, -PlaceRef(table, row, column, length));
  std::string value = text[FieldValueText];
  // Emptied so that the text read is not left behind for a later access.
  text[FieldValueText].clear();
  return value;
}

void WritePlace(FormsProgram& program, FormState& state, FormText& text, int table, int row, int column, int length,
                const std::string& value) {
  text[FieldValueText] = Padded(value, length);
  AccessField(program, state, text, 0, PlaceRef(table, row, column, length));
}

void WritePlaceNumber(FormsProgram& program, FormState& state, FormText& text, int table, int row, int column,
                      int length, double value, std::int16_t signMode) {
  // The number travels in FieldValue, so the text place has to be empty.
  text[FieldValueText].clear();
  program.lib.shared.FieldValue = value;
  state[SignMode] = signMode;
  AccessField(program, state, text, 0, PlaceRef(table, row, column, length));
}

std::string ReadMapField(FormsProgram& program, FormState& state, FormText& text, int field) {
  // Field 12 is read with selector -912 and written with 912.
  AccessField(program, state, text, ClampInt16(-(kMapFieldSelector + field)), 0);
  std::string value = text[FieldValueText];
  text[FieldValueText].clear();
  return value;
}

void WriteMapField(FormsProgram& program, FormState& state, FormText& text, int field, const std::string& value) {
  program.lib.shared.FieldRef = 0;
  // The plain field number is set only for the descriptor search, which supplies the length to pad
  // to; AccessField then replaces it.
  state[FieldSelector] = ClampInt16(field);
  state[DescLine] = 0;
  FindFieldDescriptor(state, text);
  text[FieldValueText] = Padded(value, state[DescLength]);
  AccessField(program, state, text, ClampInt16(kMapFieldSelector + field), 0);
}

bool HoldsValue(const FormState& state, int field) {
  // The sign and the thousands are ignored: -1105 leaves 105 and holds a value, 1005 leaves 5 and
  // does not.
  return std::abs(state[FieldWord(field)]) % kWordMark >= kHeldValue;
}

void Inhibit(FormState& state, int field) {
  // The sign alone bars a field, so repeating the call changes nothing and the rest of the word
  // survives for Enable.
  state[FieldWord(field)] = ClampInt16(-std::abs(state[FieldWord(field)]));
}

void Enable(FormState& state, int field) { state[FieldWord(field)] = ClampInt16(std::abs(state[FieldWord(field)])); }

}  // namespace kevul
