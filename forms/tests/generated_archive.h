// A forms archive written from a description by the archive writer, with
// its index in the shared block and file 2 open on it, as the start
// programs leave it.
#pragma once

#include <string>

#include "forms/archive.h"
#include "forms/archiveindex.h"
#include "forms/archivewriter.h"
#include "headless_forms.h"

namespace kevul::testsupport {

struct GeneratedArchiveFixture : HeadlessFormsFixture {
  // Writes the archive of the description and opens it.
  void Generate(const std::string& description) {
    const ArchiveFileResult r = WriteArchiveFile(description);
    ASSERT_TRUE(r.ok()) << r.problems.front();
    ASSERT_TRUE(ReadArchiveIndex(r.bytes, index));
    UseArchiveIndex(shared, index);
    folder.Write("KEVULARC", r.bytes);
    OpenArchive();
  }
  void OpenArchive() {
    ASSERT_EQ(platform->files.Open(kArchiveFile, "C:\\KEVULARC", {FileMode::Random, Access::Default, Share::DenyNone,
                                                                  kArchiveRecordLength}),
              DosError::None);
    ASSERT_EQ(platform->files.BindRecord(kArchiveFile, &shared.ArchiveRecord), DosError::None);
  }
  std::string FileRecord(std::int64_t n) {
    return folder.Read("KEVULARC").substr(static_cast<std::size_t>(n - 1) * kArchiveRecordLength, kArchiveRecordLength);
  }
  // The record of row r of table t for block k, by the index.
  std::int32_t RecordOf(int table, int row, int block) {
    std::int32_t record = 0;
    EXPECT_EQ(ArchiveRecordNumber(shared, table, row, block, record), 0);
    return record;
  }
  ArchiveIndex index;
};

}  // namespace kevul::testsupport
