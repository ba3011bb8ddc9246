// The VAT telematic file built on the sample installation: its register,
// its layout table and its company ready for the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/base/textutil.h"
#include "sample_fixture.h"
#include "telematic/filerpages.h"
#include "telematic/places.h"
#include "telematic/vattelematic.h"
#include "platform/headless.h"

namespace kevul {
namespace {

// The length includes the carriage return and line feed that end each record.
constexpr int kRecord = 1900;

// Prepares the telematic folder with a file in it before the archive is opened, so both are in
// place when a test starts.
class SampleTelematicTest : public testsupport::SampleInstallationFixture {
 protected:
  SampleTelematicTest() {
    std::filesystem::create_directories(folder.path() / "ZAZAVE");
    folder.Write("ZAZAVE/LEGGIMI.TXT", "x");
    OpenArchive();
  }
};

TEST_F(SampleTelematicTest, TheVatReturnsFileHoldsTheCompanyReadyForIt) {
  state[OperationVariant] = 2;
  state[MapNumber] = 205;
  // Has to run before the build, which works on the same state and text: it puts the filer into
  // EditedFilerRecord and the name of the new file at column 333.
  NameVatTelematicFile(*lib, state, text);
  EXPECT_EQ(text::FieldOf(text[EditedFilerRecord], 5, 11), "04567890902");
  EXPECT_EQ(text::FieldOf(text[EditedFilerRecord], 333, 18), "________ IVA06_01X");
  // Naming leaves file 3 open, and it is closed here before the build starts.
  platform->files.Close(3);

  // The keys are queued beforehand because the build takes them while it runs and returns only at
  // its end.
  platform->input()->Append(ParseKeyScript("{Wait 100}{Enter}"));
  BuildVatTelematicFile(*lib, state, text);
  EXPECT_EQ(shared.MessageText, "File telematico preparato: 2 ditte");
  const std::string file = folder.Read("ZAZAVE/IVA06_01");
  // One header, two records for each of the two companies and one trailer make 6 records, 11400
  // bytes.
  ASSERT_EQ(file.size(), 6U * kRecord);
  const auto record = [&file](std::size_t n) { return file.substr(n * kRecord, kRecord); };
  // The header, then a company record and a detail record for each of the
  // two companies ready (000.102 BIANCHI and GAMMA SPA), and the trailer.
  EXPECT_EQ(record(0).substr(0, 53), "AIVA05         0104567890902     01/01/26 0900 000102");
  EXPECT_EQ(record(1).substr(0, 61), "B02345670125     0000000102345670125BIANCHI FERRAMENTA S.R.L.");
  EXPECT_EQ(record(1).substr(96, 6), "1.0100");
  EXPECT_EQ(record(2).substr(0, 25), "D02345670125     00000001");
  // From position 90 the detail record holds items of 24 characters, a code of 8 and a value of
  // 16. The company name has 25 characters, so its first 16 fill one item and the rest follows in
  // a second with the same code, opened by a plus sign. The number in the third item stands right.
  EXPECT_EQ(record(2).substr(89, 72), "VA001001BIANCHI FERRAMENVA001001+TA S.R.L.      VA002001            1,01");
  EXPECT_EQ(record(3).substr(0, 48), "B06789010011     0000000106789010011GAMMA S.P.A.");
  EXPECT_EQ(record(4).substr(89, 24), "VA001001GAMMA S.P.A.    ");
  EXPECT_EQ(record(5).substr(0, 33), "Z              000000002000000002");
  for (std::size_t n = 0; n < 6; ++n) EXPECT_EQ(record(n).substr(kRecord - 2), "\r\n") << n;
  // The register is installed with 352 bytes, so what follows them is the line this build added.
  EXPECT_EQ(folder.Read("KEVULIVA.USE").substr(352), "IVA06_01  1/01/26 09:00   2  0\r\n");
  // The company's list row is marked in column 32 once it is in the file.
  EXPECT_EQ(Record(2, 2, 1)[31], 't');
}

TEST(SampleMachineFolder, TheTelematicFolderIsInstalled) {
  testsupport::TempDir root;
  sample::MachineFolderOptions options;
  options.sources = sample::SampleSourceFolder();
  ASSERT_TRUE(sample::WriteMachineFolder(root.path(), options).ok());
  EXPECT_TRUE(std::filesystem::exists(root.path() / "c" / "ZAZAVE" / "LEGGIMI.TXT"));
  EXPECT_TRUE(std::filesystem::exists(root.path() / "c" / "KEVUL" / "KEVULTTI"));
  EXPECT_EQ(std::filesystem::file_size(root.path() / "c" / "KEVUL" / "KEVULIVA.USE"), 352U);
}

}  // namespace
}  // namespace kevul
