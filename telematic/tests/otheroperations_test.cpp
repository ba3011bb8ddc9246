/*
 * Runs the operations of the links page one by one on a fresh OperationsWorld and checks the files
 * left on its drive C: together with the words each operation leaves in the state. An operation
 * reports through LinkResultCode, asks for a page through the popup words, and leaves with
 * FieldKey 5. Printing takes two calls that share ParameterRecord, OutputFile and the print
 * channel: PrepareFileOutput fills and opens them, and PrintExtractionCriteria then writes the
 * lines and closes the channel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/frame/library.h"
#include "common/printing/printer.h"
#include "forms/places.h"
#include "operations_fixture.h"
#include "telematic/linkoperation.h"
#include "telematic/otheroperations.h"
#include "telematic/places.h"
#include "telematic/printrequests.h"

namespace kevul {
namespace {

using testsupport::OperationsWorld;

// The kept names are near misses: one character too many, an extension on a name that has to stand
// without one, and another last letter before ARJ. The second call runs on the cleaned folder, so
// it also shows that finding nothing gives a message of its own.
TEST(RemoveErrorMarkers, RemovesOnlyTheMarkersOfTheCurrentFolder) {
  OperationsWorld w;
  for (const char* f : {"c/KEVULERA", "c/KEVULER1", "c/KEVULDPE", "c/KEVULDPE.ARJ", "c/KEVULERAB", "c/KEVULERA.OLD",
                        "c/KEVULDP1.ARJ"})
    w.Write(f);
  RemoveErrorMarkers(*w.lib, w.s, w.t);
  EXPECT_EQ(w.shared.MessageText, " Rimosse tutte le condizioni di errore");
  for (const char* gone : {"c/KEVULERA", "c/KEVULER1", "c/KEVULDPE", "c/KEVULDPE.ARJ"}) EXPECT_FALSE(w.Exists(gone)) << gone;
  for (const char* kept : {"c/KEVULERAB", "c/KEVULERA.OLD", "c/KEVULDP1.ARJ"}) EXPECT_TRUE(w.Exists(kept)) << kept;

  RemoveErrorMarkers(*w.lib, w.s, w.t);
  EXPECT_EQ(w.shared.MessageText, "*Nessun blocco a KEVUL trovato");
}

// The restart is only requested here, through NextProgram -1, CurrentProgram 1 and KeyCode -4, and
// FieldKey 5 leaves the page so that the request can be acted on.
TEST(RestoreStartConfiguration, CopiesTheStartConfigurationAndRestartsTheSuite) {
  OperationsWorld w;
  w.Write("c/KEVUL32B", "start configuration");
  w.Write("c/KEVULINI", "in use");
  RestoreStartConfiguration(*w.lib, w.s, w.t);
  EXPECT_EQ(w.Read("c/KEVULINI"), "start configuration");
  EXPECT_EQ(w.shared.NextProgram, -1);
  EXPECT_EQ(w.shared.CurrentProgram, 1);
  EXPECT_EQ(w.shared.KeyCode, -4);
  EXPECT_EQ(w.s[FieldKey], 5);
  EXPECT_EQ(w.s[LinkResultCode], 0);
}

// NextProgram is set to 1 beforehand to show that it is not touched. The configuration in use must
// survive as well, so the source has to be found before the target is overwritten.
TEST(RestoreStartConfiguration, WithoutTheStartConfigurationNothingIsRestarted) {
  OperationsWorld w;
  w.Write("c/KEVULINI", "in use");
  w.shared.NextProgram = 1;
  RestoreStartConfiguration(*w.lib, w.s, w.t);
  EXPECT_EQ(w.Read("c/KEVULINI"), "in use");
  EXPECT_EQ(w.shared.NextProgram, 1);
  EXPECT_EQ(w.s[LinkResultCode], linkresult::kTableMissing);
}

// The routine does not show the page itself. It leaves the map as a negative number in PopupMap,
// with the key and the file to close afterwards.
TEST(OpenCodeTablePage, AsksForThePopupOfTheCodeTable) {
  OperationsWorld w;
  OpenCodeTablePage(*w.lib, w.s, w.t);
  EXPECT_EQ(w.s[PopupMap], -216);
  EXPECT_EQ(w.s[PopupKey], 5);
  EXPECT_EQ(w.s[CloseFileAfter], 4);
}

// The criteria can be printed only from map 206. From any other page, here 205, the routine asks
// for that page and leaves its own number 8709 in PrintRoutine, the word PrepareFileOutput later
// takes the file name from.
TEST(PrintExtractionCriteria, OutsideTheOptionsPageAsksForIt) {
  OperationsWorld w;
  w.s[MapNumber] = 205;
  PrintExtractionCriteria(*w.lib, w.s, w.t);
  EXPECT_EQ(w.s[PopupMap], -206);
  EXPECT_EQ(w.s[PopupKey], 5);
  EXPECT_EQ(w.s[PrintRoutine], 8709);
  EXPECT_EQ(w.s[KeepEntryTexts], -5);
  EXPECT_EQ(w.t[OptionsTitle], "CRITERIO ESTRAZIONE");
}

// KEDROPAR in the folder of all users (the drive's root without Windows)
// with the output folder at columns 167-227.
std::string AccountingParameters(const std::string& outputFolder) {
  // Column 167 is offset 166. Replacing as many characters as the folder has keeps the record at
  // 1120.
  std::string record(1120, ' ');
  record.replace(166, outputFolder.size(), outputFolder);
  return record;
}

// One print request and what it must produce. The routine decides the file name, the kind decides
// the letter, and the line count decides the layout.
struct FileOutputCase {
  const char* what;
  int routine, lines, kind, subKind;
  const char* folder;
  char letter;
  const char* name;
  const char* layout;
  const char* output;
};

TEST(PrepareFileOutput, NamesLetterLayoutAndFileOfThePrint) {
  // The layout is 01 followed by the lines, so 72 gives 0172 and 66 gives 0166, but 60 is below 66
  // and gives 0170. The output folder is cut after its last backslash: ANY.DOC is dropped, and OUT
  // without a backslash leaves no folder at all.
  const FileOutputCase cases[] = {
      {"companies to Word, 72 lines", 8707, 72, -17, 8, "C:\\OUT\\ANY.DOC", 'W', "LISTADIT.TXT", "0172",
       "C:\\OUT\\LISTADIT.TXT"},
      {"VAT payments, fewer than 66 lines", 8706, 60, -15, 0, "C:\\OUT\\", 'P', "VERS-IVA.TXT", "0170",
       "C:\\OUT\\VERS-IVA.TXT"},
      {"criteria, a folder without backslash", 8709, 66, -14, 0, "OUT", 'F', "CRITERIO.TXT", "0166", "CRITERIO.TXT"},
      {"the kind without an office program", 8709, 66, -13, 0, "C:\\OUT\\", 'E', "CRITERIO.TXT", "0166",
       "C:\\OUT\\CRITERIO.TXT"},
  };
  for (const FileOutputCase& c : cases) {
    OperationsWorld w;
    w.Folder("c/OUT");
    w.Write("c/KEDROPAR", AccountingParameters(c.folder));
    // A short record of dots, so that the size of 1120 below proves it was replaced by the one
    // from KEDROPAR.
    w.shared.ParameterRecord = std::string(160, '.');
    w.s[PrintRoutine] = static_cast<std::int16_t>(c.routine);
    w.s[PrintLines] = static_cast<std::int16_t>(c.lines);
    w.s[PrintKind] = static_cast<std::int16_t>(c.kind);
    w.s[PrintCopies] = static_cast<std::int16_t>(c.subKind);
    // Success leaves the status as it was; 7 tells that apart from a routine that resets it to 0.
    w.shared.StatusCode = 7;
    PrepareFileOutput(*w.lib, w.s);
    EXPECT_EQ(w.shared.StatusCode, 7) << c.what;
    const std::string& r = w.shared.ParameterRecord;
    ASSERT_EQ(r.size(), 1120u) << c.what;
    EXPECT_EQ(r.substr(0, 1), "*") << c.what;
    EXPECT_EQ(r[127], 'N') << c.what;
    EXPECT_EQ(r[128], c.letter) << c.what;
    EXPECT_EQ(r.substr(129, 12), c.name) << c.what;
    EXPECT_EQ(r.substr(141, 4), c.layout) << c.what;
    // The folder in the record keeps its full text. Only OutputFile gets the shortened one.
    EXPECT_EQ(r.substr(166, std::string(c.folder).size()), c.folder) << c.what;
    EXPECT_EQ(w.shared.OutputFile, c.output) << c.what;
    EXPECT_EQ(w.editor.FieldDisplay, c.layout) << c.what;
    EXPECT_TRUE(w.files().IsOpen(kPrintChannel)) << c.what;
  }
}

// Status 99 stops the print, and the channel stays closed, so nothing can be written to a file
// that was never named.
TEST(PrepareFileOutput, WithoutTheAccountingParametersThePrintDoesNotRun) {
  OperationsWorld w;
  w.s[PrintRoutine] = 8707;
  w.s[PrintKind] = -17;
  PrepareFileOutput(*w.lib, w.s);
  EXPECT_EQ(w.shared.StatusCode, 99);
  EXPECT_NE(w.Row(w.shared.MessageRow).find("File KEDROPAR non accessibile"), std::string::npos);
  EXPECT_FALSE(w.files().IsOpen(kPrintChannel));
}

// The criteria printed into a text file: a line beginning "_" breaks the
// page and prints empty, and the title of the lines beginning "r" heads the
// full-length pages after a break until such a line clears it.
TEST(PrintExtractionCriteria, PrintsTheCriteriaWithTheirPageBreaks) {
  OperationsWorld w;
  w.Folder("c/OUT");
  w.Write("c/KEDROPAR", AccountingParameters("C:\\OUT\\"));
  w.shared.ProgramDir = "C:\\";
  // The title, "line one" and x0 to x59 make 62 lines, so x60 is the first line of the second
  // page. Changing the number of lines before the x lines moves that break and the two checks on
  // it.
  std::string criteria = "rTITLE\r\nline one\r\n";
  for (int i = 0; i < 70; ++i) criteria += "x" + std::to_string(i) + "\r\n";
  criteria += "_\r\nafter\r\n";
  w.Write("c/KEVULECC", criteria);
  w.s[MapNumber] = 206;
  w.s[PrintRoutine] = 8709;
  w.s[PrintLines] = 66;
  w.s[PrintKind] = -14;
  // This has to come first, since it opens the channel that the criteria are printed to.
  PrepareFileOutput(*w.lib, w.s);
  PrintExtractionCriteria(*w.lib, w.s, w.t);
  EXPECT_EQ(w.s[LinkResultCode], 0);
  EXPECT_EQ(w.s[FieldKey], 5);
  EXPECT_FALSE(w.files().IsOpen(kPrintChannel));
  const std::string out = w.Read("c/OUT/CRITERIO.TXT");
  EXPECT_NE(out.find("rTITLE"), std::string::npos) << out;
  EXPECT_NE(out.find("after"), std::string::npos);
  // The break after 62 lines: the title heads the next page.
  const std::size_t again = out.find("rTITLE", 1);
  ASSERT_NE(again, std::string::npos) << out;
  EXPECT_GT(again, out.find("x59"));
  EXPECT_LT(again, out.find("x60"));
  // After the "_" line the title is gone.
  EXPECT_EQ(out.find("rTITLE", again + 1), std::string::npos);
}

// Map 206 is set so that the routine gets past the request for the page and reaches the missing
// file.
TEST(PrintExtractionCriteria, WithoutTheCriteriaFileTheTableIsMissing) {
  OperationsWorld w;
  w.shared.ProgramDir = "C:\\";
  w.s[MapNumber] = 206;
  PrintExtractionCriteria(*w.lib, w.s, w.t);
  EXPECT_EQ(w.s[LinkResultCode], linkresult::kTableMissing);
}

}  // namespace
}  // namespace kevul
