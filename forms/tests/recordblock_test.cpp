/*
 * Checks the routine that tests or blanks a stretch of archive records, given by a first and a
 * last position of table, row and column. The fixture writes an archive with marked text inside
 * and just outside the stretch, and the tests compare what is left. The mode place works both
 * ways: it carries the request in and the answer out, so it has to be set again before each call.
 * The later tests cover where the walk must stop: at a record with another company code and at the
 * end of the file.
 */
#include "forms/recordblock.h"

#include <gtest/gtest.h>

#include <array>

#include "returnpage_fixture.h"

namespace kevul {
namespace {

class RecordBlockTest : public testsupport::ReturnPageFixture {
 protected:
  void SetUp() override {
    Archive(
        "company A\n"
        "field 21/001/14:10 AAAAAAAAAA\n"   // before the first column: kept
        "field 21/001/50:5 BBBBB\n"
        "field 21/002/14:67 " + std::string(67, 'C') + "\n"
        "field 21/003/14:5 DDDDD\n"
        "field 21/003/40:5 EEEEE\n"          // after the last column: kept
        "field 21/004/14:5 FFFFF\n"          // after the last record: kept
        "company B\nfield 21/001/50:5 OTHER\n");
  }
  // The block through the places of the arguments: true when all blank.
  bool Block(std::int16_t mode, std::array<std::int16_t, 6> from, int block = 1) {
    shared.CurrentCompany = static_cast<std::int16_t>(block);
    state[CurrentActivity] = static_cast<std::int16_t>(block);
    state[BlockMode] = mode;
    // The same order as the six numbers in the argument: table, row and column of the start, then
    // of the end.
    const StatePlace places[] = {BlockFirstTable, BlockFirstRow, BlockFirstColumn,
                                 BlockLastTable,  BlockLastRow,  BlockLastColumn};
    for (std::size_t k = 0; k < from.size(); ++k) state[places[k]] = from[k];
    // A value the routine might use for its own work; the check after the call makes sure it is
    // given back.
    state[RecordsPerEntry] = 2;
    ClearRecordBlock(program, state, text);
    EXPECT_EQ(state[RecordsPerEntry], 2) << "kept as it was";
    return state[BlockMode] == recordblock::kAllBlank;
  }
  // From row 1 column 36 to row 3 column 25, so row 2 is covered over its full width.
  bool Run(std::int16_t mode) { return Block(mode, {21, 1, 36, 21, 3, 25}); }
};

TEST_F(RecordBlockTest, TheTestTellsWhetherTheBlockHoldsAnythingAndWritesNothing) {
  const std::string before = FileText();
  EXPECT_FALSE(Run(recordblock::kTest));
  EXPECT_EQ(FileText(), before);
}

TEST_F(RecordBlockTest, BlankingTakesTheColumnsFromTheFirstToTheLastAndNothingAround) {
  EXPECT_FALSE(Run(recordblock::kBlank)) << "it held something";
  EXPECT_EQ(Stored(21, 1, 14, 10), "AAAAAAAAAA");
  // Columns 36 to 80, the end of the 80-byte record, are 45 characters. In the last row the
  // stretch runs from column 14 to 25, which is 12.
  EXPECT_EQ(Stored(21, 1, 36, 45), std::string(45, ' '));
  EXPECT_EQ(Stored(21, 2, 14, 67), std::string(67, ' '));
  EXPECT_EQ(Stored(21, 3, 14, 12), std::string(12, ' '));
  EXPECT_EQ(Stored(21, 3, 40, 5), "EEEEE");
  EXPECT_EQ(Stored(21, 4, 14, 5), "FFFFF");
  EXPECT_EQ(Stored(21, 1, 50, 5, 2), "OTHER") << "another company's block";
  EXPECT_EQ(Stored(21, 2, 9, 5), "21002") << "keys stay";
  EXPECT_TRUE(Run(recordblock::kTest)) << "now all blank";
}

TEST_F(RecordBlockTest, TheWalkStopsAtARecordOfAnotherCompanyCode) {
  // Columns 3 to 8 of row 2 carry a company code above the first record's.
  std::string all = FileText();
  // Record numbers count from 1 and records are 80 bytes long, so the record starts at (number -
  // 1) * 80. Adding 2 gives column 3, where the six characters of the code begin.
  all.replace(static_cast<std::size_t>(RecordOf(21, 2, 1) - 1) * 80 + 2, 6, "999999");
  folder.Write("KEVULARC", all);
  // The file was changed behind the program's back, so it is closed and opened again before the
  // routine reads it.
  platform->files.CloseAll();
  OpenArchive();
  EXPECT_FALSE(Run(recordblock::kBlank));
  EXPECT_EQ(Stored(21, 2, 14, 67), std::string(67, 'C'));
  EXPECT_EQ(Stored(21, 3, 14, 5), "DDDDD");
}

TEST_F(RecordBlockTest, ABlockThatRunsPastTheFileEndsThere) {
  // The last company block of the file (list row 4).
  shared.StatusCode = 0;
  // Row 999 lies far beyond the records that exist, so the walk meets the end of the file before
  // its last position.
  EXPECT_TRUE(Block(recordblock::kTest, {21, 1, 14, 21, 999, 80}, 4));
  EXPECT_EQ(shared.StatusCode, 0) << "the end of the file is no fault";
}

}  // namespace
}  // namespace kevul
