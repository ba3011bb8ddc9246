/*
 * Checks that WriteArchiveFile turns a text description into a forms archive that the program's
 * own routines can read. Generate() writes the described file for a test and sets up the shared
 * index, after which records are examined both as raw columns and through ReadTableRow and
 * ReadArchiveNumber. Faulty descriptions must give a problem and no bytes. The last tests run the
 * generators as separate programs and build the sample installation's archive and calculation
 * lists from their descriptions.
 */
#include "forms/archivewriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/base/textutil.h"
#include "forms/archive.h"
#include "forms/archiveindex.h"
#include "forms/calclistwriter.h"
#include "generated_archive.h"

namespace kevul {
namespace {

// Two companies, the first with two activities and a partner; an empty
// row at the end of a list of seven.
constexpr const char* kTwoCompanies = R"(
table 20 160
table 21 3
table 60 45
list 7
company "ROSSI MARIO"
  field 20/001/58:11 01234567890
  status 32 i
activity
  field 20/051/50:11 00000000051
activity
  field 20/051/50:11 00000000052
partner "VERDI ANNA"
company "000.101 CAFFE"
  field 20/156/36:11 00000012345
  field 20/001/47:1 7
  status 39 c
)";

class GeneratedArchiveTest : public testsupport::GeneratedArchiveFixture {
 protected:
  FormState state;
  FormText text;
};

TEST_F(GeneratedArchiveTest, TheIndexNamesEveryTableAndTheList) {
  Generate(kTwoCompanies);
  std::int32_t base = 0;
  // A table's first row is at base + 1. Five directory records and one row of table 01 put the
  // list at records 7 to 13. Tables 03 to 19 have no rows and share base 13 with table 20, whose
  // 160 rows bring table 21 to 173.
  const struct {
    int table;
    std::int32_t base;
  } bases[] = {{1, 5}, {2, 6}, {3, 13}, {9, 13}, {10, 13}, {19, 13}, {20, 13}, {21, 173}, {22, 176}, {60, 176}};
  for (const auto& b : bases) {
    ASSERT_TRUE(TableBase(shared.QuadroBases, b.table, base)) << b.table;
    EXPECT_EQ(base, b.base) << "table " << b.table;
  }
  EXPECT_EQ(shared.CompanyBlockSize, 160 + 3 + 45);
  EXPECT_EQ(shared.CompanyCount, 7);
  EXPECT_EQ(shared.CompanyListOffset + 8 + 1, 7) << "list entry 1 is row 1 of table 02";
  EXPECT_EQ(shared.ListRecord, 6) << "row 1 of table 01";
  // 61 groups (00, 01, 02, 03 to 09, 10 to 60) in five directory records.
  EXPECT_EQ(FileRecord(1).substr(0, 1) + FileRecord(1).substr(8, 5), "X00001");
  // Each group is two digits of table and three of rows: 02007 is table 02 with 7 rows. The 67
  // data columns hold 13 groups, so four records take tables 00 to 51 and the fifth starts at 52.
  EXPECT_EQ(FileRecord(1).substr(13, 25), "00005010010200703000" "04000");
  EXPECT_EQ(FileRecord(5).substr(8, 5), "00005");
  EXPECT_EQ(FileRecord(5).substr(13, 50), "520005300054000550005600057000580005900060045     ");
}

TEST_F(GeneratedArchiveTest, EveryRecordOfEveryBlockCarriesItsKey) {
  Generate(kTwoCompanies);
  // Every row of every table of every block reads through R1002 with its
  // key checked: no read error.
  for (int block = 1; block <= 7; ++block)
    for (const auto& [table, rows] : {std::pair{20, 160}, std::pair{21, 3}, std::pair{60, 45}})
      for (int row = 1; row <= rows; row += rows > 10 ? 17 : 1) {
        // Long tables are sampled at every 17th row: table 20 is read at rows 1, 18 and so on up
        // to 154, table 60 at 1, 18 and 35.
        state[CurrentActivity] = static_cast<std::int16_t>(block);
        state[RecordFileNo] = kArchiveFile;
        state[RecordTypeArg] = static_cast<std::int16_t>(table);
        state[RecordNoArg] = static_cast<std::int16_t>(row);
        state[RoutineResult] = 0;
        ASSERT_TRUE(ReadTableRow(*lib, state, text)) << block << " " << table << " " << row;
        EXPECT_EQ(text[RecordText].substr(8, 5), text::TwoDigits(table) + (row < 10 ? "00" : row < 100 ? "0" : "") +
                                                     std::to_string(row));
        EXPECT_EQ(text[RecordText][0], ' ') << "only the index records carry X";
      }
  const std::int64_t records = static_cast<std::int64_t>(folder.Read("KEVULARC").size()) / 80;
  // 13 records before the blocks and 7 blocks of 208 make 1469; the two empty list rows have their
  // blocks too.
  EXPECT_EQ(records, 13 + 7 * (160 + 3 + 45)) << "the file holds every block: a write never goes beyond its end";
}

TEST_F(GeneratedArchiveTest, ListRowsAndDataLandInTheirCompaniesBlocks) {
  Generate(kTwoCompanies);
  const struct {
    // Activities repeat their company's name and are numbered from 1 within it, while a partner
    // has its own name and the kind S. Each takes a list row and a block of its own, so the second
    // company comes fifth.
    int entry;
    const char* description;
    char kind;
  } list[] = {{1, "ROSSI MARIO    ", ' '}, {2, "ROSSI MARIO    ", '1'}, {3, "ROSSI MARIO    ", '2'},
              {4, "VERDI ANNA     ", 'S'}, {5, "000.101 CAFFE  ", ' '}, {6, "               ", ' '}};
  for (const auto& row : list) {
    const std::string r = FileRecord(shared.CompanyListOffset + 8 + row.entry);
    EXPECT_EQ(r.substr(0, 1), "X");
    EXPECT_EQ(r.substr(8, 5), "0200" + std::to_string(row.entry));
    // The block number is binary, low byte first, in columns 14 and 15.
    EXPECT_EQ(static_cast<unsigned char>(r[13]) | static_cast<unsigned char>(r[14]) << 8, row.entry)
        << "row n has block n";
    EXPECT_EQ(r.substr(15, 15), row.description);
    EXPECT_EQ(r[30], row.kind);
  }
  // A status line applies to the list row described just before it, and its column counts from 1:
  // column 32 is index 31.
  EXPECT_EQ(FileRecord(shared.CompanyListOffset + 9)[31], 'i');
  EXPECT_EQ(FileRecord(shared.CompanyListOffset + 13)[38], 'c');
  // Data goes to the block of the entry it is written under, so the activities' 51 and 52 are in
  // blocks 2 and 3 and block 1 reads 0. Reference 201564106 takes the last six columns of the same
  // 11-column amount, 012345, and so gives the same value.
  const struct {
    double ref;
    std::int16_t block;
    double value;
  } fields[] = {{205150, 2, 51}, {205150, 3, 52}, {205150, 1, 0}, {20015811, 1, 1234567890},
                {70563611, 5, 12345}, {201564106, 5, 12345}, {2001471, 5, 7}};
  for (const auto& f : fields) {
    shared.CurrentCompany = f.block;
    EXPECT_EQ(ReadArchiveNumber(*lib, f.ref), f.value) << f.ref << " block " << f.block;
  }
}

TEST_F(GeneratedArchiveTest, ALongListRunsOverSeveralDirectoryGroups) {
  Generate("table 20 2\ncompanies 1200 \"DITTA\"\nlist 1210\n");
  // The list has ten rows more than there are companies, and its count is too large for the three
  // row digits of one directory group.
  EXPECT_EQ(shared.CompanyCount, 1210);
  EXPECT_EQ(shared.CompanyBlockSize, 2);
  const std::string r = FileRecord(shared.CompanyListOffset + 8 + 1100);
  EXPECT_EQ(r.substr(8, 5), "02100") << "the key's row is the last three digits";
  EXPECT_EQ(r.substr(15, 15), "DITTA 1100     ");
  // With two records to a block, reading row 2 of block 1200 shows that the blocks stay in step
  // far into the file.
  state[CurrentActivity] = 1200;
  state[RecordFileNo] = kArchiveFile;
  state[RecordTypeArg] = 20;
  state[RecordNoArg] = 2;
  EXPECT_TRUE(ReadTableRow(*lib, state, text));
  state[RecordTypeArg] = 2;
  state[RecordNoArg] = 1100;
  // The key check has to compare the last three digits of the row, because row 1100 is stored
  // under 02100.
  EXPECT_TRUE(ReadTableRow(*lib, state, text)) << "list entries beyond 999 keep their keys";
}

TEST(ArchiveWriterTest, BadDescriptionsAreRefusedNamingTheLine) {
  struct Case {
    const char* source;
    const char* problem;
  };
  // Some limits are met by one: row 6 of a table of 5, and column 76 with length 6, which ends at
  // 81. The last case has 34 tables of 999 rows, 33966 records in a block. Problems that belong to
  // no single line come without a line number.
  const Case cases[] = {
      {"table 20 0\n", "riga 1: \"table T R\" con T da 10 a 69 e R da 1 a 999"},
      {"table 70 5\n", "riga 1: \"table T R\" con T da 10 a 69 e R da 1 a 999"},
      {"table 20 5\ntable 20 6\n", "riga 2: tabella 20 gia' data"},
      {"table 20 5\ncompany \"UN NOME TROPPO LUNGO\"\n", "riga 2: nome \"UN NOME TROPPO LUNGO\" oltre 15 caratteri"},
      {"table 20 5\nactivity\n", "riga 2: attivita' senza ditta, o dopo un socio"},
      {"table 20 5\ncompany A\npartner B\nactivity\n", "riga 4: attivita' senza ditta, o dopo un socio"},
      {"table 20 5\ncompany A\nfield 21/001/14:5 X\n", "riga 3: campo 21/001/14:5 fuori dalle tabelle date"},
      {"table 20 5\ncompany A\nfield 20/006/14:5 X\n", "riga 3: campo 20/006/14:5 fuori dalle tabelle date"},
      {"table 20 5\ncompany A\nfield 20/001/76:6 X\n", "riga 3: campo 20/001/76:6 fuori dalle colonne 14-80"},
      {"table 20 5\ncompany A\nfield 20/001/14:2 XYZ\n", "riga 3: testo oltre la lunghezza del campo 20/001/14:2"},
      {"table 20 5\ncompany A\nstatus 31 c\n", "riga 3: \"status C L\" con C da 32 a 80"},
      {"table 20 5\ncompany A\ncompany B\nlist 1\n", "riga 4: l'elenco ha meno righe delle ditte"},
      {"table 20 5\nditta A\n", "riga 2: \"ditta\" non previsto"},
      {"table 20 5\ncompany \"A\n", "riga 2: virgolette non chiuse"},
      {"company A\n", "nessuna tabella delle ditte"},
      {"table 20 999\ntable 21 999\ntable 22 999\ntable 23 999\ntable 24 999\ntable 25 999\ntable 26 999\n"
       "table 27 999\ntable 28 999\ntable 29 999\ntable 30 999\ntable 31 999\ntable 32 999\ntable 33 999\n"
       "table 34 999\ntable 35 999\ntable 36 999\ntable 37 999\ntable 38 999\ntable 39 999\ntable 40 999\n"
       "table 41 999\ntable 42 999\ntable 43 999\ntable 44 999\ntable 45 999\ntable 46 999\ntable 47 999\n"
       "table 48 999\ntable 49 999\ntable 50 999\ntable 51 999\ntable 52 999\ntable 53 999\n",
       "le tabelle superano il record 32767 del primo blocco"},
  };
  for (const Case& c : cases) {
    const ArchiveFileResult r = WriteArchiveFile(c.source);
    // Stops the test here if the description was accepted, since front() on an empty list of
    // problems is undefined.
    ASSERT_FALSE(r.ok()) << c.source;
    EXPECT_EQ(r.problems.front(), c.problem) << c.source;
    EXPECT_TRUE(r.bytes.empty());
  }
}

// The generators as programs: they write their file, or refuse with the
// line at fault and write nothing.
TEST(GeneratorProgramsTest, WriteTheirFileOrNothing) {
  // The folder of the built programs comes from the environment, and the test fails at once when
  // it is not set.
  const char* bin = std::getenv("KEVUL_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  testsupport::TempDir dir;
  const struct {
    const char* program;
    const char* good;
    const char* bad;
    const char* message;
  } cases[] = {
      {"make_archive", "table 20 3\ncompany A\n", "table 20 3\ncompany A\nstatus 9 c\n", "riga 3"},
      {"make_calclists", "list 5 pages 2021\n2021 101 203\n", "list 5 pages 2021\n2021 x\n", "riga 2"},
  };
  for (const auto& c : cases) {
    const std::string program = std::string(bin) + "/" + c.program;
    // The good input runs first, so its output must be removed before the bad one; otherwise the
    // old file would look like something written by the refused run.
    for (const bool good : {true, false}) {
      dir.Write("in.txt", good ? c.good : c.bad);
      std::filesystem::remove(dir.File("out"));
      const std::string command = program + " " + dir.File("in.txt") + " " + dir.File("out") + " 2>" + dir.File("err");
      const int status = std::system(command.c_str());
      EXPECT_EQ(status == 0, good) << c.program;
      EXPECT_EQ(std::filesystem::exists(dir.File("out")), good) << c.program;
      if (!good) {
        EXPECT_NE(dir.Read("err").find(c.message), std::string::npos) << c.program << ": " << dir.Read("err");
      }
    }
  }
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

// The sample installation's descriptions of its forms archive and lists.
TEST(SampleDescriptionsTest, WriteTheSampleFiles) {
  // Found from the path of this source file as the compiler was given it; a relative path there
  // makes the test depend on the folder it is run from.
  const std::filesystem::path folder = std::filesystem::path(__FILE__).parent_path() / "../../sample/forms";
  const auto read = [&](const char* name) {
    std::ifstream in(folder / name, std::ios::binary);
    EXPECT_TRUE(in) << (folder / name);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  const ArchiveFileResult archive = WriteArchiveFile(read("archive.txt"));
  ASSERT_TRUE(archive.ok()) << archive.problems.front();
  ArchiveIndex index;
  ASSERT_TRUE(ReadArchiveIndex(archive.bytes, index));
  EXPECT_EQ(index.companyCount, 30);
  std::int32_t base20 = 0, base21 = 0;
  TableBase(index.quadroBases, 20, base20);
  TableBase(index.quadroBases, 21, base21);
  EXPECT_EQ(base21 - base20, 175) << "table 20 of 175 rows";
  // The first list row is record listOffset + 9, counted from 1, so its bytes begin at (listOffset
  // + 8) * 80.
  const std::string first = archive.bytes.substr(static_cast<std::size_t>(index.listOffset + 8) * 80, 80);
  EXPECT_EQ(first.substr(15, 15), "000.101 CAFFE  ");
  const CalcListFileResult lists = WriteCalcListFile(read("calclists.txt"));
  ASSERT_TRUE(lists.ok()) << lists.problems.front();
}

}  // namespace
}  // namespace kevul
