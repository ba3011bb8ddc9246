// The routines of the operations list and the code pick list, on their own:
// the list's keys, the start row, the box, and the records of the pick list.
#include "telematic/operationslist.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/parameterrecord.h"
#include "forms/places.h"
#include "forms/returnplaces.h"
#include "operations_fixture.h"
#include "telematic/codepicklist.h"
#include "telematic/places.h"

namespace kevul {
namespace {

using testsupport::OperationsWorld;

// A list of 45 entries shown 18 at a time, so its pages begin at entries 1, 19 and 37.
struct ListKeys : ::testing::Test {
  ListKeys() {
    w.s[MapNumber] = 205;
    w.s[GroupCount] = 1;
    w.s[PickScrollStep] = 18;
    w.s[PickEntryCount] = 45;
    w.s[FirstEntry] = 1;
  }
  void Key(int key) {
    w.s[FieldKey] = static_cast<std::int16_t>(key);
    // Cleared before each key, so that a 4 found afterwards was set by this key and a 0 means that
    // no page change was ordered. The rest of the state carries over, which makes the order of the
    // keys in a test matter.
    w.s[NextStep] = 0;
    PageOperationsList(*w.program, w.s, w.t);
  }
  OperationsWorld w;
};

TEST_F(ListKeys, F4GoesToTheLastPageAndF3BackToTheFirst) {
  Key(3);
  EXPECT_EQ(w.s[NextStep], 0) << "F3 on the first page does nothing";
  Key(4);
  // The last page starts at 1 + (44 / 18) * 18 = 37 in whole numbers.
  EXPECT_EQ(w.s[FirstEntry], 37) << "45 entries paged by 18";
  EXPECT_EQ(w.s[NextStep], 4);
  Key(4);
  EXPECT_EQ(w.s[NextStep], 0) << "already on the last page";
  Key(3);
  EXPECT_EQ(w.s[FirstEntry], 1);
  EXPECT_EQ(w.s[PreviousListOffset], 0);
  // With no entries the page formula has no last page to reach, so the first entry must stay 1.
  w.s[PickEntryCount] = 0;
  Key(4);
  EXPECT_EQ(w.s[FirstEntry], 1) << "no entries: F4 does nothing";
}

TEST_F(ListKeys, TheKeysThatPageLeaveAndOpenTheWindows) {
  Key(1);
  EXPECT_EQ(w.s[FieldKey], 15);
  Key(2);
  EXPECT_EQ(w.s[FieldKey], 23);
  w.s[TargetMap] = 205;
  Key(5);
  EXPECT_EQ(w.s[TargetMap], 0) << "F5 leaves the list";
  Key(9);
  EXPECT_EQ(w.s[PopupMap], 202);
  EXPECT_EQ(w.s[FieldKey], 5);
  w.s[PopupMap] = 0;
  Key(10);
  EXPECT_EQ(w.s[PopupMap], 201);
  EXPECT_EQ(w.s[PopupState], 2);
  // From the windows themselves nothing opens.
  for (const int map : {201, 202}) {
    w.s[MapNumber] = static_cast<std::int16_t>(map);
    w.s[PopupMap] = 0;
    // Map 201 gets F10 and map 202 gets F9, the keys that would open the very window already
    // showing.
    Key(map == 201 ? 10 : 9);
    EXPECT_EQ(w.s[PopupMap], 0) << map;
  }
  w.s[MapNumber] = 201;
  Key(9);
  EXPECT_EQ(w.s[PopupMap], 0) << "F9 on the instructions";
}

TEST(ListStart, TheCursorStartsOnTheSavedRowOrTheThird) {
  // Offsets count from 0, so the default 2 is the third row. A digit from the parameter record
  // replaces it, but '0' and a non-digit fall back to the default.
  const struct {
    std::string column38;
    int start;
  } cases[] = {{" ", 2}, {"5", 5}, {"x", 2}, {"0", 2}};
  for (const auto& c : cases) {
    OperationsWorld w;
    SetParameterColumns(w.shared, 38, c.column38);
    w.s[FirstEntry] = 1;
    PresetMenuOptions(*w.program, w.s, w.t);
    EXPECT_EQ(w.s[PreviousListOffset], c.start) << c.column38;
    EXPECT_NE(w.shared.KeyCode, -4);
  }
}

TEST(ListStart, APendingChangeOfYearStaysOnTheFirstRowAndTakesEnterAtOnce) {
  OperationsWorld w;
  SetParameterColumns(w.shared, parameter::kYearChange, "N");
  // A saved row is present on purpose: the pending change of year must win over it.
  SetParameterColumns(w.shared, 38, "5");
  w.s[FirstEntry] = 1;
  PresetMenuOptions(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[PreviousListOffset], 0);
  EXPECT_EQ(w.shared.KeyCode, -4);
}

TEST(ListStart, AfterACursorMoveTheRowOfTheMoveStands) {
  OperationsWorld w;
  SetParameterColumns(w.shared, 38, "5");
  w.s[FirstEntry] = 1;
  // The mark left by a cursor move, minus the map number. The saved '5' is then ignored and the
  // offset keeps its value of 0.
  w.s[OperationNumber] = -205;
  PresetMenuOptions(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[PreviousListOffset], 0);
}

TEST(ListStart, AnUpdatePackageSendsTheCursorToItsPageOnce) {
  OperationsWorld w;
  // The presence of this file alone triggers the jump to another map, page and row.
  w.Write("c/ZAZAVE/KEVULDP1.ARJ");
  w.s[EngineStep] = 4;
  w.s[FirstEntry] = 2;
  PresetMenuOptions(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[GotoMap], 204);
  EXPECT_EQ(w.s[GotoFirstEntry], 11);
  EXPECT_EQ(w.s[GotoListOffset], 6);
  // The package file is still there for the second call, so only a note kept from the first call
  // can prevent a second jump.
  w.s[GotoMap] = 0;
  PresetMenuOptions(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[GotoMap], 0);
}

TEST(ListBox, TheLetterOfTheBoxIsWhatIsEdited) {
  OperationsWorld w;
  // The text starts in column 3 and has 53 characters before the bracket, which puts '[' in column
  // 56 and the letter in 57, where the input field has to move.
  w.screen().PrintAt(9, 3, "Estrazione" + std::string(43, ' ') + "[T]");
  w.s[InputRow] = 9;
  w.s[InputCol] = 3;
  AdjustBracketField(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[InputCol], 57);
  EXPECT_EQ(w.s[InputLength], 1);
  EXPECT_EQ(w.s[InputAttributes], 221);
  w.s[InputRow] = 10;
  w.s[InputCol] = 3;
  w.s[InputLength] = 0;
  AdjustBracketField(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[InputCol], 3) << "a row without a box";
  EXPECT_EQ(w.s[InputLength], 0);
}

TEST(ListBox, ALetterOtherThanDOrTIsRefusedAndNothingRuns) {
  OperationsWorld w;
  w.s[InputRow] = 9;
  w.s[InputCol] = 57;
  w.s[InputLength] = 1;
  w.s[FieldKey] = -1;
  w.t[EntryText] = "X";
  // The former letter is needed to restore the screen: the box must show 'T' again in column 57
  // after the 'X' is refused.
  w.t[PreviousValue] = "T";
  RunChosenOperation(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[FieldKey], 0);
  // The input column goes back from the letter to the start of the row, so that the box can be
  // looked up afresh.
  EXPECT_EQ(w.s[InputCol], 3);
  EXPECT_EQ(w.s[StoreFlag], 0);
  EXPECT_EQ(w.screen().At(9, 57).ch, 'T');
  EXPECT_FALSE(w.files().IsOpen(kOperationsListFile)) << "no row was read";
}

TEST(ListBox, EscLeavesTheList) {
  OperationsWorld w;
  // Key 11 is turned into 5, the value that leaves the list, and is also recorded as the last edit
  // key.
  w.s[FieldKey] = 11;
  RunChosenOperation(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[FieldKey], 5);
  EXPECT_EQ(w.s[PopupState], 3);
  EXPECT_EQ(w.s[LastEditKey], 5);
}

TEST(CodePickList, ARecordIsTheLineFromColumn22AndItsCode) {
  // A record has 32 characters: 29 of text, padded or cut, then the 3 of the code. "- prima voce"
  // has 12, so 17 blanks precede "ABC". In the "Regione" line "sede " begins in column 11, so it
  // is not replaced.
  const struct {
    std::string line;
    std::string record;
  } cases[] = {
      {"ABC" + std::string(18, ' ') + "- prima voce", "- prima voce" + std::string(17, ' ') + "ABC"},
      {" BC" + std::string(18, ' ') + "- riga", ""},              // blank first column
      {"ABC" + std::string(18, ' ') + "x riga", ""},              // no "-" in column 22
      {"ABC", ""},
      {"41a" + std::string(18, ' ') + "- Regione sede legale", "- Regione sede legale" + std::string(8, ' ') + "41a"},
      // "sede " in columns 9-13 of the record becomes "sedi ".
      {"51 " + std::string(18, ' ') + "- Comun sede di lavoro oltre le 29", "- Comun sedi di lavoro oltre 51 "},
  };
  for (const auto& c : cases) EXPECT_EQ(CodePickRecord(c.line), c.record) << c.line;
}

TEST(CodePickList, TheListIsBuiltOnceFromTheCodeTable) {
  OperationsWorld w;
  const std::string pad(18, ' ');
  // Of these four lines, the second fails on its blank first column and the third on the missing
  // dash, which leaves two records.
  w.Write("c/KETAB10", "110" + pad + "- primo\r\n 11" + pad + "- seguito\r\n111" + pad + "x altro\r\n112" + pad +
                           "- secondo\r\n");
  // An older list of 320 bytes, longer than the new one of 64; leftover bytes behind the new
  // records would show in the comparison.
  w.Write("c/KETAB10.LST", std::string(320, 'o'));
  BuildCodePickList(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[EntryCount], 2);
  EXPECT_EQ(w.Read("c/KETAB10.LST"), "- primo" + std::string(22, ' ') + "110" + "- secondo" + std::string(20, ' ') + "112");
  // Zeroed so that the second call has to supply the count again; the finished list gives 64 / 32
  // = 2.
  w.s[EntryCount] = 0;
  BuildCodePickList(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[EntryCount], 2);
  EXPECT_EQ(w.s[FileRecordLength(kCodePickFile)], 32);
}

TEST(CodePickList, WithoutTheCodeTableTheListIsEmptyAndSaysSo) {
  OperationsWorld w;
  BuildCodePickList(*w.program, w.s, w.t);
  // A missing table is no hard failure: the count is 0 and the message appears on the first screen
  // row.
  EXPECT_EQ(w.s[EntryCount], 0);
  EXPECT_NE(w.Row(1).find("*File KETAB10 non trovato"), std::string::npos);
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

TEST(ListFile, TheListIsReadFromItsOwnFileEvenWhenAPageLeftAnotherAsFile3) {
  testsupport::OperationsWorld w;
  // The text fills 82 columns and the line end adds two bytes. Operation 12 with sub-kind 00
  // stands in columns 57-60, and '=' in column 62 asks for no cursor move.
  const std::string row = "Operazione" + std::string(46, ' ') + "1200 = " + std::string(19, ' ') + "\r\n";
  w.Write("c/KEVULUTI", row + row);
  OpenOperationsList(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[EntryCount], 2);
  // A page closes the list and leaves another file under the number.
  w.files().Close(kOperationsListFile);
  w.Write("c/KEVULUSE", std::string(164, 'r'));
  // The file number is now taken by a foreign file with 82-byte records. An open number is
  // therefore no proof that the list is behind it.
  ASSERT_EQ(w.files().Open(kOperationsListFile, "KEVULUSE", {FileMode::Random, Access::Default, Share::DenyNone, 82}),
            DosError::None);
  OpenOperationsList(*w.program, w.s, w.t);
  // Comparing the name shows that the foreign file was replaced under the same number.
  EXPECT_EQ(w.files().DosName(kOperationsListFile), "C:\\KEVULUTI");
  w.s[FieldKey] = -1;
  w.s[FirstEntry] = 1;
  // Closed again before the choice, so RunChosenOperation has to open the list by itself to obtain
  // the row.
  w.files().Close(kOperationsListFile);
  RunChosenOperation(*w.program, w.s, w.t);
  EXPECT_EQ(w.t[OperationLineText].substr(0, 10), "Operazione") << "the chosen row comes from the list";
  EXPECT_EQ(w.s[LastEditKey], 0);
}

}  // namespace
}  // namespace kevul
