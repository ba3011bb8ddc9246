// Short ways for the routines of the form pages to reach a field: a place
// TT/RRR/CC:LL of the forms archive for the current company, or a field of
// the map shown, through the field value services (the field is seen on the
// screen at once when the current map shows it). The field's word tells
// whether it holds a value and whether navigation may reach it.
#pragma once

#include <string>

#include "common/engine/formstate.h"

namespace kevul {

struct FormsProgram;

// The field reference of a place (nine digits TTRRRCCLL).
constexpr double PlaceRef(int table, int row, int column, int length) {
  return table * 10000000.0 + row * 10000.0 + column * 100.0 + length;
}

// The value of a place (0 when missing or not a number).
double PlaceValue(FormsProgram& program, int table, int row, int column, int length);
// The text of a place; the engine's entry texts are kept.
std::string ReadPlace(FormsProgram& program, FormState& state, FormText& text, int table, int row, int column,
                      int length);
// Writes a text at a place, padded with blanks or cut to its length.
void WritePlace(FormsProgram& program, FormState& state, FormText& text, int table, int row, int column, int length,
                const std::string& value);
// Writes a number at a place; SignMode 1 writes a negative number as 0 and
// 0 as blanks.
void WritePlaceNumber(FormsProgram& program, FormState& state, FormText& text, int table, int row, int column,
                      int length, double value, std::int16_t signMode);
// The text of field `field` of the current map, and a text written into it.
std::string ReadMapField(FormsProgram& program, FormState& state, FormText& text, int field);
void WriteMapField(FormsProgram& program, FormState& state, FormText& text, int field, const std::string& value);

// Field words.
bool HoldsValue(const FormState& state, int field);
void Inhibit(FormState& state, int field);
void Enable(FormState& state, int field);

}  // namespace kevul
