/*
 * Checks the accounting installation at three depths: as a plan in memory, as files on disk, and
 * through the make_sample program. The SampleTree tests each write the sample to a temporary
 * folder and read sizes and fixed columns back from the raw bytes, so they depend on the order and
 * values in SampleInstallation. The transfer batch is not run by a real command interpreter:
 * RunBatch plays its lines and records screen, folders and files for the tests to look at. The
 * refusal cases spoil one thing at a time in the valid sample and expect an untouched disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "sample/kedro_installation.h"
#include "temp_dir.h"

// posix_spawn takes the environment as an argument; this passes the test's own on to make_sample.
extern char** environ;

using namespace kevul::sample;
namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty string, so callers that must tell the two apart test for the
// file or for an empty record first.
std::string ReadHost(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Runs the lines of a batch the way the command interpreter does for the
// commands the transfer batch may use, on a screen of 25 rows, with %1 and
// %2 replaced. Files written by ECHO redirection are collected by name.
struct BatchRun {
  // Index 0 is screen row 1, so the mark the tests seek on row two is in rows[1]. Each row stays
  // 80 characters wide, padded with blanks.
  std::vector<std::string> rows = std::vector<std::string>(25, std::string(80, ' '));
  std::map<std::string, std::string> files;
  // Arguments of MD in the order they ran; no folder is made on the host.
  std::vector<std::string> folders;
  std::vector<std::string> unknown;
};

BatchRun RunBatch(const std::string& text, const std::string& arg1, const std::string& arg2) {
  BatchRun run;
  // The row the next print goes to, from 1. It may stand at 26 after the last row is filled.
  int row = 1;
  bool echo = true;
  auto print = [&](const std::string& s) {
    // The screen scrolls only when a further line needs room, not when row 25 is filled: after 25
    // prints the first line is still on row 1, and the 26th print pushes it out.
    if (row > 25) {
      run.rows.erase(run.rows.begin());
      run.rows.push_back(std::string(80, ' '));
      row = 25;
    }
    // Overwrites just the length of the text, cut at 80, so the row keeps its width. A longer line
    // does not wrap on to the next row, and what stood to the right of a shorter one remains.
    run.rows[static_cast<std::size_t>(row - 1)].replace(0, std::min<std::size_t>(s.size(), 80), s.substr(0, 80));
    ++row;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    // Without this stop, end + 2 would wrap round to 1 and the loop would start over near the top
    // of the text.
    if (end == std::string::npos) break;
    std::string line = text.substr(pos, end - pos);
    pos = end + 2;
    // Replaces until none is left, so an argument must not hold "%1" or "%2" itself or the loop
    // would not end. %1 goes first, then %2 over the result.
    for (std::size_t p; (p = line.find("%1")) != std::string::npos;) line.replace(p, 2, arg1);
    for (std::size_t p; (p = line.find("%2")) != std::string::npos;) line.replace(p, 2, arg2);
    const bool quiet = !line.empty() && line[0] == '@';
    if (quiet) line.erase(0, 1);
    // The line is shown before it is carried out, so a plain ECHO OFF still appears once and takes
    // a row, while @ECHO OFF does not. This shifts where later output lands, which the row-two
    // checks depend on.
    if (echo && !quiet) print(line);
    const std::string word = line.substr(0, line.find(' '));
    // A command without arguments, such as CLS, has nothing after the word; substr one past its
    // end would throw, hence the test on the size.
    const std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : "";
    // Has to stand before the general ECHO branch, which would print "OFF" as text. Commands are
    // compared in upper case only.
    if (word == "ECHO" && rest == "OFF") {
      echo = false;
    } else if (word == "REM") {
    } else if (word == "MD") {
      run.folders.push_back(rest);
    } else if (word == "CLS") {
      // The next print lands on row 1 again, so after CLS the second printed line is the one on
      // row two.
      run.rows.assign(25, std::string(80, ' '));
      row = 1;
    } else if (word == "ECHO") {
      // The first > splits text from file name, and blanks around it are kept on their side.
      // "riga>>A.TXT" has it at 4: the name starts at 6 and "riga" plus CR LF is appended. With
      // "riga>A.TXT" the name starts at 5 and earlier content is dropped first.
      const auto gt = rest.find('>');
      if (gt == std::string::npos) {
        print(rest);
      } else {
        const bool append = rest.compare(gt, 2, ">>") == 0;
        const std::string name = rest.substr(gt + (append ? 2 : 1));
        std::string& content = run.files[name];
        if (!append) content.clear();
        content += rest.substr(0, gt) + "\r\n";
      }
    } else {
      // Also takes an empty line, whose command word is empty. The test of the sample's batch
      // demands that this list stays empty.
      run.unknown.push_back(line);
    }
  }
  return run;
}

// One expected stretch of a fixed-length record. Both record and column count from 1, as in a
// layout table; the reading code takes 1 off each.
struct FileColumn {
  const char* file;  // below the root
  int recordLength;
  int record;        // from 1
  int column;
  int length;
  std::string expected;
};

class SampleTree : public ::testing::Test {
 protected:
  // The temporary folder stands for the root of drive C:, hence paths such as KEVUL/KEDRO below
  // it. A failed ASSERT here keeps the test body from running on half a tree.
  void SetUp() override {
    const auto result = WriteInstallation(SampleInstallation(), dir.path());
    ASSERT_TRUE(result.ok()) << result.problems.front();
  }
  std::string Record(const std::string& file, int length, int record) const {
    const std::string content = ReadHost(dir.path() / file);
    // Records follow each other without separators: record 7 of 128 bytes starts at 6 * 128 = 768.
    // One that does not fit whole in the file comes back empty, which the caller treats as
    // missing.
    const auto start = static_cast<std::size_t>((record - 1) * length);
    if (start + static_cast<std::size_t>(length) > content.size()) return {};
    return content.substr(start, static_cast<std::size_t>(length));
  }
  kevul::testsupport::TempDir dir;
};

}  // namespace

TEST_F(SampleTree, EveryFileIsInItsPlaceWithWholeRecords) {
  struct Expected { const char* file; int recordLength; std::size_t records; };
  // The counts follow from the sample: KEDROCOD has one record for each of the 6 archives, HEPUL 3
  // plus 4 accounts, TIPUL1 one for each journal entry, left-out ones included. A change to
  // SampleInstallation must be carried over here.
  const Expected files[] = {
      {"KEVUL/KEDRO/KEDROCOD", 20, 6},
      {"KEVUL/KEDRO/KEDROTAB.05", 80, 11},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 7},
      {"KEVUL/KEDRO/QVE00001/TIPUL1", 128, 9},
      {"KEVUL/KEDRO/QVP00002/HEPUL.05", 128, 7},
      {"KEVUL/KEDRO/QVP00002/TIPUL1.05", 128, 3},
      {"KEVUL/KEDRO/QVE00002/HEPUL", 128, 7},
      {"KEVUL/KEDRO/QVE00002/TIPUL1", 128, 1},
      {"KEVUL/KEDRO/QVP00003/HEPUL.04", 128, 7},
      {"KEVUL/KEDRO/QVP00003/TIPUL1.04", 128, 3},
      {"KEVUL/KEDRO/QVE00003/HEPUL", 128, 7},
      {"KEVUL/KEDRO/QVE00003/TIPUL1", 128, 3},
      {"KEVUL/KEDRO/QVE00004/HEPUL", 128, 7},
      {"KEVUL/KEDRO/QVE00004/TIPUL1", 128, 0},
      {"USERS/PUBLIC/KEDROPAR", 1120, 1},
      {"KEVUL/KEDROUPP.TMP", 20, 1},
  };
  for (const auto& f : files) {
    const fs::path p = dir.path() / f.file;
    // Fatal on purpose: file_size throws for a file that is not there.
    ASSERT_TRUE(fs::is_regular_file(p)) << f.file;
    EXPECT_EQ(fs::file_size(p), f.records * static_cast<std::size_t>(f.recordLength)) << f.file;
  }
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "VIVIR/KEDROTRA.BAT"));
  // The All-Users look-up needs a Windows folder with a file in it and the
  // desktop folder below the profile.
  EXPECT_TRUE(fs::is_directory(dir.path() / "USERS/PUBLIC/DESKTOP"));
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "WINDOWS/WIN.INI"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "KEVUL/STAMPE"));
}

TEST_F(SampleTree, FilesHoldTheirColumns) {
  // Traced for the first TIPUL1 record of QVE00001: "F ", company 000101, then 150101 for day,
  // month and row, 1501 for the operation day and month, and causal 001. From column 94 come
  // taxable and VAT cents in ten digits each. Record 7, in lire, has 0000193627 from column 47,
  // the rate 20 at 57 and the VAT in nine digits after it, with blanks where the cents would be.
  // \x8A is the è of code page 437, one byte, so the name takes 17 columns.
  const FileColumn cases[] = {
      {"KEVUL/KEDRO/KEDROCOD", 20, 1, 1, 12, "00010100001 "},
      {"KEVUL/KEDRO/KEDROCOD", 20, 2, 1, 12, "00010200002P"},
      {"KEVUL/KEDRO/KEDROCOD", 20, 3, 1, 12, "00010200002 "},
      {"KEVUL/KEDRO/KEDROCOD", 20, 6, 1, 12, "00010400004 "},
      {"KEVUL/KEDRO/KEDROTAB.05", 80, 2, 9, 3, "AV1"},
      {"KEVUL/KEDRO/KEDROTAB.05", 80, 2, 73, 2, "20"},
      {"KEVUL/KEDRO/KEDROTAB.05", 80, 4, 73, 2, "04"},
      {"KEVUL/KEDRO/KEDROTAB.05", 80, 7, 9, 3, "003"},
      {"KEVUL/KEDRO/KEDROTAB.05", 80, 7, 14, 1, "3"},
      {"KEVUL/KEDRO/KEDROTAB.05", 80, 11, 9, 10, "602  4  2 "},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 1, 3, 11, "00010100001"},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 1, 18, 2, "05"},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 1, 20, 17, "Caff\x8A Roma s.n.c."},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 1, 88, 2, "00"},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 2, 14, 2, "0 "},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 2, 119, 1, " "},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 3, 13, 4, "    "},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 3, 128, 1, "E"},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 7, 1, 1, "C"},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 7, 9, 5, "20030"},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 7, 17, 19, "IVA INDETRAIBILE PX"},
      {"KEVUL/KEDRO/QVE00001/HEPUL", 128, 7, 81, 16, "0000000000000000"},
      {"KEVUL/KEDRO/QVE00001/TIPUL1", 128, 1, 1, 21, "F 0001011501011501001"},
      {"KEVUL/KEDRO/QVE00001/TIPUL1", 128, 1, 57, 2, "20"},
      {"KEVUL/KEDRO/QVE00001/TIPUL1", 128, 1, 94, 20, "00001000000000020000"},
      {"KEVUL/KEDRO/QVE00001/TIPUL1", 128, 2, 9, 6, "150102"},
      {"KEVUL/KEDRO/QVE00001/TIPUL1", 128, 6, 57, 2, "V2"},
      {"KEVUL/KEDRO/QVE00001/TIPUL1", 128, 7, 47, 21, "000019362720000038725"},
      {"KEVUL/KEDRO/QVE00001/TIPUL1", 128, 7, 94, 20, Blanks(20)},
      {"KEVUL/KEDRO/QVE00001/TIPUL1", 128, 8, 1, 2, "FD"},
      {"KEVUL/KEDRO/QVE00001/TIPUL1", 128, 9, 9, 10, "1512011012"},
      {"KEVUL/KEDRO/QVP00002/HEPUL.05", 128, 1, 88, 12, "010105311205"},
      {"KEVUL/KEDRO/QVP00002/HEPUL.05", 128, 2, 119, 1, "-"},
      {"KEVUL/KEDRO/QVP00002/HEPUL.05", 128, 2, 14, 1, "1"},
      {"KEVUL/KEDRO/QVE00002/HEPUL", 128, 1, 18, 2, "06"},
      {"KEVUL/KEDRO/QVE00002/HEPUL", 128, 3, 22, 1, " "},
      {"KEVUL/KEDRO/QVP00003/HEPUL.04", 128, 1, 88, 12, "010704300605"},
      {"KEVUL/KEDRO/QVE00003/HEPUL", 128, 1, 92, 2, "05"},
      {"KEVUL/KEDRO/QVE00003/HEPUL", 128, 3, 13, 4, "2367"},
      {"KEVUL/KEDRO/QVE00004/HEPUL", 128, 2, 122, 1, "C"},
      {"KEVUL/KEDRO/QVE00004/HEPUL", 128, 2, 63, 2, "50"},
      {"KEVUL/KEDRO/QVE00004/HEPUL", 128, 3, 128, 1, "L"},
      {"USERS/PUBLIC/KEDROPAR", 1120, 1, 167, 16, "C:\\KEVUL\\STAMPE\\"},
      {"USERS/PUBLIC/KEDROPAR", 1120, 1, 183, 45, Blanks(45)},
      {"USERS/PUBLIC/KEDROPAR", 1120, 1, 315, 2, "XP"},
      {"USERS/PUBLIC/KEDROPAR", 1120, 1, 1047, 37, "C:\\PROGRA~1\\PDFCREATOR\\PDFCREATOR.EXE"},
      {"KEVUL/KEDROUPP.TMP", 20, 1, 1, 20, "Printer=-1\r\nPort=1\r\n"},
  };
  for (const auto& c : cases) {
    const std::string record = Record(c.file, c.recordLength, c.record);
    ASSERT_FALSE(record.empty()) << c.file << " record " << c.record;
    EXPECT_EQ(record.substr(static_cast<std::size_t>(c.column - 1), static_cast<std::size_t>(c.length)), c.expected)
        << c.file << " record " << c.record << " column " << c.column;
  }
}

TEST_F(SampleTree, TransferBatchLeavesFinOnRowTwoAndWritesTheImportFile) {
  const std::string batch = ReadHost(dir.path() / "VIVIR/KEDROTRA.BAT");
  const BatchRun run = RunBatch(batch, "4", "C:");
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(run.unknown.empty()) << run.unknown.front();
  EXPECT_EQ(run.rows[1].substr(0, 3), "Fin");
  // Together with the line before, this pins the mark to row two: a batch that scrolled or printed
  // one line less would fail.
  EXPECT_NE(run.rows[0].substr(0, 3), "Fin");
  // Must stop the test, as the next line dereferences begin().
  ASSERT_EQ(run.files.size(), 1u);
  const auto& [name, content] = *run.files.begin();
  EXPECT_EQ(name, "C:\\QARN-PLT\\2006\\IVA-2006\\IMPORT01.TXT");
  EXPECT_FALSE(content.empty());
  // The last folder made has to be the one that holds the import file, so its parents come earlier
  // in the batch.
  EXPECT_EQ(run.folders.back(), "C:\\QARN-PLT\\2006\\IVA-2006");
}

TEST(KedroInstallation, TransferBatchWithoutImportYearOnlyLeavesTheMark) {
  for (const char* drive : {"C:", "D:"}) {
    // An empty import year means no import: neither MD nor redirection may occur, whatever the
    // drive letter.
    const BatchRun run = RunBatch(BuildTransferBatch(TransferBatch{}), "4", drive);
    EXPECT_TRUE(run.files.empty());
    EXPECT_TRUE(run.folders.empty());
    EXPECT_EQ(run.rows[1].substr(0, 3), "Fin");
  }
  TransferBatch lines;
  lines.importYear = "2007";
  lines.importName = "IMPORIVA.TXT";
  lines.importLines = {"prima riga", "seconda riga"};
  const BatchRun run = RunBatch(BuildTransferBatch(lines), "4", "D:");
  // Each import line ends in CR LF with no blank added before it. The drive in the name comes from
  // %2, here D:, not from the description.
  EXPECT_EQ(run.files.at("D:\\QARN-PLT\\2007\\IVA-2007\\IMPORIVA.TXT"), "prima riga\r\nseconda riga\r\n");
  EXPECT_EQ(run.rows[1].substr(0, 3), "Fin");
}

TEST(KedroInstallation, PathsFollowTheProgramFolderKindAndYear) {
  Installation inst = SampleInstallation();
  // Moves the KEDRO tree only; KEDROPAR, KEDROUPP.TMP and the batch keep their own places, as the
  // paths below show.
  inst.programFolder = "PROG\\KEVUL";
  inst.tableWithoutYear = true;
  CompanyArchive extension;
  extension.company = "000105";
  extension.folder = "ZZ_01";
  extension.previousYears = true;
  // The given extension wins over the year: the files end in .99 although year.year is "05".
  extension.yearExtension = "99";
  extension.year.year = "05";
  inst.archives.push_back(extension);
  const auto plan = PlanInstallation(inst);
  ASSERT_TRUE(plan.ok()) << plan.problems.front();
  for (const char* path : {"C:\\PROG\\KEVUL\\KEDRO\\KEDROCOD", "C:\\PROG\\KEVUL\\KEDRO\\KEDROTAB",
                           "C:\\PROG\\KEVUL\\KEDRO\\QVP00002\\HEPUL.05", "C:\\PROG\\KEVUL\\KEDRO\\QVP00003\\TIPUL1.04",
                           "C:\\PROG\\KEVUL\\KEDRO\\QVPZZ_01\\HEPUL.99", "C:\\PROG\\KEVUL\\KEDRO\\QVPZZ_01\\TIPUL1.99",
                           "C:\\USERS\\PUBLIC\\KEDROPAR", "C:\\KEVUL\\KEDROUPP.TMP", "C:\\VIVIR\\KEDROTRA.BAT"})
    EXPECT_NE(plan.Find(path), nullptr) << path;
  EXPECT_EQ(plan.Find("C:\\PROG\\KEVUL\\KEDRO\\KEDROTAB.05"), nullptr);
  // On the host the drive letter is dropped and the backslashes become separators below the root.
  EXPECT_EQ(HostPath("/r", "C:\\PROG\\KEVUL\\KEDRO\\KEDROCOD"), fs::path("/r/PROG/KEVUL/KEDRO/KEDROCOD"));

  // Without rates and causal codes there is no table at all, the way the
  // suite finds a missing one; without the optional parts, no such files.
  Installation bare;
  bare.archives.push_back(extension);
  const auto barePlan = PlanInstallation(bare);
  ASSERT_TRUE(barePlan.ok());
  std::vector<std::string> paths;
  for (const auto& f : barePlan.files) paths.push_back(f.dosPath);
  // Compares the whole list, so the order of the plan counts as well. The extension archive has no
  // entries but still gets its TIPUL1.99, and WIN.INI is planned even for this bare installation.
  EXPECT_EQ(paths, (std::vector<std::string>{"C:\\KEVUL\\KEDRO\\KEDROCOD", "C:\\KEVUL\\KEDRO\\QVPZZ_01\\HEPUL.99",
                                             "C:\\KEVUL\\KEDRO\\QVPZZ_01\\TIPUL1.99", "C:\\WINDOWS\\WIN.INI"}));
}

TEST(KedroInstallation, CodeFileListsEachCompanyAndKindOnceThenTheExtraCodes) {
  Installation inst;
  CompanyArchive a;
  a.company = "000201";
  a.folder = "00201";
  a.previousYears = true;
  a.year.year = "04";
  CompanyArchive b = a;
  // Same company, folder and kind as the first, so both share one code record, yet each gets its
  // own HEPUL file.
  b.year.year = "05";  // a second earlier year in the same folder
  inst.archives = {a, b};
  inst.extraCodes = {{"000999", "09999", false}};
  const auto plan = PlanInstallation(inst);
  ASSERT_TRUE(plan.ok()) << plan.problems.front();
  // Two records of 20: company, folder and kind in 12 columns, then 8 blanks. The extra code has a
  // blank kind, so nine blanks follow 09999.
  EXPECT_EQ(plan.Find("C:\\KEVUL\\KEDRO\\KEDROCOD")->content, "00020100201P        00099909999         ");
  EXPECT_NE(plan.Find("C:\\KEVUL\\KEDRO\\QVP00201\\HEPUL.04"), nullptr);
  EXPECT_NE(plan.Find("C:\\KEVUL\\KEDRO\\QVP00201\\HEPUL.05"), nullptr);
}

TEST(KedroInstallation, BadDescriptionsAreRefusedAndNothingIsWritten) {
  // change is a plain function pointer, so the lambdas below cannot capture anything; all they
  // touch is the installation passed in.
  struct Case { const char* what; void (*change)(Installation&); const char* expected; };
  // Several values lie just past a limit: month 13, or an output folder of 62 characters against
  // 61. The import line of 90 is refused as longer than 127, so more than its own text is counted.
  // The indexes are those of SampleInstallation: archives[0] is Caffè Roma.
  const Case cases[] = {
      {"tax year", [](Installation& i) { i.taxYear = "2005"; }, "tax year must be 2 digits"},
      {"folder leaving the drive", [](Installation& i) { i.programFolder = "..\\X"; }, "is not a DOS folder"},
      {"long folder name", [](Installation& i) { i.currentFolder = "PROGRAMMI"; }, "is not a DOS folder"},
      {"lower case", [](Installation& i) { i.allUsersFolder = "users\\public"; }, "is not a DOS folder"},
      {"QV in the program folder", [](Installation& i) { i.programFolder = "QVKEVUL"; }, "must not hold \"QV\""},
      {"folder code with a backslash", [](Installation& i) { i.archives[0].folder = "00\\01"; }, "folder code must be 5"},
      {"company code", [](Installation& i) { i.archives[0].company = "A00101"; }, "company code must be 6 digits"},
      {"two folders for one company and kind",
       [](Installation& i) {
         // A copy of Bianchi's closed archive with another folder code: company and kind stay the
         // same, which is the clash wanted.
         CompanyArchive other = i.archives[1];
         other.folder = "00009";
         i.archives.push_back(other);
       },
       "one folder per company and kind"},
      {"same archive twice", [](Installation& i) { i.archives.push_back(i.archives[0]); }, "written twice"},
      {"extension on a current archive", [](Installation& i) { i.archives[0].yearExtension = "05"; },
       "year extension"},
      {"duplicate rate", [](Installation& i) { i.rates.push_back(i.rates[0]); }, "VAT rate 0 given twice"},
      {"duplicate causal", [](Installation& i) { i.causals.push_back(i.causals[0]); }, "causal code 1 given twice"},
      {"journal entry", [](Installation& i) { i.archives[0].journal[0].month = 13; }, "month must lie"},
      {"entries without a journal", [](Installation& i) { i.archives[0].hasJournal = false; }, "without a journal"},
      {"credit digits", [](Installation& i) { i.archives[0].flags.credit = VatCreditHandover{0, "05", 12367}; },
       "2367"},
      {"import year", [](Installation& i) { i.transfer->importYear = "06"; }, "import year must be 4 digits"},
      {"import name", [](Installation& i) { i.transfer->importName = "VENDOMAR.TXT"; }, "IMPOR*.TXT"},
      {"redirection in an import line", [](Installation& i) { i.transfer->importLines = {"a > b"}; }, "holds a control"},
      {"empty import line", [](Installation& i) { i.transfer->importLines = {" "}; }, "import line is empty"},
      {"long import line", [](Installation& i) { i.transfer->importLines = {std::string(90, 'x')}; }, "longer than 127"},
      {"printer port", [](Installation& i) { i.printer->port = 10; }, "port must lie"},
      {"parameters", [](Installation& i) { i.parameters->outputFolder = std::string(62, 'X'); }, "longer than 61"},
  };
  for (const auto& c : cases) {
    // Built afresh for each case, so one change does not carry over into the next.
    Installation inst = SampleInstallation();
    c.change(inst);
    kevul::testsupport::TempDir dir;
    // The folder C does not exist yet. Its absence afterwards shows that the refusal came before
    // even the root was made.
    const auto result = WriteInstallation(inst, dir.path() / "C");
    ASSERT_FALSE(result.ok()) << c.what;
    bool found = false;
    // One change may raise more than one problem, so the expected text may be in any of them.
    for (const auto& p : result.problems) found = found || p.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": " << result.problems.front();
    EXPECT_TRUE(result.written.empty()) << c.what;
    EXPECT_FALSE(fs::exists(dir.path() / "C")) << c.what;
  }
  // Shows that the unchanged sample is valid, so the refusals above come from the change of each
  // case.
  EXPECT_TRUE(Validate(SampleInstallation()).empty());
}

TEST(KedroInstallation, MakeSampleWritesTheTree) {
  // The program is looked for in a folder named by the environment; without it the test is
  // skipped, not failed.
  const char* bin = std::getenv("KEVUL_BIN_DIR");
  if (bin == nullptr) GTEST_SKIP() << "KEVUL_BIN_DIR not set";
  kevul::testsupport::TempDir dir;
  const std::string exe = std::string(bin) + "/make_sample";
  const std::string target = dir.File("M");
  auto run = [&](std::vector<std::string> args) {
    // The pointers lead into args, taken by value so the strings are writable and outlive the
    // spawn. The list starts with the program's own name and must end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's output and error streams to /dev/null, which keeps expected complaints out
    // of the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // No child was started, so there is nothing to wait for.
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status; -1 keeps it apart from the codes 0, 1 and 2
    // expected below.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // Exit codes differ by kind of failure: 2 when the target is missing, 1 when a year such as "27"
  // is refused for not having four digits.
  EXPECT_EQ(run({target, "--transfer-year", "2027"}), 0);
  // 6 code records of 20 bytes each, below the folder c that stands for the drive.
  EXPECT_EQ(fs::file_size(fs::path(target) / "c/KEVUL/KEDRO/KEDROCOD"), 120u);
  // The year of the command line has to replace the 2006 of the sample in the batch.
  EXPECT_NE(ReadHost(fs::path(target) / "c/VIVIR/KEDROTRA.BAT").find("\\QARN-PLT\\2027\\IVA-2027\\"), std::string::npos);
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({target, "--transfer-year", "27"}), 1);
}
