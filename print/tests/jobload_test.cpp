// The print program's start: the job from the hand-over file, the printer
// set-up, and what goes back to the forms program.
#include <gtest/gtest.h>

#include "forms/parameterrecord.h"
#include "print/printjob.h"
#include "print_fixture.h"

namespace kevul {
namespace {

// Tests put a job, a damaged file or nothing in KEVULCOM.USE, run the chain through Print, then
// look at the shared block KEVUL1 got back, the printer's sink and whether the hand-over file has
// gone. Print empties the sink and both blocks at its start, so a second run in one test sees
// nothing of the first. The fixture's writeJob and extraSettings must be set before Print, which
// reads them while it runs.
class JobLoadTest : public testsupport::PrintFixture {
 protected:
  bool HandOverFileExists() const { return std::filesystem::exists(folder.path() / "c" / "KEVUL" / "KEVULCOM.USE"); }
};

const std::vector<std::string> kThereAndBack{"KEVUL", "KEVUL1", "KEVUL3", "KEVUL1"};

TEST_F(JobLoadTest, AMissingHandOverFileIsReportedAndNothingIsCreated) {
  writeJob = false;
  const ChainRecord run = Print({});
  EXPECT_EQ(run.programs, kThereAndBack);
  EXPECT_EQ(returned.MessageText, "File KEVULCOM.USE inesistente");
  EXPECT_FALSE(HandOverFileExists());
  EXPECT_EQ(Sink(), "");
}

TEST_F(JobLoadTest, ADamagedHandOverFileIsReportedAndGoes) {
  // The folder is made before the damaged file is written: Print builds one only while folderMade
  // is false, and would do so too late here.
  MakeFolder();
  writeJob = false;
  for (const std::string& bytes : {std::string("short"), HandoverFileBytes({}, {}).substr(0, 1200)}) {
    WriteProgramFile("KEVULCOM.USE", bytes);
    const ChainRecord run = Print({});
    EXPECT_EQ(run.programs, kThereAndBack);
    EXPECT_EQ(returned.MessageText, "File KEVULCOM.USE danneggiato") << bytes.size();
    EXPECT_FALSE(HandOverFileExists());
    EXPECT_EQ(Sink(), "");
  }
}

TEST_F(JobLoadTest, ATextLongerThanTheReaderTakesEndsTheJob) {
  FormText texts;
  // The limit from both sides: 799 characters end the job before any set-up reaches the printer,
  // 798 let it run to its normal end.
  texts[TextPlace{120}] = std::string(799, 'x');
  Print(FormJob(20, 0, 1, 1, 14), "{Wait 1}{Enter}", texts);
  EXPECT_EQ(returned.MessageText, "File KEVULCOM.USE P$() supera 800 bytes");
  EXPECT_EQ(Sink(), "");
  texts[TextPlace{120}] = std::string(798, 'x');
  Print(FormJob(20, 0, 1, 2, 2), "{Wait 1}{Enter}", texts);
  EXPECT_EQ(returned.MessageText, "Stampa terminata");
}

TEST_F(JobLoadTest, AJobOfAnotherKindPrintsNothingAndNotesThePrinterKind) {
  FormState job = FormJob(20, 0, 1, 1, 14);
  job[PrintJob] = 0;
  job[PrintKind] = -5;
  const ChainRecord run = Print(job);
  EXPECT_EQ(run.programs, kThereAndBack);
  EXPECT_EQ(Sink().find("DICHIARAZIONE"), std::string::npos);
  EXPECT_EQ(ParameterColumns(returned, 129, 13), "LTUH  JIEFPVW");
  EXPECT_EQ(ParameterColumns(returned, 144, 2), "72");
  EXPECT_EQ(ParameterColumns(returned, 81, 1), "*");
  EXPECT_FALSE(HandOverFileExists());
}

TEST_F(JobLoadTest, APrinterThatDoesNotAnswerGivesTheJobUpAndWritesNoPrinterKind) {
  extraSettings = {{"LPT1.ready", "no"}};
  // Esc after the second wait gives the job up, so the company keeps its "c" and can be printed
  // later.
  const ChainRecord run = Print(FormJob(20, 0, 1, 1, 14), "{Wait 2}{Esc}");
  EXPECT_EQ(run.programs, kThereAndBack);
  EXPECT_EQ(Sink(), "");
  EXPECT_EQ(returned.MessageText, "*Stampante non pronta");
  EXPECT_EQ(ParameterColumns(returned, 129, 13), std::string(13, ' ')) << "place 533 is 0: nothing is noted";
  EXPECT_EQ(Letter(2, 32), 'c');
}

}  // namespace
}  // namespace kevul
