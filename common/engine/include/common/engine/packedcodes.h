// The codes through which the form engine packs several small numbers into
// one FormState place (or, for a record number, one number into two
// places), and their parts. Each code is built and taken apart here only.
#pragma once

#include <cstdint>

#include "common/base/int16.h"
#include "common/engine/formstate.h"

namespace kevul {

// A routine number: phase * 1000 + the case of that phase (RoutineCode, the
// routine places of the levels, an R item). A row group's own routine of a
// phase p has a case from 900 on: p9nn.
struct RoutineNumber {
  static constexpr int kPhaseFactor = 1000;
  static constexpr int kFirstGroupCase = 900;

  int phase = 0;
  int number = 0;  // the case within the phase

  static constexpr RoutineNumber Decode(int code) { return {code / kPhaseFactor, code % kPhaseFactor}; }
  constexpr std::int16_t Code() const { return ClampInt16(phase * static_cast<long long>(kPhaseFactor) + number); }
  // A routine of phase 0 (1 to 999, 0 is none): one that runs as a map line
  // is read or drawn.
  static constexpr bool IsPhaseZero(int code) { return code > 0 && Decode(code).phase == 0; }
  constexpr bool IsGroupRoutineOf(int p) const { return phase == p && number >= kFirstGroupCase; }
  friend constexpr bool operator==(RoutineNumber, RoutineNumber) = default;
};

// A field word (FieldWord f): map line * 1000 + 100 when the field held a
// value when the page was first drawn + column; negative when the field
// cannot be reached by navigation (display only, or barred by a routine);
// 0 when the map has no such field.
struct FieldWordCode {
  static constexpr int kLineFactor = 1000;
  static constexpr int kHeldValue = 100;

  int line = 0;
  bool heldValue = false;
  int column = 0;
  bool barred = false;  // the word is negative

  static constexpr FieldWordCode Decode(int word) {
    const int magnitude = word < 0 ? -word : word;
    return {magnitude / kLineFactor, magnitude / kHeldValue % 10 != 0, magnitude % kHeldValue, word < 0};
  }
  constexpr std::int16_t Code() const {
    const long long magnitude = line * static_cast<long long>(kLineFactor) + (heldValue ? kHeldValue : 0) + column;
    return ClampInt16(barred ? -magnitude : magnitude);
  }
  static FieldWordCode Of(const FormState& state, int field) { return Decode(state[FieldWord(field)]); }
  // A field on a map line that navigation may reach.
  constexpr bool Reachable() const { return !barred && line >= 1; }
  friend constexpr bool operator==(FieldWordCode, FieldWordCode) = default;
};

// A record number as the record routines get it: RecordHigh = record /
// 1000 and RecordLow = the remainder.
struct RecordNumberCode {
  static constexpr int kHighFactor = 1000;

  int high = 0;
  int low = 0;

  static constexpr RecordNumberCode Decode(std::int32_t record) { return {record / kHighFactor, record % kHighFactor}; }
  constexpr std::int32_t Code() const { return high * kHighFactor + low; }

  static RecordNumberCode Of(const FormState& state) { return {state[RecordHigh], state[RecordLow]}; }
  void Into(FormState& state) const {
    state[RecordHigh] = ClampInt16(high);
    state[RecordLow] = ClampInt16(low);
  }
  friend constexpr bool operator==(RecordNumberCode, RecordNumberCode) = default;
};

// A jump to a field (JumpCode, and the code of a field's mouse hot spot):
// 10000 + list offset * 100 + field. Any key code above 99 that the editor
// gives back is a jump; only those above 10000 name a field.
struct FieldJumpCode {
  static constexpr int kLastKeyCode = 99;
  static constexpr int kBase = 10000;
  static constexpr int kOffsetFactor = 100;

  int listOffset = 0;
  int field = 0;

  static constexpr bool IsJump(int keyCode) { return keyCode > kLastKeyCode; }
  static constexpr bool NamesField(int code) { return code > kBase; }
  static constexpr FieldJumpCode Decode(int code) { return {code % kBase / kOffsetFactor, code % kOffsetFactor}; }
  constexpr std::int16_t Code() const {
    return ClampInt16(kBase + listOffset * static_cast<long long>(kOffsetFactor) + field);
  }
  friend constexpr bool operator==(FieldJumpCode, FieldJumpCode) = default;
};

// A map number (MapNumber, TargetMap, PopupMap, ...): form * 100 + part.
struct MapNumberCode {
  static constexpr int kFormFactor = 100;
  // A map looked for by a number ending in these parts that no map has is
  // the last map before it.
  static constexpr int kFirstPart = 0, kLastPart = 99;

  int form = 0;
  int part = 0;

  static constexpr MapNumberCode Decode(int code) { return {code / kFormFactor, code % kFormFactor}; }
  constexpr std::int16_t Code() const { return ClampInt16(form * static_cast<long long>(kFormFactor) + part); }
  friend constexpr bool operator==(MapNumberCode, MapNumberCode) = default;
};

// The byte position of a map's M line in the map file as FormStartIndex
// keeps it in two places: the digits above the last four, and the last four.
struct FormStartLineCode {
  static constexpr int kLowFactor = 10000;

  int high = 0;
  int low = 0;

  static constexpr FormStartLineCode Decode(double position) {
    const auto whole = static_cast<long long>(position < 0 ? 0 : position);
    return {static_cast<int>(whole / kLowFactor), static_cast<int>(whole % kLowFactor)};
  }
  constexpr double Position() const { return static_cast<double>(high) * kLowFactor + low; }
  static FormStartLineCode Of(const FormState& state) { return {state[FormStartLineHigh], state[FormStartLineLow]}; }
  void Into(FormState& state) const {
    state[FormStartLineHigh] = ClampInt16(high);
    state[FormStartLineLow] = ClampInt16(low);
  }
  friend constexpr bool operator==(FormStartLineCode, FormStartLineCode) = default;
};

// The place of the list marker on a map's last line (ListMarkerPos): its
// column * 10 + the character of the marker text printed first (1-9).
struct ListMarkerPlace {
  static constexpr int kColumnFactor = 10;

  int column = 0;
  int firstCharacter = 0;

  static constexpr ListMarkerPlace Decode(int code) { return {code / kColumnFactor, code % kColumnFactor}; }
  constexpr std::int16_t Code() const {
    return ClampInt16(column * static_cast<long long>(kColumnFactor) + firstCharacter);
  }
  friend constexpr bool operator==(ListMarkerPlace, ListMarkerPlace) = default;
};

}  // namespace kevul
