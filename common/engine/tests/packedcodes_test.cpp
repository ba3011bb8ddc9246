/*
 * Checks the small types that split a packed decimal number into its parts and put it together
 * again. Decode takes the number apart, Code rebuilds it, and some types also read from or write
 * to a FormState. The tables run both directions on the same values, so a change to one side alone
 * shows up. Separate tests cover the limits of the yes-or-no questions asked of a code.
 */
#include <gtest/gtest.h>

#include "common/engine/packedcodes.h"

using namespace kevul;

TEST(PackedCodes, EachCodeComesApartIntoItsPartsAndBack) {
  struct Routine {
    int code;
    RoutineNumber parts;
  };
  for (const Routine c : {Routine{7005, {7, 5}}, Routine{905, {0, 905}}, Routine{9901, {9, 901}}, Routine{0, {0, 0}}}) {
    EXPECT_EQ(RoutineNumber::Decode(c.code), c.parts) << c.code;
    EXPECT_EQ(c.parts.Code(), c.code) << c.code;
  }
  struct Word {
    int code;
    FieldWordCode parts;
    bool reachable;
  };
  for (const Word c : {Word{3110, {3, true, 10, false}, true}, Word{5012, {5, false, 12, false}, true},
                       Word{-14010, {14, false, 10, true}, false}, Word{-5112, {5, true, 12, true}, false},
                       Word{40, {0, false, 40, false}, false}, Word{0, {}, false}}) {
    EXPECT_EQ(FieldWordCode::Decode(c.code), c.parts) << c.code;
    EXPECT_EQ(c.parts.Code(), c.code) << c.code;
    EXPECT_EQ(c.parts.Reachable(), c.reachable) << c.code;
  }
  // Kept out of the table because it does not survive the way back: heldValue is a flag, so Code
  // writes 1 as the hundreds digit and 4712 would return as 4112.
  EXPECT_TRUE(FieldWordCode::Decode(4712).heldValue) << "any hundreds digit but 0";
  EXPECT_EQ(FieldWordCode::Decode(-32768), (FieldWordCode{32, true, 68, true}));
  struct Jump {
    int code;
    FieldJumpCode parts;
  };
  // The code is 10000 + first part * 100 + second part, so 10305 gives 3 and 5.
  for (const Jump c : {Jump{10305, {3, 5}}, Jump{10001, {0, 1}}, Jump{12499, {24, 99}}}) {
    EXPECT_EQ(FieldJumpCode::Decode(c.code), c.parts) << c.code;
    EXPECT_EQ(c.parts.Code(), c.code) << c.code;
  }
  EXPECT_EQ(MapNumberCode::Decode(2103), (MapNumberCode{21, 3}));
  EXPECT_EQ((MapNumberCode{1, 0}).Code(), 100);
  EXPECT_EQ(ListMarkerPlace::Decode(611), (ListMarkerPlace{61, 1}));
  EXPECT_EQ((ListMarkerPlace{2, 8}).Code(), 28);
  EXPECT_EQ(RecordNumberCode::Decode(12345), (RecordNumberCode{12, 345}));
  EXPECT_EQ((RecordNumberCode{0, 7}).Code(), 7);
  EXPECT_EQ(FormStartLineCode::Decode(1234567), (FormStartLineCode{123, 4567}));
  EXPECT_EQ(FormStartLineCode::Decode(981), (FormStartLineCode{0, 981}));
  EXPECT_EQ((FormStartLineCode{999, 9999}).Position(), 9999999);
}

TEST(PackedCodes, WhatTheCycleAsksOfACode) {
  EXPECT_TRUE(RoutineNumber::Decode(5901).IsGroupRoutineOf(5));
  EXPECT_FALSE(RoutineNumber::Decode(5899).IsGroupRoutineOf(5)) << "not a 59nn case";
  EXPECT_FALSE(RoutineNumber::Decode(6901).IsGroupRoutineOf(5)) << "another phase";
  // The range is 1 to 999; both 0 and 1000 fall outside it.
  for (const int code : {1, 7, 999}) EXPECT_TRUE(RoutineNumber::IsPhaseZero(code)) << code;
  for (const int code : {0, -5, 1000, 7005}) EXPECT_FALSE(RoutineNumber::IsPhaseZero(code)) << code;

  EXPECT_FALSE(FieldJumpCode::IsJump(99));
  EXPECT_TRUE(FieldJumpCode::IsJump(100)) << "a hot spot's own code";
  EXPECT_FALSE(FieldJumpCode::NamesField(10000));
  EXPECT_TRUE(FieldJumpCode::NamesField(10001));
}

TEST(PackedCodes, ARecordNumberGoesIntoItsTwoPlacesAndBack) {
  FormState s;
  RecordNumberCode::Decode(31999).Into(s);
  EXPECT_EQ(s[RecordHigh], 31);
  EXPECT_EQ(s[RecordLow], 999);
  EXPECT_EQ(RecordNumberCode::Of(s).Code(), 31999);
  // The high part would be 40000, too much for a 16-bit place, so it stops at 32767 while the low
  // part keeps its 123. Such a number does not come back as it went in.
  RecordNumberCode::Decode(40'000'123).Into(s);
  EXPECT_EQ(s[RecordHigh], 32767) << "a record beyond what the places hold stays as far as they reach";
  EXPECT_EQ(s[RecordLow], 123);
}

TEST(PackedCodes, AFieldWordIsReadFromItsPlace) {
  FormState s;
  s[FieldWord(7)] = -12038;
  const FieldWordCode word = FieldWordCode::Of(s, 7);
  EXPECT_EQ(word.line, 12);
  EXPECT_EQ(word.column, 38);
  EXPECT_FALSE(word.Reachable());
  EXPECT_TRUE(FieldWordCode::Of(s, 8) == FieldWordCode{}) << "no such field";
}
