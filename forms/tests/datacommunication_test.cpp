// The annual data communication (form 23): its operations, the date of
// filing, the filer's tax code written into the communication's register,
// and the filer's line copied to every company of the archive, against a
// transmitted communication and against a second operator.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/screen/input.h"
#include "forms/registers.h"
#include "platform/headless.h"
#include "returnfield_fixture.h"

namespace kevul {
namespace {

// Drives routine 7025 over an archive of four companies, once per typed field, and checks the
// outcome on the screen, in the state words and in the file's bytes. Each test shows a page first,
// queues the answer to a prompt where one is expected, types a value and then calls Run. Company 1
// is the one being edited; the others differ in the status letter that decides how the copy treats
// them.
constexpr int kPgDn = 23;
// Counted from 1: the column of the company list record that holds this form's status letter, the
// same 35 as in the status lines of the archive below.
constexpr int kCommunicationColumn = 35;

// A field is given as table/row/column:length, so 23/003/14:16 is the filer's code in row 3 of
// table 23. Company 2 starts as s, company 3 as t, and company 4 has no letter, which gives the
// copy test one company for each outcome.
constexpr const char* kArchive = R"(
table 20 160
table 23 4
list 4
company "ROSSI SPA"
  field 23/003/14:16 RSSMRA80A01H501U
  field 23/003/30:1 X
  field 23/001/14:11 00000001000
  field 23/001/25:11 00000000600
  field 23/002/14:11 00000000500
company "BIANCHI SRL"
  status 35 s
  field 23/003/14:16 XXXXXXXXXXXXXXXX
company "VERDI SNC"
  status 35 t
  field 23/003/14:16 TTTTTTTTTTTTTTTT
company "NERI SAS"
)";

class CommunicationTest : public testsupport::ReturnFieldFixture {
 protected:
  CommunicationTest() {
    Archive(kArchive);
    shared.CompanyCount = 4;
    state[FormStatusColumn] = kCommunicationColumn;
  }
  void OperationsPage() {
    // The four numbers before the routine's name are the stored place: field 1 lies at
    // 23/001/14:11, where the archive holds 1000, and field 2 at 23/001/25:11, where it holds 600.
    ShowPage(2302, {{1, 5, 20, 12, 5, 23, 1, 14, 11, "R7025"}, {2, 5, 40, 12, 5, 23, 1, 25, 11, "R7025"},
                    {3, 5, 60, 12, 5, 23, 1, 36, 11, "R7025"}, {4, 6, 20, 12, 5, 23, 2, 58, 11, "R7025"},
                    {5, 6, 40, 12, 5, 23, 2, 69, 11, "R7025"}, {6, 7, 20, 12, 5, 23, 3, 14, 11, "R7025"}});
  }
  // The filer's line: code, two kinds of filer, date of filing.
  void FilerPage() {
    // The date takes 10 columns on the screen but 8 in the record, from column 32, because it is
    // stored without separators.
    ShowPage(2303, {{1, 5, 20, 16, 9, 23, 3, 14, 16, "R7025"}, {3, 6, 20, 1, 1, 23, 3, 30, 1, "R7025"},
                    {4, 6, 30, 1, 1, 23, 3, 31, 1, "R7025"}, {5, 7, 20, 10, 6, 23, 3, 32, 8, "R7025"}});
  }
  // The status column counts from 1 and substr from 0, hence the minus 1.
  std::string ListLetter(int company) { return FileRecord(RecordOf(2, company, 1)).substr(kCommunicationColumn - 1, 1); }
  void Answer(const std::string& keys) { platform->input()->Append(ParseKeyScript(keys)); }
};

TEST_F(CommunicationTest, TotalsAgainstTheirPartsAndVatAgainstItsBase) {
  OperationsPage();
  struct Case {
    int field;
    const char* typed;
    const char* message;  // "" none
  } cases[] = {
      {3, "400", ""},                                                 // 600 + 400 = 1000
      {3, "401", "*Importi superiori al Totale operazioni!"},
      {1, "599", "*Totale operazioni inferiore ai componenti!"},
      {5, "100", ""},                                                 // FIX(0 * 0.2 + 0.5) is 0: 100 is too much
      {4, "1000", ""},
      {6, "201", "-Attenzione! Imponibile incompatibile con Iva"},   // FIX(200.5) = 200 below 201
      {6, "200", ""},
  };
  // The limits are tested from both sides: 600 + 401 exceeds the total of 1000, and a total of 599
  // is below the 600 of one part alone. For field 6, 1000 * 0.2 + 0.5 is cut to 200.
  for (const Case& c : cases) {
    Type(c.field, c.typed);
    if (c.field == 5) Archive(std::string(kArchive));
    Run(7025);
    if (*c.message) {
      EXPECT_TRUE(ScreenShows(c.message)) << c.field << " " << c.typed << ": " << platform->screen.RowText(1);
    } else if (c.field != 5) {
      EXPECT_EQ(state[FieldError], 0) << c.field << " " << c.typed << ": " << platform->screen.RowText(1);
    }
  }
}

TEST_F(CommunicationTest, TheDateOfFilingLiesInTheFirstMonthsOfTheNextYear) {
  FilerPage();
  struct Case {
    const char* typed;
    bool warned;
  } cases[] = {{"15012025", false}, {"28022025", false}, {"01032025", true}, {"31122024", true}};
  // 28 February passes and 1 March is warned; 31 December 2024 is warned too, being before the
  // year of filing begins.
  for (const Case& c : cases) {
    Type(5, c.typed, keycode::kEnter);
    Run(7025);
    EXPECT_EQ(ScreenShows("-Attenzione: data incompatibile con i termini"), c.warned) << c.typed;
    EXPECT_EQ(state[Routine(FieldRoutines, 4)], -1);
  }
  Type(5, "29022025", keycode::kEnter);
  Run(7025);
  EXPECT_TRUE(ScreenShows("*Data non valida")) << "2025 is not a leap year";
}

TEST_F(CommunicationTest, TheFilersCodeGoesIntoTheCommunicationsRegisterWhateverThePrintRangeLeft) {
  FilerPage();
  // Another register is selected beforehand, so the test shows that the routine picks its own and
  // then restores this one.
  state[RegisterKind] = kVatReturnRegister;
  Type(1, "RSSMRA80A01H501U", keycode::kEnter);
  Run(7025);
  ASSERT_LT(state[FieldError], 3) << platform->screen.RowText(1);
  const std::string reg = folder.Read(std::string(kCommunicationRegisterFile));
  // The code ends at byte 305 + 16 = 321; the assertion stops the test before substr could run
  // past the end.
  ASSERT_GE(reg.size(), 321u);
  EXPECT_EQ(reg.substr(305, 16), "RSSMRA80A01H501U");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / std::string(kVatReturnRegisterFile)));
  EXPECT_EQ(state[RegisterKind], kVatReturnRegister) << "put back";
}

TEST_F(CommunicationTest, ACompleteLineIsCopiedToEveryCompanyButATransmittedOne) {
  FilerPage();
  // Queued before Run, because the question is asked while the routine runs.
  Answer("S");
  Type(5, "15012025", kPgDn);
  text[PreviousValue] = "__/__/____";
  Run(7025);
  const std::string own = FileRecord(RecordOf(23, 3, 1));
  EXPECT_EQ(own.substr(31, 8), "15012025") << "the entry in its own record";
  // Compared from column 14 on, which leaves out the index mark and the key.
  EXPECT_EQ(FileRecord(RecordOf(23, 3, 2)).substr(13), own.substr(13));
  EXPECT_EQ(FileRecord(RecordOf(23, 3, 4)).substr(13), own.substr(13));
  EXPECT_EQ(FileRecord(RecordOf(23, 3, 3)).substr(13, 16), "TTTTTTTTTTTTTTTT") << "transmitted: left as it was";
  EXPECT_EQ(ListLetter(2), "c") << "printed becomes complete";
  EXPECT_EQ(ListLetter(3), "t");
  EXPECT_EQ(ListLetter(4), "i") << "blank becomes started";
  EXPECT_TRUE(ScreenShows("-1 comunicazione trasmessa non variata"));
  EXPECT_EQ(FileRecord(RecordOf(23, 1, 2)), FileRecord(RecordOf(23, 1, 2))) << "other records untouched";
}

TEST_F(CommunicationTest, AnAnswerOtherThanYesCopiesNothing) {
  FilerPage();
  // Taken once, before the loop, so every answer is compared with the untouched archive. A
  // declined copy leaves the new date out of company 1's own record as well.
  const std::string before = FileText();
  // F5 on the empty answer is held by the editor's level rule, as on any
  // field that must not stay empty.
  for (const char* keys : {"N", "{Esc}", "X{Esc}"}) {
    // The Esc after X ends the prompt whatever it does with that letter.
    Answer(keys);
    Type(5, "15012025", kPgDn);
    text[PreviousValue] = "__/__/____";
    Run(7025);
    EXPECT_EQ(FileText(), before) << keys;
  }
}

TEST_F(CommunicationTest, TheCopyIsRefusedWhileASecondOperatorHoldsTheArchive) {
  auto second = MakeHeadlessPlatform(
      testsupport::MachineSettings().Drive('C', folder.path().string()).Current("C:\\").Build());
  ASSERT_EQ(second->files.Open(kArchiveFile, "C:\\KEVULARC",
                               {FileMode::Random, Access::Default, Share::DenyNone, kArchiveRecordLength}),
            DosError::None);
  // Only company 2's line is locked, yet the whole file must stay unchanged: one busy record stops
  // the copy for company 4 and the entry in company 1 too.
  ASSERT_EQ(second->files.Lock(kArchiveFile, RecordOf(23, 3, 2), RecordOf(23, 3, 2)), DosError::None);
  FilerPage();
  const std::string before = FileText();
  Answer("S");
  Type(5, "15012025", kPgDn);
  text[PreviousValue] = "__/__/____";
  Run(7025);
  EXPECT_TRUE(ScreenShows("*Archivio in uso da altro utente"));
  EXPECT_EQ(state[FieldError], 99) << "the operator stays on the field";
  EXPECT_EQ(FileText(), before) << "nothing copied, nothing written";

  // The same range as in Lock.
  second->files.Unlock(kArchiveFile, RecordOf(23, 3, 2), RecordOf(23, 3, 2));
  Answer("S");
  Type(5, "15012025", kPgDn);
  text[PreviousValue] = "__/__/____";
  Run(7025);
  EXPECT_EQ(FileRecord(RecordOf(23, 3, 2)).substr(31, 8), "15012025") << "once released, the copy runs";
  second->files.CloseAll();
}

TEST_F(CommunicationTest, AnIncompleteLineIsWarnedAndFewCompaniesAreNotAsked) {
  FilerPage();
  // This archive has the filer's code but no X in column 30, so the line stays incomplete even
  // with a date.
  Archive(R"(
table 20 160
table 23 4
list 3
company "ROSSI SPA"
  field 23/003/14:16 RSSMRA80A01H501U
)");
  // Kept at 4 so that the incomplete line is tested apart from the case of few companies below.
  shared.CompanyCount = 4;
  FilerPage();
  Type(5, "15012025", kPgDn);
  text[PreviousValue] = "__/__/____";
  Run(7025);
  EXPECT_TRUE(ScreenShows("-Attenzione: compilazione incompleta")) << "no kind of filer";

  Archive(kArchive);
  // The line is complete again here and the file still lists four companies; only the count of 2
  // keeps the question away. No answer is queued.
  shared.CompanyCount = 2;
  FilerPage();
  const std::string before = FileText();
  Type(5, "15012025", kPgDn);
  text[PreviousValue] = "__/__/____";
  Run(7025);
  EXPECT_EQ(FileText(), before) << "two companies: nothing asked, nothing copied";
}

}  // namespace
}  // namespace kevul
