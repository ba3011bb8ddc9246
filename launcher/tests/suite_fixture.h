// The suite on a fresh machine folder of the sample installation, run
// headless in this process: the start program, the forms program and the
// end program chained as their executables would be, with a key script.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "common/frame/program.h"
#include "forms/programstart.h"
#include "platform/settings.h"
#include "sample/installation_sources.h"
#include "sample/machine_folder.h"
#include "startup.h"
#include "screen_text.h"
#include "temp_dir.h"

namespace kevul::testsupport {

struct SuiteFixture : ::testing::Test {
  // The machine folder, made once for the test; `companies` generated
  // companies in place of the sample's when not 0.
  void MakeFolder(long companies = 0) {
    sample::MachineFolderOptions options;
    options.sources = sample::SampleSourceFolder();
    options.companies = companies;
    options.transferYear = "2026";
    const auto result = sample::WriteMachineFolder(folder.path(), options);
    ASSERT_TRUE(result.ok()) << (result.problems.empty() ? "" : result.problems.front());
  }

  // Runs the suite from KEVUL with the keys; the platform stays for the
  // checks. `before` may change the files first.
  ChainRecord Run(const std::string& keys, const std::string& first = "KEVUL") {
    if (!folderMade) {
      MakeFolder();
      folderMade = true;
    }
    if (platform) platform->files.CloseAll();
    platform.reset();
    return RunOn(keys, first);
  }

  // The same on the platform and block as the last run left them (a new
  // platform when there is none).
  ChainRecord RunOn(const std::string& keys, const std::string& first = "KEVUL") {
    Settings settings = Settings::Load(folder.File("machine.ini"));
    settings.Set("headless", "keys", keys);
    settings.Set("headless", "idle-limit", "2");
    settings.Set("headless", "clock", "2026-12-21 09:00:00");
    // The suite's programs are those built; the stand-ins of the tests
    // count as installed.
    if (const char* bin = std::getenv("KEVUL_BIN_DIR")) settings.Set("programs", "dir", bin);
    for (const auto& [name, main] : extraPrograms) settings.Set("programs", name, "/bin/true");
    if (!platform) {
      platform = MakeHeadlessPlatform(settings);
    } else {
      platform->input()->Append(ParseKeyScript(keys));
    }
    ProgramTable table;
    table.Add("KEVUL", [](Platform& p, SharedBlock& s) { return launcher::StartProgram(p, s, {}); });
    table.Add("KEVUL0", launcher::EndProgram);
    table.Add("KEVUL1", RunFormsProgram);
    for (const auto& [name, main] : extraPrograms) table.Add(name, main);
    return RunChainInProcess(table, first, *platform, *block);
  }

  bool ScreenShows(std::string_view text) const { return testsupport::ScreenShows(platform->screen, text); }
  std::string Row(int row) const { return platform->screen.RowText(row); }
  std::string Screen() const { return testsupport::ScreenLines(platform->screen); }

  // A file of the program folder C:\KEVUL\.
  std::string ProgramFile(const std::string& name) const { return folder.Read("c/KEVUL/" + name); }
  void WriteProgramFile(const std::string& name, const std::string& bytes) const {
    folder.Write("c/KEVUL/" + name, bytes);
  }

  ~SuiteFixture() override {
    if (platform) platform->files.CloseAll();
  }

  TempDir folder;
  bool folderMade = false;
  std::unique_ptr<Platform> platform;
  // The block of the run; a second operator's run takes a block of its own
  // (the archive's record buffer is bound to the block of the platform that
  // opened it).
  std::unique_ptr<SharedBlock> block = std::make_unique<SharedBlock>();
  SharedBlock& shared() { return *block; }
  std::vector<std::pair<std::string, ProgramMain>> extraPrograms;
};

}  // namespace kevul::testsupport
