// The pages of the forms program on a fresh machine folder of the sample
// installation, run headless with a key script: the map file and the forms
// archive opened and the start-up fields set as the start program leaves
// them, then the form engine on a page of a company's form until the keys
// run out.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/engine/formcycle.h"
#include "common/engine/formengine.h"
#include "common/engine/mapfile.h"
#include "common/frame/library.h"
#include "common/frame/program.h"
#include "forms/archive.h"
#include "forms/archiveindex.h"
#include "forms/formsroutines.h"
#include "forms/programplaces.h"
#include "forms/programstart.h"
#include "platform/headless.h"
#include "platform/settings.h"
#include "sample/installation_sources.h"
#include "sample/machine_folder.h"
#include "screen_text.h"
#include "temp_dir.h"

namespace kevul::testsupport {

struct ReturnScenarioFixture : ::testing::Test {
  static constexpr int kMapFile = 1;

  void SetUp() override {
    sample::MachineFolderOptions options;
    options.sources = sample::SampleSourceFolder();
    options.transferYear = "2026";
    const auto result = sample::WriteMachineFolder(folder.path(), options);
    ASSERT_TRUE(result.ok()) << (result.problems.empty() ? "" : result.problems.front());
  }

  // A page of a form of a company opened straight on the engine, the places
  // set as the company list sets them when it opens the form of list entry
  // `entry` (company block `entry`); the engine runs until the keys run out.
  // A page entered after the form's first one (`firstPage` false) does not
  // place the cursor after the form's last filled field.
  void OpenPage(int map, int entry, const std::string& keys, int statusCode = 0, bool firstPage = true) {
    Settings settings = Settings::Load(folder.File("machine.ini"));
    settings.Set("headless", "keys", keys);
    settings.Set("headless", "idle-limit", "2");
    settings.Set("headless", "clock", "2026-12-21 09:00:00");
    if (platform) platform->files.CloseAll();
    engineRun.reset();
    platform = MakeHeadlessPlatform(settings);
    Start();
    for (const Patch& patch : patches) PutArchive(patch);
    engineRun = std::make_unique<EngineRun>(*platform, shared);
    FormEngine& engine = engineRun->engine;
    FormState& s = engine.state;
    s.Clear();
    engine.text.Clear();
    s[FileRecordLength(kMapFile)] = -1;
    s[ColorSet(FileColorSets, colorset::kPageText)] = 7;
    s[ColorSet(FileColorSets, colorset::kDataFields)] = 7;
    ReadMapHeader(engine, kMapFile);
    engine.cycle.initialised = true;
    engine.cycle.lastFileNo = kMapFile;
    std::int32_t listRecord = 0;
    ArchiveRecordNumber(shared, 2, entry, 1, listRecord);
    s[ListRecordHigh] = static_cast<std::int16_t>(listRecord / 1000);
    s[ListRecordLow] = static_cast<std::int16_t>(listRecord % 1000);
    shared.CurrentCompany = static_cast<std::int16_t>(entry);
    s[CurrentActivity] = static_cast<std::int16_t>(entry);
    s[OpenFormEntry] = static_cast<std::int16_t>(entry);
    s[OpenedFormMap] = static_cast<std::int16_t>(map);
    s[VatRegime] = -1;
    s[Currency] = -2;
    s[CompanyTypeCode] = 9;
    s[TaxYear] = 5;
    s[FormStatusCode] = static_cast<std::int16_t>(statusCode);
    s[FirstEntryDone] = firstPage ? 0 : -1;
    s[RecordFileNo] = kArchiveFile;
    std::int16_t file = kMapFile, start = static_cast<std::int16_t>(map);
    try {
      RunFormMap(engine, file, start);
    } catch (const HeadlessScriptEnded&) {
    }
  }
  FormState& State() { return engineRun->engine.state; }

  // A text put into the archive before the run (block = list entry).
  struct Patch {
    int table, row, column;
    std::string value;
    int block = 1;
  };
  std::vector<Patch> patches;
  void PutArchive(const Patch& p) {
    std::int32_t record = 0;
    ASSERT_EQ(ArchiveRecordNumber(shared, p.table, p.row, p.block, record), 0);
    FileTable& files = platform->files;
    ASSERT_EQ(files.Get(kArchiveFile, record), DosError::None);
    std::string r = shared.ArchiveRecord;
    r.replace(static_cast<std::size_t>(p.column - 1), p.value.size(), p.value);
    shared.ArchiveRecord = r;
    ASSERT_EQ(files.Put(kArchiveFile, record), DosError::None);
  }
  // The text at TT/RRR/CC:LL of a block in the archive file now.
  std::string Stored(int table, int row, int column, int length, int block = 1) {
    std::int32_t record = 0;
    EXPECT_EQ(ArchiveRecordNumber(shared, table, row, block, record), 0);
    return ProgramFile("KEVULARC").substr(static_cast<std::size_t>(record - 1) * kArchiveRecordLength + column - 1,
                                          static_cast<std::size_t>(length));
  }

  // What the start program does before it chains to KEVUL1.
  void Start() {
    FileTable& files = platform->files;
    const std::string dir = "C:\\KEVUL\\";
    shared = SharedBlock{};
    shared.ProgramDir = shared.DataDir = dir;
    ASSERT_EQ(files.Open(kMapFile, dir + "KEVULMAP", {FileMode::Binary, Access::Read, Share::DenyNone, 1}),
              DosError::None);
    ASSERT_EQ(files.Open(kArchiveFile, dir + "KEVULARC",
                         {FileMode::Random, Access::Default, Share::DenyNone, kArchiveRecordLength}),
              DosError::None);
    files.BindRecord(kArchiveFile, &shared.ArchiveRecord);
    std::string indexed;
    for (std::int64_t r = 1; files.Get(kArchiveFile, r) == DosError::None; ++r) {
      const std::string& rec = shared.ArchiveRecord;
      indexed += rec.substr(0, kArchiveRecordLength);
      if (rec[0] != 'X' || rec.substr(8, 2) > "09") break;
    }
    ArchiveIndex index;
    ASSERT_TRUE(ReadArchiveIndex(indexed, index));
    UseArchiveIndex(shared, index);
    shared.UserNumber = 1;
    shared.ParameterRecord = ProgramFile("KEVULPAR").substr(0, 160);
    shared.ParameterRecord.resize(160, ' ');
  }

  bool ScreenShows(std::string_view text) const { return testsupport::ScreenShows(platform->screen, text); }
  std::string Row(int row) const { return platform->screen.RowText(row); }
  std::string Screen() const { return testsupport::ScreenLines(platform->screen); }
  std::string ProgramFile(const std::string& name) const { return folder.Read("c/KEVUL/" + name); }

  ~ReturnScenarioFixture() override {
    if (platform) platform->files.CloseAll();
  }

  // The forms program's context on the engine, as RunFormsProgram makes it.
  struct EngineRun {
    EngineRun(Platform& p, SharedBlock& shared) : lib(p, shared, editor), program(lib), routines(program), engine(lib, routines) {
      program.engine = &engine;
    }
    EditorBlock editor;
    Library lib;
    FormsProgram program;
    FormsRoutineTable routines;
    FormEngine engine;
  };
  std::unique_ptr<EngineRun> engineRun;

  TempDir folder;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
};

}  // namespace kevul::testsupport
