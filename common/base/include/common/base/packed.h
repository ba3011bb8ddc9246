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

// The word of a field of a map (FormState 301-399): map line * 1000 + 100
// when the field holds a value + column; negative when the field is shown
// but cannot be reached, 0 when there is no such field. Any hundreds digit
// but 0 reads as holding a value.
struct FieldWordCode {
  int line = 0;
  bool holdsValue = false;
  int column = 0;
  bool displayOnly = false;

  static constexpr FieldWordCode Decode(int code) {
    const int a = code < 0 ? -code : code;
    return {a / 1000, a / 100 % 10 != 0, a % 100, code < 0};
  }
  constexpr std::int16_t Code() const {
    const long long magnitude = line * 1000LL + (holdsValue ? 100 : 0) + column;
    return ClampInt16(displayOnly ? -magnitude : magnitude);
  }
  friend constexpr bool operator==(FieldWordCode, FieldWordCode) = default;
};

}  // namespace kevul
