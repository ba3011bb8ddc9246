// Codes that pack several small numbers into one 16-bit register, as the
// programs keep them, and their parts.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "common/base/int16.h"

namespace kevul {

// A colour pair: foreground * 100 + background (FieldColors, the input
// colour of the form engine). A foreground of 16 and up blinks.
struct ColorPair {
  int foreground = 0;
  int background = 0;

  static constexpr ColorPair Decode(int code) { return {code / 100, code % 100}; }
  constexpr std::int16_t Code() const { return ClampInt16(foreground * 100LL + background); }
  friend constexpr bool operator==(ColorPair, ColorPair) = default;
};

// The attributes of a field to edit (FieldAttributes): level * 100 + repeat
// level * 10 + kind; the sign is not part of them.
//   level         a status below it lets the field be left
//   repeat level  with signed entry, a status below it is shown as a warning
//   kind          0 text as typed, 1-2 text, 3 digits, 4 a code of digits,
//                 5 and up numbers and dates by their picture
struct FieldAttributeCode {
  int level = 0;
  int repeatLevel = 0;
  int kind = 0;

  static constexpr FieldAttributeCode Decode(int code) {
    const int a = code < 0 ? -code : code;
    return {a / 100 % 10, a / 10 % 10, a % 10};
  }
  constexpr std::int16_t Code() const { return ClampInt16(level * 100LL + repeatLevel * 10LL + kind); }
  friend constexpr bool operator==(FieldAttributeCode, FieldAttributeCode) = default;
};

}  // namespace kevul
