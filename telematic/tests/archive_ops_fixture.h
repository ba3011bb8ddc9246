// The operations program's archive operations over the sample
// installation: the program folder C:\KEVUL\ (also the data folder and the
// current folder) with the map file, the message archive, the forms
// archive and the year before's copy built from the sample's sources, the
// archive open as file 2 with its index in the shared block, tax year 05.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "common/frame/library.h"
#include "forms/archive.h"
#include "forms/archiveindex.h"
#include "forms/companydirectory.h"
#include "forms/places.h"
#include "machine_settings.h"
#include "platform/headless.h"
#include "sample/installation_sources.h"
#include "sample/machine_folder.h"
#include "telematic/places.h"
#include "telematic/yearchange.h"
#include "temp_dir.h"

namespace kevul::testsupport {

struct ArchiveOpsSample {
  ArchiveOpsSample() {
    platform = MakeHeadlessPlatform(
        MachineSettings().IdleLimit(100000).Drive('C', folder.path().string()).Current("C:\\KEVUL").Build());
    lib = std::make_unique<Library>(*platform, shared, editor);
    sample::MachineFolderOptions options;
    options.sources = sample::SampleSourceFolder();
    const sample::ProgramFiles files = sample::BuildProgramFiles(options);
    EXPECT_TRUE(files.ok()) << (files.problems.empty() ? "" : files.problems.front());
    std::filesystem::create_directories(folder.path() / "KEVUL");
    for (const auto& [name, bytes] : files.files) folder.Write("KEVUL/" + name, bytes);
    if (const std::string* archive = files.Find("KEVULARC")) {
      original = *archive;
      ArchiveIndex index;
      EXPECT_TRUE(ReadArchiveIndex(*archive, index));
      UseArchiveIndex(shared, index);
    }
    if (const std::string* before = files.Find("KEVULARC.04")) yearBefore = *before;
    shared.ProgramDir = shared.DataDir = "C:\\KEVUL\\";
    shared.ParameterRecord = std::string(160, ' ');
    shared.MessageRow = 5;
    shared.MessageColumn = 20;
    state[TaxYear] = 5;
    state[MapNumber] = 205;
    OpenArchive();
  }
  ~ArchiveOpsSample() { platform->files.CloseAll(); }

  void OpenArchive() {
    ASSERT_EQ(platform->files.Open(kArchiveFile, "C:\\KEVUL\\KEVULARC",
                                   {FileMode::Random, Access::Default, Share::DenyNone, kArchiveRecordLength}),
              DosError::None);
    ASSERT_EQ(platform->files.BindRecord(kArchiveFile, &shared.ArchiveRecord), DosError::None);
  }
  void Keys(std::string_view script) { platform->input()->Append(ParseKeyScript(script)); }
  void Column(int column, std::string_view value) {
    shared.ParameterRecord.replace(static_cast<std::size_t>(column - 1), value.size(), value);
  }
  char ColumnOf(int column) const { return shared.ParameterRecord[static_cast<std::size_t>(column - 1)]; }

  std::string File(const std::string& name) const { return folder.Read("KEVUL/" + name); }
  void Put(const std::string& name, const std::string& bytes) const { folder.Write("KEVUL/" + name, bytes); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder.path() / "KEVUL" / name); }

  // The record of row r of table t for block k in a copy of the archive.
  std::int32_t RecordOf(int table, int row, int block) const {
    std::int32_t record = 0;
    EXPECT_EQ(ArchiveRecordNumber(shared, table, row, block, record), 0);
    return record;
  }
  std::string Row(const std::string& archive, int table, int row, int block) const {
    return archive.substr(static_cast<std::size_t>(RecordOf(table, row, block) - 1) * kArchiveRecordLength,
                          kArchiveRecordLength);
  }
  std::string Row(int table, int row, int block) const { return Row(File("KEVULARC"), table, row, block); }
  // Puts text at a column of a row of the archive file.
  void PutAt(int table, int row, int block, int column, const std::string& data) const {
    std::fstream io(folder.path() / "KEVUL" / "KEVULARC", std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(static_cast<std::streamoff>(RecordOf(table, row, block) - 1) * kArchiveRecordLength + column - 1);
    io.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  std::string At(int table, int row, int block, int column, int length) const {
    return Row(table, row, block).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }

  bool ScreenShows(std::string_view shown) const {
    for (int r = 1; r <= TextScreen::kRows; ++r)
      if (platform->screen.RowText(r).find(shown) != std::string::npos) return true;
    return false;
  }

  void Run1(std::int16_t subKind) {
    state[OperationVariant] = subKind;
    Operation1(*lib, state, text);
  }
  void Run2(std::int16_t subKind) {
    state[OperationVariant] = subKind;
    Operation2(*lib, state, text);
  }

  TempDir folder;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  EditorBlock editor;
  std::unique_ptr<Library> lib;
  FormState state;
  FormText text;
  std::string original;    // the archive as built
  std::string yearBefore;  // KEVULARC.04 as built
};

}  // namespace kevul::testsupport
