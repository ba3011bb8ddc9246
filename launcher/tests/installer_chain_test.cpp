// An update from the Internet download run headless on the sample
// installation: the installer updates itself, starts again, installs the
// new release and hands its result code back to the start program, which
// passes control to the forms program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/frame/program.h"
#include "forms/programstart.h"
#include "install/installer.h"
#include "platform/commands.h"
#include "platform/settings.h"
#include "sample/installation_sources.h"
#include "sample/machine_folder.h"
#include "screen_text.h"
#include "startup.h"
#include "temp_dir.h"

using namespace kevul;
namespace fs = std::filesystem;

namespace {

// Record 1 of the new release's parameter file: the installed major 15 and
// release 02, then its sub-release (none).
std::string NewReleaseParameters() {
  std::string r = " 1502NCC";
  r.resize(80, ' ');
  return r + "   ";
}

class InstallerChain : public ::testing::Test {
 protected:
  void SetUp() override {
    sample::MachineFolderOptions options;
    options.sources = sample::SampleSourceFolder();
    options.transferYear = "2026";
    ASSERT_TRUE(sample::WriteMachineFolder(folder.path(), options).ok());
    // The programs of the new release, packed as the download has them.
    const fs::path one = folder.path() / "c/ZAZAVE/ONE", two = folder.path() / "c/ZAZAVE/TWO/KEVULLAS";
    fs::create_directories(one);
    fs::create_directories(two);
    for (const char* name : {"KEVUL.EXE", "KEVUL0.EXE", "KEVUL1.EXE", "KEVUL8.EXE", "KEVUL.ICO", "KEVULWI.PIF",
                             "KEVULNT.PIF"})
      folder.Write(std::string("c/ZAZAVE/ONE/") + name, std::string("new ") + name);
    folder.Write("c/ZAZAVE/ONE/KEVULDPP", NewReleaseParameters());
    folder.Write("c/ZAZAVE/TWO/KEVULLAS/NEW.LAS", "overlay of the new release");
    // The archiver and the installer sit in the program folder, as an
    // installation has them.
    folder.Write("c/KEVUL/ARJ.EXE", "archiver");
    folder.Write("c/KEVUL/KEVUL8.EXE", "old KEVUL8.EXE");
    {
      auto builder = MakeHeadlessPlatform(Settings());
      builder->dos.SetDrive('C', DriveConfig{folder.File("c"), false, false, true, 0});
      builder->dos.SetCurrentFolder('C', {"ZAZAVE", "ONE"});
      ASSERT_EQ(RunCommand(*builder, "ARJ A ..\\KEVULDP1 *.* >NUL"), 0);
      builder->dos.SetCurrentFolder('C', {"ZAZAVE", "TWO"});
      ASSERT_EQ(RunCommand(*builder, "ARJ A ..\\KEVULDP2 KEVULLAS\\*.* >NUL"), 0);
    }
    fs::remove_all(one);
    fs::remove_all(folder.path() / "c/ZAZAVE/TWO");
  }

  ChainRecord Run() {
    archiveBefore = Read("c/KEVUL/KEVULARC");
    Settings settings = Settings::Load(folder.File("machine.ini"));
    settings.Set("headless", "keys", "");
    settings.Set("headless", "idle-limit", "300");
    settings.Set("headless", "clock", "2026-12-21 09:00:00");
    if (const char* bin = std::getenv("KEVUL_BIN_DIR")) settings.Set("programs", "dir", bin);
    settings.Set("release", "archive1-length", std::to_string(fs::file_size(folder.path() / "c/ZAZAVE/KEVULDP1.ARJ")));
    settings.Set("release", "archive2-length", std::to_string(fs::file_size(folder.path() / "c/ZAZAVE/KEVULDP2.ARJ")));
    platform = MakeHeadlessPlatform(settings);
    // As the operations program leaves the block for an update from the
    // download folder.
    shared.CurrentProgram = 11;
    shared.InstallerMode = -11;
    shared.ProgramArgument = 0;
    shared.NextProgram = 8;
    shared.ProgramDir = "C:\\KEVUL\\";
    shared.DataDir = "C:\\KEVUL\\";
    ProgramTable table;
    table.Add("KEVUL8", [](Platform& p, SharedBlock& s) { return install::RunInstaller(p, s, ""); });
    table.Add("KEVUL", [this](Platform& p, SharedBlock& s) {
      atLauncher = s;
      return launcher::StartProgram(p, s, {});
    });
    table.Add("KEVUL1", RunFormsProgram);
    return RunChainInProcess(table, "KEVUL8", *platform, shared);
  }

  std::string Read(const std::string& rel) const { return folder.Read(rel); }
  bool Exists(const std::string& rel) const { return fs::exists(folder.path() / rel); }

  testsupport::TempDir folder;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  SharedBlock atLauncher;
  std::string archiveBefore;
};

TEST_F(InstallerChain, AnInternetUpdateEndsWithItsCodeBackInTheStartProgram) {
  const ChainRecord record = Run();
  ASSERT_GE(record.programs.size(), 4u);
  EXPECT_EQ(record.programs[0], "KEVUL8");
  EXPECT_EQ(record.programs[1], "KEVUL8") << "the installer started again after updating itself";
  EXPECT_EQ(record.programs[2], "KEVUL");
  EXPECT_EQ(record.programs[3], "KEVUL1");
  // What the start program was handed.
  EXPECT_EQ(atLauncher.ProgramArgument, 600);
  EXPECT_EQ(atLauncher.NextProgram, 11);
  EXPECT_EQ(atLauncher.CurrentProgram, 8);
  EXPECT_EQ(atLauncher.InstallerMode, 0);
  // The new release is installed, protected and recorded.
  EXPECT_EQ(Read("c/KEVUL/KEVUL1.EXE"), "new KEVUL1.EXE");
  EXPECT_EQ(Read("c/KEVUL/KEVUL8.EXE"), "new KEVUL8.EXE");
  EXPECT_EQ(Read("c/KEVUL/KEVULLAS/NEW.LAS"), "overlay of the new release");
  EXPECT_TRUE(Exists("c/KEVUL/KEVULARC.SSS")) << "the safety copy of the forms archive";
  EXPECT_EQ(Read("c/KEVUL/KEVULARC.SSS"), archiveBefore) << "as it was before the update";
  EXPECT_EQ(Read("c/KEVUL/KEVULVPR.USE").substr(0, 39), "        versione aggiornata con 1502   ");
  EXPECT_EQ(Read("c/KEVUL/KEVULDRV").substr(0, 41), "C:\\KEVUL <- drive di installazione KEVUL ");
  EXPECT_FALSE(Exists("c/KEVUL/KEVULERN")) << "the marker goes when the update ends well";
  EXPECT_FALSE(Exists("c/KEVUL/KEVULUPM.TMP")) << "the run's lock is removed";
  EXPECT_FALSE(Exists("c/ZAZAVE/KEVULDP1.ARJ")) << "the downloads are removed after a whole update";
  EXPECT_FALSE(Exists("c/ZAZAVE/KEVULDP2.ARJ"));
  // The forms program tells the operator.
  EXPECT_TRUE(testsupport::ScreenShows(platform->ShownScreen(), "Operazione terminata"));
}

}  // namespace
