/*
 * Checks the registers that log telematic files and the file names worked out from them. A test
 * writes a register by hand, a first record of the kind's length followed by log lines of fixed
 * width, runs a routine and looks at the names, the buffer or the bytes on disk. The naming of a
 * kind and tax year supplies prefix, two-digit year, register file and record length, and the
 * routines that search, append and clean up all work from it.
 */
#include "telematic/telematicregisters.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "forms/registers.h"
#include "telematic_world.h"

namespace kevul {
namespace {

using testsupport::TelematicWorld;

// Date and time are fixed so that whole lines can be compared. The written count matters to the
// name search, which passes over lines with 0.
std::string LogLine(const std::string& name, int written, int discarded = 0) {
  return RegisterLogLine(name, " 1/01/26 09:00", written, discarded);
}

// The length includes CR LF: 352 gives 350 blanks and the line end, and the first log line starts
// at offset 352.
std::string Register(int recordLength, std::initializer_list<std::string> lines) {
  std::string r = std::string(static_cast<std::size_t>(recordLength) - 2, ' ') + "\r\n";
  for (const std::string& l : lines) r += l;
  return r;
}

class TelematicRegisterTest : public TelematicWorld {};

TEST_F(TelematicRegisterTest, ALogLineHoldsNameDateTimeAndCountsInItsColumns) {
  EXPECT_EQ(LogDateTime(platform->clock()), " 1/01/26 09:00");
  const std::string line = RegisterLogLine("IVA06_01", LogDateTime(platform->clock()), 5, 12);
  // The widths are 8 for the name, a blank, 14 for date and time, a blank, 3 for either count and
  // 2 for CR LF: 32 in all.
  EXPECT_EQ(line, "IVA06_01  1/01/26 09:00   5 12\r\n");
  EXPECT_EQ(line.size(), static_cast<std::size_t>(kRegisterLogLineLength));
  // A count beyond three digits keeps its last three, and an empty date is filled up, so the
  // counts stay in their columns.
  EXPECT_EQ(RegisterLogLine("IVA06_01", "", 1234, 0).substr(24, 6), "234  0");
}

TEST_F(TelematicRegisterTest, NamesAreOfTheYearAfterTheTaxYear) {
  EXPECT_EQ(NamingOf(TelematicKind::VatReturn, 5).prefix + NamingOf(TelematicKind::VatReturn, 5).yy, "IVA06");
  // The year is taken modulo 100: 99 + 1 gives "00".
  EXPECT_EQ(NamingOf(TelematicKind::Communication, 99).yy, "00");
  EXPECT_EQ(NamingOf(TelematicKind::F24, 5).registerFile, "KEVULF24.USE");
  EXPECT_EQ(NamingOf(TelematicKind::F24, 5).lastNameColumn, 557);
  EXPECT_EQ(VatKindOf(2), TelematicKind::VatReturn);
  EXPECT_EQ(VatKindOf(1), TelematicKind::Communication);
}

// The log's last file that wrote companies, and the name after it.
TEST_F(TelematicRegisterTest, TheProposedNamesFollowTheLog) {
  struct Case {
    const char* what;
    TelematicKind kind;
    std::vector<std::string> lines;
    const char* last;
    const char* next;
  };
  // A file that wrote no companies does not use up its number, so 02 is offered again. With
  // nothing to go by, the last name is eight underscores, which UsableFileName refuses.
  const Case cases[] = {
      {"an empty log", TelematicKind::VatReturn, {}, "________", "IVA06_01"},
      {"a file without companies is proposed again", TelematicKind::VatReturn,
       {LogLine("IVA06_01", 5), LogLine("IVA06_02", 0)}, "IVA06_01", "IVA06_02"},
      {"the highest number wins", TelematicKind::VatReturn,
       {LogLine("IVA06_04", 1), LogLine("IVA06_02", 3)}, "IVA06_04", "IVA06_05"},
      {"99 is followed by 00", TelematicKind::VatReturn, {LogLine("IVA06_99", 1)}, "IVA06_99", "IVA06_00"},
      {"the log ends at a line below a blank", TelematicKind::Communication,
       {LogLine("IVC06_01", 1), std::string(32, '\0'), LogLine("IVC06_07", 1)}, "IVC06_01", "IVC06_02"},
      {"a last line cut short is no line", TelematicKind::VatReturn,
       {LogLine("IVA06_01", 1), LogLine("IVA06_05", 1).substr(0, 20)}, "IVA06_01", "IVA06_02"},
      {"F24 files of another year do not count", TelematicKind::F24,
       {LogLine("F2405_09", 4), LogLine("F2406_02", 1)}, "F2406_02", "F2406_03"},
  };
  for (const Case& c : cases) {
    const TelematicNaming naming = NamingOf(c.kind, 5);
    std::string content = Register(naming.recordLength, {});
    for (const std::string& l : c.lines) content += l;
    folder.Write(naming.registerFile, content);
    const ProposedNames names = ProposeFileNames(*lib, naming);
    EXPECT_EQ(names.last, c.last) << c.what;
    EXPECT_EQ(names.next, c.next) << c.what;
    EXPECT_FALSE(platform->files.IsOpen(kRegisterFile)) << c.what;
  }
}

TEST_F(TelematicRegisterTest, ALogLineOfTheOlderFormIsRewrittenAndCounts) {
  const TelematicNaming naming = NamingOf(TelematicKind::VatReturn, 5);
  // The older form has "-" where the newer one has "_". Asking for the proposed names therefore
  // changes the register on disk as well as reading it.
  folder.Write(naming.registerFile, Register(352, {LogLine("IVA06-03", 2)}));
  const ProposedNames names = ProposeFileNames(*lib, naming);
  EXPECT_EQ(names.last, "IVA06_03");
  EXPECT_EQ(names.next, "IVA06_04");
  EXPECT_EQ(folder.Read(naming.registerFile), Register(352, {LogLine("IVA06_03", 2)}));
}

TEST_F(TelematicRegisterTest, ALogLineIsAppendedAfterTheLastWholeLine) {
  const TelematicNaming naming = NamingOf(TelematicKind::VatReturn, 5);
  const std::string line = LogLine("IVA06_02", 3, 1);
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  // A new line belongs at the first record's length plus a multiple of 32. The seven stray
  // characters of the third case are overwritten; a line added behind them would be out of step
  // with the fixed width.
  const Case cases[] = {
      {"after record 1", Register(352, {}), Register(352, {line})},
      {"after the log", Register(352, {LogLine("IVA06_01", 4)}), Register(352, {LogLine("IVA06_01", 4), line})},
      {"over a line cut short", Register(352, {LogLine("IVA06_01", 4), "IVA06_0"}),
       Register(352, {LogLine("IVA06_01", 4), line})},
  };
  for (const Case& c : cases) {
    folder.Write(naming.registerFile, c.before);
    EXPECT_TRUE(AppendRegisterLogLine(*lib, naming, line)) << c.what;
    EXPECT_EQ(folder.Read(naming.registerFile), c.after) << c.what;
  }
  const TelematicNaming f24 = NamingOf(TelematicKind::F24, 5);
  folder.Write(f24.registerFile, Register(576, {}));
  AppendRegisterLogLine(*lib, f24, line);
  // The line carries a VAT file name; what is tested is its place, right after an F24 first record
  // of 576 characters.
  EXPECT_EQ(folder.Read(f24.registerFile).substr(576), line);
}

TEST_F(TelematicRegisterTest, TheCleanUpDeletesOnlyThisKindsFilesOfOtherYears) {
  for (const char* name : {"IVA05_01", "IVA04_07", "IVA06_01", "IVA05_01.BAK", "IVC05_01", "F2405_01", "KEVULDP1.ARJ"})
    Zazave(name);
  // A file goes when it has this kind's prefix, another year and no extension. F2405_01 thus
  // survives this call and is deleted by the one for F24.
  DeleteFilesOfOtherYears(*lib, NamingOf(TelematicKind::VatReturn, 5));
  EXPECT_FALSE(InZazave("IVA05_01"));
  EXPECT_FALSE(InZazave("IVA04_07"));
  for (const char* kept : {"IVA06_01", "IVA05_01.BAK", "IVC05_01", "F2405_01", "KEVULDP1.ARJ"})
    EXPECT_TRUE(InZazave(kept)) << kept;
  DeleteFilesOfOtherYears(*lib, NamingOf(TelematicKind::F24, 5));
  EXPECT_FALSE(InZazave("F2405_01"));
}

TEST_F(TelematicRegisterTest, OnlyPlainNamesCanNameAFile) {
  for (const char* good : {"IVA06_01", "F2406_99", "A", "X_"}) EXPECT_TRUE(UsableFileName(good)) << good;
  // The samples fit a rule of one to eight capitals, digits and underscores, not underscores
  // alone; "IVA06_012" fails by having nine.
  for (const char* bad : {"", "________", "IVA06_012", "..\\KEVUL", "IVA06.01", "iva06_01", "IVA 6_01", "C:X"})
    EXPECT_FALSE(UsableFileName(bad)) << bad;
}

TEST_F(TelematicRegisterTest, AMissingOrShortF24RegisterGetsItsFirstRecord) {
  // 22 characters of text, 552 blanks and CR LF make 576. Index 439 is column 440.
  std::string expected = "A              F24A014" + std::string(576 - 22 - 2, ' ') + "\r\n";
  expected[439] = 'E';
  for (const char* before : {"", "A   cut"}) {
    // The empty case writes nothing, so the register has to be created; the other holds seven
    // bytes, too few for a record.
    if (*before != '\0') folder.Write("KEVULF24.USE", before);
    OpenF24Register(*lib, state, text);
    EXPECT_EQ(text[FileBuffers(kRegisterFile)], expected) << before;
    // The routine leaves the register open, so it is closed before the bytes are read from disk.
    platform->files.Close(kRegisterFile);
    EXPECT_EQ(folder.Read("KEVULF24.USE"), expected) << before;
  }
  std::string kept = expected;
  kept.replace(1, 16, "RSSMRA85T10A562S");
  folder.Write("KEVULF24.USE", kept + LogLine("F2406_01", 1));
  OpenF24Register(*lib, state, text);
  // A complete first record is kept as it is, and the buffer receives that record without the log
  // line behind it.
  EXPECT_EQ(text[FileBuffers(kRegisterFile)], kept);
}

}  // namespace
}  // namespace kevul
