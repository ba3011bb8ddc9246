/*
 * Checks how ParseMapItem finds an item in a map line and decodes its digits into numbered places
 * of FormState. A test stores the key, the text, a scan column, a template base and a mode in
 * their places, calls the parser and reads the results back from the same state. The Parser helper
 * does this and also checks what a call must leave behind. Since the state lives on between calls,
 * a later search sees the colours, groups and positions an earlier one left. Columns count from 1,
 * so the items begin at 81, after the 80 screen columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/base/colors.h"
#include "common/engine/mapitem.h"

using namespace kevul;

namespace {

// A map line: 80 columns of screen text, then the items.
std::string Line(const std::string& items, const std::string& screen = "") {
  std::string l = screen;
  l.resize(80, ' ');
  return l + items;
}

struct Parser {
  FormState s;
  FormText t;
  void Parse(const std::string& key, const std::string& line, int scan = kFirstItemColumn, int base = 0, int mode = 0) {
    t[ParseKey] = key;
    t[ParseText] = line;
    s[ItemScanPos] = static_cast<std::int16_t>(scan);
    s[TemplateBase] = static_cast<std::int16_t>(base);
    s[ParseMode] = static_cast<std::int16_t>(mode);
    ParseMapItem(s, t);
    // Key and text come back unchanged, so the next search can reuse them. Base and mode hold for
    // one call: the parser sets both to 0, and a caller has to store them again before another
    // search that needs them.
    EXPECT_EQ(t[ParseKey], key);
    EXPECT_EQ(t[ParseText], line);
    EXPECT_EQ(s[TemplateBase], 0);
    EXPECT_EQ(s[ParseMode], 0);
  }
};

// Field 01 at column 05, input length 10, mode 1, type 1, sub-type 3, file
// 1, record type 02, record 003, column 010, length 10.
const std::string kField = "D010510113102003010" "10";

}  // namespace

// The C and R items follow the field with no comma between, so one call decodes all three. C10701
// is set 1, foreground 07, background 01; R7005 goes into slot 7, the thousands digit of its code.
// The flags hold -1 for true.
TEST(ParseMapItem, DecodesAFieldWithItsChainedColoursAndRoutine) {
  Parser p;
  p.Parse("D01", Line(kField + "C10701" + "R7005"));
  EXPECT_EQ(p.s[ItemFound], 81);
  EXPECT_EQ(p.s[ItemFieldNo], 1);
  EXPECT_EQ(p.s[ItemCol], 5);
  EXPECT_EQ(p.s[ItemInputLength], 10);
  EXPECT_EQ(p.s[ItemDisplayMode], 1);
  EXPECT_EQ(p.s[ItemValueType], 1);
  EXPECT_EQ(p.s[ItemSubType], 3);
  EXPECT_EQ(p.s[ItemFile], 1);
  EXPECT_EQ(p.s[ItemRecordType], 2);
  EXPECT_EQ(p.s[ItemRecordNo], 3);
  EXPECT_EQ(p.s[ItemPosition], 10);
  EXPECT_EQ(p.s[ItemLength], 10);
  EXPECT_EQ(p.s[ColorSet(FieldColorSets, 1, colorset::kForeground)], 7);
  EXPECT_EQ(p.s[ColorSet(FieldColorSets, 1, colorset::kBackground)], 1);
  EXPECT_EQ(p.s[Routine(FieldRoutines, 7)], 7005);
  EXPECT_EQ(p.s[RoutineCode], 7005);
  EXPECT_EQ(p.s[FieldHasColors], -1);
  EXPECT_EQ(p.s[FieldHasRoutines], -1);
  EXPECT_EQ(p.s[RecordFileNo], 1);
  EXPECT_EQ(p.s[RecordTypeArg], 2);
  EXPECT_EQ(p.s[RecordNoArg], 3);
  // A scan from 0 finds nothing, so a loop that feeds this place into its next search comes to an
  // end.
  EXPECT_EQ(p.s[ItemScanPos], 0) << "end of the text";
}

// kField has 21 characters and fills columns 81 to 101, so the comma is at 102 and the C item at
// 103. The scan position left behind names the item after the comma, not the comma itself.
TEST(ParseMapItem, ACommaEndsTheChain) {
  Parser p;
  const std::string line = Line(kField + ",C10701");
  p.Parse("D01", line);
  EXPECT_EQ(p.s[FieldHasColors], 0);
  EXPECT_EQ(p.s[ColorSet(FieldColorSets, 1)], 0);
  const int c = 81 + static_cast<int>(kField.size()) + 1;
  EXPECT_EQ(p.s[ItemScanPos], c);
  p.Parse("C", line);
  EXPECT_EQ(p.s[ItemFound], c);
  EXPECT_EQ(p.s[ItemChainedColors], 0) << "found on its own";
  EXPECT_EQ(p.s[ColorSet(FieldColorSets, 1)], 7);
  EXPECT_EQ(p.s[PreviousItemFound], 81);
}

// The same R item can be stored at four levels. The header's template base selects the file level;
// with base 0 the item it is chained to decides. The slot is 7 in each case, so the cases differ
// in the array alone.
TEST(ParseMapItem, TheTemplateBasePicksTheLevelOfARoutine) {
  struct Case {
    const char* name;
    std::string items;
    std::string key;
    int base;
    StatePlace place;
  };
  const Case cases[] = {
      {"header line", "R7005", "*", kHeaderTemplateBase, Routine(FileRoutines, 7)},
      {"M line", "M01010R7005", "M", 0, Routine(MapRoutines, 7)},
      {"after a field", kField + "R7005", "D01", 0, Routine(FieldRoutines, 7)},
      {"after a row group", "G0105040411000010R7005", "G", 0, Routine(GroupRoutines, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parser p;
    p.Parse(c.key, Line(c.items), kFirstItemColumn, c.base);
    EXPECT_EQ(p.s[c.place], 7005);
  }
}

// A decoded count of 0 with rows shown turns into 32767, the largest 16-bit value, so that
// comparing an entry with the count does not end the list early.
TEST(ParseMapItem, RowGroupsShowingSeveralRowsGetAnOpenEntryCount) {
  Parser p;
  // Fields 01-05, four rows shown, scroll step 4, one line per entry.
  p.Parse("G", Line("G01050404110000"));
  EXPECT_EQ(p.s[GroupFirstField], 1);
  EXPECT_EQ(p.s[GroupLastField], 5);
  EXPECT_EQ(p.s[ListRows], 4);
  EXPECT_EQ(p.s[ScrollStep], 4);
  EXPECT_EQ(p.s[EntryCount], 32767);
  EXPECT_EQ(p.s[FirstEntry], 1);
  Parser q;
  q.Parse("G", Line("G01050004110000"));
  EXPECT_EQ(q.s[EntryCount], 0) << "no rows shown: kept as decoded";
  EXPECT_EQ(q.s[FirstEntry], 0);
}

// After its letter a G item gives first field, last field, rows and step with two digits each, and
// its last four digits are the first entry: G0105040411000000000005 is fields 1 to 5, four rows,
// step 4, first entry 5.
TEST(ParseMapItem, AnMItemSetsTheMapUpAndRegistersItsRowGroups) {
  Parser p;
  // This set shares foreground 7 with the map's C0 item but has no background, so it is the
  // background 1 expected below that tells the two apart.
  p.s[ColorSet(FileColorSets, 0)] = 7;
  p.s[GroupTable(3)] = 9;  // left from an earlier map
  // Map 0102 of kind 1, colour set C0 of the map, two groups.
  p.Parse("M", Line("M01021000000000000C00701,G0105040411000000000005,G0608010111000000000000"));
  EXPECT_EQ(p.s[FormNumber], 1);
  EXPECT_EQ(p.s[PartNumber], 2);
  EXPECT_EQ(p.s[MapKind], 1);
  EXPECT_EQ(p.s[ClearScreenFlag], -1);
  EXPECT_EQ(p.s[LastShownField], 99);
  EXPECT_EQ(p.s[ColorSet(MapColorSets, 0)], 7);
  EXPECT_EQ(p.s[ColorSet(MapColorSets, 0, colorset::kBackground)], 1);
  EXPECT_EQ(p.s[ColorSet(FieldColorSets, 0, colorset::kBackground)], 1) << "field level from the map level";
  EXPECT_EQ(p.s[GroupCount], 2);
  EXPECT_EQ(p.s[GroupTable(1, grouptable::kFirstField)], 1);
  EXPECT_EQ(p.s[GroupTable(1, grouptable::kLastField)], 5);
  EXPECT_EQ(p.s[GroupTable(1, grouptable::kFirstEntry)], 5);
  EXPECT_EQ(p.s[GroupTable(2, grouptable::kFirstField)], 6);
  EXPECT_EQ(p.s[GroupTable(2, grouptable::kFirstEntry)], 0) << "one row shown: first entry as decoded";
  EXPECT_EQ(p.s[GroupTable(3)], 0);
  EXPECT_EQ(p.s[ScrollingGroup], -1);
  EXPECT_EQ(p.s[GroupFirstField], 0) << "the G item places are cleared";
  EXPECT_EQ(p.s[ListRows], 0);
  EXPECT_EQ(p.s[ItemFound], 81) << "the M item's results are kept";
  EXPECT_EQ(p.t[ParseKey], "M");

  Parser popup;
  popup.Parse("M", Line("M01034"));
  EXPECT_EQ(popup.s[ClearScreenFlag], 0) << "kinds 4 to 9 do not clear the screen";
  EXPECT_EQ(popup.s[GroupCount], 0);
}

// Field 01 puts 14 into the field level. The search for D02 has to refill that level from the
// group's 3 before it decodes, or the 14 would still be there.
TEST(ParseMapItem, AFieldWithOwnColoursDoesNotLendThemToTheNext) {
  Parser p;
  p.s[ColorSet(GroupColorSets, 1)] = 3;
  p.Parse("D01", Line(kField + "C11402,D0220"));
  EXPECT_EQ(p.s[ColorSet(FieldColorSets, 1)], 14);
  p.Parse("D02", p.t[ParseText]);
  EXPECT_EQ(p.s[ColorSet(FieldColorSets, 1)], 3) << "back to the group's set";
  EXPECT_EQ(p.s[FieldHasColors], 0);
  EXPECT_EQ(p.s[ItemCol], 20);
  EXPECT_EQ(p.s[ItemInputLength], 0) << "missing digit groups read as 0";
}

TEST(ParseMapItem, SearchesAndDamagedItems) {
  struct Expect {
    StatePlace place;
    int value;
  };
  struct Case {
    const char* name;
    std::string line;
    std::string key;
    int scan;
    int found;
    std::vector<Expect> values;
    int mode = kParseDecode;
  };
  // Columns follow from the text: in "D01,D02,D03" the items start at 81, 85 and 89, so scan -89
  // searches backward and finds 85, not the item at 89 itself. In the find-next case the first G
  // item is decoded but its chained C10101 is not: the group's set becomes 0, neither the preset
  // -7 nor the C item's 1. The next G item stands 12 columns on, at 93.
  const Case cases[] = {
      {"item missing", Line("D0105"), "D02", 81, 0, {{ItemFieldNo, -7}}},
      {"text ends before the items", "short screen text", "D", 81, 0, {}},
      {"scan position past the text", Line("D01"), "D", 200, 0, {}},
      {"scan position 0: nothing to find", Line("D01"), "D", 0, 0, {{ItemFieldNo, -7}}},
      {"digits cut short", Line("D01"), "D", 81, 81, {{ItemFieldNo, 1}, {ItemCol, 0}, {ItemLength, 0}}},
      {"a letter in the digits ends the item", Line("D01x5"), "D", 81, 81, {{ItemFieldNo, 1}, {ItemCol, 0}}},
      {"a group stops at a comma, not past it", Line("D1,C10907"), "D", 81, 81,
       {{ItemFieldNo, 1}, {ItemCol, 0}, {FieldHasColors, 0}}},
      {"minus sign in a group", Line("D01-5"), "D", 81, 81, {{ItemCol, -5}}},
      {"optional digits of a field", Line(kField + "123042"), "D", 81, 81,
       {{ItemExtraDigit, 1}, {ItemExtraNumber, 23}, {ColorToReplace, 4}, {ReplacementColor, 2}}},
      {"optional digits absent keep their values", Line(kField), "D", 81, 81, {{ColorToReplace, -7}}},
      {"set above C3 is stored nowhere", Line("C90707"), "C", 81, 81, {{FieldWord(1), -7}, {FieldWord(2), -7}}},
      {"P item is skipped", Line("P1234,D0107"), "*", 81, 87, {{ItemFieldNo, 1}, {ItemCol, 7}}},
      {"unknown letter is skipped", Line("X12,R0123"), "*", 81, 85, {{RoutineCode, 123}}},
      {"backward search", Line("D01,D02,D03"), "D", -89, 85, {{ItemFieldNo, 2}, {ItemCommaCrossed, -1}}},
      {"any item from a column", Line("D01;R5002"), "*", 84, 85, {{RoutineCode, 5002}}},
      {"find the next occurrence only", Line("G0102C10101,G0304"), "G", 81, 81,
       {{ItemScanPos, 93}, {GroupFirstField, 1}, {ColorSet(GroupColorSets, 1), 0}},
       kParseFindNext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parser p;
    // An expected -7 means the parser must not write to the place; an expected 0 means it must.
    for (const Expect& e : c.values) p.s[e.place] = -7;
    for (int f = 1; f <= 2; ++f) p.s[FieldWord(f)] = -7;
    // Stands for the result of an earlier search, which moves to PreviousItemFound even when this
    // search finds nothing.
    p.s[ItemFound] = 55;
    p.Parse(c.key, c.line, c.scan, 0, c.mode);
    EXPECT_EQ(p.s[ItemFound], c.found);
    EXPECT_EQ(p.s[PreviousItemFound], 55);
    for (const Expect& e : c.values) EXPECT_EQ(p.s[e.place], e.value) << "place " << e.place.index;
  }
}

// MonoColors changes both arguments in place and supplies the expected values, so this test holds
// for whatever mapping it uses. The parser stores the colours already converted.
TEST(ParseMapItem, MonochromeTurnsDecodedColours) {
  Parser colour, mono;
  mono.s[MonoFlag] = -1;
  colour.Parse("C", Line("C01401"));
  mono.Parse("C", Line("C01401"));
  int fg = 14, bg = 1;
  MonoColors(fg, bg);
  EXPECT_EQ(colour.s[ColorSet(FieldColorSets, 0)], 14);
  EXPECT_EQ(mono.s[ColorSet(FieldColorSets, 0)], fg);
  EXPECT_EQ(mono.s[ColorSet(FieldColorSets, 0, colorset::kBackground)], bg);
}

TEST(ParseMapItem, PlacesOutsideTheArraysKeepNothing) {
  FormState s;
  s.At(kFormStatePlaces) = 5;
  s.At(-1) = 5;
  EXPECT_EQ(s.At(kFormStatePlaces), 0);
  FormText t;
  t.At(kFormTextPlaces) = "x";
  EXPECT_EQ(t.At(kFormTextPlaces), "");
}

// Follows a row group as it is entered, left and entered again. Searching a field within the
// group's range, here 3 to 5, loads the list offset and first entry from the group table, takes
// the C1 set chained to the G item and runs the chained routine through the runner. Leaving writes
// the list offset back to the table.
TEST(ParseMapItem, AFieldSearchSwitchesRowGroupsFromStepFourOn) {
  Parser p;
  // Group 1: fields 03-05, four rows, first entry 1, own C1 set and routine R0007.
  p.t[MapLines(1)] = Line("M01010,G0305040411000000000001C10402R0007");
  p.Parse("M", p.t[MapLines(1)]);
  ASSERT_EQ(p.s[GroupCount], 1);
  p.s[GroupTable(1, grouptable::kListOffset)] = 2;
  p.s[FieldWord(3)] = 5 * 1000 + 100 + 10;
  p.s[FieldWord(5)] = 5 * 1000 + 40;
  p.s[EngineStep] = 6;
  std::vector<int> ran;
  const RoutineRunner runner = [&](FormState& s, FormText&) { ran.push_back(s[RoutineCode]); };
  const std::string line = Line("D0430,D0120");
  const auto search = [&](const std::string& key) {
    p.t[ParseKey] = key;
    p.t[ParseText] = line;
    p.s[ItemScanPos] = kFirstItemColumn;
    ParseMapItem(p.s, p.t, runner);
  };

  search("D04");
  EXPECT_EQ(p.s[ItemFound], 81) << "the field is still found";
  EXPECT_EQ(p.s[ItemCol], 30);
  EXPECT_EQ(p.s[CurrentGroup], 1);
  EXPECT_EQ(p.s[GroupTableBase], GroupTable(1).index);
  EXPECT_EQ(p.s[ListOffset], 2) << "from the group's table entry";
  EXPECT_EQ(p.s[FirstEntry], 1);
  EXPECT_EQ(p.s[GroupSwitched], 0);
  EXPECT_EQ(p.s[ColorSet(GroupColorSets, 1)], 4);
  EXPECT_EQ(p.s[ColorSet(FieldColorSets, 1)], 4) << "the field takes the group's colours";
  EXPECT_EQ(ran, std::vector<int>{7});
  EXPECT_EQ(p.s[ListAreaTop], 5);
  EXPECT_EQ(p.s[ListAreaLeft], 10);
  EXPECT_EQ(p.s[ListAreaBottom], 5);

  search("D05");
  EXPECT_EQ(ran.size(), 1u) << "a field of the same group switches nothing";

  // The table still holds offset 2 from the setup. Leaving must save the 3 before ListOffset is
  // cleared, or coming back would land on the old row.
  p.s[PageDrawn] = -1;
  p.s[ListOffset] = 3;
  search("D01");
  EXPECT_EQ(p.s[CurrentGroup], 0);
  EXPECT_EQ(p.s[GroupSwitched], -1);
  EXPECT_EQ(p.s[GroupTable(1, grouptable::kListOffset)], 3) << "the group's place in the list is kept";
  EXPECT_EQ(p.s[ListOffset], 0);
  EXPECT_EQ(p.s[ColorSet(GroupColorSets, 1)], 0) << "back to the map level";
  EXPECT_EQ(p.s[ItemCol], 20);

  search("D04");
  EXPECT_EQ(p.s[ListOffset], 3) << "coming back to the group";
  EXPECT_EQ(ran.size(), 2u);

  Parser early;
  early.t[MapLines(1)] = p.t[MapLines(1)];
  early.Parse("M", early.t[MapLines(1)]);
  early.s[EngineStep] = 3;
  early.Parse("D04", line);
  EXPECT_EQ(early.s[CurrentGroup], 0) << "no switch before step 4";
}

// Scan positions are 16-bit and a negative one asks for a backward search. A column past 32767
// would wrap round to a negative number and could send a forward loop back over items it has
// already seen.
TEST(ParseMapItem, AScanOfAnOverLongItemTextEndsAtTheLastColumnItReaches) {
  // Field items far past column 32767 (repeat items and continuation lines
  // can build such a text).
  const std::string item = "D01100521120000100105,";
  std::string items;
  while (items.size() < 40000) items += item;
  Parser p;
  const std::string line = Line(items);
  int found = 0, last = 0;
  for (int at = kFirstItemColumn, scans = 0; at != 0; ++scans) {
    ASSERT_LT(scans, 5000) << "the scan does not come to an end";
    p.Parse("D", line, at);
    if (p.s[ItemFound] == 0) break;
    ASSERT_GT(p.s[ItemFound], last) << "every item is found after the one before";
    last = p.s[ItemFound];
    ++found;
    at = p.s[ItemScanPos];
    ASSERT_GE(at, 0) << "the scan never turns backward";
  }
  EXPECT_LE(last, kLastItemColumn) << "the last item found starts within the columns read";
  // Items of 22 characters start at 81, 103, 125 and so on. With a last column of 32767 that makes
  // (32767 - 81) / 22 + 1 = 1486 items, the last one at 32751.
  EXPECT_EQ(found, (kLastItemColumn - kFirstItemColumn) / static_cast<int>(item.size()) + 1);
}
