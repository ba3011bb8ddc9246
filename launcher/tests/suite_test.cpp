// The suite on the sample installation, headless: the start program, the
// company list, forms opened and left, prints handed over, the chain to the
// other programs and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/companylist.h"
#include "forms/parameterrecord.h"
#include "forms/printrequest.h"
#include "forms/twobyteint.h"
#include "forms/places.h"
#include "forms/programplaces.h"
#include "platform/cp437.h"
#include "print/printprogram.h"
#include "suite_fixture.h"
#include "telematic/operationsstart.h"

namespace kevul {
namespace {

using testsupport::SuiteFixture;
using namespace kevul::literals;

constexpr std::size_t kRecord = 80;
// Keys that bring the cursor from the start (field 1 of entry 1) to the
// annual return's column of that row, and open the form there.
const std::string kToReturnColumn = "{Tab}{Tab}{Tab}";
const std::string kOpen = "{Enter}{Wait 1}";
// The return's first page puts the cursor on its first field to fill, the
// surname; a value typed there and F5, the page's way out, back to the list.
const std::string kSurname = "ZANARDI";
const std::string kLeaveForm = "{F5}{Wait 1}";
constexpr int kSurnameRow = 10, kSurnameColumn = 40;

class Suite : public SuiteFixture {
 protected:
  // The company-list record of entry n, as the archive holds it now.
  std::string ListRecord(int entry) {
    const std::string archive = ProgramFile("KEVULARC");
    const std::size_t record = static_cast<std::size_t>(shared().CompanyListOffset + 8 + entry);
    return archive.substr((record - 1) * kRecord, kRecord);
  }
  char Letter(int entry, int column) { return ListRecord(entry)[static_cast<std::size_t>(column - 1)]; }
  void SetParameters(int column, const std::string& text) {
    std::string par = ProgramFile("KEVULPAR");
    par.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    WriteProgramFile("KEVULPAR", par);
  }
};

TEST_F(Suite, StartShowsTheCompanyListWithTheDefaultStatusText) {
  const ChainRecord run = Run("{Wait 1}");
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1"}));
  EXPECT_EQ(Row(1).substr(0, 25), " KEVUL  IVA annuale 2005 ");
  // The default status text at the message place; the accounting link is on
  // (its codes exist), so the status line is closed up from column 42.
  EXPECT_EQ(Row(1).substr(26, 31), "Invio=apri F9=stampa  F10=guida");
  EXPECT_EQ(shared().DefaultStatusText.substr(0, 31), "Invio=apri F9=stampa  F10=guida");
  EXPECT_EQ(Row(8).substr(0, 22), "  1 000.101 CAFFE__  i");
  EXPECT_EQ(Row(13).substr(0, 20), "  6 ALFA SRL_______1");
  EXPECT_EQ(Row(16).substr(0, 20), "  9 GIALLI LUCA____S");
  EXPECT_EQ(Row(22).substr(0, 19), " 15 _______________");
  EXPECT_EQ(shared().CurrentProgram, 1);
}

TEST_F(Suite, AnInstallationOfAnotherYearIsRefusedAfterOneKey) {
  MakeFolder();
  folderMade = true;
  SetParameters(2, "08");
  const ChainRecord run = Run("{Wait 1}x");
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1"}));
  EXPECT_EQ(run.failure, "");
  EXPECT_TRUE(ScreenShows("*Installazione KEVUL non valida"));
  EXPECT_EQ(Row(2).substr(0, 18), "08< 98 P%(530)= 5 ");
}

TEST_F(Suite, MarkerFilesOfFailedInstallationsStandInPlaceOfTheDefaultText) {
  struct Case {
    std::vector<std::string> files;
    std::string message;
  };
  const Case cases[] = {{{"KEVULDPE"}, "Errore di preparazione dischetti KEVUL"},
                        {{"KEVULERI"}, "Errore di installazione di KEVUL"},
                        {{"KEVULDPE", "KEVULERN"}, "Errore di installazione di KEVUL"}};
  for (const Case& c : cases) {
    folderMade = false;
    folder.~TempDir();
    new (&folder) testsupport::TempDir();
    MakeFolder();
    folderMade = true;
    for (const std::string& f : c.files) WriteProgramFile(f, "");
    // The message stands on the first screen, past the first field's help.
    Run("{Wait 1}");
    EXPECT_EQ(Row(1).substr(26, c.message.size()), c.message) << c.files.front();
    EXPECT_FALSE(ScreenShows("Invio=apri")) << c.files.front();
  }
}

TEST_F(Suite, PagesOfTheListAndTheFirstFreeRow) {
  Run("{F2}{Wait 1}");
  EXPECT_EQ(Row(8).substr(0, 3), " 16");
  EXPECT_EQ(Row(22).substr(0, 3), " 30");
  Run("{F2}{Wait 1}{F1}{Wait 1}");
  EXPECT_EQ(Row(8).substr(0, 3), "  1");
  // F4: the first row without a description after the cursor's.
  Run("{F4}{Wait 1}");
  EXPECT_EQ(platform->screen.CursorRow(), 22);
  EXPECT_EQ(platform->screen.CursorCol(), 5);
  // F7 moves on to the next group of form columns.
  Run(kToReturnColumn + "{F7}{Wait 1}");
  EXPECT_EQ(platform->screen.CursorCol(), 22 + 2 * (11 - 4));
}

TEST_F(Suite, F7FromTheDescriptionCyclesTheGroupsOfFormColumns) {
  // F7 from the description (with and without a change typed there) goes
  // to the second group of form columns, then the third, then back to the
  // first; the list stays whole and the session ends cleanly after it.
  struct Case {
    std::string keys;
    int row, column;
  };
  const Case cases[] = {
      {"{Tab}{F7}{Wait 1}", 8, 22 + 2 * (11 - 4)},
      {"{Tab}{F7}{F7}{Wait 1}", 8, 22 + 2 * (19 - 4)},
      {"{Tab}{F7}{F7}{F7}{Wait 1}", 8, 22},
      {"{Tab}QX{F7}{Wait 1}", 8, 22 + 2 * (11 - 4)},
      {"{F4}{Wait 1}{F7}{Wait 1}", 22, 22 + 2 * (11 - 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ChainRecord run = Run(c.keys);
    EXPECT_EQ(run.failure, "key script ended in KEVUL1");
    EXPECT_EQ(platform->screen.CursorRow(), c.row);
    EXPECT_EQ(platform->screen.CursorCol(), c.column);
    EXPECT_EQ(Row(13).substr(0, 20), "  6 ALFA SRL_______1");
  }
  const ChainRecord ended = Run(cases[0].keys + "{F5}{Wait 1}");
  EXPECT_EQ(ended.failure, "");
  EXPECT_EQ(ended.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL0"}));
}

TEST_F(Suite, AFormOpenedFromTheListStoresItsValueAndLeavesItsLetter) {
  Run(kToReturnColumn + kOpen);
  EXPECT_TRUE(ScreenShows("QUADRO VA - Dati generali"));
  EXPECT_TRUE(ScreenShows("Ditta 000.101 CAFFE"));
  // While the form is open its letter is upper case and the marker record
  // names it.
  EXPECT_EQ(Letter(1, kFirstFormColumn), 'I');
  const std::string marker = ProgramFile("KEVULARC").substr((shared().ListRecord - 1) * kRecord, kRecord);
  EXPECT_EQ(Int16At(marker, kOpenFormMarkerColumn), 1);
  EXPECT_EQ(Int16At(marker, kOpenFormMarkerColumn + 2), 2001);
  EXPECT_EQ(platform->screen.CursorRow(), kSurnameRow);
  EXPECT_EQ(platform->screen.CursorCol(), kSurnameColumn);
  EXPECT_EQ(ProgramFile("KEVULARC").find(kSurname), std::string::npos);

  Run(kToReturnColumn + kOpen + kSurname + "{Enter}" + kLeaveForm);
  EXPECT_NE(ProgramFile("KEVULARC").find(kSurname), std::string::npos);
  // Back on the list, on the cell of the form, its letter lower case again.
  EXPECT_TRUE(ScreenShows("Mod.IVA-11 iniziato: Invio per accedere"));
  EXPECT_EQ(platform->screen.CursorRow(), 8);
  EXPECT_EQ(platform->screen.CursorCol(), 22);
  EXPECT_EQ(Letter(1, kFirstFormColumn), 'i');
  EXPECT_EQ(Row(8)[21], 'i');
  // The list read again blanks the marker.
  const std::string blanked = ProgramFile("KEVULARC").substr((shared().ListRecord - 1) * kRecord, kRecord);
  EXPECT_EQ(blanked.substr(kOpenFormMarkerColumn - 1, kOpenFormMarkerLength), std::string(kOpenFormMarkerLength, ' '));
}

TEST_F(Suite, ABlankCellOpensAnEmptyFormAsH) {
  // Entry 3 has no letters: the form opens as "H".
  Run("{Down}{Down}" + kToReturnColumn + kOpen);
  EXPECT_TRUE(ScreenShows("QUADRO VA - Dati generali"));
  EXPECT_EQ(Letter(3, kFirstFormColumn), 'H');
}

TEST_F(Suite, AFormLeftTakesTheLetterItsDataGiveIt) {
  // Left without a change, the letter is worked out again from the
  // company's data (entry 3 has some: the return is started).
  Run("{Down}{Down}" + kToReturnColumn + kOpen + kLeaveForm);
  EXPECT_EQ(Letter(3, kFirstFormColumn), 'i');
  EXPECT_EQ(platform->screen.CursorRow(), 10);
  EXPECT_EQ(Row(10)[21], 'i');
}

TEST_F(Suite, AFormLeftOpenByAForcedEndOpensAgain) {
  // Ctrl-F2 on the form page ends the program at once: the letter stays
  // upper case in the archive.
  const ChainRecord forced = Run(kToReturnColumn + kOpen + "{C-F2}");
  EXPECT_EQ(forced.failure, "");
  EXPECT_TRUE(ScreenShows("Interruzione forzata del programma KEVUL"));
  EXPECT_EQ(Letter(1, kFirstFormColumn), 'I');
  // The next start shows it as open ("a" blinking) but nobody holds its
  // lock: Enter opens it again.
  Run(kToReturnColumn + "{Wait 1}");
  EXPECT_EQ(Row(8)[21], 'a');
  Run(kToReturnColumn + kOpen);
  EXPECT_TRUE(ScreenShows("QUADRO VA - Dati generali"));
}

TEST_F(Suite, AFormAnotherOperatorHasOpenIsRefusedUntilTheyLeaveIt) {
  Run(kToReturnColumn + kOpen);
  ASSERT_TRUE(ScreenShows("QUADRO VA - Dati generali"));
  // The first operator's program still holds its files (and the lock).
  std::unique_ptr<Platform> first = std::move(platform);
  std::unique_ptr<SharedBlock> firstBlock = std::move(block);
  block = std::make_unique<SharedBlock>();
  Run(kToReturnColumn + "{Wait 1}");
  EXPECT_TRUE(ScreenShows("in aggiornamento: accesso inibito")) << Screen();
  Run(kToReturnColumn + kOpen);
  EXPECT_TRUE(ScreenShows("accesso inibito"));
  EXPECT_FALSE(ScreenShows("QUADRO VA"));
  // The first one leaves: the form opens.
  first->files.CloseAll();
  first.reset();
  Run(kToReturnColumn + kOpen);
  EXPECT_TRUE(ScreenShows("QUADRO VA - Dati generali"));
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

// The operations program, as it is built: the suite goes to it and comes
// back to the forms program.
class WithOperations : public Suite {
 protected:
  WithOperations() {
    extraPrograms.push_back({"KEVUL6", [this](Platform& p, SharedBlock& s) {
                               ++operationsRuns;
                               argument = s.ProgramArgument;
                               return RunOperationsProgram(p, s);
                             }});
  }
  int operationsRuns = 0;
  int argument = 0;
};

TEST_F(WithOperations, F6GoesToTheOperationsProgramAndTheListComesBackWhereItWas) {
  const ChainRecord run = Run("{Down}{Down}{Down}{Tab}{F6}{Wait 1}{F5}{Wait 1}");
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL6", "KEVUL1"}));
  EXPECT_EQ(argument, 5);  // the tax year
  // Entry 4, the description: where the list was left.
  EXPECT_EQ(platform->screen.CursorRow(), 11);
  EXPECT_EQ(platform->screen.CursorCol(), 5);
  EXPECT_EQ(shared().CurrentProgram, 1);
}

TEST_F(WithOperations, APendingChangeOfYearGoesToTheOperationsProgramOnce) {
  MakeFolder();
  folderMade = true;
  SetParameters(37, "N");
  // The change of year asks first: Esc declines it, F5 leaves.
  const ChainRecord run = Run("{Wait 5}{Esc}{Wait 5}{F5}{Wait 1}");
  EXPECT_EQ(operationsRuns, 1);
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL6", "KEVUL1"}));
}

TEST_F(Suite, F5EndsTheSessionAndTellsWhetherTheArchiveChanged) {
  const ChainRecord quiet = Run("{F5}{Wait 1}");
  EXPECT_EQ(quiet.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL0"}));
  EXPECT_EQ(quiet.failure, "");
  EXPECT_EQ(ParameterColumns(shared(), parameter::kArchiveChanged, 1), " ");
  // The list position is kept for the next start: map, group, first entry,
  // offset, field.
  EXPECT_EQ(ParameterInt16(shared(), parameter::kSavedListMap), 101);

  // A value stored on the return's first page, the form left, the session
  // ended.
  *block = SharedBlock{};
  const ChainRecord changed = Run(kToReturnColumn + kOpen + kSurname + "{Enter}" + kLeaveForm + "{F5}{Wait 1}");
  EXPECT_EQ(changed.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL0"}));
  EXPECT_EQ(changed.failure, "");
  EXPECT_EQ(ParameterColumns(shared(), parameter::kArchiveChanged, 1), "U");
}

// Every page of the return is reached from its first by the page keys, the
// cursor on the field it starts on, whatever that field takes (pages whose
// first field is a computed one, or left empty); F5 then leaves the form
// from the last page and F5 ends the session.
TEST_F(Suite, EveryPageOfTheReturnIsReachedByThePageKeysAndTheFormLeft) {
  const std::vector<std::string> titles = {
      "QUADRO VA - Dati generali", "QUADRO VB - Dati relativi al contribuente", "QUADRO VC - Dichiarante",
      "QUADRO VD - Codici", "QUADRO VE - Operazioni attive", "QUADRO VE seg", "QUADRO VF - Operazioni passive",
      "QUADRO VF seg", "QUADRO VF - Percentuale di detrazione", "QUADRO VF - Pro-rata", "QUADRO VF - Riepilogo",
      "QUADRO VH - Liquidazioni periodiche", "QUADRO VH - Versamenti trimestrali",
      "QUADRO VL - Liquidazione dell'imposta", "QUADRO VX - Determinazione dell'IVA", "QUADRO VZ - Totali"};
  const std::string nextPage = "{F2}{Wait 1}";
  std::string walk = kToReturnColumn + kOpen;
  for (const std::string& title : titles) {
    *block = SharedBlock{};
    Run(walk);
    EXPECT_TRUE(ScreenShows(title)) << Screen();
    EXPECT_FALSE(ScreenShows("Immissione dati non ammessa")) << Screen();
    walk += nextPage;
  }
  // Past the last page the next-page key stays on it.
  *block = SharedBlock{};
  Run(walk + nextPage);
  EXPECT_TRUE(ScreenShows(titles.back())) << Screen();

  *block = SharedBlock{};
  const ChainRecord run = Run(walk + kLeaveForm + "{F5}{Wait 1}");
  EXPECT_EQ(run.failure, "") << Screen();
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL0"})) << Screen();
}

// The other forms of the company list: each opened from its column, paged
// through to its last page and left with F5, the session ended with F5.
TEST_F(Suite, TheOtherFormsOfTheListArePagedThroughAndLeft) {
  struct Case {
    int tabs;
    std::string firstPage;
  };
  const Case cases[] = {{4, "RIMBORSO ANNUALE"},
                        {5, "FRONTESPIZIO"},
                        {6, "COMUNICAZIONE DATI IVA - Dati generali"},
                        {7, "MODELLO 24"},
                        {10, "MODELLO F24 - Contribuente"},
                        {11, "MODELLO F23 - Contribuente"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstPage);
    std::string column;
    for (int tab = 0; tab < c.tabs; ++tab) column += "{Tab}";
    *block = SharedBlock{};
    Run(column + kOpen);
    EXPECT_TRUE(ScreenShows(c.firstPage)) << Screen();
    std::string walk = column + kOpen;
    for (int page = 0; page < 6; ++page) walk += "{F2}{Wait 1}";
    *block = SharedBlock{};
    Run(walk);
    EXPECT_FALSE(ScreenShows("** Dato mancante")) << Screen();
    EXPECT_FALSE(ScreenShows("Immissione dati non ammessa")) << Screen();
    *block = SharedBlock{};
    const ChainRecord run = Run(walk + kLeaveForm + "{F5}{Wait 1}");
    EXPECT_EQ(run.failure, "") << Screen();
    EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL0"})) << Screen();
  }
}

// The F24 of the first company opened from its column of the list and paged
// to its third page with the next-page key (through the Erario page and
// its INPS list); an enti locali row typed there (body, box, number of
// properties, tax code, year, debit) reaches the archive, and the F24 is
// begun in the company list once the form is left.
TEST_F(Suite, AnF24LocalTaxRowTypedFromTheListReachesTheArchive) {
  const std::string toF24 = "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}" + kOpen;
  const std::string toLocalRows = "{F2}{Wait 1}{F2}{Wait 1}{Down}{Down}{Down}{Down}{Wait 1}";
  const std::string row = "H501X{Enter}{Enter}{Enter}2{Enter}3904{Enter}2005320,50{Enter}{Wait 1}";
  Run(toF24 + toLocalRows + row);
  EXPECT_TRUE(ScreenShows("MODELLO F24 - Regioni ed Enti locali")) << Screen();
  EXPECT_EQ(Row(14).substr(2, 4), "H501") << Screen();
  EXPECT_EQ(Row(14).substr(44, 12), "______320,50");

  // Again on a fresh folder, the form left: back on the list, the F24 of
  // the company begun.
  MakeFolder();
  *block = SharedBlock{};
  Run(toF24 + toLocalRows + row + kLeaveForm);
  EXPECT_TRUE(ScreenShows("Mod.versamento F24 iniziato")) << Screen();
  EXPECT_EQ(Letter(1, 39), 'i');
  const std::string archive = ProgramFile("KEVULARC");
  const std::size_t at = archive.find("H501X   002");  // the body, the boxes, the number of properties
  ASSERT_NE(at, std::string::npos);
  const std::string record = archive.substr(at - (at % kRecord), kRecord);
  EXPECT_EQ(record.substr(13, 23), "39042005    000000320.5") << "the amount in units, its cents after a point\n" << record;
}

TEST_F(Suite, AProgramNotInstalledShowsTheChainMessageAndTheListComesBack) {
  const ChainRecord run = Run("{F6}{Wait 1}x{Wait 1}");
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1"}));
  EXPECT_TRUE(ScreenShows("Invio=apri")) << Screen();
  EXPECT_EQ(Row(8).substr(0, 22), "  1 000.101 CAFFE__  i");
}

TEST_F(Suite, TheRequestPageAndTheOptionsPageStartFromTheParameters) {
  Run("{F9}{Wait 1}");
  EXPECT_TRUE(ScreenShows("Scelta della stampa"));
  EXPECT_TRUE(ScreenShows("Dalla ditta 1__   alla ditta 30_"));
  // The header after "al " is drawn through.
  EXPECT_NE(Row(5).find(" al ──────────"_cp), std::string::npos) << Screen();
  Run("{F9}{Wait 1}{Enter}{Enter}{Enter}{Wait 1}");
  EXPECT_TRUE(ScreenShows("OPZIONI DI STAMPA LISTE CONTROLLO"));
  // No period saved before the tax year: the advance payment of the tax
  // year; 66 lines, printer 1, the laser printer.
  EXPECT_TRUE(ScreenShows("Periodo ..................... AC"));
  EXPECT_TRUE(ScreenShows("Anno ........................ 05"));
  EXPECT_TRUE(ScreenShows("Righe per pagina ............ 66"));
  EXPECT_TRUE(ScreenShows("Stampante ................... 1"));
  EXPECT_TRUE(ScreenShows("Tipo stampante .............. L"));
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

TEST(ChainTarget, TheLastDigitOfTheNextProgramNamesItAndMinusOneTheStartProgram) {
  SharedBlock shared;
  shared.ProgramDir = "C:\\KEVUL\\";
  const std::pair<int, std::string> cases[] = {
      {0, "C:\\KEVUL\\KEVUL0"}, {3, "C:\\KEVUL\\KEVUL3"}, {6, "C:\\KEVUL\\KEVUL6"}, {-1, "C:\\KEVUL\\KEVUL"}};
  for (const auto& [next, target] : cases) {
    shared.NextProgram = static_cast<std::int16_t>(next);
    EXPECT_EQ(ChainTarget(shared), target) << next;
  }
}

// The archive transfer program hands control back to the start program
// with every file closed and its result: the start program opens the files
// again and the list tells the result.
TEST_F(Suite, TheStartProgramTakesControlBackAfterTheTransferProgram) {
  Run("{Wait 1}");
  platform->files.CloseAll();
  shared().CurrentProgram = 7;
  shared().ReturnStatus = -101;
  const ChainRecord run = RunOn("{Wait 1}");
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1"}));
  EXPECT_TRUE(ScreenShows("Trasferimento eseguito"));
  EXPECT_EQ(shared().ReturnStatus, 0);
}

}  // namespace
}  // namespace kevul

namespace kevul {
namespace {

// A control list asked for from the list, its options confirmed: the job
// in KEVULCOM.USE for the print program, which prints the lists of the
// companies into the printer's sink and chains back; the list comes back
// with the job's result.
TEST_F(Suite, AControlListConfirmedIsPrintedByThePrintProgramAndTheListComesBack) {
  std::string bytes;
  extraPrograms.push_back({"KEVUL3", [&](Platform& p, SharedBlock& s) {
                             bytes = ProgramFile(kHandoverFileName);
                             return RunPrintProgram(p, s);
                           }});
  const ChainRecord run =
      Run("{F9}{Wait 1}{Enter}{Enter}{Enter}{Wait 1}{Enter}{Enter}{Enter}{Enter}{Enter}{Wait 1}{Enter}{Wait 1}");
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL3", "KEVUL1"}));
  ASSERT_GE(bytes.size(), static_cast<std::size_t>(kHandoverStateBytes + 2));
  EXPECT_EQ(bytes.substr(kHandoverStateBytes, 2), "\r\n");
  FormState job;
  FormText texts;
  ASSERT_TRUE(ReadHandoverFile(bytes, job, texts));
  EXPECT_EQ(job.At(0), -1);             // a control list
  EXPECT_EQ(job[FirstPrintEntry], 1);   // every company of the list
  EXPECT_EQ(job[LastPrintEntry], 30);
  EXPECT_EQ(job[PrintRoutine], 7081);
  EXPECT_EQ(job[PrintLines], 66);
  EXPECT_EQ(job[PrintPrinter], 1);
  EXPECT_EQ(job[PrintKind], -5);        // the laser printer
  EXPECT_EQ(job[UserNo], 1);
  EXPECT_EQ(texts[PrintPeriod].substr(0, 4), "AC05");
  // The lists went to the printer: field 3 of the request page chose the
  // companies whose return is started ("i"); the hand-over file is gone.
  EXPECT_EQ(job[RequestField], 3);
  const std::string sink = folder.Read("lpt1.prn");
  EXPECT_NE(sink.find("LISTA DI CONTROLLO - DICHIARAZIONE IVA ANNUALE     Ditta 000.101 CAFFE"), std::string::npos);
  EXPECT_NE(sink.find("Ditta ALFA SRL"), std::string::npos);
  EXPECT_EQ(sink.find("Ditta 000.102 BIANCHI"), std::string::npos);
  EXPECT_TRUE(ProgramFile(kHandoverFileName).empty());
  // The list is back, with the print's result.
  EXPECT_TRUE(ScreenShows("LISTE CONTROLLO Stampa terminata")) << Screen();
  EXPECT_EQ(Row(8).substr(0, 22), "  1 000.101 CAFFE__  i");
}

}  // namespace
}  // namespace kevul


namespace kevul {
namespace {

// A form asked for from the list: the request page's form, the options
// page with the printer kind typed and the form chosen from the forms
// list (the return on continuous paper, its last row), confirmed; the
// print program prints it and chains back.
class FormPrint : public Suite {
 protected:
  ChainRecord PrintForm(char kind, const std::string& answer) {
    extraPrograms.push_back({"KEVUL3", RunPrintProgram});
    const std::string request = "{F9}{Wait 1}{Enter}{Enter}{Down}{Down}{Down}{Enter}{Wait 1}";
    const std::string options = "{Enter}{Enter}{Enter}" + std::string(1, kind) +
                                "{Down}{Down}{Down}{Down}{Down}{Down}{Wait 1}{Enter}{Wait 1}";
    return Run(request + options + answer);
  }
  // The word processor's stand-in, which records what it was started with.
  void WithWordProcessor() {
    MakeFolder();
    folderMade = true;
    const char* bin = std::getenv("KEVUL_BIN_DIR");
    const std::string recorder = std::string(bin ? bin : ".") + "/kevul_office_recorder";
    folder.Write("machine.ini", folder.Read("machine.ini") + "\n[commands]\nWINWORD = " + recorder + " " +
                                    folder.File("started.txt") + "\n");
  }
};

// The sample's return of a company without amounts, as the layout prints
// it: its lines, each ended by a CR.
std::vector<std::string> ReturnLines(const std::string& code, const std::string& name) {
  return {"         DICHIARAZIONE IVA ANNUALE",
          "",
          "         Codice fiscale      " + code + std::string(16 - code.size(), ' '),
          "         Partita IVA         " + code,
          "         Denominazione       " + name + std::string(42 - name.size(), ' '),
          "",
          "",
          "",
          "         QUADRO VE - Operazioni attive",
          "         Imponibile aliquota 4%  " + std::string(12, ' '),
          "         Imposta             " + std::string(16, ' ')};
}
const std::pair<std::string, std::string> kMarkedC[] = {{"02345670125", "BIANCHI FERRAMENTA S.R.L."},
                                                        {"06789010011", "GAMMA S.P.A."}};

TEST_F(FormPrint, AFormConfirmedIsPrintedOnThePrinterAndMarkedAndTheListComesBack) {
  const ChainRecord run = PrintForm('A', "{Enter}{Wait 1}");
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL3", "KEVUL1"})) << Screen();
  // The dot-matrix set-up, the layout's page length, the returns of the
  // companies marked "c", a page each.
  std::string expected = "\x12\x1b" "CB\x1b" "2\x1b" "O\x1b" "F" "\x1b" "2\x1b" "CH" "\r";
  for (const auto& [code, name] : kMarkedC) {
    if (code != kMarkedC[0].first) expected += "\r";
    for (const std::string& line : ReturnLines(code, name)) expected += line + "\r";
    expected += "\f";
  }
  EXPECT_EQ(folder.Read("lpt1.prn"), expected);
  EXPECT_EQ(Letter(2, 32), 's');
  EXPECT_EQ(Letter(11, 32), 's');
  EXPECT_EQ(Letter(1, 32), 'i');
  EXPECT_TRUE(ProgramFile(kHandoverFileName).empty());
  EXPECT_TRUE(ScreenShows("Stampa terminata")) << Screen();
  EXPECT_EQ(Row(9).substr(0, 22), "  2 000.102 BIANCHI  s") << Screen();
}

TEST_F(FormPrint, AFormToWordIsWrittenToItsFileAndTheWordProcessorGetsTheDocument) {
  WithWordProcessor();
  const ChainRecord run = PrintForm('W', "{Wait 2}{Wait 12}");
  EXPECT_EQ(run.programs, (std::vector<std::string>{"KEVUL", "KEVUL1", "KEVUL3", "KEVUL1"})) << Screen();
  EXPECT_EQ(folder.Read("lpt1.prn"), "") << "nothing reaches the printer";
  // The text print in the accounting product's output folder has become
  // the document: the template's head, a paragraph a line (a page break
  // before the second company), the tail.
  EXPECT_FALSE(std::filesystem::exists(folder.File("c/KEVUL/STAMPE/STAMPE.TXT")));
  std::string expected =
      "{\\rtf1\\pc\\deff0\r\n{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n"
      "\\paperw11906\\paperh16838\\margl567\\margr567\\margt567\\margb567\r\n\\f0\\fs16\r\n";
  for (const auto& [code, name] : kMarkedC) {
    std::string page = code == kMarkedC[0].first ? "" : "\\page ";
    for (const std::string& line : ReturnLines(code, name)) {
      expected += "\\par " + page + line + "\r\n";
      page.clear();
    }
  }
  expected += "\\par\r\n}\r\n";
  const std::string document = folder.File("c/KEVUL/STAMPE/STAMPE.DOC");
  EXPECT_EQ(folder.Read("c/KEVUL/STAMPE/STAMPE.DOC"), expected);
  // The word processor was started with the document, its one argument.
  EXPECT_EQ(folder.Read("started.txt"), "argument " + document + "\ndocument " + std::to_string(expected.size()) +
                                            " bytes\n" + expected);
  EXPECT_EQ(Letter(2, 32), 's');
  EXPECT_EQ(Letter(11, 32), 's');
  EXPECT_EQ(Row(9).substr(0, 22), "  2 000.102 BIANCHI  s") << Screen();
}

}  // namespace
}  // namespace kevul
