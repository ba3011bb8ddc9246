/*
 * Checks how a field's place in the archive is found and how PutFieldValue reads or writes it. A
 * field is named by a numeric reference, by a selector of the current map, or by an entry of the
 * form's field table; each leads to a table, record, position and length. The value then goes to
 * the file and, if the field is on the page shown, also to the map line and the screen. Requests
 * travel through shared, state and text, and the selector is used up by the call.
 */
#include "forms/fieldvalues.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "archive_fixture.h"
#include "common/engine/formstate.h"
#include "forms/places.h"

namespace kevul {
namespace {

using testsupport::ArchiveFixture;
using testsupport::ArchiveRow;

const std::string kScreenText(80, ' ');
// Field 05: column 10, width 6, format 155, file 2, table 21, record 001,
// position 45, length 6; routine R7010 belongs to it. Field 07: column 30,
// width 4, format 110, table 21, record 001, position 51, length 6, R7009.
const std::string kItems = "D05100615522100104506R7010D07300411022100105106R7009";

using Descriptor = std::array<std::int16_t, 10>;  // places 461 to 470

// The ten places are compared as one value, so a search that finds nothing must leave them all at
// 0.
Descriptor DescriptorOf(const FormState& state) {
  Descriptor d{};
  for (int i = 0; i < 10; ++i) d[static_cast<std::size_t>(i)] = state[FieldDescriptor[i]];
  return d;
}

// Order: column, width, table, record, position, length, line, map, field, format. The file digit
// of the item is not kept.
constexpr Descriptor kField5{10, 6, 21, 1, 45, 6, 3, 2101, 5, 155};
constexpr Descriptor kField7{30, 4, 21, 1, 51, 6, 3, 2101, 7, 110};
constexpr Descriptor kNothing{};

TEST(FindFieldDescriptorTest, FieldsAndRoutinesOfAMapLine) {
  struct Case {
    const char* what;
    std::string items;
    int selector;
    int descLine;
    Descriptor expected;
  };
  const Case cases[] = {
      {"field on its own line", kItems, 5, 0, kField5},
      {"second field of the line", kItems, 7, 0, kField7},
      {"field on a line named", kItems, 5, -3, kField5},
      {"routine: the field in front of it", kItems, 7010, -3, kField5},
      {"routine of the second field", kItems, 7009, 3, kField7},
      {"field not on the line", kItems, 6, 0, kNothing},
      {"routine not on the line", kItems, 7011, -3, kNothing},
      {"routine without a D item before it", "R7010D05100615522100104506", 7010, -3, kNothing},
      {"routine too close to its D", "D05R7010", 7010, -3, kNothing},
      {"D item cut short", "D0510061552210010450", 5, 0, kNothing},
      {"D item with a letter", "D051006X5522100104506", 5, 0, kNothing},
      {"line outside the map", kItems, 5, -30, kNothing},
  };
  for (const Case& c : cases) {
    FormState state;
    FormText text;
    state[MapNumber] = 2101;
    state[FieldWord(5)] = 3010;
    state[FieldWord(7)] = 3030;
    text[MapLines(3)] = kScreenText + c.items;
    state[FieldSelector] = static_cast<std::int16_t>(c.selector);
    state[DescLine] = static_cast<std::int16_t>(c.descLine);
    state[SignMode] = 1;
    FindFieldDescriptor(state, text);
    EXPECT_EQ(DescriptorOf(state), c.expected) << c.what;
    EXPECT_EQ(state[FieldSelector], 0) << c.what;
    EXPECT_EQ(state[SignMode], 1) << c.what;  // not part of the descriptor
  }
}

TEST(FindFieldDescriptorTest, ScreenTextIsNotSearched) {
  FormState state;
  FormText text;
  state[FieldWord(5)] = 3010;
  // The item has 21 characters and the padding 59, so all of it lies within the 80 screen columns
  // and nothing follows them.
  text[MapLines(3)] = "D05100615522100104506" + std::string(59, ' ');
  state[FieldSelector] = 5;
  FindFieldDescriptor(state, text);
  EXPECT_EQ(DescriptorOf(state), kNothing);
}

class FieldValueTest : public ArchiveFixture {
 protected:
  FieldValueTest() : services(*lib) {
    state[CurrentActivity] = 1;
    state[MapNumber] = 2101;
    state[FieldWord(5)] = 3010;
    state[FieldWord(7)] = 3030;
    text[MapLines(3)] = kScreenText + kItems;
    text[ScreenLines(3)] = kScreenText;
    // Page text in 7 on 0, input colours 15 on 1.
    state[ColorSet(MapColorSets, 0, colorset::kForeground)] = 7;
    state[ColorSet(MapColorSets, 3, colorset::kForeground)] = 15;
    state[ColorSet(MapColorSets, 3, colorset::kBackground)] = 1;
  }

  // Writes by field reference.
  void WriteRef(double ref, double value, std::int16_t signMode = 0, std::string valueText = {}) {
    shared.FieldRef = ref;
    shared.FieldValue = value;
    state[FieldSelector] = 0;
    state[SignMode] = signMode;
    text[FieldValueText] = std::move(valueText);
    PutFieldValue(services, state, text);
  }
  std::string Column(int record, int column, int n) {
    return FileRecord(record).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(n));
  }

  FieldServices services;
  FormState state;
  FormText text;
};

TEST_F(FieldValueTest, NumbersAreWrittenZeroFilledWithTheSignRules) {
  Open();
  struct Case {
    double value;
    std::int16_t signMode;
    const char* valueText;
    const char* stored;
  };
  // Without a sign mode only a minus is written, and 0 fills the field with zeros. Mode 2 writes a
  // plus and blanks out negative values, mode -2 writes either sign, and mode 1 turns -5 into 0,
  // which it stores as blanks.
  const Case cases[] = {
      {-5, 0, "", "-00005"}, {5, 2, "", "+00005"},  {0, 1, "", "      "},     {-5, 1, "", "      "},
      {0, 0, "", "000000"},  {5, -2, "", "+00005"}, {-5, 2, "", "      "}, {-5, -2, "", "-00005"},    {5, 0, "", "000005"},
      {0, 0, "-5", "-00005"}, /* a text of another length is read as a number */
      {0, 0, "AB-CD.", "AB-CD."}, /* a text as long as the field is written as it is */
  };
  for (const Case& c : cases) {
    WriteRef(2101456, c.value, c.signMode, c.valueText);
    EXPECT_EQ(Column(165, 45, 6), c.stored) << c.value << " sign mode " << c.signMode << " text " << c.valueText;
    EXPECT_EQ(state[FieldSelector], 0);
    EXPECT_EQ(state[SignMode], 0);
    EXPECT_EQ(text[FieldValueText], "");
  }
  EXPECT_EQ(FileRecord(165).substr(0, 44), ArchiveRow(21, 1).substr(0, 44));  // the rest of the record stays
}

TEST_F(FieldValueTest, ANumberThatDoesNotFitItsFieldIsNotStoredButShown) {
  Put(165, 45, "000007");
  Open();
  struct Case {
    double value;
    std::int16_t signMode;
    const char* stored;
    bool refused;
  };
  // The sign takes up one of the six characters: -12345 fits exactly, while -123456, or 123456
  // with a forced plus, would need seven. Such a value is refused as a whole, not cut, and the old
  // content stays.
  const Case cases[] = {
      {123456, 0, "123456", false}, {-12345, 0, "-12345", false}, {12345, 2, "+12345", false},
      {-123456, 0, "000007", true}, {1234567, 0, "000007", true},  {123456, 2, "000007", true},
      {-123456, 1, "      ", false} /* a negative value with sign mode 1 is 0 */,
  };
  for (const Case& c : cases) {
    state[FieldError] = 0;
    shared.StatusCode = 0;
    // The known content is put back first, because an earlier case may have stored its own number;
    // clearing the screen keeps an earlier refusal message from being counted again.
    WriteRef(2101456, 0, 0, "000007");
    platform->screen.Clear();
    WriteRef(2101456, c.value, c.signMode);
    EXPECT_EQ(Column(165, 45, 6), c.stored) << c.value << " sign mode " << c.signMode;
    EXPECT_EQ(state[FieldError], c.refused ? 99 : 0) << c.value;
    EXPECT_EQ(ScreenShows("eccede il campo 21/001/45:06"), c.refused) << c.value;
    EXPECT_EQ(state[SignMode], 0);
    EXPECT_EQ(text[FieldValueText], "");
  }
}

TEST_F(FieldValueTest, ReferencesNameLengthAndRecord) {
  Open();
  WriteRef(210145, 123);  // six digits: 11 characters
  EXPECT_EQ(Column(165, 45, 11), "00000000123");
  // Only positions 45 to 49 are rewritten: 00077 replaces the first five characters of
  // 00000000123, and 000123 remains behind it.
  WriteRef(2101455, 77);  // a seventh digit 5: five characters
  EXPECT_EQ(Column(165, 45, 11), "00077000123");
  // The record number 01 becomes 101, and table 21 starts after record 164 of the file, hence 164
  // + 101.
  WriteRef(7101456, 9);  // table 71: table 21, record raised by 100
  EXPECT_EQ(FileRecord(164 + 101).substr(8, 5), "21101");
  EXPECT_EQ(Column(164 + 101, 45, 6), "000009");
}

TEST_F(FieldValueTest, NegativeReferencesAndSelectorsRead) {
  Put(165, 14, "ABCDEF");
  Put(165, 45, "000042");
  Put(164 + 103, 20, "xyz");
  Open();
  struct Case {
    double ref;
    std::int16_t selector;
    const char* read;
  };
  // A minus sign asks for reading. Nine digits leave room for a longer record number: 210011406 is
  // table 21, record 001, position 14, length 06. Selectors of 900 and above name a field of the
  // current map, so -905 reads field 05.
  const Case cases[] = {
      {-210011406, 0, "ABCDEF"},  // three-digit record
      {-2101456, 0, "000042"},
      {-7103203, 0, "xyz"},  // table 71: row 103 of table 21
      {0, -905, "000042"},        // field 05 of the current map
      {0, -906, ""},              // a field not on the map reads nothing
  };
  for (const Case& c : cases) {
    shared.FieldRef = c.ref;
    state[FieldSelector] = c.selector;
    // The old text must be gone even when no field is found, so that a caller cannot take it for
    // the value read.
    text[FieldValueText] = "old";
    PutFieldValue(services, state, text);
    EXPECT_EQ(text[FieldValueText], c.read) << c.ref << " " << c.selector;
    EXPECT_EQ(state[FieldSelector], 0);
    EXPECT_EQ(state[FieldError], 0);
  }
}

TEST_F(FieldValueTest, AFieldOfThePageShownAppearsInTheInputColours) {
  Open();
  state[InputRow] = 3;
  text[CurrentMapLine] = text[MapLines(3)];
  shared.FieldValue = 123;
  state[FieldSelector] = 905;
  PutFieldValue(services, state, text);
  const std::string shown = text[FieldShowText];
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.find("123"), std::string::npos);
  EXPECT_EQ(platform->screen.RowText(3).substr(9, shown.size()), shown);
  EXPECT_EQ(platform->screen.At(3, 10).attr, MakeAttribute(15, 1));
  EXPECT_EQ(text[MapLines(3)].substr(9, shown.size()), shown);
  EXPECT_EQ(text[MapLines(3)].substr(80), kItems);  // the items stay
  EXPECT_EQ(text[CurrentMapLine], text[MapLines(3)]);
  EXPECT_EQ(Column(165, 45, 6), "000123");
  EXPECT_EQ(state[DescFormat], 0);
}

TEST_F(FieldValueTest, ACellInItsOwnColoursKeepsThem) {
  Open();
  // These colours are neither those of the page text (7 on 0) nor those of input (15 on 1), which
  // is why the field keeps them when it is written.
  platform->screen.Set(3, 30, Cell{' ', MakeAttribute(14, 4)});
  text[FieldValueText] = "AB";  // not six long: a number, 0
  state[FieldSelector] = 907;
  state[SignMode] = 1;            // 0 with a sign mode: blanks
  PutFieldValue(services, state, text);
  EXPECT_EQ(platform->screen.At(3, 30).attr, MakeAttribute(14, 4));
  EXPECT_EQ(Column(165, 51, 6), "      ");
}

TEST_F(FieldValueTest, PageFieldsComeFromTheFormsFieldTable) {
  Open();
  int loads = 0;
  // The loader stands in for reading the table of form 21, the first two digits of map 2101. It is
  // called once and its entries serve the later calls.
  services.loadFieldTable = [&](FormState& s, FormText&, int form, FieldTableEntries& entries) {
    ++loads;
    EXPECT_EQ(form, 21);
    // The map number has to be restored after loading: compared with 9999, field 4 would not count
    // as part of the page shown.
    s[MapNumber] = 9999;  // the loader may read through another map
    // An entry holds map, line, column, width, table, record, position and length. Field 3 goes to
    // record 2 of table 21, which is file record 166, but belongs to map 2102 and so leaves the
    // screen alone.
    entries[3] = {2102, 4, 20, 6, 21, 2, 14, 6};                // on another page
    entries[4] = {2101, 4, 20, 6, 21, 3, 14, 6};                // on the page shown
  };
  state[MapNumber] = 2101;
  text[ScreenLines(4)] = kScreenText;
  const std::string screenBefore = platform->screen.RowText(4);

  shared.FieldValue = 31;
  state[FieldSelector] = 3;
  PutFieldValue(services, state, text);
  EXPECT_EQ(Column(166, 14, 6), "000031");
  EXPECT_EQ(platform->screen.RowText(4), screenBefore);  // not shown

  shared.FieldValue = 41;
  state[FieldSelector] = 4;
  PutFieldValue(services, state, text);
  EXPECT_EQ(Column(167, 14, 6), "000041");
  EXPECT_NE(platform->screen.RowText(4), screenBefore);

  const std::string before = FileText();
  // Neither selector leads to a place in the archive, so both calls end without touching the file.
  state[FieldSelector] = 9;  // beyond the table's groups: all zeros
  PutFieldValue(services, state, text);
  state[FieldSelector] = 16;  // beyond the table
  PutFieldValue(services, state, text);
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(state[MapNumber], 2101);
}

TEST_F(FieldValueTest, FormTwentyOneShowsTheFieldsOfFormTwenty) {
  Open();
  services.loadFieldTable = [](FormState&, FormText&, int, FieldTableEntries& entries) {
    // Map 2005 is not the current 2105, but the two differ by just the 100 between forms 20 and
    // 21, so the field is treated as being on the page shown.
    entries[1] = {2005, 4, 20, 6, 21, 2, 14, 6};
  };
  state[MapNumber] = 2105;
  text[ScreenLines(4)] = kScreenText;
  shared.FieldValue = 8;
  state[FieldSelector] = 1;
  PutFieldValue(services, state, text);
  EXPECT_EQ(Column(166, 14, 6), "000008");
  EXPECT_EQ(platform->screen.RowText(4).substr(19, text[FieldShowText].size()), text[FieldShowText]);
}

TEST_F(FieldValueTest, EntryTextsAreKeptOnRequest) {
  Open();
  const auto setEntry = [&] {
    for (int i = 0; i < 5; ++i) text[EntryText + i] = "entry " + std::string(1, static_cast<char>('1' + i));
  };
  setEntry();
  // The request holds for one write and is then reset, so the second write below uses the entry
  // texts as work space again.
  state[KeepEntryTexts] = -2;
  shared.FieldValue = 1;
  state[FieldSelector] = 905;
  PutFieldValue(services, state, text);
  EXPECT_EQ(text[EntryText], "entry 1");
  EXPECT_EQ(text[EntryDisplay], "entry 5");
  EXPECT_EQ(state[KeepEntryTexts], 0);

  state[FieldSelector] = 905;
  PutFieldValue(services, state, text);
  EXPECT_NE(text[EntryText], "entry 1");  // used for the display

  setEntry();
  state[FieldSelector] = 905;
  // Does the same as asking with KeepEntryTexts, without the caller having to set it.
  PutFieldValueKeep(services, state, text);
  EXPECT_EQ(text[EntryText], "entry 1");
  EXPECT_EQ(text[EntryMask], "entry 3");
}

TEST_F(FieldValueTest, NothingIsWrittenForAFieldThatCannotBeLocated) {
  Open();
  const std::string before = FileText();
  WriteRef(12345, 1);  // five digits
  EXPECT_EQ(shared.StatusCode, kArchiveBadFieldRef);
  // Position 75 with length 11 would end at 85, beyond the 80 characters of a record.
  WriteRef(21017511, 1);  // column 75, eleven long
  EXPECT_EQ(shared.StatusCode, kArchiveBadFieldRef);
  shared.FieldRef = 0;
  // 900 names field 0, and 906 a field the map does not have. The selector is still set back to 0,
  // so the failed request cannot be repeated by the next call.
  for (int selector : {900, 906, -900}) {
    state[FieldSelector] = static_cast<std::int16_t>(selector);
    PutFieldValue(services, state, text);
    EXPECT_EQ(state[FieldSelector], 0);
  }
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(platform->screen.RowText(3), kScreenText);
}

TEST_F(FieldValueTest, ARoutinesVerdictDoesNotStopTheWrite) {
  Open();
  // Both places are set beforehand to values that could be taken for a result of this write; it
  // must neither obey nor change them.
  state[RoutineResult] = 6;
  state[RecordsPerEntry] = 3;
  WriteRef(2101456, 12);
  EXPECT_EQ(Column(165, 45, 6), "000012");
  EXPECT_EQ(state[RoutineResult], 6);
  EXPECT_EQ(state[RecordsPerEntry], 3);
}

TEST_F(FieldValueTest, AnEmptiedFieldReachesTheBookkeepingAsEmptied) {
  Open();
  std::int16_t seen = -1;
  // LastEditError is 2 only while the bookkeeping runs, so it has to be caught inside the
  // callback. The start value -1 shows up a callback that was not called.
  services.bookkeeping = [&](FormState& s, FormText&) { seen = s[LastEditError]; };
  state[EngineStep] = 14;
  // Six blanks are as long as the field, so they are stored as text and count as emptying it; the
  // number 4 further down does not.
  WriteRef(2101456, 0, 0, "      ");
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(state[LastEditError], 0);
  WriteRef(2101456, 4);
  EXPECT_EQ(seen, 0);
}

TEST_F(FieldValueTest, AReadErrorOfTheRecordWritesNothing) {
  // Positions 9 to 13 hold the table and row number. With 21999 in place of 21001 the record no
  // longer matches the one asked for, and the write is given up with error 9999.
  Put(165, 9, "21999");  // damaged key
  Open();
  const std::string before = FileText();
  WriteRef(2101456, 12);
  EXPECT_EQ(state[FieldError], 9999);
  EXPECT_EQ(FileText(), before);
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

class DamagedInputTest : public testsupport::ArchiveFixture {};

TEST_F(DamagedInputTest, OddPlacesAndIndexesNeverReachOutsideTheirTexts) {
  Open();
  FieldServices services(*lib);
  services.loadFieldTable = [](FormState&, FormText&, int, FieldTableEntries& e) {
    // Position 78 with length 11 would run to 88 in a record of 80. The second entry has a
    // negative column, width, record and position.
    e[1] = {2101, 99, 79, 40, 21, 1, 78, 11};  // a line outside the map, a place past the record
    e[2] = {2101, 3, -5, -3, 21, -7, -2, 4};
  };
  const std::string before = FileText();
  const std::string bases = shared.QuadroBases;
  // The references include numbers with too many digits, one far beyond the range of any integer
  // type, and 7099999, whose position 99 lies outside a record.
  const double refs[] = {9999999999.0, -1e300, 205150, 999999999, -100000000, 7099999};
  // Three texts for the table bases, three block sizes and six references give 54 rounds. The
  // results of the reads are ignored: what counts is that each call returns and that the file is
  // unchanged at the end.
  for (const std::string& quadroBases : {bases, std::string(), std::string(200, '\xFF')}) {
    for (std::int16_t blockSize : {std::int16_t{323}, std::int16_t{-32768}, std::int16_t{32767}}) {
      shared.QuadroBases = quadroBases;
      shared.CompanyBlockSize = blockSize;
      for (double ref : refs) {
        ReadArchiveNumber(*lib, ref);
        // A new state and text in each round keep the leftovers of one reference from hiding what
        // the next one does.
        FormState state;
        FormText text;
        state[MapNumber] = 2101;
        state[CurrentActivity] = 32767;
        shared.FieldRef = ref;
        PutFieldValue(services, state, text);
        // 1 and 2 pick the two odd table entries, -1 uses the first for reading, and 999 names
        // field 99 of the current map, which has no items here.
        for (std::int16_t selector : {std::int16_t{1}, std::int16_t{2}, std::int16_t{-1}, std::int16_t{999}}) {
          state[FieldSelector] = selector;
          text[FieldValueText] = "x";
          PutFieldValue(services, state, text);
        }
        // The record routines are also called directly, with the two record halves at the limits
        // of 16 bits and a file number of 255.
        state[RecordHigh] = 32767;
        state[RecordLow] = -32768;
        state[RecordFileNo] = 255;
        R1001(*lib, state, text);
        R2001(*lib, state, text, services.bookkeeping);
      }
    }
  }
  EXPECT_EQ(FileText(), before);
}

}  // namespace
}  // namespace kevul
