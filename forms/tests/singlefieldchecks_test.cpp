// The checks of one field of the return pages, each run through the
// program's table on a page laid out for it.
#include <gtest/gtest.h>

#include <string>

#include "common/screen/input.h"
#include "common/text/taxid.h"
#include "platform/cp437.h"
#include "returnfield_fixture.h"

namespace kevul {
namespace {

using namespace kevul::literals;
using testsupport::ReturnField;

// The smallest archive the checks need: two companies, and table 21 for the fields, since each
// page laid out below keeps its characters there.
constexpr const char* kArchive = R"(
table 20 160
table 21 10
list 3
company "ROSSI SPA"
company "BIANCHI SRL"
)";

// Common base of the checks. The pattern is to lay out a page, put a value and its ending key in a
// field with Type, call one routine with Run, then look at the state, the screen and the record.
class SingleFieldTest : public testsupport::ReturnFieldFixture {
 protected:
  // Runs before the constructors of the derived classes, so the archive is there when they show
  // their pages.
  SingleFieldTest() { Archive(kArchive); }
};

// A pair of boxes: fields 5 (left) and 6 (right) at columns 30 and 32 of
// line 8, the record's characters 21/003/40 and 41.
class BoxPairTest : public SingleFieldTest {
 protected:
  BoxPairTest() {
    // An entry gives the field's number, line, column and width first; its last numbers are the
    // table, row, column and length in the record, followed by the routine. The two boxes are
    // neighbours in the record, so one read of two characters covers the pair.
    ShowPage(2001, {{5, 8, 30, 1, 1, 21, 3, 40, 1, "R7001"}, {6, 8, 32, 1, 1, 21, 3, 41, 1, "R7002"}});
    // The letters fall on the boxes' own columns, 30 and 32, with the bar on 31. The literal gives
    // one byte per character; in UTF-8 the bar would take three and shift the right box.
    text::Overlay(text[MapLines(8)], 30, "M│F"_cp, 80);
  }
  // Column 30 is offset 29 in the row's text; three characters take in both boxes and the bar.
  std::string Shown() { return platform->screen.RowText(8).substr(29, 3); }
};

TEST_F(BoxPairTest, AnMTypedInTheLeftBoxTicksItAndTheCursorGoesPastThePair) {
  Type(5, "M");
  Run(7001);
  EXPECT_EQ(Shown(), "X│_"_cp);
  EXPECT_EQ(Stored(21, 3, 40, 2), "X ");
  EXPECT_TRUE(FieldWordCode::Of(state, 5).heldValue) << "the left field holds the pair's value";
  EXPECT_EQ(state[TargetField], 7);
  EXPECT_EQ(state[FieldKey], keycode::kRight);
  EXPECT_EQ(state[StoreFlag], 0) << "the routine wrote the record itself";

  Type(6, "F");
  // The page's line is set to the state the first run left, left box ticked, so that R7002 has a
  // mark to move. The replace counts from 0, so 29 is the column 30 of Overlay.
  text[MapLines(8)].replace(29, 3, "X│_"_cp);
  Run(7002);
  EXPECT_EQ(Shown(), "_│X"_cp);
  EXPECT_EQ(Stored(21, 3, 40, 2), " X");
}

TEST_F(BoxPairTest, EscOnABoxEmptiesBothAndARefusedEntryShowsThePreviousValue) {
  Type(5, "X");
  Run(7001);
  ASSERT_EQ(Stored(21, 3, 40, 2), "X ");
  // Esc is pressed on the right box while the mark is in the left one: both record characters must
  // go blank and the printed letters come back.
  Type(6, " ", keycode::kEsc);
  text[PreviousValue] = "_";
  Run(7002);
  EXPECT_EQ(Stored(21, 3, 40, 2), "  ");
  EXPECT_EQ(Shown(), "M│F"_cp);
  EXPECT_FALSE(FieldWordCode::Of(state, 5).heldValue);

  // Q is neither the box's letter nor the X accepted above. The record keeps the two blanks that
  // Esc left.
  Type(5, "Q");
  text[PreviousValue] = "_";
  Run(7001);
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_EQ(Stored(21, 3, 40, 2), "  ") << "nothing written";
}

// A postcode (field 1) and its province (field 2) on one line.
class PostcodeTest : public SingleFieldTest {
 protected:
  PostcodeTest() {
    // The postcode takes characters 14 to 18 of the row and the province 19 and 20, so a value
    // stored one place off would run into its neighbour.
    ShowPage(2001, {{1, 10, 20, 5, 1, 21, 4, 14, 5, "R7010"}, {2, 10, 30, 2, 1, 21, 4, 19, 2, "R7009"}});
  }
};

TEST_F(PostcodeTest, APostcodeThatAProvinceAnswersIsAcceptedAndFillsTheProvince) {
  struct Case {
    const char* postcode;
    const char* province;  // "" refused
  } cases[] = {
      {"20100", "MI"}, {"20900", "MB"}, {"20200", "MI"},  // the third digit alone does not refuse
      {"00184", "RM"}, {"49100", ""},   {"2A100", ""},   {"     ", "  "},
  };
  for (const Case& c : cases) {
    // A fresh archive for each case: otherwise the RM stored for 00184 would still be there when
    // 49100 is expected to leave the province blank.
    Archive(kArchive);
    ShowPage(2001, fields);
    Type(1, c.postcode);
    Run(7010);
    // The empty string marks a refusal. The blank postcode expects two blanks, which is not empty,
    // so it is checked as an accepted entry.
    if (std::string(c.province).empty()) {
      EXPECT_EQ(state[FieldError], 99) << c.postcode;
      EXPECT_TRUE(ScreenShows("* CAP errato")) << c.postcode;
      EXPECT_EQ(Stored(21, 4, 19, 2), "  ") << c.postcode;
    } else {
      EXPECT_EQ(state[FieldError], 0) << c.postcode;
      EXPECT_EQ(Stored(21, 4, 19, 2), c.province) << c.postcode;
      if (c.postcode[0] != ' ') {
        EXPECT_EQ(platform->screen.RowText(10).substr(29, 2), c.province) << c.postcode;
      }
    }
  }
}

TEST_F(PostcodeTest, AProvinceIsCheckedAgainstThePostcodeOfItsLine) {
  struct Case {
    const char* province;
    const char* message;  // "" none
    int error;
  } cases[] = {
      {"MI", "", 0},
      {"RM", "- Provincia incompatibile con CAP", 10},
      {"XX", "* Provincia non valida", 99},
      {"1A", "", 99},
      {"  ", "", 0},
  };
  for (const Case& c : cases) {
    // The postcode is put on the page's line and not typed or stored, so the line is where R7009
    // finds it. RM is a real province that does not go with 20100 and gives error 10; XX is no
    // province and gives 99.
    text::Overlay(text[MapLines(10)], 20, "20100", 80);
    Type(2, c.province);
    text[PreviousValue] = "__";
    Run(7009);
    EXPECT_EQ(state[FieldError], c.error) << c.province;
    if (*c.message) {
      EXPECT_TRUE(ScreenShows(c.message)) << c.province;
    }
  }
}

class ValueCheckTest : public SingleFieldTest {
 protected:
  ValueCheckTest() {
    // No routine is attached to these fields; the tests name the routine themselves and pick a
    // field of suitable width.
    ShowPage(2001, {{1, 5, 20, 3, 5, 21, 5, 14, 3}, {2, 6, 20, 2, 1, 21, 5, 20, 2}, {3, 7, 20, 8, 6, 21, 5, 30, 8},
                    {4, 8, 20, 40, 1, 21, 6, 14, 40}, {5, 9, 20, 7, 1, 21, 6, 60, 7}});
  }
};

TEST_F(ValueCheckTest, PercentagesCodesAndMonthsOutsideTheirRangesAreRefused) {
  struct Case {
    int routine;
    int field;
    const char* typed;
    int error;
    const char* message;
  } cases[] = {
      {7007, 1, "50", 0, ""},
      {7007, 1, "100", 0, ""},
      {7007, 1, "101", 99, "*Percentuale superiore a 100  "},
      {7007, 1, "-5", 99, "*Percentuale negativa errata  "},
      {7006, 1, "3", 0, ""},
      {7006, 1, "0", 3, ""},
      {7006, 1, "6", 3, ""},
      {7028, 2, "07", 0, ""},
      {7028, 2, "  ", 0, ""},
      {7028, 2, "00", 99, ""},
      {7028, 2, "13", 99, ""},
  };
  // The limits are tried from both sides: 100 passes and 101 does not, months 00 and 13 fail while
  // a blank month passes. R7006 refuses with error 3 instead of 99.
  for (const Case& c : cases) {
    Type(c.field, c.typed);
    text[PreviousValue] = "___";
    Run(c.routine);
    EXPECT_EQ(state[FieldError], c.error) << c.routine << " " << c.typed;
    if (*c.message) {
      EXPECT_NE(platform->screen.RowText(1).find(c.message), std::string::npos) << c.typed;
    }
  }
  const auto& tones = platform->recordedTones()->records;
  ASSERT_FALSE(tones.empty());
  // The last recorded tone is read, so the list of cases has to end with a refused month, here 13.
  EXPECT_EQ(tones.back().hertz, 876) << "a refused month sounds the tone";
}

TEST_F(ValueCheckTest, AddressesAreTrimmedAndLowerCasedAndOneAtIsAnEmail) {
  struct Case {
    int routine;
    const char* typed;
    const char* entry;  // "" refused
  } cases[] = {
      {7023, "  Mario.Rossi@Example.IT", "mario.rossi@example.it"},
      {7023, "@example.it", ""},
      {7023, "a@b@c.it", ""},
      {7023, "mario.example.it", ""},
      {7024, " WWW.Example.IT", "www.example.it"},
      {7024, "www.ex@mple.it", ""},
  };
  for (const Case& c : cases) {
    Type(4, c.typed);
    // R7023 wants one @ with something before it; R7024 refuses an address that has one. Store
    // flag -1 leaves the cleaned entry to be stored, 0 goes with a refusal.
    Run(c.routine);
    if (*c.entry) {
      EXPECT_EQ(state[FieldError], 0) << c.typed;
      EXPECT_EQ(text::TrimRight(text[EntryText]), c.entry);
      EXPECT_EQ(state[StoreFlag], -1) << c.typed;
    } else {
      EXPECT_EQ(state[FieldError], 99) << c.typed;
      EXPECT_EQ(state[StoreFlag], 0) << c.typed;
    }
  }
}

TEST_F(ValueCheckTest, DatesAndActivityCodesAreRewrittenForTheirRecords) {
  Type(3, "01022024");
  Run(7008);
  // Day 01, month 02 and the year's last two digits 24, with two zeros in front to keep the eight
  // characters.
  EXPECT_EQ(text[EntryText], "00010224");

  Type(5, "12.34-a5");
  Run(7032);
  // The point and the hyphen are dropped and the letter raised, 12.34-a5 to 1234A5; the mask puts
  // points back for the display only.
  EXPECT_EQ(text[EntryText].substr(0, 6), "1234A5");
  EXPECT_EQ(text[EntryMask], "XX.XX.X");
  EXPECT_EQ(text[EntryDisplay].substr(0, 6), "12.34.");
}

TEST_F(ValueCheckTest, ATextFieldIsConvertedByThePunctuationRules) {
  Type(4, "bar  da   mario");
  Run(7035);
  EXPECT_EQ(text[EntryDisplay], text[EntryText]);
  EXPECT_EQ(text::TrimRight(text[EntryText]).substr(0, 3), "BAR") << text[EntryText];
  EXPECT_NE(platform->screen.RowText(8).find("BAR"), std::string::npos) << "shown at the field";
}

TEST_F(ValueCheckTest, AYearIsAskedForAfterAValueAndDroppedWithoutOne) {
  ShowPage(2001, {{1, 5, 20, 11, 5, 21, 7, 14, 11}, {2, 5, 40, 2, 5, 21, 7, 25, 2, "R7014"}});
  Type(2, "24");
  Run(7014);
  EXPECT_EQ(text[EntryText], "  ") << "no value before: the year is dropped";
  EXPECT_EQ(state[StoreFlag], -1);

  // Now the field before the year holds a value, and the page is shown again to take it in. The
  // same blank year that passed without a value is refused.
  GenerateWith("field 21/007/14:11 00000001000");
  ShowPage(2001, fields);
  Type(2, "  ");
  Run(7014);
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_TRUE(ScreenShows("*Inserire l'anno"));
  Type(2, "  ", keycode::kLeft);
  Run(7014);
  EXPECT_EQ(state[FieldError], 0) << "going back is free";
}

TEST_F(ValueCheckTest, KeysOfTheLastFieldsAndAnEmptyNextField) {
  Type(1, "1", keycode::kUp);
  Run(7019);
  EXPECT_EQ(state[FieldKey], keycode::kRight);
  EXPECT_EQ(state[LastEditKey], keycode::kRight);

  Type(1, "1", keycode::kEnter);
  Run(7015);
  EXPECT_EQ(state[TargetField], 3) << "field 2 holds nothing and field 3 is open";
  // A negative field word bars the field. With field 2 empty and field 3 barred the routine sets
  // no target.
  state[FieldWord(3)] = static_cast<std::int16_t>(-state[FieldWord(3)]);
  Type(1, "1", keycode::kEnter);
  Run(7015);
  EXPECT_EQ(state[TargetField], 0) << "field 3 is barred";
}

TEST_F(ValueCheckTest, APercentageBoxIsComparedWithTheAccountingProductsRate) {
  ShowPage(2001, {{1, 5, 30, 1, 1, 21, 8, 14, 1, "R7029"}});
  platform->screen.PrintAt(5, 26, "10");
  state[CompanyTypeCode] = 1050;
  Type(1, "X");
  // The rate is read from the screen just left of the box, columns 26 and 27. 20 differs from the
  // 10 of the message, so the X is taken away; with 10 printed it stays.
  platform->screen.PrintAt(5, 26, "20");
  Run(7029);
  EXPECT_TRUE(ScreenShows("-Attenzione: nella KEDRO 10%"));
  EXPECT_EQ(text[EntryText], " ") << "the box is emptied";
  Type(1, "X");
  platform->screen.PrintAt(5, 26, "10");
  Run(7029);
  EXPECT_EQ(state[FieldError], 0);
  EXPECT_EQ(text[EntryText], "X");
}

// The routing of a tax identifier on the declarant's page 2001.
class TaxIdRoutingTest : public SingleFieldTest {
 protected:
  TaxIdRoutingTest() {
    std::vector<ReturnField> page{{1, 4, 40, 16, 9, 21, 9, 14, 16}, {7, 6, 40, 16, 9, 21, 9, 30, 16},
                                  {8, 7, 40, 16, 9, 21, 9, 46, 16, "R7004"}};
    int line = 8;
    // Each field gets four characters of row 10 that no other uses: field 15 starts at 14, field
    // 16 at 18, field 21 at 38, field 28 at 66 and field 29 at 70.
    for (const int f : {15, 16, 17, 18, 19, 20, 21, 28, 29})
      page.push_back({f, line++, 40, 10, 1, 21, 10, 14 + (f % 15) * 4, 4});
    ShowPage(2001, page);
  }
};

TEST_F(TaxIdRoutingTest, AVatNumberGoesToItsFieldRightAligned) {
  const std::string vat = "01234560017";
  Type(8, vat);
  Run(7004);
  // Typed in field 8 but stored in field 1's place, characters 14 to 29 of row 9; the trim removes
  // the blanks of the right alignment.
  EXPECT_EQ(text::Trim(Stored(21, 9, 14, 16)), vat) << "in the VAT number's field";
  EXPECT_NE(platform->screen.RowText(4).find("0123456"), std::string::npos) << "and shown there";
  EXPECT_FALSE(FieldWordCode::Of(state, 28).barred) << "a long identifier leaves the group alone";
  EXPECT_FALSE(FieldWordCode::Of(state, 16).barred);

  Type(8, vat);
  text::Overlay(text[MapLines(4)], 40, "  0123456 001 7", 80);
  Run(7004);
  EXPECT_EQ(state[FieldError], 0) << "a target that already shows an identifier is left as it is";
}

TEST_F(TaxIdRoutingTest, TheGroupIsOpenedForAPersonOrForACompany) {
  std::string code = "RSSMRA80A01H501";
  // The check letter is computed from the first 15 characters, which makes the code a valid one of
  // 16.
  code += PersonalCodeCheckLetter(code);
  // Characters 18 to 21 are field 16's. The value must survive the personal code and be emptied by
  // the digits typed later.
  GenerateWith("field 21/010/18:4 ABCD");  // field 16 holds something
  ShowPage(2001, fields);
  Type(8, code);
  Run(7004);
  EXPECT_EQ(text::Trim(Stored(21, 9, 30, 16)), "") << "a personal code is not routed";
  EXPECT_FALSE(FieldWordCode::Of(state, 15).barred);
  EXPECT_TRUE(FieldWordCode::Of(state, 28).barred);
  EXPECT_TRUE(FieldWordCode::Of(state, 29).barred);
  EXPECT_EQ(Stored(21, 10, 18, 4), "ABCD") << "the person's fields keep their values";

  // Digits of another length (not a tax identifier, so not routed): the
  // person's fields barred and emptied.
  Type(8, "12345678901234", keycode::kEnter);
  // Runs on the state the personal code left, so the company's fields have to be opened again as
  // well as the person's barred.
  Run(7004);
  EXPECT_TRUE(FieldWordCode::Of(state, 16).barred);
  EXPECT_FALSE(FieldWordCode::Of(state, 28).barred);
  EXPECT_EQ(Stored(21, 10, 18, 4), "    ") << "a barred field that held something is emptied";
}

}  // namespace
}  // namespace kevul
