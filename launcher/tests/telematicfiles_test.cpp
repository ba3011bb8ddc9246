// The telematic file of the VAT return built in the suite on the sample
// installation: from the operations list through the filer pages to the
// file in \ZAZAVE\.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "suite_fixture.h"
#include "telematic/operationsstart.h"

namespace kevul {
namespace {

using testsupport::SuiteFixture;

const std::string kToOperations = "{F6}{Wait 1}";

std::string Downs(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "{Down}";
  return keys;
}

class TelematicFiles : public SuiteFixture {
 protected:
  TelematicFiles() { extraPrograms.push_back({"KEVUL6", RunOperationsProgram}); }
};

TEST_F(TelematicFiles, TheVatReturnsFileIsBuiltThroughTheFilerPages) {
  // "File telematico dichiarazione IVA", entry 17; the list starts on
  // entry 2.
  const std::string toFilerPage = kToOperations + Downs(15) + "{Enter}{Wait 2}";
  Run(toFilerPage + "1{Enter}{Wait 1}04567890902{Enter}{Wait 1}01{Enter}{Wait 1}{Enter}{Wait 2}{Enter}{Wait 10}{Enter}{Wait 2}");
  ASSERT_TRUE(std::filesystem::exists(folder.path() / "c" / "ZAZAVE" / "IVA06_01")) << Screen();
  // The header, a company and a detail record for each of the two
  // companies ready, and the trailer; the filer's data as typed.
  const std::string file = folder.Read("c/ZAZAVE/IVA06_01");
  ASSERT_EQ(file.size(), 6U * 1900);
  EXPECT_EQ(file.substr(0, 33), "AIVA05         0104567890902     ");
  EXPECT_EQ(file.substr(5 * 1900, 33), "Z              000000002000000002");
  const std::string reg = ProgramFile("KEVULIVA.USE");
  ASSERT_EQ(reg.size(), 352U + 32U);
  EXPECT_EQ(reg.substr(3, 20), "1     0456789090201 ");
  EXPECT_EQ(reg.substr(352, 8), "IVA06_01");
  EXPECT_EQ(reg.substr(376, 6), "  2  0");
}

// The communication's page ends at its field 3; no sample company is ready
// for the communication, so no file is left and no line logged, and the
// filer's data typed are kept in the register.
TEST_F(TelematicFiles, TheCommunicationWithoutACompanyReadyTellsSo) {
  // "File telematico comunicazione dati IVA", entry 16.
  const std::string toChoice =
      kToOperations + Downs(14) + "{Enter}{Wait 2}1{Enter}{Wait 1}04567890902{Enter}{Wait 1}10{Enter}{Wait 2}";
  Run(toChoice);
  EXPECT_TRUE(ScreenShows("IVC06_01   preparare (S/N) ..... X")) << Screen();
  block = std::make_unique<SharedBlock>();
  Run(toChoice + "{Enter}{Wait 6}");
  EXPECT_FALSE(ScreenShows("IVC06_01   preparare")) << Screen();
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "c" / "ZAZAVE" / "IVC06_01"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "c" / "ZAZAVE" / "IVC06_01.$$$"));
  EXPECT_EQ(ProgramFile("KEVULENT.USE").size(), 352U);
  EXPECT_EQ(ProgramFile("KEVULENT.USE").substr(20, 2), "10");
}

// The F24 filer page opens on a company's block, and Esc leaves it for the
// operations list.
TEST_F(TelematicFiles, TheF24FilerPageOpensAndEscLeavesIt) {
  // "File telematico versamenti mod. F24", entry 18.
  Run(kToOperations + Downs(16) + "{Enter}{Wait 2}");
  EXPECT_TRUE(ScreenShows("Fornitore del file F24")) << Screen();
  EXPECT_EQ(ProgramFile("KEVULF24.USE").size(), 576U);
  block = std::make_unique<SharedBlock>();
  const ChainRecord run = Run(kToOperations + Downs(16) + "{Enter}{Wait 2}{Esc}{Wait 2}");
  EXPECT_EQ(run.failure, "key script ended in KEVUL6");
  EXPECT_FALSE(ScreenShows("Fornitore del file F24")) << Screen();
  EXPECT_TRUE(ScreenShows("  File telematico versamenti mod. F24")) << Screen();
}

// A company as filer: its block filled, the file chosen and the payment
// date given, the F24 file's builder is called (said not available while
// the F24 file is not in the build).
TEST_F(TelematicFiles, TheF24FilerPagesLeadToTheF24FilesBuilder) {
  std::string keys = kToOperations + Downs(16) + "{Enter}{Wait 2}";
  // The kind of filer (field 2) is a company's already: the cursor passes
  // it by. A field typed full goes on by itself.
  for (const char* typed : {"04567890902{Enter}", "1{Enter}", "1{Enter}", "{Enter}", "ALFA SRL{Enter}", "ROMA{Enter}",
                            "RM", "VIA ROMA 1{Enter}", "00100", "ROMA{Enter}", "RM", "VIA ROMA 2{Enter}", "0019{Enter}"})
    keys += std::string(typed) + "{Wait 1}";
  Run(keys + "{Wait 1}");
  EXPECT_FALSE(ScreenShows("*Dato indispensabile")) << Screen();
  EXPECT_TRUE(ScreenShows("Nuovo file             F2406_01   preparare (X) ....... X")) << Screen();
  block = std::make_unique<SharedBlock>();
  Run(keys + "{Wait 1}{Enter}{Wait 1}31122026{Enter}{Wait 2}");
  EXPECT_FALSE(ScreenShows("*Dato indispensabile")) << Screen();
  // The date taken, the builder writes the file and says what it holds.
  EXPECT_TRUE(ScreenShows("File telematico preparato")) << Screen();
  EXPECT_TRUE(ScreenShows("F2406_01"));
  EXPECT_TRUE(ScreenShows("Ditte comprese nel file                    1"));
  EXPECT_TRUE(ScreenShows("-data di versamento ........... 31 12 2026"));
}

}  // namespace
}  // namespace kevul
