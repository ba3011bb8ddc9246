// The operations program in the suite on the sample installation, headless:
// from the company list to the operations list, an operation chosen, the
// list's keys, and back to the company list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/parameterrecord.h"
#include "platform/cp437.h"
#include "suite_fixture.h"
#include "telematic/operations.h"
#include "telematic/operationsstart.h"

namespace kevul {
namespace {

using testsupport::SuiteFixture;
using namespace kevul::literals;

constexpr std::size_t kListRecord = 82;
constexpr int kFirstRow = 6;  // the list's first row on the screen
// The sample's parameter record keeps row 1 as the row the cursor was last
// left on, so the list starts there.
constexpr int kStartRow = kFirstRow + 1;
constexpr int kStartEntry = 2;
constexpr int kPageEntries = 18;
constexpr int kOperationColumn = 57;  // of a list record: the operation's two digits
const std::string kToOperations = "{F6}{Wait 1}";
const std::string kLeave = "{F5}{Wait 1}";
// The next page keeps the cursor's row: from entry 2 to entry 20, then up.

std::string Downs(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "{Down}";
  return keys;
}

class Operations : public SuiteFixture {
 protected:
  Operations() { extraPrograms.push_back({"KEVUL6", RunOperationsProgram}); }
  std::string ListRecord(int entry) {
    return ProgramFile("KEVULUTI").substr(static_cast<std::size_t>(entry - 1) * kListRecord, kListRecord);
  }
  void SetParameters(int column, const std::string& text) {
    MakeFolder();
    folderMade = true;
    std::string par = ProgramFile("KEVULPAR");
    par.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    WriteProgramFile("KEVULPAR", par);
  }
  int CursorRow() const { return platform->screen.CursorRow(); }
  // The first entry of the list's first page whose operation is not built
  // yet; 0 when there is none.
  int EntryNotAvailable() {
    MakeFolder();
    folderMade = true;
    for (int entry = kStartEntry; entry <= kPageEntries; ++entry) {
      const std::string record = ListRecord(entry);
      const std::string number = record.substr(kOperationColumn - 1, 2);
      if (number == "  ") continue;
      if (FindOperation(std::stoi(number)) == nullptr) return entry;
    }
    return 0;
  }
};

TEST_F(Operations, F6GoesToTheOperationsList) {
  const ChainRecord run = Run("{Down}{Down}{Down}{Tab}" + kToOperations);
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL6"}));
  EXPECT_EQ(Row(1).substr(0, 20), std::string(" KEVUL  Utilità 2005"_cp));
  EXPECT_EQ(Row(kFirstRow).substr(0, 30), "  Passaggio al nuovo esercizio");
  EXPECT_EQ(Row(15).substr(0, 58), "  Estrazione ditte e dati IVA da KEDRO                 [T]");
  EXPECT_EQ(CursorRow(), kStartRow);
  EXPECT_EQ(shared().CurrentProgram, 6);
  EXPECT_EQ(shared().ProgramArgument, 0) << "the tax year is taken";
}

// Each run starts from the start program on the files the last one left,
// so a run that goes back to the company list is a test of its own.
TEST_F(Operations, F5GoesBackToTheCompanyListWhereItWasLeft) {
  const ChainRecord run = Run("{Down}{Down}{Down}{Tab}" + kToOperations + kLeave);
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL6", "KEVUL1"}));
  EXPECT_EQ(run.failure, "key script ended in KEVUL1");
  EXPECT_EQ(Row(1).substr(0, 25), " KEVUL  IVA annuale 2005 ");
  // Entry 4, the description: where the list was left.
  EXPECT_EQ(CursorRow(), 11);
  EXPECT_EQ(platform->screen.CursorCol(), 5);
}

TEST_F(Operations, AnOperationNotAvailableShowsItsMessageAndTheCursorStaysOnItsRow) {
  const int entry = EntryNotAvailable();
  if (entry == 0) GTEST_SKIP() << "every operation of the list's first page is built";
  Run(kToOperations + Downs(entry - kStartEntry) + "{Enter}{Wait 5}");
  EXPECT_EQ(Row(1).substr(26, 30), "*Programma non ancora operante");
  EXPECT_EQ(CursorRow(), kFirstRow + entry - 1);
}

TEST_F(Operations, AfterAnOperationNotAvailableF5GoesBackToTheCompanyList) {
  const int entry = EntryNotAvailable();
  if (entry == 0) GTEST_SKIP() << "every operation of the list's first page is built";
  const ChainRecord run = Run(kToOperations + Downs(entry - kStartEntry) + "{Enter}{Wait 5}" + kLeave);
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL6", "KEVUL1"}));
  EXPECT_EQ(run.failure, "key script ended in KEVUL1");
}

TEST_F(Operations, TheListOfTheVatPaymentsGoesThroughItsOptionsPageToThePrinter) {
  // "Stampa dei versamenti e dei crediti IVA", entry 13: its options page,
  // its five fields taken as proposed (the advance of 2005, the laser
  // printer on LPT1). The sample's companies have no F24
  // of that period.
  const ChainRecord run = Run(kToOperations + Downs(11) + "{Enter}{Wait 1}" + "{Enter}{Enter}{Enter}{Enter}{Enter}{Wait 5}");
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL6"}));
  const std::string sink = folder.Read("lpt1.prn");
  EXPECT_NE(sink.find("Nessun mod.F24 con versamento IVA per il periodo ACCONTO 05\r"), std::string::npos) << Screen();
  EXPECT_EQ(shared().ParameterRecord.substr(116, 4), "AC05") << "the period kept in the parameters";
}

TEST_F(Operations, ThePrintOfTheCriteriaGoesThroughItsOptionsPageToThePrinter) {
  // "Stampa dei criteri di estrazione", entry 15: the options page, its
  // five fields taken as proposed (the laser printer on LPT1).
  const ChainRecord run = Run(kToOperations + Downs(13) + "{Enter}{Wait 1}" + "{Enter}{Enter}{Enter}{Enter}{Enter}{Wait 5}");
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL6"}));
  const std::string sink = folder.Read("lpt1.prn");
  EXPECT_NE(sink.find("CRITERI DI ESTRAZIONE DEI DATI IVA DA KEDRO"), std::string::npos) << Screen();
  EXPECT_NE(sink.find("COMUNICAZIONE DATI IVA"), std::string::npos);
}

TEST_F(Operations, TheListOfTheCompaniesPrintsEachCompanyWithItsFormMarks) {
  // "Elenco delle ditte e dei modelli", entry 14, to the laser printer.
  Run(kToOperations + Downs(12) + "{Enter}{Wait 1}" + "{Enter}{Enter}{Enter}{Enter}{Enter}{Wait 5}");
  const std::string sink = folder.Read("lpt1.prn");
  EXPECT_NE(sink.find("KEVUL moduli fiscali 05 - Lista ditte e status aggiornamento moduli"), std::string::npos)
      << Screen();
  EXPECT_NE(sink.find(" Pag. 1\r"), std::string::npos);
  // Each form's status letter in lower case, a blank one as a middle dot.
  EXPECT_NE(sink.find("  1 000.101 CAFFE__________    i     ·     ·     ·     ·     ·                 \r"_cp),
            std::string::npos)
      << sink;
  EXPECT_NE(sink.find("  2 000.102 BIANCHI________    c     ·     ·     c     ·     ·"_cp), std::string::npos);
  EXPECT_NE(sink.find("  3 000.103 NERI___________"), std::string::npos);
}

// The installer as the operations program hands over to it: what the
// shared block tells it is kept, and it ends the run.
struct HandedOver {
  bool started = false;
  std::int16_t currentProgram = 0, programArgument = 0, installerMode = 0;
};

TEST_F(Operations, TheUpdateRowsHandOverToTheInstallerWithWhatItIsToDo) {
  const struct {
    const char* row;
    int downs;  // from the first row of the last page
    std::int16_t currentProgram, programArgument, installerMode;
  } cases[] = {
      // No download folder on the sample: no question, the installer at once.
      {"  Aggiornamento dei programmi da Internet", 2, 11, 0, -11},
      {"  Preparazione dei supporti di installazione", 3, 1, -1, 0},
  };
  for (const auto& c : cases) {
    HandedOver seen;
    extraPrograms.resize(1);
    extraPrograms.push_back({"KEVUL8", [&seen](Platform&, SharedBlock& b) {
                               seen = {true, b.CurrentProgram, b.ProgramArgument, b.InstallerMode};
                               return ProgramOutcome::End(0);
                             }});
    block = std::make_unique<SharedBlock>();
    // The row, then the confirmation of its message window.
    const ChainRecord run = Run(kToOperations + "{F4}{Wait 1}" + Downs(c.downs) + "{Wait 1}{Enter}{Wait 1}{Enter}{Wait 5}");
    EXPECT_EQ(Row(kFirstRow + c.downs).substr(0, std::string(c.row).size()), c.row) << Screen();
    EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL6", "KEVUL8"})) << c.row << Screen();
    EXPECT_TRUE(seen.started) << c.row;
    EXPECT_EQ(seen.currentProgram, c.currentProgram) << c.row;
    EXPECT_EQ(seen.programArgument, c.programArgument) << c.row;
    EXPECT_EQ(seen.installerMode, c.installerMode) << c.row;
  }
}

TEST_F(Operations, TheBoxTakesDOrTAndALetterTheRowKeepsIsWrittenToTheList) {
  // "Estrazione ditte e dati IVA da KEDRO", entry 10, keeps its letter.
  MakeFolder();
  folderMade = true;
  ASSERT_EQ(ListRecord(10).substr(53, 3), "[T]");
  Run(kToOperations + Downs(8) + "X{Wait 1}");
  EXPECT_EQ(Row(15).substr(55, 3), "[T]") << "a letter other than D or T is refused";
  EXPECT_EQ(Row(1).substr(26, 20), std::string(20, ' ')) << "no operation ran";
  EXPECT_EQ(ListRecord(10)[54], 'T');
  block = std::make_unique<SharedBlock>();
  // The extraction runs for the one company and shows its result: Esc.
  Run(kToOperations + Downs(8) + "X{Wait 1}D{Enter}{Wait 5}{Esc}{Wait 1}");
  EXPECT_EQ(ListRecord(10)[54], 'D');
  EXPECT_EQ(Row(15).substr(55, 3), "[D]");
}

TEST_F(Operations, ALetterOfARowThatDoesNotKeepItIsForThisOperationOnly) {
  // "Righe di versamento IVA nel mod. F24" without the keep mark.
  MakeFolder();
  folderMade = true;
  std::string list = ProgramFile("KEVULUTI");
  list[static_cast<std::size_t>(10 * kListRecord + 62)] = ' ';
  WriteProgramFile("KEVULUTI", list);
  Run(kToOperations + Downs(9) + "D{Enter}{Wait 5}");
  EXPECT_EQ(ListRecord(11)[54], 'T');
}

TEST_F(Operations, F4ShowsTheLastPageAndF3TheFirst) {
  Run(kToOperations + "{F4}{Wait 1}");
  EXPECT_EQ(Row(kFirstRow).substr(0, 42), "  Aggiornamento dei programmi da dischetto");
  EXPECT_EQ(Row(kFirstRow + 9).substr(0, 20), "  Tabella dei codici");
  EXPECT_EQ(Row(kFirstRow + 10).substr(0, 20), std::string(20, ' '));
  block = std::make_unique<SharedBlock>();
  Run(kToOperations + "{F4}{Wait 1}{F3}{Wait 1}");
  EXPECT_EQ(Row(kFirstRow).substr(0, 30), "  Passaggio al nuovo esercizio");
}

TEST_F(Operations, AMarkerFileOfAFailedStepPutsTheCursorOnItsRowOfThePageAfter) {
  const struct {
    std::vector<std::string> files;
    std::string row;
  } cases[] = {
      {{"KEVULERI"}, "  Avviso: installazione non riuscita"},
      {{"KEVULERN"}, "  Avviso: aggiornamento non riuscito"},
      {{"KEVULDPE"}, "  Avviso: preparazione supporti"},
      {{"KEVULERN", "KEVULDPE"}, "  Avviso: aggiornamento non riuscito"},
  };
  for (const auto& c : cases) {
    folderMade = false;
    folder.~TempDir();
    new (&folder) testsupport::TempDir();
    MakeFolder();
    folderMade = true;
    for (const std::string& f : c.files) WriteProgramFile(f, "");
    block = std::make_unique<SharedBlock>();
    Run(kToOperations);
    EXPECT_EQ(Row(CursorRow()).substr(0, c.row.size()), c.row) << c.files.front();
  }
}

TEST_F(Operations, TheInstructionsOpenAndCloseWithoutStoppingTheProgram) {
  const ChainRecord run = Run(kToOperations + "{F10}{Wait 1}");
  EXPECT_EQ(run.failure, "key script ended in KEVUL6");
  EXPECT_TRUE(ScreenShows("┌─ GUIDA ─"_cp));
  block = std::make_unique<SharedBlock>();
  // F5 closes the window; the list is left only from the list itself.
  const ChainRecord closed = Run(kToOperations + "{F10}{Wait 1}{F5}{Wait 1}");
  EXPECT_EQ(closed.failure, "key script ended in KEVUL6");
  EXPECT_FALSE(ScreenShows("┌─ GUIDA ─"_cp)) << Screen();
  EXPECT_EQ(Row(kFirstRow).substr(0, 30), "  Passaggio al nuovo esercizio");
}

TEST_F(Operations, APendingChangeOfYearStartsTheFirstRowsOperationByItself) {
  SetParameters(parameter::kYearChange, "N");
  const ChainRecord run = Run("{Wait 5}");
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL6"}));
  EXPECT_FALSE(ScreenShows("*Passaggio al nuovo esercizio non ancora eseguito"));
  if (FindOperation(operation::kChangeOfYear) == nullptr) {
    EXPECT_EQ(Row(1).substr(26, 30), "*Programma non ancora operante");
  }
  // Any other row's operation waits for the change of year.
}

TEST_F(Operations, APendingChangeOfYearRefusesTheOtherRowsAndTheFormsProgramStaysAfterwards) {
  SetParameters(parameter::kYearChange, "N");
  // The change of year starts by itself and asks first: Esc declines it.
  const ChainRecord run = Run("{Wait 5}{Esc}{Wait 5}{Down}{Down}{Enter}{Wait 1}");
  EXPECT_TRUE(ScreenShows("*Passaggio al nuovo esercizio non ancora eseguito"));
  block = std::make_unique<SharedBlock>();
  const ChainRecord back = Run("{Wait 5}{Esc}{Wait 5}" + kLeave + "{Wait 1}");
  EXPECT_EQ(back.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL6", "KEVUL1"}))
      << "the forms program does not go to the operations program a second time";
}

}  // namespace
}  // namespace kevul
