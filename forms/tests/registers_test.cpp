/*
 * Checks how a use register is opened, on a file of 352-byte records: the first holds the filer
 * data and two names, and log lines follow. The tests put a file in the fixture's folder, run the
 * opening routine and compare the bytes left on disk, some also the buffer in the text array. Tax
 * year and register kind reach the routine through the shared state, so a test sets them before
 * the call. A register reopened within one test has to be closed before it is rewritten.
 */
#include "forms/registers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "archive_fixture.h"

namespace kevul {
namespace {

// Tax year 05: files of yy 06; the machine's clock is in 2026 (cy 26).
class RegisterTest : public testsupport::ArchiveFixture {
 protected:
  RegisterTest() {
    state[TaxYear] = 5;
    state[RegisterKind] = kVatReturnRegister;
  }
  // Record 1 with filer data, and the two names.
  static std::string Filer(const std::string& last, const std::string& proposed) {
    // Both names must be exactly 8 characters, or the replacements would change the record's
    // length. The names and their two X marks fill offsets 332 to 349, the 18 characters the tests
    // expect blanked.
    std::string r(350, ' ');
    r.replace(0, 20, "FILER DATA ROSSI SPA");
    r.replace(305, 16, "RSSMRA85T10A562S");
    r.replace(332, 8, last);
    r[340] = 'X';
    r.replace(341, 8, proposed);
    r[349] = 'X';
    return r + "\r\n";
  }
  static std::string LogLine(const std::string& name, const std::string& date) {
    // An 8-character name gives 28 characters here, padded to 30; with the line end that makes 32
    // bytes, and 11 such lines fill a 352-byte record.
    std::string l = name + " " + date + " 10:20 0003";
    l.resize(30, ' ');
    return l + "\r\n";
  }
  // A log record of up to 11 lines, the rest blank lines.
  static std::string LogRecord(std::initializer_list<std::string> lines) {
    std::string r;
    for (const std::string& l : lines) r += l;
    while (r.size() < 352) r += std::string(30, ' ') + "\r\n";
    return r;
  }
  // The file name serves only the writing and reading; the register kind in the state decides
  // which register is opened.
  std::string Open(const std::string& content, const char* file = "KEVULIVA.USE") {
    folder.Write(file, content);
    OpenUseRegister(*lib, state, text);
    return folder.Read(file);
  }

  FormState state;
  FormText text;
};

TEST_F(RegisterTest, AMissingRegisterIsMadeWithItsFirstRecord) {
  OpenUseRegister(*lib, state, text);
  const std::string made = " 10" + std::string(347, ' ') + "\r\n";
  EXPECT_EQ(folder.Read("KEVULIVA.USE"), made);
  EXPECT_EQ(text[FileBuffers(kRegisterFile)], made);
  EXPECT_TRUE(platform->files.IsOpen(kRegisterFile));
}

TEST_F(RegisterTest, AShortRegisterHasItsFirstRecordCompleted) {
  // Completion starts at offset 321, not at the end of the short data, so the last nine of the 330
  // letters are blanked too.
  const std::string stored = Open(std::string(330, 'Q'));
  ASSERT_EQ(stored.size(), 352U);
  EXPECT_EQ(stored.substr(0, 321), std::string(321, 'Q'));
  EXPECT_EQ(stored.substr(321, 29), std::string(29, ' '));
  EXPECT_EQ(stored.substr(350), "\r\n");
}

TEST_F(RegisterTest, NamesAndLogsOfAnotherYearAreForgotten) {
  struct Case {
    const char* what;
    std::string content;
    std::string expected;
  };
  const std::string current = Filer("IVA06_02", "IVA06_03");
  const std::string old = Filer("IVA05_07", "IVA05_08");
  std::string oldBlanked = old;
  oldBlanked.replace(332, 18, std::string(18, ' '));
  // Tax year 5 goes with names and dates of 06, so both lines count as current.
  const std::string log06 = LogRecord({LogLine("IVA06_01", "10/02/06"), LogLine("IVA06_02", "11/03/06")});
  const Case cases[] = {
      {"this year's names and log stay", current + log06, current + log06},
      {"last year's names are blanked, the filer stays", old, oldBlanked},
      {"names of the other register's kind are not this register's", Filer("IVC05_07", "IVC05_08"),
       Filer("IVC05_07", "IVC05_08")},
      {"a line dated in another year empties the log",
       current + LogRecord({LogLine("IVA06_01", "10/02/06"), LogLine("IVA05_09", "10/12/05")}) + log06, current},
      {"a line named for yy and dated this calendar year stays",
       current + LogRecord({LogLine("IVA06_04", "02/01/26")}), current + LogRecord({LogLine("IVA06_04", "02/01/26")})},
      {"but not a line of another name dated so",
       current + LogRecord({LogLine("IVC06_04", "02/01/26")}), current},
  };
  for (const Case& c : cases) {
    // The case before left the register open, and each case rewrites the same file.
    platform->files.CloseAll();
    EXPECT_EQ(Open(c.content), c.expected) << c.what;
    EXPECT_EQ(text[FileBuffers(kRegisterFile)], c.expected.substr(0, 352)) << c.what;
  }
}

TEST_F(RegisterTest, TheCallerChoosesTheRegisterWhateverThePrintRangeLeft) {
  OpenRegisterOfKind(*lib, state, text, kCommunicationRegister);
  EXPECT_FALSE(std::filesystem::exists(folder.File("KEVULIVA.USE"))) << "never the VAT return's register";
  EXPECT_TRUE(std::filesystem::exists(folder.File("KEVULENT.USE")));
  EXPECT_EQ(state[RegisterKind], kVatReturnRegister) << "put back";
  platform->files.CloseAll();
  folder.Write("KEVULENT.USE", Filer("IVC05_01", "IVC06_02"));
  // Kind 0 leads to KEVULENT.USE. Only the first name is of the old year, yet both are blanked.
  state[RegisterKind] = 0;
  OpenUseRegister(*lib, state, text);
  EXPECT_EQ(folder.Read("KEVULENT.USE").substr(332, 18), std::string(18, ' ')) << "kind letter C";
}

}  // namespace
}  // namespace kevul
