/*
 * Drives R6901, which prepares a field for input and decides from a rule list whether a code-table
 * pop-up belongs to it. Rules writes the list file, Enter places the cursor data and the field's
 * current text and calls the routine, and the tests read the pop-up, file and descriptor places.
 * Rules must run before Enter, and a list changed later is read again only when OpenFormEntry
 * changes too.
 */
#include "forms/fieldentry.h"

#include <gtest/gtest.h>

#include "forms/calclistwriter.h"
#include "forms/returnplaces.h"
#include "returnpage_fixture.h"

namespace kevul {
namespace {

// A page 2001 whose field 3 (line 5, column 30, 4 long) and field 4 (line
// 6) are filled from a code table.
class FieldEntryTest : public testsupport::ReturnPageFixture {
 protected:
  FieldEntryTest() {
    Archive("company A\n");
    state[VatRegime] = 0;  // known: no look-up of the VAT type
    state[MapNumber] = 2001;
    state[TargetMap] = 2001;
    state[OpenFormEntry] = 1;
    for (int line = 1; line <= kMapLines; ++line) text[MapLines(line)] = std::string(80, ' ');
    // The items follow the 80 screen columns. This one reads as field 03, column 30, width 04,
    // format 155, file 2, table 20, record 001, position 014, length 04.
    text[MapLines(5)] += "D03300415522000101404";
    text[MapLines(6)] += "D04301515522000101815";
    state[FieldWord(3)] = 5030;
    state[FieldWord(4)] = 6030;
    // Five records of 40 characters; the 07 in the name is the table number given in the rules.
    folder.Write("KETAB07", std::string(40 * 5, 'x'));
  }
  void Rules(const std::string& items) {
    const CalcListFileResult r = WriteCalcListFile("list 2 pages 2001 2002\n" + items + "\n");
    // A failed assertion leaves only this helper, so the test would go on without a rule file.
    ASSERT_TRUE(r.ok()) << r.problems.front();
    folder.Write("KEVULDAT", r.bytes);
  }
  void Enter(int field, const std::string& onLine = "____") {
    state[CurrentField] = static_cast<std::int16_t>(field);
    state[InputRow] = static_cast<std::int16_t>(field + 2);
    state[InputCol] = 30;
    state[InputLength] = 4;
    text[EntryBlank] = "____";
    text[MapLines(field + 2)].replace(29, 4, onLine);
    shared.MessageText = "Messaggio del campo";
    R6901(program, state, text);
  }
};

TEST_F(FieldEntryTest, AFieldWithARuleOpensItsTableAndPreparesThePopup) {
  // map, field, pop-up map, go-to field, key, table spec (length 0 = 40)
  Rules("2001, 3, 302, 4, -1, 7, 2001, 9, 341, 0, -3, 0");
  Enter(3);
  EXPECT_EQ(state[PopupMap], 302);
  EXPECT_EQ(state[PopupKey], -1);
  EXPECT_EQ(state[PopupState], 1);
  EXPECT_TRUE(platform->files.IsOpen(3));
  EXPECT_EQ(state[FileRecordLength(3)], 40);
  EXPECT_EQ(state[CodeTableRecords], 5);
  EXPECT_EQ(state[CodeTableNumber], 7);
  EXPECT_EQ(state[CloseFileAfter], 3);
  EXPECT_EQ(state[GotoField], 4);
  EXPECT_EQ(state[SavedMap], 2001);
  EXPECT_EQ(state[SavedField], 3);
  // The descriptors of field 3 and of the next field.
  const std::int16_t first[] = {30, 4, 20, 1, 14, 4};
  const std::int16_t second[] = {30, 15, 20, 1, 18, 15};
  // Six values for each field: column, width, table, record, position and length, as in the items
  // of the map lines.
  for (int v = 0; v < 6; ++v) {
    EXPECT_EQ(state[CodeFieldDescriptors[v]], first[v]) << v;
    EXPECT_EQ(state[CodeFieldDescriptors[6 + v]], second[v]) << v;
  }
  EXPECT_TRUE(ScreenShows("F10= accesso alla tabella dei Codici"));
  EXPECT_EQ(platform->screen.RowText(25).substr(74, 6), "Codici");
}

TEST_F(FieldEntryTest, AFieldWithTextStartsThePopupOnASearch) {
  Rules("2001, 3, 302, 4, -1, 7");
  // The rule asks for key -1, but a field that already has text turns it into -3 and passes the
  // text on as the search.
  Enter(3, "AB12");
  EXPECT_EQ(text[SearchText], "AB12");
  EXPECT_EQ(state[PopupKey], -3);
}

TEST_F(FieldEntryTest, ANegativePopupMapIsOfferedOnlyWhileTheFieldIsBlank) {
  // The minus sign is only a condition; the pop-up opened is still 302.
  Rules("2001, 3, -302, 0, -2, 7");
  Enter(3, "AB12");
  EXPECT_EQ(state[PopupMap], 0);
  EXPECT_FALSE(platform->files.IsOpen(3));
  Enter(3);
  EXPECT_EQ(state[PopupMap], 302);
}

TEST_F(FieldEntryTest, AMapSentToAnotherMapsRulesTakesThem) {
  // In the second rule the field place holds 2002, a map number, and the pop-up is 0: map 2001
  // uses the rules of map 2002, where field 3 has pop-up 327.
  Rules("2002, 3, 327, 0, -2, 7, 2001, 2002, 0, 0, 0, 0");
  Enter(3);
  EXPECT_EQ(state[PopupMap], 327);
  EXPECT_EQ(state[MapNumber], 2001) << "the map number is restored";
}

TEST_F(FieldEntryTest, NoRuleOrAPageKeyLeavesThePopupAlone) {
  Rules("2001, 9, 302, 0, -2, 7");
  Enter(3);
  EXPECT_EQ(state[PopupMap], 0);
  EXPECT_TRUE(ScreenShows("Messaggio del campo")) << "the pending message is shown all the same";
  // This rule does match field 3, so only the page key can keep the pop-up away.
  Rules("2001, 3, 302, 0, -2, 7");
  state[FieldKey] = 23;  // PgDn
  state[OpenFormEntry] = 2;  // the rules are read again
  Enter(3);
  EXPECT_EQ(state[PopupMap], 0);
}

}  // namespace
}  // namespace kevul
