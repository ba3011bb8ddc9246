// The code tables read from the DOS drives.
#include "common/files/codetablefiles.h"

#include "common/base/blocks.h"
#include "common/base/status.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/text/codetables.h"
#include "platform/files.h"

namespace kevul {

namespace {

// Serves the code tables from files held in the FileTable, as text lines or as fixed-length
// records. OpenLines goes through OpenWithRetry, while OpenRecords opens by itself so that it can
// tell a missing table from an unavailable one. Once open, the file number belongs to the returned
// source, whose destructor closes it, so the FileTable must outlive the source.
class FileLines final : public LineSource {
 public:
  FileLines(FileTable& files, int number) : files_(files), number_(number) {}
  ~FileLines() override { files_.Close(number_); }
  // A read error ends the lines just as the end of the file does; the caller gets false for both.
  bool ReadLine(std::string& line) override {
    if (files_.Eof(number_)) return false;
    return files_.LineInput(number_, line) == DosError::None;
  }

 private:
  FileTable& files_;
  int number_;
};

class FileRecords final : public RecordSource {
 public:
  FileRecords(FileTable& files, int number, int recordLength)
      : files_(files), number_(number), length_(recordLength) {}
  ~FileRecords() override { files_.Close(number_); }
  // The division drops an incomplete last record: 300 bytes at length 128 count as 2. OpenRecords
  // refuses lengths below 1, so it cannot divide by zero.
  std::int64_t RecordCount() const override { return files_.Lof(number_) / length_; }
  bool ReadRecord(std::int64_t n, std::string& record) override {
    if (n < 1 || n > RecordCount()) return false;
    if (files_.Get(number_, n) != DosError::None) return false;
    const std::string* buffer = files_.RecordBuffer(number_);
    if (!buffer) return false;
    record = *buffer;
    return true;
  }

 private:
  FileTable& files_;
  int number_;
  int length_;
};

}  // namespace

std::unique_ptr<LineSource> DosCodeTables::OpenLines(std::string_view name) {
  SharedBlock& shared = lib_.shared;
  // OpenWithRetry overwrites StatusCode, so the caller's value is kept here and put back on
  // success and failure alike.
  const std::int16_t status = shared.StatusCode;
  std::string file(name);
  // The code comes out as 50: kind 5, one try and no retry box.
  std::int16_t mode = OpenModeCode{.kind = OpenKind::TextInput}.Code();
  std::int16_t number = 0;
  std::int16_t length = 2048;
  OpenWithRetry(lib_, file, mode, number, length);
  const bool open = shared.StatusCode == status::kOk;
  shared.StatusCode = status;
  if (!open) return nullptr;
  return std::make_unique<FileLines>(lib_.platform.files, number);
}

std::unique_ptr<RecordSource> DosCodeTables::OpenRecords(std::string_view name, int recordLength, TableOpen& status) {
  FileTable& files = lib_.platform.files;
  status = TableOpen::Unavailable;
  const int number = files.FreeNumber();
  if (number == 0 || recordLength < 1) return nullptr;
  OpenSpec spec;
  spec.mode = FileMode::Random;
  spec.access = Access::Read;  // read only: a missing table is not created
  spec.share = Share::DenyNone;
  spec.recordLength = recordLength;
  const DosError e = files.Open(number, name, spec);
  if (e == DosError::FileNotFound) {
    status = TableOpen::Missing;
    return nullptr;
  }
  if (e != DosError::None) return nullptr;
  // No source owns the number yet, so an empty table has to be closed here.
  if (files.Lof(number) == 0) {
    files.Close(number);
    status = TableOpen::Missing;
    return nullptr;
  }
  status = TableOpen::Ok;
  return std::make_unique<FileRecords>(files, number, recordLength);
}

}  // namespace kevul
