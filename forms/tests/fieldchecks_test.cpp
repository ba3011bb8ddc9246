/*
 * Checks what happens when a field is left: R7901 handles Esc and edits that change nothing, and
 * R8001 checks tax identifiers. Each test sets the state and text places, calls the routine once
 * or more, and reads the results from the same places and from the screen. State carries over
 * between calls on purpose, since a second Esc or a second try at a wrong number is treated
 * differently from the first. Flags use -1 for set and 0 for not set.
 */
#include "forms/fieldchecks.h"

#include <gtest/gtest.h>

#include <string>

#include "common/engine/packedcodes.h"
#include "common/screen/input.h"
#include "common/text/taxid.h"
#include "formpage_fixture.h"

namespace kevul {
namespace {

class R7901Test : public testsupport::FormPageFixture {
 protected:
  R7901Test() {
    state[FormNumber] = 20;
    state[MapNumber] = 2021;
    state[MapPos] = 7;
    state[CurrentField] = 2;
    state[FieldCount] = 3;
    // A field word is row * 1000 + column, plus 100 while the field holds a value. Field 2 becomes
    // 4 * 1000 + 100 + 20 = 4120, which agrees with the input row 4 and column 20 set below.
    for (int f = 1; f <= 3; ++f) state[FieldWord(f)] = static_cast<std::int16_t>((f + 2) * 1000 + 100 + 20);
    state[InputRow] = 4;
    state[InputCol] = 20;
    state[InputLength] = 10;
    state[ItemLength] = 10;
    state[ItemValueType] = 5;
    text[EntryBlank] = "__________";
  }
  // The typed text is a filler that differs from both the display and the previous value, so the
  // results show which of the places the routine uses.
  void Esc(const std::string& shown, const std::string& previous) {
    state[FieldKey] = keycode::kEsc;
    text[EntryText] = "typed     ";
    text[EntryDisplay] = shown;
    text[PreviousValue] = previous;
    R7901(program, state, text);
  }
};

TEST_F(R7901Test, EscPutsThePreviousValueBackThenEmptiesTheField) {
  Esc("     5,000", "     1,234");
  EXPECT_EQ(text[EntryDisplay], "     1,234") << "the first Esc restores";
  EXPECT_EQ(state[FieldKey], 0);
  EXPECT_EQ(state[StoreFlag], 0);
  EXPECT_EQ(state[TargetMap], 2021) << "the engine stays on the map";
  EXPECT_EQ(state[TargetMapPos], 7);
  EXPECT_EQ(state[LastEditKey], keycode::kEsc);
  EXPECT_EQ(platform->screen.RowText(4).substr(19, 10), "     1,234");

  // After the restore the display equals the previous value, and that equality is what makes this
  // Esc empty the field. The emptied field is to be stored, whereas the restored one was not.
  Esc("     1,234", "     1,234");
  EXPECT_EQ(text[EntryDisplay], "__________") << "the next Esc empties";
  EXPECT_EQ(state[StoreFlag], -1);
  EXPECT_EQ(state[FieldChanged], -1);
  EXPECT_EQ(text[EntryText], "          ");
  EXPECT_EQ(text[PreviousValue], "__________");
  EXPECT_EQ(FieldWordCode::Of(state, 2).heldValue, false) << "the field no longer holds a value";
  EXPECT_EQ(state[FieldError], 2) << "a blank text is an empty field";
  EXPECT_EQ(state[LastEditError], 2);
}

TEST_F(R7901Test, EscOnAnEmptyFieldMovesOnOrBack) {
  struct Case {
    const char* what;
    int field;
    std::int16_t nextKey;  // place 497 before
    int inhibited;         // a field made unreachable, 0 none
    std::int16_t key;
  };
  // EscEmptyKey remembers the direction: 19 moves forward and 18 back. Where the neighbour in that
  // direction is missing or inhibited, the direction turns round, so field 3 going forward turns
  // back and field 1 going back turns forward.
  const Case cases[] = {
      {"to the next field", 2, 19, 0, keycode::kRight},
      {"the last field goes back", 3, 19, 0, keycode::kBackspace},
      {"the next field inhibited goes back", 2, 19, 3, keycode::kBackspace},
      {"going back goes on back", 2, 18, 0, keycode::kBackspace},
      {"the first field cannot go back", 1, 18, 0, keycode::kRight},
      {"the previous one inhibited", 2, 18, 1, keycode::kRight},
  };
  for (const Case& c : cases) {
    // The words are rebuilt without the 100, because here the fields hold no value; this also
    // undoes the negative word left by the case before.
    for (int f = 1; f <= 3; ++f) state[FieldWord(f)] = static_cast<std::int16_t>((f + 2) * 1000 + 20);
    // A negative field word marks the field as one the cursor cannot enter.
    if (c.inhibited != 0) state[FieldWord(c.inhibited)] = static_cast<std::int16_t>(-state[FieldWord(c.inhibited)]);
    state[CurrentField] = static_cast<std::int16_t>(c.field);
    state[EscEmptyKey] = c.nextKey;
    Esc("__________", "__________");
    EXPECT_EQ(state[FieldKey], c.key) << c.what;
    EXPECT_EQ(state[EscEmptyKey], c.key) << c.what;
    EXPECT_EQ(state[StoreFlag], 0) << c.what;
  }
  state[FieldKey] = keycode::kEnter;
  R7901(program, state, text);
  EXPECT_EQ(state[EscEmptyKey], keycode::kRight) << "any other key starts forward again";
}

TEST_F(R7901Test, EscInsideAPopupOrOnADisplayFieldOnlyStays) {
  state[PopupMode] = popupmode::kInside;
  Esc("     5,000", "     1,234");
  EXPECT_EQ(state[PopupKey], popupkey::kAfterField);
  EXPECT_EQ(text[EntryDisplay], "     5,000");
  state[PopupMode] = 0;
  // A length of 0 makes it a display field: there is nothing to restore, yet the target map is
  // still set so that the engine stays on the page.
  state[InputLength] = 0;
  Esc("     5,000", "     1,234");
  EXPECT_EQ(text[EntryDisplay], "     5,000");
  EXPECT_EQ(state[TargetMap], 2021);
}

TEST_F(R7901Test, WhatOnlyLooksChangedIsNotStored) {
  // A tax identifier shown turned round is the same identifier.
  state[FieldKey] = keycode::kEnter;
  state[ItemValueType] = 9;
  state[InputLength] = 16;
  state[StoreFlag] = state[FieldChanged] = -1;
  // The two texts differ by a rotation of three characters: moving the final "345" of the display
  // to the front gives the previous value. They count as equal, and the previous value takes over
  // the form shown.
  text[EntryDisplay] = "0123456789012345";
  text[PreviousValue] = "3450123456789012";
  R7901(program, state, text);
  EXPECT_EQ(text[PreviousValue], "0123456789012345");
  EXPECT_EQ(state[StoreFlag], 0);
  EXPECT_EQ(state[FieldChanged], 0);
  // An amount of the same value.
  struct Case {
    const char* previous;
    const char* typed;
    std::int16_t store;
  };
  // Both sides are compared as amounts, with comma or point accepted as the decimal sign:
  // "1.234,50" and "1234.5" are both 1234.50. The blank mask "_____,__" counts as 0, but an empty
  // previous value does not equal a typed 0, so that one is stored.
  const Case cases[] = {{"1.234,50", "1234.5", 0}, {"1.234,50", "1234,5", 0}, {"_____,__", "0", 0},
                        {"1.234,50", "1234.6", -1}, {"", "0", -1}};
  for (const Case& c : cases) {
    state[ItemValueType] = 5;
    state[ItemSubType] = 1;
    state[InputLength] = 8;
    state[StoreFlag] = -1;
    text[PreviousValue] = c.previous;
    text[EntryText] = c.typed;
    // The display matches none of the previous values, so an equal result can come only from the
    // typed text.
    text[EntryDisplay] = "x";
    R7901(program, state, text);
    EXPECT_EQ(state[StoreFlag], c.store) << c.previous << " / " << c.typed;
  }
}

TEST_F(R7901Test, OnlyTheFormsFieldsAreChecked) {
  state[FormNumber] = 1;
  state[FieldKey] = keycode::kEsc;
  // On form 1 the routine returns before its usual work: the error 5 is not copied to
  // LastEditError, and Esc sets no target map.
  state[FieldError] = 5;
  R7901(program, state, text);
  EXPECT_EQ(state[LastEditError], 0);
  EXPECT_EQ(state[TargetMap], 0);
}

class R8001Test : public testsupport::FormPageFixture {
 protected:
  void Check(const std::string& typed) {
    state[InputRow] = 5;
    state[InputCol] = 20;
    text[EntryText] = typed;
    text[EntryBlank] = std::string(typed.size(), ' ');
    R8001(program, state, text);
  }
};

TEST_F(R8001Test, ATaxIdentifierIsShownCheckedOrRefusedOnce) {
  // Seven digits and the office code 001 come before the check digit. By the public rule for
  // Italian VAT numbers the odd places give 1+3+5+7+0 = 16 and the doubled even places 4+8+3+0+2 =
  // 17; the total of 33 needs a 7. The case ending in 9 is therefore wrong.
  std::string vat = "1234567001";
  vat += VatCheckDigit(vat);
  ASSERT_TRUE(ValidVatOffice("001"));
  struct Case {
    const char* what;
    std::string typed;
    std::int16_t error;
    const char* message;
    std::string shown;  // the checked display
  };
  const Case cases[] = {
      {"a valid VAT number, typed on the left", vat + "     ", 0, nullptr, "     " + vat},
      {"a valid tax code", "rssmra85t10a562s", 0, nullptr, "RSSMRA85T10A562S"},
      {"a wrong check digit", "12345670019     ", 11, "- Partita IVA non valida", ""},
      {"a wrong check letter", "RSSMRA85T10A562X", 12, "- Codice fiscale non valido", ""},
      {"nothing typed", std::string(16, ' '), 2, nullptr, ""},
  };
  for (const Case& c : cases) {
    // A refusal is remembered so that a second try can confirm it. Without clearing the state and
    // the last message code, that memory could reach the next case.
    state.Clear();
    shared.LastMessageCode = 0;
    platform->screen.Clear();
    Check(c.typed);
    EXPECT_EQ(state[FieldError], c.error) << c.what;
    if (c.message != nullptr) {
      EXPECT_TRUE(ScreenShows(c.message)) << c.what;
      EXPECT_GT(state[CursorStart], 0) << c.what << ": the cursor on the character at fault";
      // The same text is entered again with the state left as it was, and this time it is accepted
      // in spite of the wrong check character.
      Check(c.typed);
      EXPECT_EQ(state[FieldError], 0) << c.what << ": the warning confirmed by trying again";
    } else if (c.error == 0) {
      EXPECT_NE(text[EntryDisplay].find(c.shown), std::string::npos) << c.what << ": " << text[EntryDisplay];
      EXPECT_NE(platform->screen.RowText(5).find(c.shown), std::string::npos) << c.what << ": shown";
    }
  }
  // Left with Esc: no message.
  state.Clear();
  // The text is one refused above, and the state has just been cleared, so the missing message is
  // due to the Esc key and not to a confirmation.
  state[LastEditKey] = keycode::kEsc;
  platform->screen.Clear();
  Check("12345670019     ");
  EXPECT_EQ(state[FieldError], 0);
  EXPECT_FALSE(ScreenShows("non valida"));
}

}  // namespace
}  // namespace kevul
