#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kevul {

struct FileTable::OpenFile {
  int fd = -1;
  OpenSpec spec;
  std::string hostPath;
  std::string dosName;
  std::int64_t position = 0;    // byte offset of the next access
  std::int64_t lastRecord = 0;  // record of the last GET or PUT
  std::string ownBuffer;
  std::string* buffer = nullptr;  // bound record text, or ownBuffer
};

namespace {

DosError FromErrno(int err) {
  switch (err) {
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR: return DosError::PathNotFound;
    case EACCES: case EPERM: case EROFS: return DosError::PermissionDenied;
    case ENOSPC: case EDQUOT: return DosError::DiskFull;
    case EMFILE: case ENFILE: return DosError::TooManyFiles;
    case ENAMETOOLONG: return DosError::BadFileName;
    case EIO: return DosError::DeviceIO;
    default: return DosError::PathFileAccess;
  }
}

bool PreadAll(int fd, char* data, std::size_t n, std::int64_t off, std::size_t& got) {
  got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, data + got, n - got, static_cast<off_t>(off + static_cast<std::int64_t>(got)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

bool PwriteAll(int fd, const char* data, std::size_t n, std::int64_t off) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pwrite(fd, data + done, n - done, static_cast<off_t>(off + static_cast<std::int64_t>(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(r);
  }
  return true;
}

}  // namespace

FileTable::FileTable() = default;
FileTable::~FileTable() { CloseAll(); }

FileTable::OpenFile* FileTable::Find(int number) const {
  auto it = open_.find(number);
  return it == open_.end() ? nullptr : it->second.get();
}

bool FileTable::IsOpen(int number) const { return Find(number) != nullptr; }

int FileTable::FreeNumber() const {
  for (int n = 1; n <= kMaxNumber; ++n)
    if (!IsOpen(n)) return n;
  return 0;
}

DosError FileTable::OpenHost(int number, const std::string& hostPath, const OpenSpec& spec, const std::string& dosName) {
  if (number < 1 || number > kMaxNumber) return DosError::BadFileNameOrNumber;
  if (IsOpen(number)) return DosError::FileAlreadyOpen;
  if (spec.mode == FileMode::Random && (spec.recordLength < 1 || spec.recordLength > 32767))
    return DosError::BadFileMode;
  int flags = O_CLOEXEC;
  switch (spec.mode) {
    case FileMode::Input: flags |= O_RDONLY; break;
    case FileMode::Output: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case FileMode::Append: flags |= O_WRONLY | O_CREAT; break;
    case FileMode::Random:
    case FileMode::Binary:
      flags |= spec.access == Access::Read ? O_RDONLY : spec.access == Access::Write ? (O_WRONLY | O_CREAT) : (O_RDWR | O_CREAT);
      break;
  }
  int fd = ::open(hostPath.c_str(), flags, 0666);
  if (fd < 0 && spec.access == Access::Default && (spec.mode == FileMode::Random || spec.mode == FileMode::Binary) &&
      (errno == EACCES || errno == EROFS)) {
    fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);  // read-only files open for reading
  }
  if (fd < 0) return FromErrno(errno);
  auto f = std::make_unique<OpenFile>();
  f->fd = fd;
  f->spec = spec;
  f->hostPath = hostPath;
  f->dosName = dosName;
  if (spec.mode == FileMode::Append) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) f->position = st.st_size;
  }
  f->buffer = &f->ownBuffer;
  f->ownBuffer.assign(static_cast<std::size_t>(spec.mode == FileMode::Random ? spec.recordLength : 0), ' ');
  open_[number] = std::move(f);
  return DosError::None;
}

DosError FileTable::Close(int number) {
  auto it = open_.find(number);
  if (it == open_.end()) return DosError::BadFileNameOrNumber;
  ::close(it->second->fd);
  open_.erase(it);
  return DosError::None;
}

void FileTable::CloseAll() {
  for (auto& [n, f] : open_) ::close(f->fd);
  open_.clear();
}

DosError FileTable::BindRecord(int number, std::string* buffer) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->spec.mode != FileMode::Random) return DosError::BadFileMode;
  f->buffer = buffer ? buffer : &f->ownBuffer;
  f->buffer->resize(static_cast<std::size_t>(f->spec.recordLength), ' ');
  return DosError::None;
}

const std::string* FileTable::RecordBuffer(int number) const {
  OpenFile* f = Find(number);
  return f ? f->buffer : nullptr;
}

DosError FileTable::Get(int number, std::int64_t record) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->spec.mode != FileMode::Random) return DosError::BadFileMode;
  const auto len = static_cast<std::size_t>(f->spec.recordLength);
  if (record < 0) return DosError::BadFileNameOrNumber;
  if (record == 0) record = f->lastRecord + 1;
  std::string data(len, '\0');
  std::size_t got = 0;
  if (!PreadAll(f->fd, data.data(), len, (record - 1) * static_cast<std::int64_t>(len), got)) return FromErrno(errno);
  // A record past the end reads as NULs, as DOS gives it.
  *f->buffer = data;
  f->lastRecord = record;
  f->position = record * static_cast<std::int64_t>(len);
  return DosError::None;
}

DosError FileTable::Put(int number, std::int64_t record) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->spec.mode != FileMode::Random) return DosError::BadFileMode;
  const auto len = static_cast<std::size_t>(f->spec.recordLength);
  if (record < 0) return DosError::BadFileNameOrNumber;
  if (record == 0) record = f->lastRecord + 1;
  std::string data = *f->buffer;
  data.resize(len, ' ');
  if (!PwriteAll(f->fd, data.data(), len, (record - 1) * static_cast<std::int64_t>(len))) return FromErrno(errno);
  f->lastRecord = record;
  f->position = record * static_cast<std::int64_t>(len);
  return DosError::None;
}

DosError FileTable::ReadBytes(int number, std::int64_t position, std::string& out, std::size_t count) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->spec.mode != FileMode::Binary) return DosError::BadFileMode;
  if (position > 0) f->position = position - 1;
  out.assign(count, '\0');
  std::size_t got = 0;
  if (!PreadAll(f->fd, out.data(), count, f->position, got)) return FromErrno(errno);
  out.resize(got);
  f->position += static_cast<std::int64_t>(got);
  return DosError::None;
}

DosError FileTable::WriteBytes(int number, std::int64_t position, const std::string& data) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->spec.mode != FileMode::Binary) return DosError::BadFileMode;
  if (position > 0) f->position = position - 1;
  if (!PwriteAll(f->fd, data.data(), data.size(), f->position)) return FromErrno(errno);
  f->position += static_cast<std::int64_t>(data.size());
  return DosError::None;
}

DosError FileTable::WriteText(int number, const std::string& text) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->spec.mode != FileMode::Output && f->spec.mode != FileMode::Append) return DosError::BadFileMode;
  if (!PwriteAll(f->fd, text.data(), text.size(), f->position)) return FromErrno(errno);
  f->position += static_cast<std::int64_t>(text.size());
  return DosError::None;
}

DosError FileTable::LineInput(int number, std::string& line) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->spec.mode != FileMode::Input) return DosError::BadFileMode;
  line.clear();
  char buf[256];
  bool any = false;
  for (;;) {
    std::size_t got = 0;
    if (!PreadAll(f->fd, buf, sizeof buf, f->position, got)) return FromErrno(errno);
    if (got == 0) break;
    any = true;
    std::size_t i = 0;
    for (; i < got; ++i) {
      if (buf[i] == '\n' || buf[i] == 0x1A) break;
    }
    line.append(buf, i);
    f->position += static_cast<std::int64_t>(i);
    if (i < got) {
      if (buf[i] == '\n') ++f->position;
      else f->position = Lof(number);  // end-of-file mark
      break;
    }
  }
  if (!any) return DosError::InputPastEnd;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return DosError::None;
}

std::int64_t FileTable::Lof(int number) const {
  OpenFile* f = Find(number);
  if (!f) return 0;
  struct stat st {};
  if (::fstat(f->fd, &st) != 0) return 0;
  return st.st_size;
}

bool FileTable::Eof(int number) const {
  OpenFile* f = Find(number);
  if (!f) return true;
  if (f->spec.mode == FileMode::Random) return f->position >= Lof(number);
  return f->position >= Lof(number);
}

DosError FileTable::Seek(int number, std::int64_t where) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (where < 1) return DosError::BadFileNameOrNumber;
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
  return f->position / 128;
}

std::vector<FileHandover> FileTable::ExportForChain(const std::vector<int>& numbers) {
  std::vector<FileHandover> out;
  for (int n : numbers) {
    OpenFile* f = Find(n);
    if (!f) continue;
    const int flags = ::fcntl(f->fd, F_GETFD);
    if (flags >= 0) ::fcntl(f->fd, F_SETFD, flags & ~FD_CLOEXEC);
    out.push_back({n, f->fd, f->spec, f->position, f->lastRecord, f->hostPath, f->dosName});
  }
  return out;
}

DosError FileTable::ImportFromChain(const std::vector<FileHandover>& files) {
  for (const auto& h : files) {
    if (h.number < 1 || h.number > kMaxNumber || IsOpen(h.number) || ::fcntl(h.fd, F_GETFD) < 0)
      return DosError::BadFileNameOrNumber;
    ::fcntl(h.fd, F_SETFD, FD_CLOEXEC);
    auto f = std::make_unique<OpenFile>();
    f->fd = h.fd;
    f->spec = h.spec;
    f->hostPath = h.hostPath;
    f->dosName = h.dosName;
    f->position = h.position;
    f->lastRecord = h.lastRecord;
    f->buffer = &f->ownBuffer;
    f->ownBuffer.assign(static_cast<std::size_t>(h.spec.mode == FileMode::Random ? h.spec.recordLength : 0), ' ');
    open_[h.number] = std::move(f);
  }
  return DosError::None;
}

}  // namespace kevul
