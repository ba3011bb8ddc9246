/*
 * Tests how the state of a form is judged and recorded. Filling chosen archive fields and running
 * a section list must give 0, 1 or 2 for nothing entered, started or complete; the propagation
 * turns that result into a letter in the company's list record and, for a confirmed return, starts
 * the carry into the F24. The second half covers the bookkeeping done as single fields are stored:
 * a fill digit for each field, and marks that stay while a digit in the page's fill records is
 * set. Archive contents are prepared before Open and read back from the file afterwards.
 */
#include "forms/formstatus.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "archive_fixture.h"
#include "common/engine/formstate.h"
#include "forms/places.h"
#include "forms/archive.h"

namespace kevul {
namespace {

using testsupport::ArchiveFixture;
using testsupport::ArchiveRow;
using testsupport::FixtureRecord;

class FormStatusTest : public ArchiveFixture {
 protected:
  FormStatusTest() : services(*lib) { state[CurrentActivity] = 1; }

  // Fills the fields of the references with "X" (a non-blank text).
  void Fill(std::initializer_list<std::int32_t> refs, char with = 'X') {
    for (std::int32_t ref : refs) {
      FieldLocation f;
      ASSERT_TRUE(DecodeFieldRef(ref, f)) << ref;
      Put(FixtureRecord(f.table, f.row), f.column, std::string(static_cast<std::size_t>(f.length), with));
    }
  }
  // Runs one section list and hands back its result: 0 when nothing is entered, 1 when the form is
  // started, 2 when it is complete.
  int Check(int list) {
    state[SectionList] = static_cast<std::int16_t>(list);
    CheckSectionFilled(services, state, text);
    return state[SectionResult];
  }

  FieldServices services;
  FormState state;
  FormText text;
};

// The annual return: a run opened by "6" before 2004221 and one by "2"
// before 2070141.
constexpr std::int32_t kReturnFields[] = {2009241, 2001471, 2001581, 2007221};
constexpr std::int32_t kReturnRunOf6[] = {2004221, 2004611, 2004141, 2004202, 2069141, 2069491};

TEST_F(FormStatusTest, AnnualReturnNothingStartedOrComplete) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> filled;
    int result;
  };
  std::vector<std::int32_t> all{kReturnFields, kReturnFields + 4};
  all.insert(all.end(), kReturnRunOf6, kReturnRunOf6 + 6);
  std::vector<std::int32_t> allWithSecondRun = all;
  // 2070141 opens the second run and 2003791 finishes it. The half-done case below fills the
  // opener alone, and the result drops from 2 to 1 although the rest of the return is whole.
  allWithSecondRun.push_back(2070141);
  allWithSecondRun.push_back(2003791);
  std::vector<std::int32_t> secondRunHalf = all;
  secondRunHalf.push_back(2070141);
  const Case cases[] = {
      {"nothing", {}, 0},
      {"one field", {2001471}, 1},
      {"all, optional runs left out", {kReturnFields, kReturnFields + 4}, 2},
      {"all with the first run", all, 2},
      {"all with both runs", allWithSecondRun, 2},
      {"second run opened and not finished", secondRunHalf, 1},
      {"first run opened only", {2009241, 2001471, 2001581, 2007221, 2004221}, 1},
  };
  // Fill adds text and removes none, so each case starts from a copy of the untouched records;
  // otherwise the fields of the case before would still count.
  const auto original = records;
  for (const Case& c : cases) {
    records = original;
    for (std::int32_t ref : c.filled) Fill({ref});
    Open();
    EXPECT_EQ(Check(1), c.result) << c.what;
    platform->files.CloseAll();
  }
}

TEST_F(FormStatusTest, AnOptionalRunCountsOnlyWhenItsFirstReferenceHoldsAValue) {
  // The "6" of the annual return's list opens a run of six references: its
  // first, empty, leaves the run out and does not count against the
  // return's completeness; filled, the whole run must be.
  struct Case {
    const char* what;
    int runFilled;  // how many of the run's six are filled, from its first
    int result;
  };
  const Case cases[] = {{"run left out", 0, 2}, {"run opened", 1, 1}, {"run half done", 3, 1}, {"run whole", 6, 2}};
  const auto original = records;
  for (const Case& c : cases) {
    records = original;
    for (std::int32_t ref : kReturnFields) Fill({ref});
    // The run is filled from its opener onwards: with runFilled 3 the references 2004221, 2004611
    // and 2004141 hold text and the other three are blank, which gives 1.
    for (int i = 0; i < c.runFilled; ++i) Fill({kReturnRunOf6[i]});
    Open();
    EXPECT_EQ(Check(1), c.result) << c.what;
    platform->files.CloseAll();
  }
}

// A group is accepted either wholly empty or wholly filled. One field without the other gives 1,
// whichever of the two it is.
TEST_F(FormStatusTest, GroupsLetTheirFirstFieldDecide) {
  // F23: 102 makes 6104141 and 6103772 a group.
  struct Case {
    const char* what;
    std::vector<std::int32_t> group;
    char last;  // the last field, ten characters
    int result;
  };
  const Case cases[] = {
      {"group empty", {}, '1', 2},
      {"group whole", {6104141, 6103772}, '1', 2},
      {"first only", {6104141}, '1', 1},
      {"second without the first", {6103772}, '1', 1},
      {"a long text of value 0 is empty", {}, '0', 1},
  };
  const auto original = records;
  for (const Case& c : cases) {
    records = original;
    // The other references of the list are filled in every case, so the result depends on the
    // group and on the last field alone.
    Fill({6104531, 6103141, 6104221, 6104461, 6108141, 6108181});
    for (std::int32_t ref : c.group) Fill({ref});
    // The eight-digit reference has a two-digit length: table 61, row 8, column 48, ten long. Ten
    // times '1' is a value, while ten times '0' has value 0 and counts as empty, so the form is no
    // longer complete.
    Fill({61084810}, c.last);
    Open();
    EXPECT_EQ(Check(6), c.result) << c.what;
    platform->files.CloseAll();
  }
}

TEST_F(FormStatusTest, F24BalanceWithoutPaymentDateWarnsAndMayStillBeComplete) {
  Fill({2001471, 2002141, 6001591, 2004202, 6008481, 6009481, 2006531, 2006791, 2006221, 2018741});
  // The balance is at column 46 of row 41, and the payment date at column 38 of the same row is
  // left blank. That pair raises the warning, but the result stays 2.
  Put(FixtureRecord(60, 41), 46, "        100");  // balance
  Put(FixtureRecord(60, 5), 26, "         12");   // the second amount
  Open();
  EXPECT_EQ(Check(5), 2);
  EXPECT_EQ(state[FieldError], -2);
  // The message text has a fixed width: 37 characters of message and 16 blanks make 53.
  EXPECT_EQ(shared.MessageText, "-Attenzione: manca data di versamento" + std::string(16, ' '));
}

TEST_F(FormStatusTest, F24WithoutAnAmountIsNotComplete) {
  Fill({2001471, 2002141, 6001591, 2004202, 6008481, 6009481, 2006531, 2006791, 2006221, 2018741});
  // Here the date is present and no amount is, the reverse of the test above. The form counts as
  // started, and without a balance there is no warning.
  Put(FixtureRecord(60, 41), 38, "01012027");  // payment date
  Open();
  EXPECT_EQ(Check(5), 1);
  EXPECT_EQ(state[FieldError], 0);
}

TEST_F(FormStatusTest, PropagateWritesTheFormsLetterInTheListRecord) {
  struct Case {
    const char* what;
    int column;
    char now;
    bool complete;
    std::int16_t popup;
    char written;
    bool carried;
  };
  // The carry is expected in the first row alone: return complete, letter c there before and no
  // form open. The same confirmed return inside open form 203 keeps its C but carries nothing.
  const Case cases[] = {
      {"return complete, confirmed before", 32, 'c', true, 0, 'c', true},
      {"return complete, not yet confirmed", 32, ' ', true, 0, 'i', false},
      {"return complete, recalculation pending", 32, 'q', true, 0, 'q', false},
      {"return complete, printed", 32, 's', true, 0, 's', false},
      {"return partly filled (fields shared with the F24)", 32, 'c', false, 0, 'i', false},
      // An open form's letter is upper case whichever rule chose it (the
      // upper case comes last), and the letter there is read whatever its
      // case.
      {"form open, not yet confirmed: upper case after the rule of the return", 32, ' ', true, 203, 'I', false},
      {"form open, confirmed before: stays complete", 32, 'C', true, 203, 'C', false},
      {"form open, recalculation pending: kept", 32, 'Q', true, 203, 'Q', false},
      {"form open, printed F24: kept", 39, 'S', true, 203, 'S', false},
      {"F24 complete", 39, ' ', true, 0, 'c', false},
      {"F24 complete in an open form", 39, ' ', true, 203, 'C', false},
      {"frontispiece column", 34, 'x', true, 0, 'x', false},
      {"column 36", 36, 'x', true, 0, 'x', false},
      {"column 37", 37, 'x', true, 0, 'x', false},
      {"column 38", 38, 'x', true, 0, 'x', false},
      {"column 41", 41, 'x', true, 0, 'x', false},
  };
  std::vector<std::int32_t> all{kReturnFields, kReturnFields + 4};
  // These are the F24's fields, filled in every case together with a date and an amount, so column
  // 39 is always judged complete. 2001471 also belongs to the return, so a case with complete set
  // to false finds the return started, not empty, and expects i.
  Fill({2001471, 2002141, 6001591, 2004202, 6008481, 6009481, 2006531, 2006791, 2006221, 2018741});
  Put(FixtureRecord(60, 41), 38, "01012027");
  Put(FixtureRecord(60, 4), 26, "          5");
  // The copy is taken after the F24's fields are in, so restoring it undoes the return's fields
  // and nothing else.
  const auto original = records;
  for (const Case& c : cases) {
    records = original;
    if (c.complete)
      for (std::int32_t ref : all) Fill({ref});
    Open();
    int carried = 0;
    services.carryToF24 = [&](FormState&, FormText&) { ++carried; };
    state[FormStatusColumn] = static_cast<std::int16_t>(c.column);
    state[PopupMap] = c.popup;
    state[ListRecordLow] = 2;
    // 99 is a value the propagation would not produce itself. It must give way to ListRecordLow
    // for columns 32 and 39 and survive for the other columns, whose letter is left alone.
    state[RecordLow] = 99;
    std::string listRow = ArchiveRow(2, 1, "", true);
    listRow[static_cast<std::size_t>(c.column - 1)] = c.now;
    text[RecordText] = listRow;
    PropagateFormStatus(services, state, text);
    // The whole record is compared, so a write to a column other than the one under test fails the
    // case too.
    std::string expected = listRow;
    expected[static_cast<std::size_t>(c.column - 1)] = c.written;
    EXPECT_EQ(text[RecordText], expected) << c.what;
    EXPECT_EQ(carried, c.carried ? 1 : 0) << c.what;
    const bool judged = c.column == 32 || c.column == 39;
    EXPECT_EQ(state[RecordLow], judged ? 2 : 99) << c.what;
    platform->files.CloseAll();
  }
}

TEST_F(FormStatusTest, AnEntryTextOfIKeepsTheReturnStarted) {
  Fill({kReturnFields[0], kReturnFields[1], kReturnFields[2], kReturnFields[3]});
  Open();
  state[FormStatusColumn] = 32;
  // The return is complete and was confirmed, which alone would keep the c; the i in the entry
  // text overrides that and puts the return back to started.
  text[EntryText] = "i";
  std::string listRow = ArchiveRow(2, 1, "", true);
  listRow[31] = 'c';
  text[RecordText] = listRow;
  PropagateFormStatus(services, state, text);
  EXPECT_EQ(text[RecordText][31], 'i');
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

using testsupport::ArchiveFixture;
using testsupport::FixtureRecord;

// Page 2101: fill records rows 10 to 12 of table 21 (row 10 for the page),
// mark record row 20; marks: letter "A" at column 41, the field's text at 45.
constexpr std::array<std::int32_t, 9> kStatusList{2101, 21, 10, 13, 21, 20, 4101, -4503, 0};

class UpdateFormStatusTest : public ArchiveFixture {
 protected:
  UpdateFormStatusTest() : services(*lib) {
    // The service hands over whatever listToGive holds and counts its calls, so a test can change
    // the list and see whether it was asked for again.
    services.loadStatusList = [this](FormState&, FormText&, std::array<std::int32_t, 9>& list) {
      ++loads;
      list = listToGive;
    };
    state[CurrentActivity] = 1;
    state[MapNumber] = 2101;
    state[RecordsPerEntry] = 4;
  }
  // Plays the engine's part after a field is stored: LastEditError 0 says the field now holds a
  // value, 2 that it was emptied.
  void Store(int field, bool filledNow, std::string entry = "AB") {
    state[CurrentField] = static_cast<std::int16_t>(field);
    state[LastEditError] = static_cast<std::int16_t>(filledNow ? 0 : 2);
    text[EntryText] = std::move(entry);
    UpdateFormStatus(services, state, text);
  }
  std::string At(int row, int column, int n) {
    return FileRecord(FixtureRecord(21, row)).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(n));
  }

  FieldServices services;
  FormState state;
  FormText text;
  std::array<std::int32_t, 9> listToGive = kStatusList;
  int loads = 0;
};

TEST_F(UpdateFormStatusTest, FillDigitsAndMarksFollowTheFields) {
  Open();
  Store(5, true);
  EXPECT_EQ(At(10, 18, 1), "1");
  // Columns 14 to 40 of the mark record: the asterisk is at column 40, directly before the first
  // mark at 41.
  EXPECT_EQ(At(20, 14, 27), std::string(26, ' ') + "*");
  EXPECT_EQ(At(20, 41, 1), "A");
  EXPECT_EQ(At(20, 45, 2), "AB");
  EXPECT_EQ(state[MarkEmptied], 0);
  EXPECT_EQ(state[MarkItem], 4503);
  // The engine's places come back as they were.
  EXPECT_EQ(state[MapNumber], 2101);
  EXPECT_EQ(state[RecordsPerEntry], 4);
  EXPECT_EQ(state[CurrentField], 5);
  EXPECT_EQ(text[EntryText], "AB");

  Store(72, true);  // above 67: the digit of field 22 with value 2
  // Field 72 shares a character with field 22, since 72 - 50 = 22 and 13 + 22 = 35. The character
  // is a sum: 2 for field 72, plus 1 for field 22 gives 3, and emptying field 72 takes its 2 away
  // and leaves 1.
  EXPECT_EQ(At(10, 35, 1), "2");
  Store(22, true);
  EXPECT_EQ(At(10, 35, 1), "3");
  Store(72, false);
  EXPECT_EQ(At(10, 35, 1), "1");
  // Four stores on the same page ask for the list once; it is kept while the page stays the same.
  EXPECT_EQ(loads, 1);
}

TEST_F(UpdateFormStatusTest, EmptyingTheLastFilledFieldBlanksTheMark) {
  Open();
  Store(5, true);
  Store(6, true);
  Store(5, false);  // another field still holds a value: the letter stays
  EXPECT_EQ(At(10, 18, 1), " ");
  EXPECT_EQ(At(20, 41, 1), "A");
  Store(6, false);  // the last one: a blank mark
  EXPECT_EQ(At(10, 14, 66), std::string(66, ' '));
  EXPECT_EQ(At(20, 41, 1), " ");
  EXPECT_EQ(At(20, 45, 2), "AB");  // only the first mark is processed when emptied
}

TEST_F(UpdateFormStatusTest, AValueInAnotherFillRecordOfTheRangeKeepsTheMark) {
  // Row 12 is the last fill record of the page, as the 13 in the list is one past the end. Its
  // digit keeps the mark although row 10 becomes blank.
  Put(FixtureRecord(21, 12), 30, "1");
  Open();
  Store(5, true);
  Store(5, false);
  EXPECT_EQ(At(20, 41, 1), "A");
}

TEST_F(UpdateFormStatusTest, PagesWithoutTheirListKeepNoBookkeeping) {
  // The list now names page 2199 while the page is 2101, so it does not apply. Two stores still
  // load it once: a list that does not fit is remembered as well.
  listToGive[0] = 2199;
  Open();
  const std::string before = FileText();
  Store(5, true);
  Store(6, true);
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(loads, 1);
  listToGive = kStatusList;
  state[ItemInputLength] = 1;
  text[CurrentMapLine] = "COMPILATI  ";
  state[MapNumber] = 2101;
  // No page has number -1, so the list kept from the first half cannot be what stops this store.
  // The right list is on offer, and the input length of 1 with this map line must be enough to
  // leave the file unchanged.
  services.statusListMap = -1;
  Store(5, true);
  EXPECT_EQ(FileText(), before);
}

TEST_F(UpdateFormStatusTest, RunsFromTheRecordWriteOfAStoredField) {
  Open();
  // UpdateFormStatus is not called directly here: it is connected as the bookkeeping service, and
  // the field write has to reach it by itself. Field 7 then shows its digit at column 13 + 7 = 20.
  services.bookkeeping = [this](FormState& s, FormText& t) { UpdateFormStatus(services, s, t); };
  state[EngineStep] = 14;
  state[CurrentField] = 7;
  shared.FieldRef = 2101456;
  shared.FieldValue = 3;
  state[FieldSelector] = 0;
  PutFieldValue(services, state, text);
  EXPECT_EQ(At(1, 45, 6), "000003");
  EXPECT_EQ(At(10, 20, 1), "1");
  EXPECT_EQ(At(20, 41, 1), "A");
}

}  // namespace
}  // namespace kevul
