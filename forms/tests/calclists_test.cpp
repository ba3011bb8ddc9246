/*
 * Tests how calculation lists are found, decoded and read from KEVULDAT, and whether the writer's
 * output reads back the same. The first tests take single steps: a page's place in the directory,
 * its list starts, the item text of a record and the decoding of one item. The fixture tests then
 * run whole reads, with a request put into state[FieldSelector] and the items coming back in the
 * places after it. A read goes on from where the last one stopped, so the order of reads within a
 * test matters.
 */
#include "forms/calclists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "archive_fixture.h"
#include "calclist_fixture.h"
// The map items' header beside the lists': their column constants differ
// in name, so both can be included together.
#include "common/engine/mapitem.h"
#include "forms/calclistwriter.h"
#include "forms/programplaces.h"

namespace kevul {
namespace {

using testsupport::CalcFile;
using testsupport::DirectoryLine;
using testsupport::ListLine;

// A map number is the form times 100 plus the page, and a page takes 20 of a record's 80 columns.
// Page 25 of form 20 thus falls in record (25-1)/4+1 = 7 at column 1, and 2102 in record 8+1 = 9
// at column 21.
TEST(CalcListDirectoryTest, EachPageHasTwentyBytesOfItsFormsEightRecords) {
  struct Case {
    int map;
    bool has;
    int record;
    int column;
  };
  const Case cases[] = {
      {2021, true, 6, 1},  {2025, true, 7, 1},  {2024, true, 6, 61}, {2001, true, 1, 1},
      {2032, true, 8, 61}, {2102, true, 9, 21}, {6001, true, 321, 1}, {6803, true, 385, 41},
      {1901, false, 0, 0}, {2033, false, 0, 0}, {2000, false, 0, 0}, {101, false, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that a refused map sets both outputs to 0 instead of leaving them
    // alone.
    int record = -1, column = -1;
    EXPECT_EQ(PageDirectoryPlace(c.map, record, column), c.has) << c.map;
    EXPECT_EQ(record, c.record) << c.map;
    EXPECT_EQ(column, c.column) << c.map;
  }
}

TEST(CalcListDirectoryTest, StartsAreLittleEndianAndTwoBlanksReadAsZero) {
  std::string d(80, ' ');
  // Column 21 is offset 20. The bytes 90 01 give 0x0190 = 400, low byte first, and list 3 keeps
  // its two blanks, which as a plain number would be 0x2020 = 8224.
  d.replace(20, 4, std::string("\x90\x01\xff\xff", 4));  // page 2: list 1 at 400, list 2 at -1
  const auto starts = PageListStarts(d, 21);
  EXPECT_EQ(starts[0], 400);
  EXPECT_EQ(starts[1], -1);
  EXPECT_EQ(starts[2], 0);
  // List 10 of this page lies in columns 39 and 40, beyond the 30 characters left.
  EXPECT_EQ(PageListStarts(d.substr(0, 30), 21)[9], 0) << "a record cut short reads as blanks";
}

TEST(CalcListItemTest, ItemTextEndsBeforeTheApostropheOrAtColumn79) {
  EXPECT_EQ(ItemText(ListLine("1201, 1302 ' 1403")), "1201, 1302 ");
  // With the 7 label columns, 72 characters reach exactly to column 79.
  std::string full = ListLine(std::string(72, '7'));
  full[79] = '9';
  EXPECT_EQ(ItemText(full), std::string(72, '7')) << "column 80 is never read";
  EXPECT_EQ(ItemText("LABEL"), "");
}

TEST(CalcListItemTest, PlainItemsAndTwelveDigitReferences) {
  struct Case {
    const char* text;
    bool ok;
    CalcListItem item;
  };
  using K = CalcListItem::Kind;
  // Up to 9999 either way a number is a plain item, rounded if it has decimals. Beyond that its
  // digits, filled with zeros on the left to twelve, split as 2-2-3-3-2: 72005105011 becomes 07 20
  // 051 050 11, and 10000 has just the 100 of the fourth part. Thirteen digits are refused.
  const Case cases[] = {
      {"1201", true, {K::Plain, 1201}},
      {"-1302", true, {K::Plain, -1302}},
      {"9999", true, {K::Plain, 9999}},
      {"12.6", true, {K::Plain, 13}},
      {"abc", true, {K::Plain, 0}},
      // operation 07 written with eleven digits
      {"72005105011", true, {K::Reference, 0, 7, 20, 51, 50, 11, false}},
      {"-22005105011", true, {K::Reference, 0, 2, 20, 51, 50, 11, true}},
      {"10000", true, {K::Reference, 0, 0, 0, 0, 100, 0, false}},
      {"999999999999", true, {K::Reference, 0, 99, 99, 999, 999, 99, false}},
      {"1000000000000", false, {}},
  };
  for (const Case& c : cases) {
    CalcListItem item;
    EXPECT_EQ(DecodeCalcItem(c.text, item), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(item, c.item) << c.text;
    }
  }
}

// Reads lists as page 2021 unless a test changes MapNumber. Lists and state stay the same objects
// through one test, so a read sees what earlier reads left.
class ReadCalcListTest : public testsupport::ArchiveFixture {
 protected:
  ReadCalcListTest() { state[MapNumber] = 2021; }
  void Write(const std::map<int, std::string>& lines) { folder.Write("KEVULDAT", CalcFile(lines)); }
  // The items of one read: places 461 to 469.
  std::vector<int> Read(int request) {
    // The last digit of a request is the count of items and the digits before it the list. A
    // negative request starts the list over: -13 asks for the first three items of list 1.
    state[FieldSelector] = static_cast<std::int16_t>(request);
    ReadCalcList(lists, *lib, state, text);
    std::vector<int> out;
    for (int n = 1; n <= 9; ++n) out.push_back(state[FieldSelector + n]);
    return out;
  }
  // Every item of a list, one at a time, up to the end.
  std::vector<int> All(int list) {
    std::vector<int> out;
    // The negative first request drops any place left by earlier reads; the later ones are
    // positive and go on.
    int request = -(list * 10 + 1);
    // The limit keeps a list that never ends from hanging the test, so a list checked here needs
    // fewer than 100 items.
    for (int guard = 0; guard < 100; ++guard) {
      const int item = Read(request)[0];
      if (item == kEndOfList) break;
      out.push_back(item);
      request = list * 10 + 1;
    }
    return out;
  }

  CalcLists lists;
  FormState state;
  FormText text;
};

// A comma as the last thing in a record, even with blanks after it, carries the list into the next
// record. List 5 therefore runs from 400 to 402 and stops there, and list 6 goes from the double
// comma in 410 to 411, where the 11 has no comma behind it.
TEST_F(ReadCalcListTest, ItemsRunOverRecordsEndingWithACommaAndStopAtTheLastOne) {
  Write({{6, DirectoryLine({{2021, {0, 0, 0, 0, 400, 410, 0, 0, 0, 0}}})},
         {400, ListLine("2021, 101,", "L5")},
         {401, ListLine("  102 , 203,  ")},
         {402, ListLine("1201, 1302")},
         {403, ListLine("never read")},
         {410, ListLine("7, 8,, 9, 10")},  // two commas: the rest of the record is skipped
         {411, ListLine("11 ' 12, 13")},   // text after the apostrophe is ignored
         {412, ListLine("99")}});
  EXPECT_EQ(All(5), (std::vector<int>{2021, 101, 102, 203, 1201, 1302}));
  EXPECT_EQ(Read(51)[0], 2021) << "the list was forgotten at its end: the next read starts it again";
  EXPECT_EQ(All(6), (std::vector<int>{7, 8, 11}));
  EXPECT_EQ(state[CalcFileOpen], -1);
}

TEST_F(ReadCalcListTest, ARequestReadsItsCountAndGoesOnWhereTheListStopped) {
  Write({{6, DirectoryLine({{2021, {400, 0, 0, 0, 410, 0, 0, 0, 0, 0}}})},
         {400, ListLine("1, 2, 3, 4, 5, 6, 7,")},
         {401, ListLine("8, 9")},
         {410, ListLine("50, 51, 52")}});
  EXPECT_EQ(Read(-13), (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(state[FieldSelector], 13) << "left positive: the caller calls again to go on";
  EXPECT_EQ(Read(52), (std::vector<int>{50, 51, 0, 0, 0, 0, 0, 0, 0})) << "another list starts at its first item";
  EXPECT_EQ(Read(13), (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0, 0})) << "and this one starts again too";
  EXPECT_EQ(Read(2), (std::vector<int>{4, 5, 0, 0, 0, 0, 0, 0, 0})) << "list 0 goes on with the list being read";
  // Five are asked but just 6 to 9 are left. The 6 is lost under the end mark, so a caller must
  // look at the first place before using the others.
  EXPECT_EQ(Read(15), (std::vector<int>{kEndOfList, 7, 8, 9, 0, 0, 0, 0, 0}))
      << "the end overwrites the first item read before it";
  // Nine asked and nine there: the count is filled before the end is met, so the last item still
  // arrives.
  EXPECT_EQ(Read(-19)[8], 9);
}

TEST_F(ReadCalcListTest, AReferenceEndsTheReadWithItsDigits) {
  Write({{6, DirectoryLine({{2021, {0, 0, 0, 0, 400, 0, 0, 0, 0, 0}}})},
         {400, ListLine("5, 72005105011, -162010300211, 6")}});
  // The 5 read first is overwritten: a reference fills six places with operation 07 times 100, a
  // 0, table, row, column and length.
  EXPECT_EQ(Read(-55), (std::vector<int>{700, 0, 20, 51, 50, 11, 0, 0, 0}));
  // The sign goes to the operation, -16 times 100, and the 6 behind the reference waits for the
  // next read.
  EXPECT_EQ(Read(55), (std::vector<int>{-1600, 0, 20, 103, 2, 11, 0, 0, 0}));
  EXPECT_EQ(Read(55), (std::vector<int>{kEndOfList, 0, 0, 0, 0, 0, 0, 0, 0})) << "the end overwrites the 6 read before it";
}

TEST_F(ReadCalcListTest, APageWithoutTheListAndAnotherMapReadTheirOwnDirectory) {
  Write({{6, DirectoryLine({{2021, {0, 0, 0, 0, 299, 400, 0, 0, 0, 0}}, {2022, {0, 0, 0, 0, 401, 0, 0, 0, 0, 0}}})},
         {400, ListLine("2021, 101")},
         {401, ListLine("2022, 102")}});
  EXPECT_EQ(Read(-51)[0], kEndOfList) << "a start below 300 is no list";
  EXPECT_EQ(All(6), (std::vector<int>{2021, 101}));
  state[MapNumber] = 2022;
  EXPECT_EQ(All(5), (std::vector<int>{2022, 102}));
  state[MapNumber] = 1901;  // a form without a directory
  EXPECT_EQ(Read(-51)[0], kEndOfList);
  state[MapNumber] = 2030;  // a page of a directory record past the end of the file
  // Page 30 has its starts in record 8, which CalcFile writes as blanks here, so list 5 has start
  // 0 and counts as none.
  EXPECT_EQ(Read(-51)[0], kEndOfList);
}

// A failed open answers like a list at its end and leaves CalcFileOpen at 0. Once the file exists,
// the same request succeeds with nothing reset in between.
TEST_F(ReadCalcListTest, AMissingFileIsShownAndTriedAgainAtTheNextRead) {
  EXPECT_EQ(Read(-51)[0], kEndOfList);
  EXPECT_TRUE(ScreenShows("*File KEVULDAT non trovato"));
  EXPECT_EQ(state[CalcFileOpen], 0);
  EXPECT_FALSE(std::filesystem::exists(folder.File("KEVULDAT"))) << "nothing is created";
  Write({{6, DirectoryLine({{2021, {0, 0, 0, 0, 400, 0, 0, 0, 0, 0}}})}, {400, ListLine("2021")}});
  EXPECT_EQ(Read(-51)[0], 2021);
  EXPECT_EQ(state[CalcFileOpen], -1);
}

// The comma at the end of record 400 asks for record 401, which is not there. The items before it
// are still delivered, and the message names list and map.
TEST_F(ReadCalcListTest, AListRunningPastTheEndOfTheFileIsADataError) {
  Write({{6, DirectoryLine({{2021, {0, 0, 0, 0, 400, 0, 0, 0, 0, 0}}})}, {400, ListLine("2021, 101,")}});
  EXPECT_EQ(All(5), (std::vector<int>{2021, 101}));
  EXPECT_TRUE(ScreenShows("*KEVULDAT: lista 5/2021 oltre la fine"));
}

TEST_F(ReadCalcListTest, TheListsStayReadableWhileRoutinesUseTheirOwnFileNumbers) {
  Write({{6, DirectoryLine({{2021, {0, 0, 0, 0, 400, 0, 0, 0, 0, 0}}})}, {400, ListLine("2021, 1, 2, 3")}});
  folder.Write("KEDROCOD", std::string(40, 'K'));
  FileTable& files = platform->files;
  EXPECT_EQ(Read(-52)[1], 1);
  // A routine opens the accounting product's file as number 4 and closes it.
  ASSERT_EQ(files.Open(4, "C:\\KEDROCOD", {FileMode::Random, Access::Read, Share::DenyNone, 20}), DosError::None);
  EXPECT_EQ(Read(51)[0], 2);
  files.Close(4);
  EXPECT_EQ(Read(51)[0], 3);
  // Even a handle taken away and given to another file is not read from.
  files.Close(lists.fileNumber);
  // The other file is opened with 82-byte records, the same length as KEVULDAT's, so neither the
  // number nor the record length tells the two apart.
  ASSERT_EQ(files.Open(lists.fileNumber, "C:\\KEDROCOD", {FileMode::Random, Access::Read, Share::DenyNone, 82}),
            DosError::None);
  EXPECT_EQ(All(5), (std::vector<int>{2021, 1, 2, 3}));
  CloseCalcLists(lists, *lib, state);
  EXPECT_EQ(state[CalcFileOpen], 0);
  EXPECT_EQ(All(5).size(), 4U) << "opened again at the next read";
}

// The two pages in the heading of list 5 share one set of items, and the reader must find it from
// either page's directory entry.
TEST_F(ReadCalcListTest, TheWrittenFileReadsBackItsLists) {
  const CalcListFileResult written = WriteCalcListFile(
      "# two pages share list 5\n"
      "list 5 pages 2021 2022\n"
      "  2021, 101, 102, 203,\n"
      "  2022 101 -204 7:20/051/050:11 -16:20/103/002:11\n"
      "list 6 pages 2021\n"
      "  2021 21 10 13 21 20 4101 -4503 0\n"
      "list 8 pages 6001\n" +
      [] {
        // Sixty numbers of six characters each make 360, far more than the 72 item columns of one
        // record.
        std::string many;
        for (int i = 0; i < 60; ++i) many += std::to_string(6001 + i % 3) + ", ";
        return many + "1";
      }() + "\n");
  ASSERT_TRUE(written.ok()) << written.problems.front();
  folder.Write("KEVULDAT", written.bytes);
  EXPECT_EQ(written.bytes.size() % 82, 0U);
  EXPECT_EQ(All(5), (std::vector<int>{2021, 101, 102, 203, 2022, 101, -204, 700, -1600}))
      << "a reference gives its operation";
  state[MapNumber] = 2022;
  // Seven plain items fill places 1 to 7, then the reference takes 1 to 6, so the -204 in the
  // seventh remains.
  EXPECT_EQ(Read(-58), (std::vector<int>{700, 0, 20, 51, 50, 11, -204, 0, 0}))
      << "the reference ends the read over the items before it";
  EXPECT_EQ(Read(51), (std::vector<int>{-1600, 0, 20, 103, 2, 11, 0, 0, 0}));
  state[MapNumber] = 2021;
  // The last 0 is an item of the list here, not an unused place.
  EXPECT_EQ(Read(-69), (std::vector<int>{2021, 21, 10, 13, 21, 20, 4101, -4503, 0}));
  state[MapNumber] = 6001;
  EXPECT_EQ(All(8).size(), 61U) << "a long list goes on over several records";
}

TEST(CalcListWriterTest, BadDescriptionsAreRefusedNamingTheLine) {
  struct Case {
    const char* source;
    const char* problem;
  };
  // Blank lines count in the line numbers, and an empty list is reported at its heading. The
  // reference 0:00/000/099:99 is refused because its twelve digits make 9999, which the reader
  // takes for a plain item.
  const Case cases[] = {
      {"101 102\n", "riga 1: voci prima di una riga \"list\""},
      {"list 11 pages 2021\n1\n", "riga 1: \"list L pages M ...\" con L da 1 a 10"},
      {"list 5 maps 2021\n1\n", "riga 1: \"list L pages M ...\" con L da 1 a 10"},
      {"list 5 pages 1901\n1\n", "riga 1: mappa 1901 senza elenco: modulo da 20, pagina da 1 a 32"},
      {"list 5 pages 2033\n1\n", "riga 1: mappa 2033 senza elenco: modulo da 20, pagina da 1 a 32"},
      {"list 5 pages 2021\n1\nlist 5 pages 2021\n2\n", "riga 3: la lista 5 della mappa 2021 e' gia' data"},
      {"list 5 pages 2021\n\n1 10000\n", "riga 3: voce \"10000\": un numero da -9999 a 9999 o un riferimento OO:TT/RRR/CCC:LL"},
      {"list 5 pages 2021\n1 x2\n", "riga 2: voce \"x2\": un numero da -9999 a 9999 o un riferimento OO:TT/RRR/CCC:LL"},
      {"list 5 pages 2021\n2:20/0511/050:11\n", "riga 2: riferimento \"2:20/0511/050:11\": OO:TT/RRR/CCC:LL"},
      {"list 5 pages 2021\n0:00/000/099:99\n", "riga 2: riferimento \"0:00/000/099:99\": si leggerebbe come una voce semplice"},
      {"list 5 pages 2021\n# nothing\n", "riga 1: lista senza voci"},
      {"list 5 pages 2021\n\"1\n", "riga 2: virgolette non chiuse"},
  };
  for (const Case& c : cases) {
    const CalcListFileResult r = WriteCalcListFile(c.source);
    ASSERT_FALSE(r.ok()) << c.source;
    EXPECT_EQ(r.problems.front(), c.problem) << c.source;
    EXPECT_TRUE(r.bytes.empty()) << c.source;
  }
}

}  // namespace
}  // namespace kevul
