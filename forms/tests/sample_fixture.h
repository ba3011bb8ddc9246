// The forms program over the sample installation: the program folder's
// files (map file, message archive, code tables, instructions, forms
// archive, calculation lists) built from the sample's sources into the
// root of drive C:, the archive open as file 2 with its index in the shared
// block, as the start programs leave it, tax year 05.
#pragma once

#include <fstream>
#include <string>

#include "forms/archive.h"
#include "forms/archiveindex.h"
#include "forms/companydirectory.h"
#include "forms/formsprogram.h"
#include "headless_forms.h"
#include "sample/installation_sources.h"
#include "sample/machine_folder.h"

namespace kevul::testsupport {

// The printer's folder, made before the platform that prints into it.
struct PrinterSinkFolder {
  TempDir printerFolder;
};

struct SampleInstallationFixture : PrinterSinkFolder, HeadlessFormsFixture {
  SampleInstallationFixture()
      : HeadlessFormsFixture(MachineSettings().Printer("LPT1", "file " + printerFolder.File("lpt1.prn"))), program(*lib) {
    sample::MachineFolderOptions options;
    options.sources = sample::SampleSourceFolder();
    const sample::ProgramFiles files = sample::BuildProgramFiles(options);
    EXPECT_TRUE(files.ok()) << (files.problems.empty() ? "" : files.problems.front());
    for (const auto& [name, bytes] : files.files) folder.Write(name, bytes);
    const std::string* archive = files.Find("KEVULARC");
    if (archive != nullptr) {
      EXPECT_TRUE(ReadArchiveIndex(*archive, index));
      UseArchiveIndex(shared, index);
    }
    state[TaxYear] = 5;
    state[MonoFlag] = 0;
  }
  void OpenArchive() {
    ASSERT_EQ(platform->files.Open(kArchiveFile, "C:\\KEVULARC", {FileMode::Random, Access::Default, Share::DenyNone,
                                                                  kArchiveRecordLength}),
              DosError::None);
    ASSERT_EQ(platform->files.BindRecord(kArchiveFile, &shared.ArchiveRecord), DosError::None);
  }
  // The record of row r of table t for block k, by the index.
  std::int32_t RecordOf(int table, int row, int block) {
    std::int32_t record = 0;
    EXPECT_EQ(ArchiveRecordNumber(shared, table, row, block, record), 0);
    return record;
  }
  // The row's record as the archive file holds it now.
  std::string Record(int table, int row, int block) {
    std::ifstream in(folder.path() / "KEVULARC", std::ios::binary);
    in.seekg(static_cast<std::streamoff>(RecordOf(table, row, block) - 1) * kArchiveRecordLength);
    std::string r(kArchiveRecordLength, ' ');
    in.read(r.data(), kArchiveRecordLength);
    return r;
  }
  // Puts text at a column of a row before the archive is opened (or while
  // it is closed).
  void Put(int table, int row, int block, int column, const std::string& data) {
    std::fstream io(folder.path() / "KEVULARC", std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(static_cast<std::streamoff>(RecordOf(table, row, block) - 1) * kArchiveRecordLength + column - 1);
    io.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  // Company list entry n as the current company (its block).
  void UseEntry(int entry) {
    state[FieldSelector] = directory::kEntry;
    state[DescColumn] = static_cast<std::int16_t>(entry);
    CompanyDirectory(program.directory, *lib, state, text);
    state[CurrentActivity] = state[FieldSelector];
    shared.CurrentCompany = state[FieldSelector];
  }

  std::string Printed() { return printerFolder.Read("lpt1.prn"); }

  ArchiveIndex index;
  FormsProgram program;
  FormState state;
  FormText text;
};

}  // namespace kevul::testsupport
