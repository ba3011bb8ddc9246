/*
 * Checks the lowest layer of the forms archive: decoding a field reference, turning table, row and
 * company into a record number, and reading or writing 80-column records through R1001, R1002 and
 * R2001. The fixture builds the records in memory; a test alters them with Put() and then calls
 * Open(), which writes the file, so a Put() after Open() would not reach it. A failure shows as a
 * value of 0 or an empty text with a status in shared.StatusCode, while a success leaves that
 * status alone. R1002 and R2001 also report through state[FieldError] and the screen, and a
 * standing error there stops later writes.
 */
#include "forms/archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "archive_fixture.h"
#include "common/engine/formstate.h"
#include "forms/places.h"

namespace kevul {
namespace {

using testsupport::ArchiveFixture;
using testsupport::ArchiveRow;
using testsupport::kFixtureBlockSize;

struct RefCase {
  double ref;
  FieldLocation place;
};

TEST(FieldRefTest, DigitsNameTableRowColumnAndLength) {
  // The digits split from the left into table, row, column and length: 201561405 is 20, 156, 14,
  // 05. Shorter references have two row digits, so a row from 101 up is written with 50 added to
  // the table: 70563611 is table 70 - 50 = 20, row 56 + 100 = 156, column 36, length 11.
  const RefCase cases[] = {
      {205150, {20, 51, 50, 11}},        // six digits: length 11
      {2001471, {20, 1, 47, 1}},         // seven: one-digit length
      {20014711, {20, 1, 47, 11}},       // eight
      {201561405, {20, 156, 14, 5}},     // nine: three-digit row
      {70563611, {20, 156, 36, 11}},     // table 70 and up: table - 50, row + 100
      {7101456, {21, 101, 45, 6}},
      {-2101456, {21, 1, 45, 6}},        // the sign only selects read or write
      {600414611, {60, 41, 46, 11}},
  };
  for (const RefCase& c : cases) {
    FieldLocation f;
    EXPECT_TRUE(DecodeFieldRef(c.ref, f)) << c.ref;
    EXPECT_EQ(f, c.place) << c.ref;
  }
}

TEST(FieldRefTest, OtherNumbersNameNoField) {
  for (double ref : {0.0, 12345.0, 1234567890.0, 205150.5, -99.0}) {
    // Starts with ones so that the test sees the place being cleared on failure.
    FieldLocation f{1, 1, 1, 1};
    EXPECT_FALSE(DecodeFieldRef(ref, f)) << ref;
    EXPECT_EQ(f, FieldLocation{}) << ref;
  }
}

TEST(FieldRefTest, PlaceMustLieInsideTheRecord) {
  // Columns count from 1, so a field ends at column + length - 1: 70 + 11 - 1 = 80 just fits.
  EXPECT_TRUE(InsideRecord({20, 1, 70, 11}));
  EXPECT_FALSE(InsideRecord({20, 1, 75, 11}));  // past column 80
  EXPECT_FALSE(InsideRecord({20, 1, 0, 5}));
  EXPECT_FALSE(InsideRecord({20, 1, 14, 0}));
}

TEST(QuadroBasesTest, BaseIsTakenAsAnAbsoluteValue) {
  std::string q(200, '\0');
  // A table's base is two bytes, low byte first, at offset 2 * table - 2, which is 38 for table
  // 20. FFFC read as a signed number is -4.
  q[38] = static_cast<char>(0xFC);  // table 20: -4
  q[39] = static_cast<char>(0xFF);
  std::int32_t base = 0;
  ASSERT_TRUE(TableBase(q, 20, base));
  EXPECT_EQ(base, 4);
  EXPECT_FALSE(TableBase(q.substr(0, 30), 20, base));  // an index cut short
  // The last two bytes, where table 100 would fall, hold the company block size in the fixture's
  // index.
  EXPECT_FALSE(TableBase(q, 100, base));
}

class ArchiveReadTest : public ArchiveFixture {};

TEST_F(ArchiveReadTest, TablesBelowTenExistOnceForAllCompanies) {
  std::int32_t record = 0;
  EXPECT_EQ(ArchiveRecordNumber(shared, 2, 1, 2, record), 0);
  EXPECT_EQ(record, 2);
  EXPECT_EQ(ArchiveRecordNumber(shared, 20, 1, 2, record), 0);
  // Base 4 plus row 1 gives record 5 in the first block; company 2 lies one block of 323 records
  // further, at 328.
  EXPECT_EQ(record, 5 + kFixtureBlockSize);
  EXPECT_EQ(ArchiveRecordNumber(shared, 0, 1, 2, record), 0);  // the directory
  EXPECT_EQ(record, 1);
}

TEST_F(ArchiveReadTest, ReadsTheFieldOfTheCurrentCompany) {
  // Record numbers here are the table's base, 4 for table 20, plus the row; the second company
  // adds the block size.
  Put(4 + 51, 50, "00000012345");                        // company 1, table 20 row 51
  Put(4 + 51 + kFixtureBlockSize, 50, "        -99");   // company 2
  Put(4 + 1, 47, "7");
  Put(4 + 156, 36, "     1234.5");
  Put(4 + 156, 14, "  42x");
  Open();
  struct Case {
    double ref;
    std::int16_t company;
    double value;
  };
  const Case cases[] = {
      {205150, 1, 12345}, {205150, 2, -99},   {-205150, 1, 12345}, {2001471, 1, 7},
      {70563611, 1, 1234.5}, {201561405, 1, 42}, {2001481, 1, 0} /* blank reads 0 */,
  };
  for (const Case& c : cases) {
    shared.CurrentCompany = c.company;
    shared.StatusCode = 99;  // an error shown before: a read that succeeds keeps it
    EXPECT_EQ(ReadArchiveNumber(*lib, c.ref), c.value) << c.ref << " company " << c.company;
    EXPECT_EQ(shared.StatusCode, 99);
  }
  ReadArchiveNumber(*lib, 205150);
  // The shared names do not match what is put in them: FieldRow gets the table, FieldColumn the
  // row, FieldLength the column and FieldAttributes the length.
  EXPECT_EQ(shared.FieldRow, 20);
  EXPECT_EQ(shared.FieldColumn, 51);
  EXPECT_EQ(shared.FieldLength, 50);
  EXPECT_EQ(shared.FieldAttributes, 11);
}

TEST_F(ArchiveReadTest, BadReferencesAndPlacesGiveZeroAndAStatus) {
  Open(static_cast<std::size_t>(testsupport::kFixtureRecords) * 80 - 30);  // last record cut short
  struct Case {
    double ref;
    std::int16_t company;
    std::string quadroBases;
    std::int16_t status;
  };
  const std::string bases = shared.QuadroBases;
  // Row 51 of table 20 is record 55 in block 1. Block 0 gives 55 - 323 = -268, which is a bad
  // index, while block 3 gives 55 + 646 = 701, past the 650 records of the file.
  const Case cases[] = {
      {12345, 1, bases, kArchiveBadFieldRef},
      {20017511, 1, bases, kArchiveBadFieldRef},           // column 75, 11 long
      {205150, 1, bases.substr(0, 20), kArchiveBadIndex},  // index does not reach table 20
      {205150, 0, bases, kArchiveBadIndex},                // block 0: record below 1
      {205150, 3, bases, kArchiveNoRecord},                // beyond the end
      {611014611, 2, bases, kArchiveNoRecord},             // the last record, cut short
  };
  for (const Case& c : cases) {
    shared.CurrentCompany = c.company;
    shared.QuadroBases = c.quadroBases;
    EXPECT_EQ(ReadArchiveNumber(*lib, c.ref), 0) << c.ref;
    EXPECT_EQ(shared.StatusCode, c.status) << c.ref;
  }
}

TEST_F(ArchiveReadTest, NoArchiveOpenIsAStatusToo) {
  EXPECT_EQ(ReadArchiveNumber(*lib, 205150), 0);
  EXPECT_EQ(shared.StatusCode, static_cast<std::int16_t>(DosError::BadFileNameOrNumber));
}

class RecordRoutineTest : public ArchiveFixture {
 protected:
  FormState state;
  FormText text;
};

TEST_F(RecordRoutineTest, R1001ReadsTheRecordOfItsNumber) {
  Open();
  state[RecordFileNo] = kArchiveFile;
  state[RecordHigh] = 0;
  state[RecordLow] = 5;
  R1001(*lib, state, text);
  EXPECT_EQ(text[RecordText], ArchiveRow(20, 1));
  state[RecordLow] = 0;
  // A record number is split as high * 1000 + low, so high 1 with low 0 asks for record 1000.
  state[RecordHigh] = 1;  // record 1000: beyond the end
  R1001(*lib, state, text);
  EXPECT_EQ(text[RecordText], "");
  EXPECT_EQ(shared.StatusCode, kArchiveNoRecord);
}

TEST_F(RecordRoutineTest, R1002ReadsTheRowOfTheListEntryInTheActivitysBlock) {
  Open();
  state[RecordFileNo] = kArchiveFile;
  state[RecordTypeArg] = 20;
  state[RecordNoArg] = 3;
  state[RecordsPerEntry] = 2;
  state[ListOffset] = 1;
  state[FirstEntry] = 2;
  state[CurrentActivity] = 2;
  shared.CurrentCompany = 1;  // the block is the activity's, not the company's
  R1002(*lib, state, text);
  // row 3 + 2 * (1 + 2 - 1) = 7 of table 20, block 2
  const int record = 7 + 4 + kFixtureBlockSize;
  // Keys hold no block number, so row 7 reads the same in both blocks; this record number is what
  // proves that the activity's block was used.
  EXPECT_EQ(state[RecordHigh] * 1000 + state[RecordLow], record);
  EXPECT_EQ(text[RecordText], ArchiveRow(20, 7));
  EXPECT_EQ(state[RoutineResult], 1);
  EXPECT_EQ(state[FieldError], 0);
}

TEST_F(RecordRoutineTest, R1002DoesNothingAfterAVerdictAboveFive) {
  Open();
  state[RecordTypeArg] = 20;
  state[RecordNoArg] = 3;
  state[RoutineResult] = 6;
  text[RecordText] = "kept";
  R1002(*lib, state, text);
  EXPECT_EQ(text[RecordText], "kept");
  EXPECT_EQ(state[RoutineResult], 6);
}

TEST_F(RecordRoutineTest, R1002ReportsARecordWithoutItsKeyAndBlocksThePagesWrites) {
  struct Case {
    const char* what;
    int row;
    std::int16_t activity;
    const char* message;
  };
  // The message shows the key wanted and then the key found. Activity 5 leads to record 7 + 4 *
  // 323 = 1299, where there is no key to show. Row 0 of table 20 is record 4, the last row of the
  // company list, hence 02003.
  const Case cases[] = {
      {"wrong key", 3, 1, "*Errore di lettura dell'archivio 20003 20999"},
      {"beyond the end", 3, 5, "*Errore di lettura dell'archivio 20003      "},
      {"row 0", 0, 1, "*Errore di lettura dell'archivio 20000 02003"},
  };
  Put(4 + 3, 9, "20999");
  Open();
  for (const Case& c : cases) {
    // Also sets RecordsPerEntry to 0, so that RecordNoArg alone gives the row, and removes the
    // previous case's error.
    state.Clear();
    state[RecordFileNo] = kArchiveFile;
    state[RecordTypeArg] = 20;
    state[RecordNoArg] = static_cast<std::int16_t>(c.row);
    state[CurrentActivity] = c.activity;
    platform->screen.Clear();
    R1002(*lib, state, text);
    EXPECT_EQ(state[FieldError], 9999) << c.what;
    EXPECT_TRUE(ScreenShows(c.message)) << c.what;
    // A write of the page is refused while the error stands.
    const std::string before = FileText();
    text[RecordText] = std::string(80, 'Z');
    R2001(*lib, state, text, {});
    EXPECT_EQ(FileText(), before) << c.what;
  }
}

TEST_F(RecordRoutineTest, R2001WritesTheRecordCutOrFilledTo80Columns) {
  Open();
  struct Case {
    int record;
    std::string text;
    std::string stored;
  };
  const std::string longText = ArchiveRow(21, 1, "abc") + "overflow";
  const Case cases[] = {
      {165, longText, ArchiveRow(21, 1, "abc")},
      {166, ArchiveRow(21, 2, "short").substr(0, 30), ArchiveRow(21, 2, "short")},
  };
  for (const Case& c : cases) {
    state[RecordHigh] = static_cast<std::int16_t>(c.record / 1000);
    state[RecordLow] = static_cast<std::int16_t>(c.record % 1000);
    text[RecordText] = c.text;
    R2001(*lib, state, text, {});
    EXPECT_EQ(FileRecord(c.record), c.stored);
  }
}

TEST_F(RecordRoutineTest, R2001NeverWritesBeyondTheEndOfTheFileAndSaysSo) {
  Open();
  const std::string before = FileText();
  for (int record : {testsupport::kFixtureRecords + 1, 0}) {
    state[RecordHigh] = static_cast<std::int16_t>(record / 1000);
    state[RecordLow] = static_cast<std::int16_t>(record % 1000);
    // An error left by the previous record would make R2001 refuse the write before it looked at
    // the record number.
    state[FieldError] = 0;
    shared.StatusCode = 0;
    platform->screen.Clear();
    text[RecordText] = ArchiveRow(99, 1, "new");
    R2001(*lib, state, text, {});
    EXPECT_EQ(shared.StatusCode, kArchiveNoRecord) << record;
    EXPECT_EQ(state[FieldError], kArchiveNoRecord) << record << ": the operator stays on the field";
    EXPECT_TRUE(ScreenShows("*Record " + std::to_string(record) + " oltre la fine dell'archivio"))
        << platform->screen.RowText(1);
    EXPECT_EQ(text[RecordText], ArchiveRow(99, 1, "new")) << "the text is still there to be written";
  }
  // Compares the whole file, so growth at the end would be noticed as well as a changed record.
  EXPECT_EQ(FileText(), before);
}

TEST_F(RecordRoutineTest, RecordRoutinesThatSucceedLeaveStatusCodeAsItWas) {
  Open();
  const std::string row = ArchiveRow(20, 1, "kept");
  // The write comes last because the first call expects record 5 still without data.
  const std::function<void()> calls[] = {
      [&] {
        state[RecordFileNo] = kArchiveFile;
        state[RecordLow] = 5;
        R1001(*lib, state, text);
        EXPECT_EQ(text[RecordText], ArchiveRow(20, 1));
      },
      [&] {
        state[RecordFileNo] = kArchiveFile;
        state[RecordTypeArg] = 20;
        state[RecordNoArg] = 1;
        state[CurrentActivity] = 1;
        R1002(*lib, state, text);
        EXPECT_EQ(state[FieldError], 0);
      },
      [&] {
        state[RecordLow] = 5;
        text[RecordText] = row;
        R2001(*lib, state, text, {});
        EXPECT_EQ(FileRecord(5), row);
      },
  };
  for (const auto& call : calls) {
    state.Clear();
    shared.StatusCode = 99;
    call();
    EXPECT_EQ(shared.StatusCode, 99);
  }
}

TEST_F(RecordRoutineTest, R2001OnAFormPageKeepsTheFieldWordAndTheChangeMarks) {
  Open();
  int bookkeepingCalls = 0;
  const FormStatusHook hook = [&](FormState&, FormText&) { ++bookkeepingCalls; };
  state[RecordLow] = 165;
  text[RecordText] = ArchiveRow(21, 1);
  state[MapNumber] = 2103;
  state[PartNumber] = 3;
  state[CurrentField] = 4;
  // The hundreds digit marks a field that has a value: storing one turns 5012 into 5112.
  state[FieldWord(4)] = 5012;  // line 5, column 12, no value yet
  state[OpenedFormMap] = 2101;
  state[EngineStep] = 14;
  R2001(*lib, state, text, hook);
  EXPECT_EQ(state[StoredFieldMap], 2103);
  EXPECT_EQ(state[StoredField], 4);
  EXPECT_EQ(state[FieldWord(4)], 5112);
  EXPECT_EQ(bookkeepingCalls, 1);
  EXPECT_EQ(state[ChangedFormMap], 2101);
  EXPECT_EQ(state[ChangedPage], 3);

  // Emptied at another step: the digit goes back to 0, no bookkeeping, and
  // a page letter already noted stays.
  state[EngineStep] = 12;
  // A LastEditError of 2 stands for the emptied field here and takes the hundreds digit back to 0.
  state[LastEditError] = 2;
  state[FieldWord(4)] = -5112;  // not reachable: the sign stays
  state[ChangedPage] = 66;
  state[ChangedFormMap] = 0;
  R2001(*lib, state, text, hook);
  EXPECT_EQ(state[FieldWord(4)], -5012);
  EXPECT_EQ(bookkeepingCalls, 1);
  EXPECT_EQ(state[ChangedFormMap], 0);

  // Not a form page: only the record.
  state[MapNumber] = 101;
  state[EngineStep] = 14;
  state[LastEditError] = 0;
  R2001(*lib, state, text, hook);
  EXPECT_EQ(state[FieldWord(4)], -5012);
  EXPECT_EQ(bookkeepingCalls, 1);
}

}  // namespace
}  // namespace kevul
