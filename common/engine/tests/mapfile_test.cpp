/*
 * Follows a map file from its bytes to decoded items. MapFixture writes the file to a folder and
 * opens it, Start reads the header and then the index, Find locates a map, and ReadMapLines takes
 * the map's lines from the byte position that FindMap returned. The place of the map found last
 * stays in the engine's state between searches, so the order of searches within a test is part of
 * the test. The robustness test sends random files through the same chain and on into
 * ParseMapItem.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/engine/formengine.h"
#include "common/engine/mapfile.h"
#include "common/engine/mapitem.h"
#include "library_fixture.h"
#include "map_lines.h"

using namespace kevul;
using testsupport::File;
using testsupport::HeadlessLibrary;
using testsupport::L;

namespace {

// Byte position (from 1) of line k (from 0) of a file of these lines.
double Offset(const std::vector<std::string>& lines, std::size_t k) {
  // Positions count from 1, and File ends a line with two bytes. The first line of kMaps has 80 +
  // 8 characters, so the second starts at 1 + 88 + 2 = 91.
  double at = 1;
  for (std::size_t i = 0; i < k; ++i) at += static_cast<double>(lines[i].size() + 2);
  return at;
}

class NoRoutines final : public RoutineTable {
 public:
  bool Run(int, FormState&, FormText&) override { return false; }
};

// An engine on a map file "MAPPE" of drive C:, open as file 1.
struct MapFixture {
  explicit MapFixture(const std::vector<std::string>& lines) : MapFixture(File(lines)) {}
  // Takes raw bytes, so a test can also give torn lines, odd line ends or an empty file.
  explicit MapFixture(const std::string& content) {
    h.folder.Write("MAPPE", content);
    EXPECT_EQ(h.p().files.Open(1, "C:\\MAPPE", {FileMode::Binary, Access::Read, Share::DenyNone, 1}), DosError::None);
    e.state[FileRecordLength(1)] = -1;
  }
  void Start() {
    // The header comes first: its F1 line names the index file that LoadMapIndex needs, and it
    // leaves firstMapPosition for the readers.
    ReadMapHeader(e, 1);
    LoadMapIndex(e);
  }
  std::optional<FoundMap> Find(int map) {
    e.state[TargetMap] = static_cast<std::int16_t>(map);
    // Equal positions mean a search by number. A TargetMapPos that differs from MapPos would ask
    // for the map at that position instead.
    e.state[TargetMapPos] = e.state[MapPos];
    return Find();
  }
  std::optional<FoundMap> Find() {
    auto found = FindMap(e);
    // A hit becomes the current map, where the next search starts; after a miss the positions stay
    // as they were.
    if (found) e.state[MapPos] = e.state[TargetMapPos] = static_cast<std::int16_t>(found->indexPos);
    return found;
  }
  std::vector<double> IndexFile() {
    const std::string bytes = h.folder.Read("MAPPE.IDX");
    std::vector<double> out(bytes.size() / 8);
    std::memcpy(out.data(), bytes.data(), out.size() * 8);
    return out;
  }

  HeadlessLibrary h;
  NoRoutines routines;
  FormEngine e{*h.lib, routines};
};

// Four maps, 100, 101, 201 and 300, at index positions 1 to 4. The five digits after M are the map
// number and, last, the kind: M02012 is map 201 of kind 2.
const std::vector<std::string> kMaps = {
    L("X a note"),
    L("F10000MAPPE.IDX"),
    L("M01000"),
    L("", "company list"),
    L("M01011"),
    L("", "form 1 part 1"),
    L("M02012"),
    L("M03004"),
    L("", "last"),
};

}  // namespace

TEST(MapEntry, PartsOfAnEntry) {
  // An entry packs both parts into one double: 12345 * 1e7 + 678 = 123450000678. Dividing by 1e7
  // gives the key back, which splits into map 1234 and kind 5, and the form is the map number
  // without its last two digits, 12.
  const double entry = MapIndexEntry::OfMLine(L("M12345"), 678).Code();
  EXPECT_EQ(entry, 12345.0 * 1e7 + 678);
  EXPECT_EQ(MapIndexEntry::Decode(entry).mapNumber, 1234);
  EXPECT_EQ(MapIndexEntry::Decode(entry).Form(), 12);
  EXPECT_EQ(MapIndexEntry::Decode(entry).linePosition, 678);
  EXPECT_EQ(MapIndexEntry::Decode(entry).kind, 5);
  // The key 1a3 is read as 1, 0, 3 and two missing digits, also 0: 10300, hence map 1030.
  EXPECT_EQ(MapIndexEntry::Decode(MapIndexEntry::OfMLine(L("M1a3"), 5).Code()).mapNumber, 1030)
      << "damaged key digits read as 0";
  // Converting such a value to an integer is undefined in C++, so Decode has to reject it before
  // it takes the entry apart.
  for (double junk : {std::numeric_limits<double>::quiet_NaN(), -5.0, 1e300}) {
    EXPECT_EQ(MapIndexEntry::Decode(junk).mapNumber, 0);
    EXPECT_EQ(MapIndexEntry::Decode(junk).linePosition, 0);
  }
}

TEST(ReadMapHeader, DataFilesColoursRoutinesAndTheIndexBound) {
  // A gives the index bound. An F line holds file digit, four digits of record length and a name:
  // file 2 is opened, file 3 declares nothing, and file 4, without a name, keeps its length as a
  // negative number. An R item is stored whole under its first digit, R7005 in place 7. The Q line
  // and the short line are passed over, and the header ends at the M line.
  const std::vector<std::string> lines = {L("A400"),   L("F20080KEVULARC"), L("F3"),  L("F40120"), L("C00714"),
                                          L("R7005,R3012"), L("Q whatever"), "short", L("M01000")};
  MapFixture f(lines);
  f.h.folder.Write("KEVULARC", std::string(160, 'a'));
  f.Start();
  FormState& s = f.e.state;
  EXPECT_EQ(f.e.map.indexBound, 400);
  EXPECT_TRUE(f.e.map.indexName.empty());
  EXPECT_EQ(s[FileRecordLength(2)], 80);
  EXPECT_TRUE(f.h.p().files.IsOpen(2));
  ASSERT_EQ(f.h.p().files.Get(2, 2), DosError::None);
  EXPECT_EQ(f.e.text[FileBuffers(2)], std::string(80, 'a')) << "the record is bound to the file's buffer";
  EXPECT_EQ(s[FileRecordLength(3)], 0);
  EXPECT_EQ(s[FileRecordLength(4)], -120) << "declared, opened by the program";
  EXPECT_FALSE(f.h.p().files.IsOpen(4));
  EXPECT_EQ(s[ColorSet(FileColorSets, 0)], 7);
  EXPECT_EQ(s[ColorSet(FileColorSets, 0, colorset::kBackground)], 14);
  EXPECT_EQ(s[Routine(FileRoutines, 7)], 7005);
  EXPECT_EQ(s[Routine(FileRoutines, 3)], 3012);
  EXPECT_EQ(f.e.map.firstMapPosition, Offset(lines, 8));
  const auto map = ReadMapLines(f.e, f.e.map.firstMapPosition);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map[0], L("M01000"));
}

TEST(ReadMapHeader, DamagedFileLinesGiveAMessageAndDeclareNothing) {
  struct Case {
    const char* name;
    std::string line;
    int file;
    std::string message;
  };
  // Length 0000 with a name is an error for file 6, while on the F1 line the same form names the
  // index. File 0 marks the cases where there is no record length to check.
  const Case cases[] = {
      {"folder missing", L("F50080\\NOWHERE\\DATI"), 5, "*File \\NOWHERE\\DATI non trovato"},
      {"record length 0", L("F60000DATI"), 6, "*Impossibile accedere a DATI"},
      {"file digit 0", L("F00080DATI"), 0, ""},
      {"file digit not a digit", L("Fx0080DATI"), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapFixture f({c.line, L("M01000")});
    f.Start();
    if (c.file != 0) {
      EXPECT_EQ(f.e.state[FileRecordLength(c.file)], 0);
    }
    if (!c.message.empty()) {
      EXPECT_NE(f.h.Row(1).find(c.message), std::string::npos) << f.h.Row(1);
    }
    EXPECT_EQ(f.e.state[FileRecordLength(1)], -1) << "the map file's own place is left alone";
    EXPECT_EQ(f.e.map.firstMapPosition, static_cast<double>(c.line.size() + 3));
  }
}

TEST(LoadMapIndex, AMissingIndexIsRebuiltWithOneEntryPerMap) {
  MapFixture f(kMaps);
  f.Start();
  EXPECT_EQ(f.e.map.indexName, "MAPPE.IDX");
  const std::vector<double> file = f.IndexFile();
  ASSERT_EQ(file.size(), 4u);
  EXPECT_EQ(file[0], 1000.0 * 1e7 + Offset(kMaps, 2));
  EXPECT_EQ(file[1], 1011.0 * 1e7 + Offset(kMaps, 4));
  EXPECT_EQ(MapIndexEntry::Decode(file[3]).mapNumber, 300);
  EXPECT_EQ(f.e.state[IndexCount], 4);
  // The index in memory counts from 1, the entries in the file from 0.
  EXPECT_EQ(f.e.map.index[2], file[1]);
  EXPECT_EQ(f.h.Row(1).find("Riorganizzazione"), std::string::npos) << "the message line is cleared after";
  EXPECT_FALSE(f.h.p().files.IsOpen(2)) << "the index file is closed";
  // The reader was put back: the first map is still where the header left it.
  EXPECT_EQ(ReadMapLines(f.e, f.e.map.firstMapPosition)[1], L("", "company list"));
}

TEST(LoadMapIndex, AnIndexThatExistsIsTakenAsItIs) {
  MapFixture f(kMaps);
  std::string bytes(16, '\0');
  // Map 420 does not exist in kMaps, so finding it in memory proves that the file was read and not
  // rebuilt. The 16 + 3 bytes hold two whole entries.
  const double entries[2] = {4200.0 * 1e7 + 1, std::numeric_limits<double>::quiet_NaN()};
  std::memcpy(bytes.data(), entries, 16);
  f.h.folder.Write("MAPPE.IDX", bytes + "abc");  // a torn last record is not read
  f.Start();
  EXPECT_EQ(f.e.state[IndexCount], 2);
  EXPECT_EQ(MapIndexEntry::Decode(f.e.map.index[1]).mapNumber, 420);
  EXPECT_EQ(f.e.map.index[2], 0) << "a damaged entry reads as 0";
  EXPECT_EQ(f.IndexFile().size(), 2u) << "not rebuilt";
}

TEST(LoadMapIndex, AShortIndexFileIsRebuilt) {
  MapFixture f(kMaps);
  // Seven bytes are less than one 8-byte entry, so the file counts as missing.
  f.h.folder.Write("MAPPE.IDX", "1234567");
  f.Start();
  EXPECT_EQ(f.IndexFile().size(), 4u);
  EXPECT_EQ(f.e.state[IndexCount], 4);
}

TEST(FindMap, ByNumberByPositionAndTheLastMapBeforeARoundNumber) {
  MapFixture f(kMaps);
  f.Start();
  struct Case {
    const char* name;
    int map;
    int pos;      // expected index position, 0 = not found
  };
  // The cases share one fixture, and a search starts from the map found before it. A missing
  // number ending in 00 or 99 lands on the last map before it: 200 gives map 101 at position 2,
  // and 299 gives map 201 at position 3. Other missing numbers, such as 250, find nothing, and
  // neither does 50, as no map comes before it.
  const Case cases[] = {
      {"forward", 201, 3},  {"same map", 201, 3},   {"backward", 100, 1},     {"last", 300, 4},
      {"missing", 250, 0},  {"00 lands before", 200, 2}, {"99 lands before", 299, 3},
      {"past the last map, 99", 999, 4}, {"past the last map", 901, 0}, {"before the first map", 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = f.Find(c.map);
    EXPECT_EQ(found ? found->indexPos : 0, c.pos);
  }
  f.e.state[TargetMapPos] = 2;
  f.e.state[MapPos] = 4;
  const auto byPos = f.Find();
  ASSERT_TRUE(byPos);
  EXPECT_EQ(byPos->number, 101);
  EXPECT_EQ(ReadMapLines(f.e, byPos->linePosition)[1], L("", "form 1 part 1"));
  // TargetMap still holds 50 from the loop, which ends in neither 00 nor 99, so a position past
  // the last map is a miss.
  f.e.state[TargetMapPos] = 9;
  EXPECT_FALSE(f.Find()) << "no ninth map";
}

TEST(FindMap, WithoutAnIndexMapsAreFoundByReadingAndRemembered) {
  // Dropping the first two lines removes the F1 line, so no index is named. The search for 201
  // reads past 100 and 101 and records three entries; 300 adds the fourth, and going back to 100
  // adds none.
  std::vector<std::string> lines(kMaps.begin() + 2, kMaps.end());
  MapFixture f(lines);
  f.Start();
  EXPECT_EQ(f.e.state[IndexCount], 0);
  const auto found = f.Find(201);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->indexPos, 3);
  EXPECT_EQ(f.e.state[IndexCount], 3) << "the maps met on the way are added";
  EXPECT_EQ(found->linePosition, Offset(lines, 4));
  EXPECT_TRUE(f.Find(300));
  EXPECT_EQ(f.e.state[IndexCount], 4);
  EXPECT_TRUE(f.Find(100));
  EXPECT_EQ(f.e.state[IndexCount], 4);
}

TEST(FindMap, AnIndexCountSetByARoutineCannotReachPastTheIndex) {
  MapFixture f(kMaps);
  f.Start();
  // A routine can write to any state word, so FindMap must not use this count as a bound
  // unchecked; map 300 is still found at position 4.
  for (int count : {32000, -3}) {
    f.e.state[IndexCount] = static_cast<std::int16_t>(count);
    f.e.state[MapPos] = f.e.state[TargetMapPos] = 1;
    const auto found = f.Find(300);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->indexPos, 4);
  }
}

TEST(FindMap, AFileWithoutMapsFindsNothing) {
  // The last content is a lone Ctrl-Z, the DOS end-of-file mark. With no map in the file, even the
  // round numbers 0 and 100 have nothing to land on.
  for (const std::string& content : {std::string(), File({L("X only a header")}), std::string("\x1a")}) {
    MapFixture f(content);
    f.Start();
    EXPECT_FALSE(f.Find(0));
    EXPECT_FALSE(f.Find(100));
  }
}

TEST(ExpandRepeatItems, CopiesTheFieldWithItsIncrements) {
  struct Case {
    const char* name;
    std::string items, expanded;
  };
  // Field 01 at column 05, record 003, column 010.
  const std::string d = "D010510113102003010" "10";
  // After E come a two-digit count, which includes the original, and one-digit steps for field,
  // column, record and position; missing steps are 0. E031010 makes three fields in all, with
  // field 01, 02, 03 and record 003, 004, 005. Copying stops when a number outgrows its two
  // digits: from 98 a count of 4 gives 98 and 99. The E item itself disappears even when there is
  // no D item to copy.
  const Case cases[] = {
      {"count 1 adds no copy", d + "E01", d},
      {"count 3, field and record", d + "E031010",
       d + ",D020510113102004010" "10" + ",D030510113102005010" "10"},
      {"column and position", d + "E020101", d + ",D010610113102003011" "10"},
      {"text after the E item follows the copies", d + "E02100,R7001", d + ",D020510113102003010" "10" + ",R7001"},
      {"two E items on a line", d + "E021,D5010E021", d + ",D020510113102003010" "10" + ",D5010,D5110"},
      {"E item without a D item", "C10701,E031", "C10701,"},
      {"a field number that no longer fits stops", "D980510E041", "D980510,D990510"},
      {"short D item grows what it has", "D05E0311", "D05,D06,D07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line = L(c.items);
    ExpandRepeatItems(line);
    EXPECT_EQ(line, L(c.expanded));
  }
}

TEST(ReadMapLines, ContinuationCommentsAndTheLengthOfAMap) {
  // A comma at the end draws in the next line's items up to and including the semicolon; what
  // follows stays on its own line. The comment line keeps only its 80 screen columns. Thirty lines
  // stand before the next M line, and a map takes the first 25.
  std::vector<std::string> lines = {L("M01000,"), L("D0510;C1", "row two"), L("'a comment", "row three")};
  for (int i = 4; i <= 30; ++i) lines.push_back(L("", "row " + std::to_string(i)));
  lines.push_back(L("M01010"));
  MapFixture f(lines);
  f.Start();
  const auto map = ReadMapLines(f.e, f.e.map.firstMapPosition);
  ASSERT_EQ(map.size(), 25u);
  EXPECT_EQ(map[0], L("M01000,D0510;"));
  EXPECT_EQ(map[1], L("C1", "row two"));
  EXPECT_EQ(map[2], L("", "row three").substr(0, 80));
  EXPECT_EQ(map[24], L("", "row 25"));
}

TEST(ReadMapLines, ContinuationAcrossLinesWithoutASemicolon) {
  // D02 ends in a comma too, so the join goes on to the semicolon after D03. The second line gives
  // up its items but stays in the map, because a line's place is its screen row.
  MapFixture f({L("M01000"), L("D01,", "a"), L("D02,", "b"), L("D03;R5001", "c"), L("D04", "d")});
  f.Start();
  const auto map = ReadMapLines(f.e, f.e.map.firstMapPosition);
  ASSERT_EQ(map.size(), 5u);
  EXPECT_EQ(map[1], L("D01,D02,D03;", "a"));
  EXPECT_EQ(map[2], L("", "b").substr(0, 80));
  EXPECT_EQ(map[3], L("R5001", "c"));
  EXPECT_EQ(map[4], L("D04", "d"));
}

TEST(ReadMapLines, ShortAndDamagedLines) {
  // The first line has its M in column 1, not 81, and so starts no map.
  MapFixture f(std::string("M-not-a-map\r\n") + L("M01000") + "\r\nshort\r\n\r\n" + L("D01,") + "\r\nno items\r\n");
  f.Start();
  const auto map = ReadMapLines(f.e, f.e.map.firstMapPosition);
  ASSERT_EQ(map.size(), 5u);
  EXPECT_EQ(map[1], "short");
  EXPECT_EQ(map[2], "");
  EXPECT_EQ(map[3], L("D01,")) << "a comma with nothing to join keeps the line";
  EXPECT_EQ(map[4], "no items");
  EXPECT_TRUE(ReadMapLines(f.e, 1e9).empty()) << "a position past the end";
}

// Map files made of the pieces real ones are made of, put together at
// random (fixed seed): the header, the index, the map search and the item
// decoder must take any of them without breaking.
TEST(MapFileRobustness, PseudoRandomMapFiles) {
  // A fixed seed repeats the same files on each run, so the round in a failure message is enough
  // to reproduce it.
  std::mt19937 rng(1221);
  const std::vector<std::string> pieces = {
      "G", "D", "E", "C", "R", "P", "X", "0", "1", "5", "9", "99", "-", ",", ";", " ", "'", "\x1a", "\x0c",
      "0105101131020030101", "E031010", "C10701", "R7005", "R0007", "G0105040411000000000001", "D01", "D0510;",
      std::string(260, 'x')};
  const std::string kinds = "MMMMFCRAX '";
  const std::vector<std::string> ends = {"\r\n", "\r\n", "\r\n", "\n", ""};
  int mapsRead = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    std::string content;
    const int count = static_cast<int>(rng() % 40);
    for (int i = 0; i < count; ++i) {
      // Seven lines in eight put the kind letter in column 81 where it counts; the others shift
      // it. An empty line end runs two lines together.
      std::string line(rng() % 8 ? 80 : rng() % 100, ' ');
      line += kinds[rng() % kinds.size()];
      if (line.back() == 'M') line += std::to_string(1000 + rng() % 300 * 10);
      const int items = static_cast<int>(rng() % 6);
      for (int k = 0; k < items; ++k) line += pieces[rng() % pieces.size()];
      content += line + ends[rng() % ends.size()];
    }
    MapFixture f(content);
    f.Start();
    // Generated M lines start from 1000, so 9999 is the number most likely to find something: it
    // ends in 99 and can land on the last map.
    for (int map : {0, 100, 101, 199, 9999}) {
      const auto found = f.Find(map);
      if (!found) continue;
      const auto lines = ReadMapLines(f.e, found->linePosition);
      ++mapsRead;
      EXPECT_LE(lines.size(), static_cast<std::size_t>(kMaxMapLines));
      for (std::size_t i = 0; i < lines.size(); ++i) f.e.text[MapLines(static_cast<int>(i) + 1)] = lines[i];
      for (const std::string& line : lines) {
        for (const char* key : {"*", "M", "G", "D", "D01", "C0", "R0", "E"}) {
          f.e.state[EngineStep] = static_cast<std::int16_t>(rng() % 8);
          f.e.text[ParseKey] = key;
          f.e.text[ParseText] = line;
          // The scan position may have either sign, or be 0 for an empty line; ItemFound must
          // still lie between 0 and the line's length.
          f.e.state[ItemScanPos] =
              static_cast<std::int16_t>(rng() % 2 ? kFirstItemColumn : -static_cast<int>(line.size()));
          ParseMapItem(f.e);
          EXPECT_GE(f.e.state[ItemFound], 0);
          EXPECT_LE(f.e.state[ItemFound], static_cast<int>(line.size()));
          f.e.ended = false;  // a routine of the map was asked for: none exists here
        }
      }
    }
  }
  EXPECT_GT(mapsRead, 20) << "the pieces must make maps often enough to test something";
}

TEST(FindMap, APositionPastTheLastMapGivesTheLastMapForARoundNumber) {
  MapFixture f(kMaps);
  f.Start();
  struct Case {
    int map;  // TargetMap while the position is looked for
    int pos;  // expected index position, 0 = not found
  };
  for (const Case& c : {Case{300, 4}, Case{299, 4}, Case{201, 0}}) {
    SCOPED_TRACE(c.map);
    f.e.state[MapPos] = 4;
    // Four maps exist, so position 5 is one too far, and TargetMap decides: 300 and 299 are round
    // and give the last map, 201 gives nothing. FindMap is called directly because Find(map) would
    // overwrite this position.
    f.e.state[TargetMapPos] = 5;  // PgDn on the last map
    f.e.state[TargetMap] = static_cast<std::int16_t>(c.map);
    const auto found = FindMap(f.e);
    EXPECT_EQ(found ? found->indexPos : 0, c.pos);
  }
  f.e.state[MapPos] = f.e.state[TargetMapPos] = 3;
  f.e.state[TargetMap] = 201;
  const auto byPosition = FindMap(f.e, true);
  ASSERT_TRUE(byPosition) << "asked by position: the map at TargetMapPos, whatever TargetMap holds";
  EXPECT_EQ(byPosition->number, 201);
}

TEST(FirstMapOfForm, TheFormsFirstMapAndItsMLine) {
  const std::vector<std::string> lines = {L("F10000MAPPE.IDX"), L("M01000"), L("M02010"), L("", "page 2"),
                                          L("M02021"), L("M02031"), L("M03000")};
  MapFixture f(lines);
  f.Start();
  struct Case {
    int at, first, number;
    std::string key;  // of the first map's M line
  };
  // Index positions 2 to 4 hold maps 201, 202 and 203, all of form 2, so starting at 4 leads back
  // to 2. Starting on a form's first map stays there, also at position 1, where no entry comes
  // before.
  for (const Case& c : {Case{4, 2, 201, "M02010"}, Case{2, 2, 201, "M02010"}, Case{1, 1, 100, "M01000"},
                        Case{5, 5, 300, "M03000"}}) {
    SCOPED_TRACE(c.at);
    const FoundMap first = FirstMapOfForm(f.e, c.at);
    EXPECT_EQ(first.indexPos, c.first);
    EXPECT_EQ(first.number, c.number);
    EXPECT_EQ(ReadMapLineAt(f.e, first.linePosition), L(c.key));
  }
}
