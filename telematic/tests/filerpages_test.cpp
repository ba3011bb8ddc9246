/*
 * Drives the handlers of the VAT and F24 filer pages one field event at a time. A test fills the
 * state words and text areas, calls a handler, then reads the answer from the same places:
 * FieldError, FieldKey, TargetField, PopupMap and the edited record. The Name handlers serve the
 * filer page, the Prepare handlers the choice between the last file and the new one. What one call
 * leaves behind is input for the next, so the order of calls within a test matters. The edited
 * record has a fixed width, 352 bytes for VAT and 576 for F24.
 */
#include "telematic/filerpages.h"

#include <gtest/gtest.h>

#include <string>

#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/screen/input.h"
#include "forms/registers.h"
#include "telematic/operations.h"
#include "telematic/places.h"
#include "telematic/telematicregisters.h"
#include "telematic_world.h"

namespace kevul {
namespace {

// The map in force when a Name handler is entered from the list; events on the filer pages arrive
// under 210 for VAT and 212 for F24.
constexpr std::int16_t kOperationsList = 205;

class FilerPagesTest : public testsupport::TelematicWorld {
 public:
  FilerPagesTest() { state[OperationVariant] = kVatReturnRegister; }
  // The operator leaves field `field` of `map` with `typed` and `key`; the
  // field's item lies at `position` of the filer record.
  void Field(int map, int field, const std::string& typed, int key, int position = 0, int length = 0) {
    state[MapNumber] = static_cast<std::int16_t>(map);
    state[CurrentField] = static_cast<std::int16_t>(field);
    state[FieldKey] = static_cast<std::int16_t>(key);
    // Cleared before each event, so a value asserted afterwards comes from the handler and not
    // from an earlier call.
    state[FieldError] = 0;
    state[TargetField] = 0;
    state[ItemPosition] = static_cast<std::int16_t>(position);
    state[ItemLength] = static_cast<std::int16_t>(length);
    // A test that needs another row must set it after calling Field, which puts these values back.
    state[InputRow] = 10;
    state[InputCol] = 40;
    text[EntryText] = typed;
    text[EntryDisplay] = typed;
  }
  void Words(int first, int last, bool held) {
    // Both ends are included. The first member follows the field number, so field 7 gets 12;
    // `held` decides whether the required-field checks see the field as filled.
    for (int f = first; f <= last; ++f) state[FieldWord(f)] = FieldWordCode{5 + f, held, 10, false}.Code();
  }
  // Columns count from 1: column 21 is offset 20, where the F24 tests put the kind of filer.
  std::string Filer(int column, int length) const { return text::FieldOf(text[EditedFilerRecord], column, length); }
};

// Both files lie in ZAZAVE, but the register logs only IVA06_01. The unlogged IVA05_03 is removed;
// the logged one becomes the last file, and its number plus one gives the proposal IVA06_02.
TEST_F(FilerPagesTest, TheFirstCallOpensTheFilerPageWithTheRegisterAndTheNamesProposed) {
  Zazave("IVA05_03");
  Zazave("IVA06_01");
  // The 350 columns plus the line end make the 352 bytes expected of the edited record.
  std::string reg = text::LeftIn(" 10FILER", 350) + "\r\n";
  reg += RegisterLogLine("IVA06_01", " 1/01/26 09:00", 4, 0);
  folder.Write("KEVULIVA.USE", reg);
  state[MapNumber] = kOperationsList;
  state[FieldError] = 7;
  NameVatTelematicFile(*lib, state, text);
  EXPECT_EQ(state[LinkResultCode], 0);
  // A page to open is answered as the negative of its map number.
  EXPECT_EQ(state[PopupMap], -210);
  EXPECT_EQ(state[PopupKey], 5);
  EXPECT_EQ(state[CloseFileAfter], 0);
  EXPECT_EQ(state[FilerPageMark], -1);
  EXPECT_EQ(Filer(1, 8), " 10FILER");
  // Columns 333-340 hold the last name, 341 its box, 342-349 the new name and 350 its box; only
  // the new file starts ticked.
  EXPECT_EQ(Filer(333, 18), "IVA06_01 IVA06_02X");
  EXPECT_EQ(text[EditedFilerRecord].size(), 352U);
  EXPECT_FALSE(InZazave("IVA05_03"));
  EXPECT_TRUE(InZazave("IVA06_01"));
}

TEST_F(FilerPagesTest, EscOnTheListLeavesAtOnce) {
  state[MapNumber] = kOperationsList;
  state[FieldKey] = keycode::kEsc;
  NameVatTelematicFile(*lib, state, text);
  EXPECT_EQ(state[FieldKey], 5);
  EXPECT_EQ(state[PopupMap], 0);
  // Leaving comes before any work on the register, which is not even created.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "KEVULIVA.USE"));
}

TEST_F(FilerPagesTest, TheSupplyCodeIsOneOfTwo) {
  text[EditedFilerRecord] = std::string(352, ' ');
  Field(210, 3, "05", 0, 40, 2);
  NameVatTelematicFile(*lib, state, text);
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_EQ(state[FieldKey], 0);
  EXPECT_TRUE(ScreenShows("*Codice fornitura non valido"));
  // A refused entry must not reach the record, so columns 40-41 stay blank.
  EXPECT_EQ(Filer(40, 2), "  ");
  EXPECT_EQ(platform->recordedTones()->records.size(), 1U);
  Field(210, 3, "10", 0, 40, 2);
  NameVatTelematicFile(*lib, state, text);
  EXPECT_EQ(state[FieldError], 0);
  // Key 0 went in and kRight comes out: an accepted entry moves on by itself.
  EXPECT_EQ(state[FieldKey], keycode::kRight);
  EXPECT_EQ(Filer(40, 2), "10");
}

TEST_F(FilerPagesTest, TheBoxTakesXOrBlankAndTheTitleShowsABlankAsUnderline) {
  text[EditedFilerRecord] = std::string(352, ' ');
  Field(210, 4, "Y", 0, 50, 1);
  NameVatTelematicFile(*lib, state, text);
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_EQ(Filer(50, 1), " ");
  Field(210, 4, "X", 0, 50, 1);
  NameVatTelematicFile(*lib, state, text);
  EXPECT_EQ(Filer(50, 1), "X");
  Field(210, 1, " ", 0, 4, 1);
  NameVatTelematicFile(*lib, state, text);
  EXPECT_EQ(text[EntryDisplay], "_");
}

TEST_F(FilerPagesTest, AnEmptyRequiredFieldWarnsOnceGoingOn) {
  text[EditedFilerRecord] = std::string(352, ' ');
  // Going back with Up from the empty field gives no warning.
  Field(210, 3, "  ", keycode::kUp, 40, 2);
  NameVatTelematicFile(*lib, state, text);
  EXPECT_FALSE(ScreenShows("-Dato indispensabile"));
  Field(210, 3, "  ", keycode::kEnter, 40, 2);
  state[FieldCount] = 4;
  // The empty code is refused by the code check itself.
  NameVatTelematicFile(*lib, state, text);
  EXPECT_EQ(state[FieldError], 99);
  Field(210, 2, "", keycode::kRight, 20, 16);
  NameVatTelematicFile(*lib, state, text);
  EXPECT_TRUE(ScreenShows("-Dato indispensabile per trasmissione telematica"));
  EXPECT_EQ(state[FieldError], 10);
  EXPECT_EQ(state[FieldKey], 0);
  // The same event again. Field has reset FieldError, so the second attempt must be recognised by
  // something else that outlives the call; this time the empty field is let through.
  Field(210, 2, "", keycode::kRight, 20, 16);
  NameVatTelematicFile(*lib, state, text);
  EXPECT_EQ(state[FieldError], 0);
  EXPECT_EQ(state[FieldKey], keycode::kRight);
}

TEST_F(FilerPagesTest, EnterOnTheLastFieldOpensTheFileChoice) {
  text[EditedFilerRecord] = std::string(352, ' ');
  // Makes field 4 the last one of the page, which is where Enter leads on to map 211.
  state[FieldCount] = 4;
  Field(210, 4, "X", keycode::kEnter, 50, 1);
  NameVatTelematicFile(*lib, state, text);
  EXPECT_EQ(state[PopupMap], -211);
  EXPECT_EQ(state[FieldKey], keycode::kEnter);
}

// Exactly one of the two boxes is ticked; "S" and "N" stand for them.
TEST_F(FilerPagesTest, TheFileChoiceKeepsOneBoxTicked) {
  text[EditedFilerRecord] = std::string(332, ' ') + "IVA06_01 IVA06_02X\r\n";
  text[MapLines(11)] = std::string(80, ' ');
  // "S" becomes "X" and unticks the new file in the same event. Its box is column 350 of the
  // record and row 11, column 40 of the page, hence index 39 in both the map line and the screen
  // row.
  Field(211, 2, "S", 0);
  PrepareVatTelematicFile(*lib, state, text);
  EXPECT_EQ(text[EntryText], "X");
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_EQ(Filer(350, 1), " ");
  EXPECT_EQ(text[MapLines(11)][39], ' ');
  EXPECT_EQ(platform->screen.RowText(11)[39], ' ');
  Field(211, 2, "X", 0);
  PrepareVatTelematicFile(*lib, state, text);
  EXPECT_EQ(Filer(341, 1), "X");
  // Blanking the ticked box ticks the other one, so there is still exactly one X.
  Field(211, 2, " ", 0);
  PrepareVatTelematicFile(*lib, state, text);
  EXPECT_EQ(Filer(341, 10), " IVA06_02X");
  EXPECT_EQ(platform->screen.RowText(11)[39], 'X');

  // No last file: the new file cannot be given up.
  state[FieldWord(2)] = -FieldWordCode{10, false, 40, false}.Code();
  Field(211, 4, " ", 0);
  // The new file's box is in row 11; this has to follow Field, which sets row 10.
  state[InputRow] = 11;
  PrepareVatTelematicFile(*lib, state, text);
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_EQ(Filer(350, 1), "X");
  Field(211, 4, "Q", 0);
  PrepareVatTelematicFile(*lib, state, text);
  EXPECT_EQ(state[FieldError], 99);
}

TEST_F(FilerPagesTest, EnterOnTheNewFileBuildsIt) {
  // Eight underscores take the place of the last name when there is no last file.
  text[EditedFilerRecord] = std::string(332, ' ') + "________ IVA06_01X\r\n";
  Field(211, 4, "X", keycode::kEnter);
  PrepareVatTelematicFile(*lib, state, text);
  // The build ran (and found no telematic folder).
  EXPECT_EQ(shared.MessageText, "*ZAZAVE non installato");
  EXPECT_EQ(state[FieldKey], 5);
  EXPECT_EQ(state[FieldError], -2);
}

TEST_F(FilerPagesTest, TheF24FilerPageOpensOnItsOwnRegister) {
  state[MapNumber] = kOperationsList;
  // No register exists yet, so this file is unlogged: it is removed and does not count as the last
  // one, and numbering starts at F2406_01.
  Zazave("F2405_01");
  NameF24TelematicFile(*lib, state, text);
  EXPECT_EQ(state[PopupMap], -212);
  EXPECT_EQ(Filer(1, 22), "A              F24A014");
  EXPECT_EQ(Filer(440, 1), "E");
  EXPECT_EQ(Filer(557, 18), "________ F2406_01X");
  EXPECT_EQ(folder.Read("KEVULF24.USE").size(), 576U);
  EXPECT_FALSE(InZazave("F2405_01"));
}

TEST_F(FilerPagesTest, TheF24KindOfFilerChoosesItsBlock) {
  // The filler letter makes it visible which columns a change of kind blanks and which it leaves.
  std::string filer(576, 'd');
  filer.replace(20, 2, "14");
  text[EditedFilerRecord] = filer;
  Field(212, 2, "05", 0, 21, 2);
  NameF24TelematicFile(*lib, state, text);
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_EQ(text[EntryText], "14");
  Field(212, 2, "04", 0, 21, 2);
  NameF24TelematicFile(*lib, state, text);
  EXPECT_EQ(state[NextStep], 4);
  EXPECT_EQ(Filer(21, 2), "04");
  EXPECT_EQ(Filer(215, 1), "d");
  // Going from 14 to 04 blanks 224 columns, 216 to 439. The neighbours 215 and 440 keep their
  // letter, which pins both ends of the cleared block.
  EXPECT_EQ(Filer(216, 224), std::string(224, ' '));
  EXPECT_EQ(Filer(440, 1), "d");
}

TEST_F(FilerPagesTest, TheF24NumbersAreDigitsAboveZeroOrNothing) {
  text[EditedFilerRecord] = std::string(576, ' ');
  Words(1, 24, false);
  struct Case {
    const char* typed;
    int error;
  };
  // Zero is refused even as 000, while an empty entry passes. "012" has to stay last, because the
  // checks after the loop read what it stored.
  for (const Case c : {Case{"000", 99}, Case{"1A", 99}, Case{"", 0}, Case{"012", 0}}) {
    Field(212, 3, c.typed, 0, 30, 3);
    NameF24TelematicFile(*lib, state, text);
    EXPECT_EQ(state[FieldError], c.error) << c.typed;
  }
  EXPECT_EQ(Filer(30, 3), "012");
  EXPECT_TRUE(FieldWordCode::Of(state, 3).heldValue);
  // Thirteen characters go into eight columns and the last eight are kept, so the blanks, the
  // letters and the leading 1 drop out.
  Field(212, 9, "  AB123456789", 0, 60, 8);
  NameF24TelematicFile(*lib, state, text);
  EXPECT_EQ(Filer(60, 8), "23456789");
}

TEST_F(FilerPagesTest, EnterOnTheBlocksLastFieldWantsEveryRequiredField) {
  std::string filer(576, ' ');
  filer.replace(20, 2, "04");
  text[EditedFilerRecord] = filer;
  Words(1, 24, true);
  // Field 7 is the only gap. Enter on field 15 must lead back to it instead of opening map 213.
  state[FieldWord(7)] = FieldWordCode{12, false, 10, false}.Code();
  Field(212, 15, "X", keycode::kEnter, 100, 1);
  NameF24TelematicFile(*lib, state, text);
  EXPECT_TRUE(ScreenShows("*Dato indispensabile per invio telematico"));
  EXPECT_EQ(state[TargetField], 7);
  EXPECT_EQ(state[PopupMap], 0);
  Words(7, 7, true);
  Field(212, 15, "X", keycode::kEnter, 100, 1);
  NameF24TelematicFile(*lib, state, text);
  EXPECT_EQ(state[PopupMap], -213);
}

TEST_F(FilerPagesTest, AFilledFieldSendsTheCursorToTheNextEmptyOne) {
  std::string filer(576, ' ');
  filer.replace(20, 2, "14");
  text[EditedFilerRecord] = filer;
  Words(1, 24, true);
  // Fields 17 and 18 are already held, so the cursor goes from 16 straight to 19.
  Words(19, 19, false);
  Field(212, 16, "A", 0, 100, 1);
  NameF24TelematicFile(*lib, state, text);
  EXPECT_EQ(state[TargetField], 19);
}

TEST_F(FilerPagesTest, TheF24ChoiceGoesToThePaymentDateAndTheBuilder) {
  text[EditedFilerRecord] = std::string(556, ' ') + "F2406_01 F2406_02X\r\n";
  Field(213, 4, "X", keycode::kEnter);
  PrepareF24TelematicFile(*lib, state, text);
  EXPECT_EQ(state[TargetField], 5);
  // A date far ahead is worth a warning once; then the builder runs, or is
  // said to be not available.
  Field(213, 5, "31122026", keycode::kEnter, 522, 8);
  PrepareF24TelematicFile(*lib, state, text);
  EXPECT_EQ(state[FieldError], 99);
  Field(213, 5, "31122026", keycode::kEnter, 522, 8);
  PrepareF24TelematicFile(*lib, state, text);
  EXPECT_EQ(Filer(522, 8), "31122026");
  // The test looks up the same procedure as the page needs, so it holds whether or not the builder
  // is present.
  if (FindProcedure(Procedure::kBuildF24TelematicFile) == nullptr) {
    EXPECT_EQ(state[LinkResultCode], 101);
    EXPECT_TRUE(ScreenShows("*Programma non ancora operante"));
  } else {
    EXPECT_EQ(state[FieldKey], 5);
  }
}

}  // namespace
}  // namespace kevul
