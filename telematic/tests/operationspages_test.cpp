// The routines of the pages the operations program edits: the archive
// records, the filer pages, the report print page, the section check.
#include "telematic/operationspages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "operations_fixture.h"
#include "telematic/operationsroutines.h"
#include "telematic/places.h"
#include "telematic/routinenumbers.h"

namespace kevul {
namespace {

using testsupport::OperationsWorld;

// An archive of n blank records, each with the key of `keyOf` at 9-13.
std::string Archive(int n, const std::vector<std::pair<int, std::string>>& keys) {
  // Archive records are 80 bytes with nothing between them, so record 155 starts at byte 154 * 80
  // = 12320 and its key at 12328, which is column 9.
  std::string bytes(static_cast<std::size_t>(n) * 80, ' ');
  // A key has to be exactly five characters long. The replace takes out five bytes, so another
  // length would shift every record behind it.
  for (const auto& [record, key] : keys) bytes.replace(static_cast<std::size_t>(record - 1) * 80 + 8, 5, key);
  return bytes;
}

// The missing numbers are collected first, so a failure prints the whole list and not just the
// first gap.
TEST(OperationsRoutines, EveryNumberOfTheProgramHasItsRoutine) {
  std::vector<int> missing;
  const auto entries = OperationsRoutineEntries();
  for (const std::int16_t n : kOperationsProgramRoutineNumbers)
    if (std::none_of(entries.begin(), entries.end(), [n](const auto& e) { return e.number == n; })) missing.push_back(n);
  EXPECT_EQ(missing, std::vector<int>{});
}

// Run returns false for a number without a routine. Number 12 also depends on the page: it is
// found on map 201 and not on map 205, so the state has to be set before the call.
TEST(OperationsRoutines, ANumberOutsideTheProgramsListFindsNoRoutine) {
  OperationsWorld w;
  OperationsRoutineTable table(*w.program);
  for (const int n : {4001, 1, 8705, 8712, 9001}) EXPECT_FALSE(table.Run(n, w.s, w.t)) << n;
  // The instructions window's key line is the forms program's routine.
  w.s[MapNumber] = 201;
  EXPECT_TRUE(table.Run(12, w.s, w.t));
  w.s[MapNumber] = 205;
  EXPECT_FALSE(table.Run(12, w.s, w.t));
}

// The numbers are chosen so that record argument 3, with two records per entry and the list moved
// on by one, lands on row 5. The three keys mark where row 5 can be found: record 155 for table 12
// with activity 2, record 105 for table 12 with activity 1, and record 15 for table 5. A key is
// the table in two digits and the row in three, so 12099 in record 105 is the wrong one for row 5.
struct Read : ::testing::Test {
  Read() {
    w.SetTableBase(12, 100);
    w.SetTableBase(5, 10);
    w.shared.CompanyBlockSize = 50;
    w.OpenArchive(Archive(200, {{155, "12005"}, {15, "05005"}, {105, "12099"}}));
    w.s[RecordFileNo] = 2;
    w.s[RecordNoArg] = 3;
    w.s[RecordsPerEntry] = 2;
    w.s[ListOffset] = 1;
    w.s[FirstEntry] = 1;
    w.s[CurrentActivity] = 2;
    w.s[RoutineResult] = 9;  // the forms program's read would do nothing
  }
  // The scripted key arrives only after 20 seconds on the world's clock, which lets a test tell a
  // real wait for a key from a pause that ends by itself.
  OperationsWorld w{"{Wait 20}x"};
};

TEST_F(Read, TheRowOfTheListEntryInTheCompanysBlockOfATableAbove9) {
  w.s[RecordTypeArg] = 12;
  ReadQuadroRecord(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[RecordHigh], 0);
  EXPECT_EQ(w.s[RecordLow], 155);  // base 100 + row 5 + one block of 50
  EXPECT_EQ(w.t[RecordText].substr(8, 5), "12005");
  EXPECT_EQ(w.s[FieldError], 0);
}

// Base 10 + row 5 gives 15. The activity is still 2, so adding a company block here would give 65.
TEST_F(Read, ATableUpTo9HasNoCompanyBlock) {
  w.s[RecordTypeArg] = 5;
  ReadQuadroRecord(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[RecordLow], 15);
  EXPECT_EQ(w.s[FieldError], 0);
}

// The message names the key that was expected and then the one that was found. The refusal has to
// last beyond the read: a later write back must leave the archive alone, or the text on the page
// would overwrite a record belonging to another row.
TEST_F(Read, ARecordWithAnotherKeyIsShownAndWaitsForAKeyAsLongAsItTakes) {
  w.s[RecordTypeArg] = 12;
  w.s[CurrentActivity] = 1;  // record 105 carries 12099
  ReadQuadroRecord(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[FieldError], 9999);
  EXPECT_NE(w.Row(1).find("*Errore di lettura dell'archivio 12005 12099"), std::string::npos) << w.Row(1);
  EXPECT_GE(w.Seconds(), 20) << "the key came after 20 seconds";
  // The record that was not read is not written back.
  w.t[RecordText] = std::string(80, 'z');
  WriteRecordBack(*w.program, w.s, w.t);
  // Record 105 starts at byte 104 * 80.
  EXPECT_EQ(w.Read("c/KEVULARC").substr(104 * 80, 80).find('z'), std::string::npos);
}

// A text shorter than the record is padded with blanks to 80, so nothing of the old record stays
// behind it. Record 201 is one past the end of this archive of 200: the write is dropped silently,
// and the file neither grows nor changes size.
TEST_F(Read, TheRecordIsWrittenBackOnlyInsideTheFile) {
  w.s[RecordHigh] = 0;
  w.s[RecordLow] = 7;
  w.t[RecordText] = "written";
  WriteRecordBack(*w.program, w.s, w.t);
  EXPECT_EQ(w.Read("c/KEVULARC").substr(6 * 80, 80), "written" + std::string(73, ' '));
  w.s[RecordLow] = 201;
  WriteRecordBack(*w.program, w.s, w.t);
  EXPECT_EQ(w.Read("c/KEVULARC").size(), 200u * 80);
  EXPECT_EQ(w.Row(1), std::string(80, ' ')) << "no message";
}

// The underscore stands for a file that has not been built, and its column depends on the part:
// 340 for part 11 and 564 for part 13. The fourth case puts it in column 340 under part 13, where
// it has no effect. A skipped field keeps its word with the sign turned, 7120 to -7120, so its
// place on the page is not lost.
TEST(FileChoicePage, WithoutAFileBuiltTheLastFileIsSkippedAndTheCursorStartsOnANewOne) {
  const struct {
    int part;
    int column;
    char mark;
    bool skipped;
  } cases[] = {{11, 340, '_', true}, {11, 340, 'A', false}, {13, 564, '_', true}, {13, 340, '_', false}};
  for (const auto& c : cases) {
    OperationsWorld w;
    w.s[PartNumber] = static_cast<std::int16_t>(c.part);
    w.s[FieldWord(2)] = 7120;
    w.t[EditedFilerRecord] = std::string(600, ' ');
    w.t[EditedFilerRecord][static_cast<std::size_t>(c.column - 1)] = c.mark;
    StartFileChoicePage(*w.program, w.s, w.t);
    EXPECT_EQ(w.s[CurrentField], 4) << c.part;
    EXPECT_EQ(w.s[FieldWord(2)], c.skipped ? -7120 : 7120) << c.part << " " << c.column;
  }
  // With PreviousField already set the page counts as entered before, and the cursor stays on
  // field 2 where the loop above saw it move to 4.
  OperationsWorld w;
  w.s[PreviousField] = 2;
  w.s[CurrentField] = 2;
  StartFileChoicePage(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[CurrentField], 2) << "only when the page is entered";
}

struct F24Filer : ::testing::Test {
  // Fields 1 to 24, each on its own line; `filled` hold a value.
  void Fields(const std::vector<int>& filled) {
    // A field word is built from its line in thousands, 100 for a value and 10 more: field 6 is
    // 9110 when filled and 9010 when empty. Field 24 gives at most 27110, which still fits 16 bits
    // with either sign.
    w.s[FieldCount] = 24;
    for (int f = 1; f <= 24; ++f) {
      const bool value = std::find(filled.begin(), filled.end(), f) != filled.end();
      w.s[FieldWord(f)] = static_cast<std::int16_t>((f + 3) * 1000 + (value ? 100 : 0) + 10);
    }
  }
  // The kind stands at columns 21-22 of an 80-byte record, so it has to be two characters long to
  // keep that length.
  void Kind(const std::string& kind) { w.t[RecordText] = std::string(20, ' ') + kind + std::string(58, ' '); }
  OperationsWorld w;
};

// Kind 04 uses the rows of fields 6 to 15, and those of 16 to 24 are switched off by turning their
// words negative. Fields 3 to 5 are empty here and do not stop the cursor. With no empty field
// left it rests on 15, the last one of the kind's rows, and the message offers to go on.
TEST_F(F24Filer, AKind04FilerWithItsRowsFilledGoesOnToTheFile) {
  std::vector<int> filled{1, 2};
  for (int f = 6; f <= 15; ++f) filled.push_back(f);
  Fields(filled);
  Kind("04");
  EnableF24TelematicRows(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[CurrentField], 15);
  for (int f = 16; f <= 24; ++f) EXPECT_LT(w.s[FieldWord(f)], 0) << f;
  for (int f = 6; f <= 15; ++f) EXPECT_GT(w.s[FieldWord(f)], 0) << f;
  EXPECT_NE(w.Row(1).find("Invio per proseguire con il mod.F24 telematico"), std::string::npos);
}

// Kind 14 is the mirror of kind 04: rows 16 to 24 stay on and 6 to 15 go off. Field 16 is filled,
// so 17 is the first empty one.
TEST_F(F24Filer, TheCursorStopsOnTheFirstEmptyFieldOfTheFilersRows) {
  Fields({1, 2, 16});
  Kind("14");
  EnableF24TelematicRows(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[CurrentField], 17);
  for (int f = 6; f <= 15; ++f) EXPECT_LT(w.s[FieldWord(f)], 0) << f;
  EXPECT_EQ(w.Row(1), std::string(80, ' '));
  // Fields() rewrites all 24 words as positive, which undoes the switching of the first call.
  // Field 20 is therefore turned off by hand, to show that a blank kind switches it on again.
  // Field 2 is empty and takes the cursor before any of the rows.
  Fields({1});
  Kind("  ");
  w.s[FieldWord(20)] = -w.s[FieldWord(20)];
  EnableF24TelematicRows(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[CurrentField], 2);
  EXPECT_GT(w.s[FieldWord(20)], 0) << "another kind switches every row on";
}

// Key 11 is answered with 5, which leaves the page. The register is file 3, and it must be neither
// opened nor created on this way out.
TEST(FilerPages, EscOnTheVatFilerPageLeavesWithoutWritingTheRegister) {
  OperationsWorld w;
  w.s[MapNumber] = kVatFilerMap;
  w.s[FieldKey] = 11;
  HandleVatTelematicForms(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[FieldKey], 5);
  EXPECT_FALSE(w.files().IsOpen(3));
  EXPECT_FALSE(w.Exists("c/KEVULUSE"));
}

// The page is cut short in two places: the field count drops from 6 to 3 and the word of field 4
// is cleared. The edited filer record is copied to RecordText, the buffer the page works on.
TEST(FilerPages, TheEntPageEndsAfterItsThirdField) {
  OperationsWorld w;
  w.s[MapNumber] = kVatFilerMap;
  w.s[ItemFieldNo] = 1;
  w.s[OperationVariant] = 1;
  w.s[FieldCount] = 6;
  w.s[FieldWord(4)] = 9010;
  w.t[EditedFilerRecord] = "filer";
  ShowFormTitle(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[FieldCount], 3);
  EXPECT_EQ(w.s[FieldWord(4)], 0);
  EXPECT_EQ(w.t[RecordText], "filer");
  EXPECT_EQ(w.s[RoutineResult], 1);
  // The same state with variant 2 reaches the title instead, read here from column 21 of the first
  // row.
  w.s[OperationVariant] = 2;
  ShowFormTitle(*w.program, w.s, w.t);
  EXPECT_EQ(w.Row(1).substr(20, 18), "del modello IVA/11");
}

// The print key -1 is used up by setting it to 0, so the page stays and file 5, the code table,
// has to stay open for it. Only key 11, which leaves the page, closes the file.
TEST(ReportPrint, PrintingIsRefusedAndLeavingClosesTheCodeTable) {
  OperationsWorld w;
  w.Write("c/KETAB10", "11 x\r\n");
  ASSERT_EQ(w.files().Open(5, "KETAB10", {FileMode::Input, Access::Default, Share::DenyNone, 128}), DosError::None);
  w.s[FieldKey] = -1;
  RefuseReportPrint(*w.program, w.s, w.t);
  EXPECT_EQ(w.s[FieldKey], 0);
  EXPECT_NE(w.Row(1).find("*Stampe non ancora attivate"), std::string::npos);
  EXPECT_TRUE(w.files().IsOpen(5));
  w.s[FieldKey] = 11;
  RefuseReportPrint(*w.program, w.s, w.t);
  EXPECT_FALSE(w.files().IsOpen(5));
}

// The result starts at 9, so the 0 has to come from the routine. No archive was opened beforehand,
// and file 2 must still be closed afterwards.
TEST(SectionList, AListWithoutItemsReadsNothingAndFindsNothingFilled) {
  OperationsWorld w;
  for (const int list : {3, 0, 7}) {
    w.s[SectionList] = static_cast<std::int16_t>(list);
    w.s[SectionResult] = 9;
    EvaluateSectionList(*w.lib, w.s, w.t);
    EXPECT_EQ(w.s[SectionResult], 0) << list;
  }
  EXPECT_FALSE(w.files().IsOpen(2));
}

// The communication's list of the operations program judges 20/07/16
// where the forms program's judges 20/07/22.
TEST(SectionList, TheCommunicationIsJudgedByTheProgramsOwnList) {
  OperationsWorld w;
  w.SetTableBase(20, 10);
  w.SetTableBase(23, 110);
  // The blocks are far larger than the rows used and the first one is current, so row r is simply
  // record 10 + r for table 20 and 110 + r for table 23.
  w.shared.CompanyBlockSize = 1000;
  w.shared.CurrentCompany = 1;
  w.s[CurrentActivity] = 1;
  std::vector<std::pair<int, std::string>> keys;
  for (int r = 1; r <= 9; ++r) {
    keys.push_back({10 + r, "2000" + std::to_string(r)});
    keys.push_back({110 + r, "2300" + std::to_string(r)});
  }
  std::string archive = Archive(200, keys);
  // Marks one column in the string only. Column 47 of row 1 in table 20 is byte 10 * 80 + 46 =
  // 846. The file changes when judge() writes the string out again.
  const auto fill = [&](int table, int row, int column) {
    archive[static_cast<std::size_t>((table == 20 ? 10 : 110) + row - 1) * 80 + static_cast<std::size_t>(column - 1)] = 'X';
  };
  // The files are closed first because the archive is rewritten and opened anew for each
  // judgement; a handle from the previous round would still be on the old one.
  const auto judge = [&]() {
    w.files().CloseAll();
    w.OpenArchive(archive);
    w.s[SectionList] = 4;
    EvaluateSectionList(*w.lib, w.s, w.t);
    return w.s[SectionResult];
  };
  // The result has three steps: 0 with nothing filled, 1 after the single column 20/01/47, and 2
  // once the eight further columns are filled, 20/07/16 among them.
  EXPECT_EQ(judge(), 0);
  fill(20, 1, 47);
  EXPECT_EQ(judge(), 1);
  for (const auto& [table, row, column] : std::vector<std::tuple<int, int, int>>{
           {20, 5, 14}, {20, 1, 58}, {20, 7, 16}, {23, 1, 77}, {23, 1, 14}, {23, 2, 14}, {23, 3, 14}, {23, 3, 25}})
    fill(table, row, column);
  EXPECT_EQ(judge(), 2);
}

}  // namespace
}  // namespace kevul
