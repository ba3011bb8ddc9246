/*
 * Tests reading, sorting and rearranging the company list of a generated archive. Mode puts a mode
 * and its two arguments into state and calls CompanyDirectory; the tests then look at the answers
 * in state and text, or at the rows as KEVULARC holds them. A row keeps its block when it moves,
 * so the block in the expected rows shows where a row came from. The rows of activities and
 * partners have to stay behind their company in any sort by name or key.
 */
#include "forms/companydirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/base/textutil.h"
#include "generated_archive.h"

namespace kevul {
namespace {

// Two companies named ROSSI, each with rows of its own, among others; two
// empty rows at the end.
constexpr const char* kList = R"(
table 20 2
list 9
company ROSSI
activity
activity
partner "VERDI"
company "000.101 BIANCHI"
company ROSSI
partner NERI
company "123.456 ALFA"
)";

class CompanyDirectoryTest : public testsupport::GeneratedArchiveFixture {
 protected:
  // What a and b mean depends on the mode: the entry number for kEntry, the first row and the
  // number of rows for kInsertEmpty and kEmptyLast.
  void Mode(std::int16_t mode, std::int16_t a = 0, std::int16_t b = 0) {
    state[FieldSelector] = mode;
    state[DescColumn] = a;
    state[DescWidth] = b;
    CompanyDirectory(directory, *lib, state, text);
  }
  // The list as the file holds it: each row's key row, block, description
  // and kind.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (int n = 1; n <= shared.CompanyCount; ++n) {
      const std::string r = FileRecord(shared.CompanyListOffset + 8 + n);
      // The block is one byte, made unsigned so that numbers above 127 do not print as negative.
      // The 16 characters from offset 15 are the description's 15 and the kind behind them.
      out.emplace_back(text::TrimRight(r.substr(10, 3) + " " + std::to_string(static_cast<unsigned char>(r[13])) + " " +
                                       r.substr(15, 16)));
    }
    return out;
  }

  CompanyDirectoryState directory;
  FormState state;
  FormText text;
};

TEST_F(CompanyDirectoryTest, AnEntryGivesItsBlockKeyCodeAndName) {
  Generate(kList);
  struct Case {
    int entry;
    int block;
    int row;
    const char* code;
    const char* name;
  };
  // The code comes without its point and apart from the name. An empty row within the list, 9,
  // still gives its block and key row, while 0 and 10 lie outside and give zeros.
  const Case cases[] = {{1, 1, 1, "", "ROSSI"}, {2, 2, 2, "", "ROSSI"}, {5, 5, 5, "000101", "BIANCHI"},
                        {8, 8, 8, "123456", "ALFA"}, {9, 9, 9, "", ""}, {10, 0, 0, "", ""}, {0, 0, 0, "", ""}};
  for (const Case& c : cases) {
    Mode(directory::kEntry, static_cast<std::int16_t>(c.entry));
    EXPECT_EQ(state[FieldSelector], c.block) << c.entry;
    EXPECT_EQ(state[DescRecord], c.row) << c.entry;
    EXPECT_EQ(state[DescTable], c.row == 0 ? 0 : 2) << c.entry;
    EXPECT_EQ(text[DirectoryCode], c.code) << c.entry;
    EXPECT_EQ(text[DirectoryName], c.name) << c.entry;
  }
  EXPECT_TRUE(directory.loaded) << "kept while entries are read";
  Mode(directory::kRelease);
  EXPECT_FALSE(directory.loaded);
  EXPECT_TRUE(directory.records.empty());
}

// Both companies named ROSSI compare equal by name, so the row number in the key separates them: 1
// with blocks 2 to 4 behind it comes before 6 with block 7.
TEST_F(CompanyDirectoryTest, SortsKeepEveryCompanysRowsBehindIt) {
  Generate(kList);
  Mode(directory::kByName);
  EXPECT_EQ(state[FieldError], 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"001 8 123.456 ALFA", "002 5 000.101 BIANCHI", "003 1 ROSSI",
                                              "004 2 ROSSI          1", "005 3 ROSSI          2",
                                              "006 4 VERDI          S", "007 6 ROSSI", "008 7 NERI           S",
                                              "009 9"}))
      << "by name, the accounting code left out; equal names keep their own rows";
  Mode(directory::kByKey);
  EXPECT_EQ(Rows().front(), "001 5 000.101 BIANCHI") << "by the key: the code counts";
  EXPECT_EQ(Rows()[1], "002 8 123.456 ALFA");
  // The blocks were numbered in the order of generation, so this sort brings the first order back.
  Mode(directory::kByBlock);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"001 1 ROSSI", "002 2 ROSSI          1", "003 3 ROSSI          2",
                                              "004 4 VERDI          S", "005 5 000.101 BIANCHI", "006 6 ROSSI",
                                              "007 7 NERI           S", "008 8 123.456 ALFA", "009 9"}));
  EXPECT_FALSE(directory.loaded) << "released at the end of any mode but 1";
}

TEST_F(CompanyDirectoryTest, EscStopsASortAndNothingIsWritten) {
  Generate(kList);
  const std::string before = folder.Read("KEVULARC");
  // The key waits in the input before the sort begins, and comparing the whole file shows that no
  // part of it was written.
  platform->input()->Append(ParseKeyScript("{Esc}"));
  Mode(directory::kByName);
  EXPECT_EQ(state[FieldError], directory::kInterrupted);
  EXPECT_EQ(folder.Read("KEVULARC"), before);
}

TEST_F(CompanyDirectoryTest, EmptyRowsMoveBehindAndInsertionsNeedEmptyRowsAtTheEnd) {
  Generate("table 20 2\nlist 6\ncompany A\ncompany B\ncompany C\n");
  // Rows 4 to 6 are empty. The last two, blocks 5 and 6, move to row 2 and push B and C down;
  // block 4 ends up last.
  Mode(directory::kInsertEmpty, 2, 2);
  EXPECT_EQ(state[FieldError], 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"001 1 A", "002 5", "003 6", "004 2 B", "005 3 C", "006 4"}))
      << "the empty rows of the end, with their blocks, come in at row 2";
  // Rows 1 to 4 hold A, two empty rows and B, so B moves up to row 2. C in row 5 lies outside the
  // range and stays.
  Mode(directory::kEmptyLast, 1, 4);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"001 1 A", "002 2 B", "003 5", "004 6", "005 3 C", "006 4"}))
      << "only within the four rows from row 1";
  // Four empty rows asked, three at the end: refused, nothing falls off.
  Mode(directory::kEmptyLast, 1, 6);
  const std::string before = folder.Read("KEVULARC");
  Mode(directory::kInsertEmpty, 1, 4);
  EXPECT_EQ(state[FieldError], directory::kNoEmptyRows);
  EXPECT_EQ(folder.Read("KEVULARC"), before);
  // Cleared by hand so that the next check sees the answer of its own call.
  state[FieldError] = 0;
  Mode(directory::kInsertEmpty, 1, 3);
  EXPECT_EQ(state[FieldError], 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"001 5", "002 6", "003 4", "004 1 A", "005 2 B", "006 3 C"}));
}

TEST(DirectoryKeysTest, TheKeyLeavesOutPunctuationAndEmptyRowsSortLast) {
  const auto row = [](std::string description, char kind) {
    std::string r(80, ' ');
    // The description has 15 characters from offset 15 and the kind follows at 30; the first one
    // here fills its space exactly.
    r.replace(15, description.size(), description);
    r[30] = kind;
    return r;
  };
  const std::vector<std::string> rows{row("D'ANGELO S.R.L.", ' '), row("X", '1'), row("", ' '), row("AB-12", 'S')};
  // A key is the cleaned description filled to 15, the company's row in five digits and the kind,
  // 21 characters in all. A blank sorts before 1 and 1 before S, which puts a company ahead of its
  // activities and those ahead of its partners. Bytes of FF sort behind any text.
  const std::vector<std::string> keys = DirectoryKeys(rows, false);
  EXPECT_EQ(keys[0], "DANGELOSRL     00001 ");
  EXPECT_EQ(keys[1], "DANGELOSRL     000011") << "an activity takes its company's description and row";
  EXPECT_EQ(keys[2], std::string(21, '\xFF'));
  EXPECT_EQ(keys[3], "DANGELOSRL     00001S") << "after an empty row a partner still follows its company";
}

}  // namespace
}  // namespace kevul
