// Reading and writing open files: records, bytes and lines of text, each
// read and write checked against the record locks of other handles.
#include "platform/files.h"

#include "files_internal.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kevul {

using namespace files_internal;

namespace {
// Data lies below the marker bytes: a record number or position beyond them
// is a bad number, not an offset that wraps or meets the sharing state.
bool RecordInRange(std::int64_t record, int recordLength) {
  return record >= 0 && record <= kWholeFile / std::max(recordLength, 1);
}
bool PositionInRange(std::int64_t position) { return position >= 0 && position <= kWholeFile; }
// Reads up to this size take their room at once; larger ones look at the
// file's length first.
constexpr std::size_t kLargeRead = std::size_t{1} << 20;
// LOC of a sequential file counts blocks of this size.
constexpr std::int64_t kSequentialBlock = 128;
}  // namespace

DosError FileTable::CheckRange(const OpenFile& f, std::int64_t start, std::int64_t length) const {
  if (f.exclusive || length <= 0 || f.fd < 0) return DosError::None;
  // No handle of any program holds a record lock on the file: nothing to ask.
  if (f.censusTrusted && f.census->None()) return DosError::None;
  const int h = Held(*sys_, f.fd, static_cast<off_t>(start), static_cast<off_t>(length));
  if (h < 0) return DosErrorFromErrno(errno);
  return h ? DosError::PermissionDenied : DosError::None;
}

DosError FileTable::ReadRaw(int fd, std::int64_t offset, char* data, std::size_t n, std::size_t& got) const {
  got = 0;
  while (got < n) {
    const ssize_t r = Retry([&] {
      return sys_->Pread(fd, data + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    });
    if (r < 0) return DosErrorFromErrno(errno);
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return DosError::None;
}

DosError FileTable::WriteRaw(int fd, std::int64_t offset, const char* data, std::size_t n, std::size_t& done) {
  done = 0;
  while (done < n) {
    const ssize_t r = Retry([&] {
      return sys_->Pwrite(fd, data + done, n - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
    if (r < 0) return DosErrorFromErrno(errno);
    if (r == 0) return DosError::DiskFull;
    done += static_cast<std::size_t>(r);
  }
  return DosError::None;
}

DosError FileTable::ReadAt(const OpenFile& f, std::int64_t offset, char* data, std::size_t n, std::size_t& got) const {
  got = 0;
  if (const DosError e = CheckRange(f, offset, static_cast<std::int64_t>(n)); e != DosError::None) return e;
  return ReadRaw(f.fd, offset, data, n, got);
}

namespace {
// A step of taking a failed write back is tried this often before the
// file is left as the failure made it.
constexpr int kUndoTries = 3;
}  // namespace

DosError FileTable::WriteAt(OpenFile& f, std::int64_t offset, const char* data, std::size_t n) {
  if (const DosError e = CheckRange(f, offset, static_cast<std::int64_t>(n)); e != DosError::None) return e;
  // What the write covers, kept to take a failure back: the old bytes of
  // the file under it, and the file's length when it reaches past the end.
  std::string& old = f.undo;
  old.resize(n);
  std::size_t had = 0;
  if (const DosError e = ReadRaw(f.fd, offset, old.data(), n, had); e != DosError::None) return e;
  std::int64_t oldLength = -1;
  if (had < n) {
    struct stat st {};
    if (Retry([&] { return sys_->Fstat(f.fd, &st); }) != 0) return DosErrorFromErrno(errno);
    oldLength = st.st_size;
  }
  std::size_t done = 0;
  const DosError e = WriteRaw(f.fd, offset, data, n, done);
  if (e == DosError::None) return e;
  // Part of it may have gone down: the file is put back as it was, its old
  // bytes written again and its old length restored, so that no record is
  // left part old and part new, or part there.
  for (int i = 0; i < kUndoTries; ++i) {
    std::size_t back = 0;
    if (WriteRaw(f.fd, offset, old.data(), std::min(done, had), back) == DosError::None) break;
  }
  if (oldLength >= 0) {
    for (int i = 0; i < kUndoTries; ++i) {
      struct stat st {};
      if (Retry([&] { return sys_->Fstat(f.fd, &st); }) != 0) continue;
      // Only a growth this write made is cut (another handle may have
      // written on beyond it since).
      if (st.st_size <= oldLength || st.st_size > offset + static_cast<std::int64_t>(n)) break;
      if (Retry([&] { return sys_->Ftruncate(f.fd, static_cast<off_t>(oldLength)); }) == 0) break;
    }
  }
  return e;
}

DosError FileTable::FindOfMode(int number, std::initializer_list<FileMode> modes, OpenFile*& f) const {
  f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  return std::find(modes.begin(), modes.end(), f->spec.mode) == modes.end() ? DosError::BadFileMode : DosError::None;
}

DosError FileTable::RecordOf(int number, std::int64_t& record, OpenFile*& f) const {
  if (const DosError e = FindOfMode(number, {FileMode::Random}, f); e != DosError::None) return e;
  if (record == 0) record = f->lastRecord + 1;
  return record >= 1 && RecordInRange(record, f->spec.recordLength) ? DosError::None : DosError::BadFileNameOrNumber;
}

DosError FileTable::BytesAt(int number, std::int64_t position, OpenFile*& f) const {
  if (const DosError e = FindOfMode(number, {FileMode::Binary}, f); e != DosError::None) return e;
  return PositionInRange(position) ? DosError::None : DosError::BadFileNameOrNumber;
}

DosError FileTable::WriteOut(OpenFile& f, std::int64_t offset, const char* data, std::size_t n) {
  return f.device != DosDevice::None ? SinkWrite(f, data, n) : WriteAt(f, offset, data, n);
}

DosError FileTable::BindRecord(int number, std::string* buffer) {
  OpenFile* f = nullptr;
  if (const DosError e = FindOfMode(number, {FileMode::Random}, f); e != DosError::None) return e;
  f->buffer = buffer ? buffer : &f->ownBuffer;
  f->buffer->resize(static_cast<std::size_t>(f->spec.recordLength), ' ');
  return DosError::None;
}

const std::string* FileTable::RecordBuffer(int number) const {
  OpenFile* f = Find(number);
  return f ? f->buffer : nullptr;
}

DosError FileTable::Get(int number, std::int64_t record) {
  OpenFile* f = nullptr;
  if (const DosError e = RecordOf(number, record, f); e != DosError::None) return e;
  if (!f->canRead) return DosError::PathFileAccess;
  const auto len = static_cast<std::size_t>(f->spec.recordLength);
  // Read into the bound buffer itself (no copy on the way).
  std::string& b = *f->buffer;
  if (b.size() != len) b.resize(len, ' ');
  std::size_t got = 0;
  if (f->device == DosDevice::None)
    if (const DosError e = ReadAt(*f, (record - 1) * static_cast<std::int64_t>(len), b.data(), len, got);
        e != DosError::None)
      return e;
  // A record past the end reads as NULs, as DOS gives it.
  std::fill(b.begin() + static_cast<std::ptrdiff_t>(got), b.end(), '\0');
  f->pastEnd = got < len;
  f->lastRecord = record;
  f->position = record * static_cast<std::int64_t>(len);
  return DosError::None;
}

DosError FileTable::Put(int number, std::int64_t record) {
  OpenFile* f = nullptr;
  if (const DosError e = RecordOf(number, record, f); e != DosError::None) return e;
  if (!f->canWrite) return f->writeRefused;
  const auto len = static_cast<std::size_t>(f->spec.recordLength);
  // A bound text of another length is padded with blanks or cut.
  const std::string& b = *f->buffer;
  std::string padded;
  const char* data = b.data();
  if (b.size() != len) {
    padded = b;
    padded.resize(len, ' ');
    data = padded.data();
  }
  if (const DosError e = WriteOut(*f, (record - 1) * static_cast<std::int64_t>(len), data, len); e != DosError::None)
    return e;
  f->lastRecord = record;
  f->position = record * static_cast<std::int64_t>(len);
  return DosError::None;
}

DosError FileTable::ReadBytes(int number, std::int64_t position, std::string& out, std::size_t count) {
  OpenFile* f = nullptr;
  if (const DosError e = BytesAt(number, position, f); e != DosError::None) return e;
  if (!f->canRead) return DosError::PathFileAccess;
  if (position > 0) f->position = position - 1;
  // A count from damaged data may be far beyond the file: room is made
  // only for the bytes the file still holds.
  std::size_t want = f->device == DosDevice::None ? count : 0;
  if (want > kLargeRead) {
    struct stat st {};
    if (Retry([&] { return sys_->Fstat(f->fd, &st); }) != 0) return DosErrorFromErrno(errno);
    want = static_cast<std::size_t>(std::clamp<std::int64_t>(st.st_size - f->position, 0, static_cast<std::int64_t>(want)));
  }
  out.assign(want, '\0');
  std::size_t got = 0;
  if (want > 0)
    if (const DosError e = ReadAt(*f, f->position, out.data(), want, got); e != DosError::None) return e;
  out.resize(got);
  f->pastEnd = got < count;
  f->position += static_cast<std::int64_t>(got);
  return DosError::None;
}

DosError FileTable::WriteBytes(int number, std::int64_t position, const std::string& data) {
  OpenFile* f = nullptr;
  if (const DosError e = BytesAt(number, position, f); e != DosError::None) return e;
  if (!f->canWrite) return f->writeRefused;
  if (position > 0) f->position = position - 1;
  return WriteOn(*f, data);
}

DosError FileTable::WriteText(int number, const std::string& text) {
  OpenFile* f = nullptr;
  if (const DosError e = FindOfMode(number, {FileMode::Output, FileMode::Append}, f); e != DosError::None) return e;
  return WriteOn(*f, text);
}

DosError FileTable::WriteOn(OpenFile& f, const std::string& data) {
  if (const DosError e = WriteOut(f, f.position, data.data(), data.size()); e != DosError::None) return e;
  f.position += static_cast<std::int64_t>(data.size());
  return DosError::None;
}

DosError FileTable::LineInput(int number, std::string& line) {
  OpenFile* f = nullptr;
  if (const DosError e = FindOfMode(number, {FileMode::Input}, f); e != DosError::None) return e;
  line.clear();
  if (f->device != DosDevice::None) return DosError::InputPastEnd;
  const std::size_t chunk = static_cast<std::size_t>(std::max(f->spec.recordLength, 512));
  // The byte at pos, read ahead in chunks: 1 given, 0 at the end, -1 error.
  DosError err = DosError::None;
  auto byteAt = [&](std::int64_t pos, char& c) -> int {
    if (f->aheadAt < 0 || pos < f->aheadAt || pos >= f->aheadAt + static_cast<std::int64_t>(f->ahead.size())) {
      f->ahead.assign(chunk, '\0');
      std::size_t got = 0;
      err = ReadAt(*f, pos, f->ahead.data(), chunk, got);
      if (err != DosError::None) {
        f->ahead.clear();
        f->aheadAt = -1;
        return -1;
      }
      f->ahead.resize(got);
      f->aheadAt = pos;
      if (got == 0) return 0;
    }
    c = f->ahead[static_cast<std::size_t>(pos - f->aheadAt)];
    return 1;
  };
  std::int64_t pos = f->position;
  char c = 0;
  int r = byteAt(pos, c);
  if (r < 0) return err;
  if (r == 0 || c == kTextEnd) return DosError::InputPastEnd;
  for (;;) {
    if (r < 0) return err;
    if (r == 0 || c == kTextEnd) break;
    ++pos;
    if (c == '\n') break;
    if (c == '\r') {
      char next = 0;
      const int rn = byteAt(pos, next);
      if (rn < 0) return err;
      if (rn == 1 && next == '\n') ++pos;
      break;
    }
    line += c;
    r = byteAt(pos, c);
  }
  f->position = pos;
  return DosError::None;
}

std::int64_t FileTable::Lof(int number) const {
  OpenFile* f = Find(number);
  if (!f || f->fd < 0) return 0;
  struct stat st {};
  if (Retry([&] { return sys_->Fstat(f->fd, &st); }) != 0) return 0;
  return st.st_size;
}

bool FileTable::Eof(int number) const {
  OpenFile* f = Find(number);
  if (!f) return true;
  switch (f->spec.mode) {
    case FileMode::Input: {
      if (f->device != DosDevice::None) return true;
      if (f->aheadAt >= 0 && f->position >= f->aheadAt &&
          f->position < f->aheadAt + static_cast<std::int64_t>(f->ahead.size()))
        return f->ahead[static_cast<std::size_t>(f->position - f->aheadAt)] == kTextEnd;
      char c = 0;
      const ssize_t r = Retry([&] { return sys_->Pread(f->fd, &c, 1, static_cast<off_t>(f->position)); });
      return r <= 0 || c == kTextEnd;
    }
    case FileMode::Random:
    case FileMode::Binary:
      return f->pastEnd;
    case FileMode::Output:
    case FileMode::Append:
      break;
  }
  return true;
}

DosError FileTable::Seek(int number, std::int64_t where) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (where < 1 || !(f->spec.mode == FileMode::Random ? RecordInRange(where, f->spec.recordLength) : PositionInRange(where)))
    return DosError::BadFileNameOrNumber;
  f->pastEnd = false;
  if (f->spec.mode == FileMode::Random) {
    f->lastRecord = where - 1;
    f->position = (where - 1) * f->spec.recordLength;
  } else {
    f->position = where - 1;
  }
  return DosError::None;
}

std::int64_t FileTable::SeekPosition(int number) const {
  OpenFile* f = Find(number);
  if (!f) return 0;
  if (f->spec.mode == FileMode::Random) return f->lastRecord + 1;
  return f->position + 1;
}

std::int64_t FileTable::Loc(int number) const {
  OpenFile* f = Find(number);
  if (!f) return 0;
  if (f->spec.mode == FileMode::Random) return f->lastRecord;
  if (f->spec.mode == FileMode::Binary) return f->position;
  return f->position / kSequentialBlock;
}

}  // namespace kevul
