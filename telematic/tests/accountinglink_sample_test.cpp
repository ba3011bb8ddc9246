// The extraction on the sample installation: its forms archive, its rules
// and the accounting product's stand-in with the sample's companies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/frame/library.h"
#include "forms/archive.h"
#include "forms/archiveindex.h"
#include "forms/keyboardpoll.h"
#include "forms/places.h"
#include "forms/programplaces.h"
#include "machine_settings.h"
#include "platform/settings.h"
#include "sample/installation_sources.h"
#include "sample/machine_folder.h"
#include "telematic/accountinglink.h"
#include "telematic/places.h"
#include "temp_dir.h"

namespace kevul {
namespace {

// Writes the sample installation into a temporary folder and opens its archive as the running
// program would have it. The folder's "c" directory is drive C, so the tests can read the same
// files directly from the host's side.
struct SampleLink : ::testing::Test {
  SampleLink() {
    sample::MachineFolderOptions options;
    options.sources = sample::SampleSourceFolder();
    const auto written = sample::WriteMachineFolder(root.path(), options);
    EXPECT_TRUE(written.ok()) << (written.problems.empty() ? "" : written.problems.front());
    platform = MakeHeadlessPlatform(
        testsupport::MachineSettings().IdleLimit(60).Drive('C', root.File("c")).Current("C:\\KEVUL").Build());
    lib = std::make_unique<Library>(*platform, shared, editor);
    EscPressed(*lib);  // the keyboard is set up, as after the operations list
    shared.ProgramDir = shared.DataDir = "C:\\KEVUL\\";
    // The index must be read and put into the shared block before fields or rows are looked up,
    // because the record numbers are worked out from it.
    EXPECT_TRUE(ReadArchiveIndex(root.Read("c/KEVUL/KEVULARC"), index));
    UseArchiveIndex(shared, index);
    EXPECT_EQ(platform->files.Open(kArchiveFile, "C:\\KEVUL\\KEVULARC",
                                   {FileMode::Random, Access::Default, Share::DenyNone, kArchiveRecordLength}),
              DosError::None);
    // The library exchanges archive records through this buffer, so it is bound as soon as the
    // file is open.
    platform->files.BindRecord(kArchiveFile, &shared.ArchiveRecord);
    state[TaxYear] = 5;
    state[AccountingLinkOn] = -1;
    state[SavedListPosition + 2] = 101;
  }
  // The files are closed while the temporary folder still exists; root is the first member and so
  // the last to be destroyed.
  ~SampleLink() override { platform->files.CloseAll(); }

  // Leaves the asked company as the current one, so call it after the operation under test.
  double Value(double ref, int block) {
    shared.CurrentCompany = static_cast<std::int16_t>(block);
    return ReadArchiveNumber(*lib, ref);
  }
  // Reads the row from the file itself, to see what was really written. Records and columns count
  // from 1: record 10, column 32 begins at byte 9 * 80 + 31 = 751.
  std::string ListColumns(int entry, int column, int n) {
    std::int32_t record = 0;
    EXPECT_EQ(ArchiveRecordNumber(shared, 2, entry, 1, record), 0);
    return root.Read("c/KEVUL/KEVULARC").substr(static_cast<std::size_t>(record - 1) * 80 + column - 1, n);
  }

  // The order of the members matters: lib refers to the platform, the shared block and the editor,
  // and is destroyed before them.
  testsupport::TempDir root;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  EditorBlock editor;
  std::unique_ptr<Library> lib;
  ArchiveIndex index;
  FormState state;
  FormText text;
};

TEST_F(SampleLink, TheFirstCompanyIsExtractedByTheSampleRules) {
  state[SavedListPosition + 4] = 1;
  ExtractFromAccounting(*lib, state, text);
  ASSERT_EQ(state[FieldError], 0) << shared.MessageText;
  EXPECT_EQ(shared.MessageText, "Estrazione terminata");
  EXPECT_EQ(ListColumns(1, 32, 4), "r  i");
  EXPECT_EQ(ListColumns(1, 78, 2), "EE");
  // Sales by rate (a credit note taken off the 20 %), their VAT and the
  // volume; purchases with a credit note booked in lire only.
  EXPECT_EQ(Value(20231411, 1), 2000);
  EXPECT_EQ(Value(20232511, 1), 800);
  EXPECT_EQ(Value(20233611, 1), 900);
  EXPECT_EQ(Value(20242511, 1), 340);
  // The volume is the sum of the three sales amounts above: 2000 + 800 + 900.
  EXPECT_EQ(Value(20244711, 1), 3700);
  EXPECT_EQ(Value(20281411, 1), 600);
  EXPECT_EQ(Value(20282511, 1), 90);
  // The closing program's summary.
  EXPECT_EQ(Value(20295811, 1), 3700);
  // The summary must repeat the purchases, the sales VAT and the purchases VAT found above, in
  // fields of its own.
  EXPECT_EQ(Value(20293611, 1), 600);
  EXPECT_EQ(Value(20296911, 1), 340);
  EXPECT_EQ(Value(20294711, 1), 90);
}

TEST_F(SampleLink, AllCompaniesOfTheSample) {
  // The 53 blanks put "[T" in column 54, which asks for all companies in place of a single entry.
  text[OperationLineText] = std::string(53, ' ') + "[T]0300";
  shared.ParameterRecord = std::string(160, ' ');
  ExtractFromAccounting(*lib, state, text);
  ASSERT_EQ(state[FieldError], 0) << shared.MessageText;
  // Four companies belong to the product, but the fourth has its archive in lire and is counted
  // without being extracted.
  EXPECT_NE(shared.MessageText.find("4 ditte KEDRO,3 estratte"), std::string::npos) << shared.MessageText;
  EXPECT_EQ(ListColumns(4, 32, 1), " ") << "the lire archive is not taken when euro are asked";
  EXPECT_EQ(ListColumns(3, 32, 4), "r  i") << "the journal kept over several years, through its calendar-year extract";
  // Shows that amounts came out of the yearly extract; the exact figures are checked on the first
  // company.
  EXPECT_GT(Value(20233611, 3), 0);
}

}  // namespace
}  // namespace kevul
