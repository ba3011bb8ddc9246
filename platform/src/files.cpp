#include "platform/files.h"

#include "files_internal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kevul {

using namespace files_internal;

DosError DosErrorFromErrno(int err) {
  switch (err) {
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR: return DosError::PathNotFound;
    case EACCES: case EPERM: case EISDIR: case ENOTEMPTY: case EXDEV: return DosError::PathFileAccess;
    case EROFS: case EAGAIN: case ENOLCK: return DosError::PermissionDenied;
    case ENOSPC: case EDQUOT: case EFBIG: return DosError::DiskFull;
    case EMFILE: case ENFILE: return DosError::TooManyFiles;
    case ENAMETOOLONG: return DosError::BadFileName;
    case EIO: case EINTR: case EPIPE: case ECONNRESET: return DosError::DeviceIO;
    case EEXIST: return DosError::FileAlreadyExists;
    case ENXIO: case ENODEV: return DosError::DeviceUnavailable;
    case EBADF: return DosError::BadFileNameOrNumber;
    default: return DosError::PathFileAccess;
  }
}

FileTable::FileTable() : FileTable(nullptr) {}
FileTable::FileTable(DosWorld* world) : world_(world), realSys_(std::make_unique<SysCalls>()) { sys_ = realSys_.get(); }
FileTable::~FileTable() { CloseAll(); }

void FileTable::ReleaseRecordLocks(OpenFile& f) {
  if (f.locks.empty()) return;
  for (const auto& [start, length] : f.locks)
    if (f.fd >= 0) SetLock(*sys_, f.fd, F_UNLCK, static_cast<off_t>(start), static_cast<off_t>(length));
  f.locks.clear();
}

void FileTable::SetSysCalls(SysCalls* sys) { sys_ = sys ? sys : realSys_.get(); }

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

std::string FileTable::DosName(int number) const {
  const OpenFile* f = Find(number);
  return f ? f->dosName : std::string{};
}

std::size_t FileTable::Descriptors() const {
  std::size_t n = 0;
  for (const auto& [num, f] : open_) n += (f->fd >= 0) + (f->sinkFd >= 0);
  return n;
}

FileTable::OpenFile* FileTable::CompatHolder(const OpenFile& f) const {
  for (const auto& [n, o] : open_)
    if (o.get() != &f && o->compatHolder && o->dev == f.dev && o->ino == f.ino) return o.get();
  return nullptr;
}

bool FileTable::OpenHere(const OpenFile& f, bool sequentialOnly) const {
  for (const auto& [n, o] : open_) {
    if (o.get() == &f || o->device != DosDevice::None || o->dev != f.dev || o->ino != f.ino) continue;
    if (!sequentialOnly || o->spec.mode == FileMode::Output || o->spec.mode == FileMode::Append) return true;
  }
  return false;
}

// ---------------------------------------------------------------- opening

DosError FileTable::Open(int number, std::string_view dosName, const OpenSpec& spec) {
  if (number < 1 || number > kMaxNumber) return DosError::BadFileNameOrNumber;
  if (IsOpen(number)) return DosError::FileAlreadyOpen;
  if (!world_) return DosError::PathNotFound;
  ResolvedPath p;
  if (const DosError e = world_->Resolve(*sys_, dosName, p); e != DosError::None) return e;
  auto f = std::make_unique<OpenFile>();
  f->dosName = p.device != DosDevice::None ? std::string(DeviceName(p.device)) : p.DosPath();
  DosError e = DosError::None;
  if (p.device != DosDevice::None) {
    e = OpenDevice(*f, p.device, spec);
  } else if (p.name.empty() || p.isDir) {
    e = DosError::PathFileAccess;
  } else {
    e = OpenInto(*f, p.HostPath(), p.exists, world_->ReadOnly(p.drive), spec);
  }
  if (e != DosError::None) return e;
  open_[number] = std::move(f);
  return DosError::None;
}

DosError FileTable::OpenHost(int number, const std::string& hostPath, const OpenSpec& spec, const std::string& dosName) {
  if (number < 1 || number > kMaxNumber) return DosError::BadFileNameOrNumber;
  if (IsOpen(number)) return DosError::FileAlreadyOpen;
  struct stat st {};
  bool exists = true;
  if (Retry([&] { return sys_->Lstat(hostPath.c_str(), &st); }) != 0) {
    if (errno != ENOENT) return DosErrorFromErrno(errno);
    exists = false;
  }
  auto f = std::make_unique<OpenFile>();
  f->dosName = dosName;
  if (const DosError e = OpenInto(*f, hostPath, exists, false, spec); e != DosError::None) return e;
  open_[number] = std::move(f);
  return DosError::None;
}

DosError FileTable::OpenInto(OpenFile& f, const std::string& hostPath, bool exists, bool readOnlyMedium,
                             const OpenSpec& spec) {
  if (spec.recordLength < 1 || spec.recordLength > 32767) return DosError::BadFileMode;
  bool wantRead = false, wantWrite = false, fallback = false;
  switch (spec.mode) {
    case FileMode::Input: wantRead = true; break;
    case FileMode::Output: case FileMode::Append: wantWrite = true; break;
    case FileMode::Random: case FileMode::Binary:
      wantRead = spec.access != Access::Write;
      wantWrite = spec.access != Access::Read;
      fallback = spec.access == Access::Default;
      break;
  }
  f.spec = spec;
  f.hostPath = hostPath;
  f.device = DosDevice::None;
  // A file that vanishes or appears between the look and the open is looked
  // at again; a few rounds settle any race.
  for (int round = 0; round < 4; ++round) {
    struct stat st {};
    if (exists) {
      if (Retry([&] { return sys_->Lstat(hostPath.c_str(), &st); }) != 0) {
        if (errno != ENOENT) return DosErrorFromErrno(errno);
        exists = false;
      } else if (!S_ISREG(st.st_mode)) {
        return DosError::PathFileAccess;
      }
    }
    bool write = wantWrite, read = wantRead;
    if (exists) {
      f.readOnlyFile = ReadOnlyMode(st.st_mode);
      if (write && (readOnlyMedium || f.readOnlyFile)) {
        if (!fallback) return readOnlyMedium ? DosError::PermissionDenied : DosError::PathFileAccess;
        write = false;
        f.writeRefused = f.readOnlyFile ? DosError::PathFileAccess : DosError::PermissionDenied;
      }
      f.dev = static_cast<std::uint64_t>(st.st_dev);
      f.ino = static_cast<std::uint64_t>(st.st_ino);
      const bool sequentialNew = spec.mode == FileMode::Output || spec.mode == FileMode::Append;
      if (OpenHere(f, !sequentialNew)) return DosError::FileAlreadyOpen;
    } else {
      if (spec.mode == FileMode::Input || spec.access == Access::Read) return DosError::FileNotFound;
      if (readOnlyMedium) return DosError::PermissionDenied;
      f.readOnlyFile = false;
    }
    const bool create = !exists;
    int flags = O_CLOEXEC | O_NOFOLLOW | (write ? O_RDWR : O_RDONLY);
    if (create) flags |= O_CREAT | O_EXCL;
    int fd = Retry([&] { return sys_->Open(hostPath.c_str(), flags, 0666); });
    if (fd < 0 && write && fallback && !create && (errno == EACCES || errno == EROFS)) {
      write = false;
      f.writeRefused = errno == EROFS ? DosError::PermissionDenied : DosError::PathFileAccess;
      fd = Retry([&] { return sys_->Open(hostPath.c_str(), O_CLOEXEC | O_NOFOLLOW | O_RDONLY, 0); });
    }
    if (fd < 0) {
      if (create && errno == EEXIST) {
        exists = true;
        continue;
      }
      if (!create && errno == ENOENT) {
        exists = false;
        continue;
      }
      return DosErrorFromErrno(errno);
    }
    FdGuard guard(*sys_, fd);
    auto forget = [&] {
      // A file this open created and could not keep is removed again.
      if (create) sys_->Unlink(hostPath.c_str());
    };
    struct stat fst {};
    if (Retry([&] { return sys_->Fstat(fd, &fst); }) != 0) {
      const DosError e = DosErrorFromErrno(errno);
      forget();
      return e;
    }
    f.fd = fd;
    f.dev = static_cast<std::uint64_t>(fst.st_dev);
    f.ino = static_cast<std::uint64_t>(fst.st_ino);
    f.canRead = read;
    f.canWrite = write;
    if (const DosError e = AcquireShare(f); e != DosError::None) {
      f.fd = -1;
      if (e != DosError::PermissionDenied) forget();
      return e;
    }
    // The name must still lead to the file that was opened (a delete or
    // rename may have come between).
    struct stat now {};
    const int looked = Retry([&] { return sys_->Lstat(hostPath.c_str(), &now); });
    if (looked != 0 && errno != ENOENT) {
      f.fd = -1;
      const DosError e = DosErrorFromErrno(errno);
      forget();
      return e;
    }
    if (looked != 0 || now.st_dev != fst.st_dev || now.st_ino != fst.st_ino) {
      f.fd = -1;
      exists = false;
      continue;
    }
    if (spec.mode == FileMode::Output && !create) {
      // Emptying a file another handle holds is refused, and the file kept.
      const int h = HeldMarker(*sys_, fd, kOpen);
      if (h != 0) {
        f.fd = -1;
        return h < 0 ? DosErrorFromErrno(errno) : DosError::PermissionDenied;
      }
      if (Retry([&] { return sys_->Ftruncate(fd, 0); }) != 0) {
        f.fd = -1;
        return DosErrorFromErrno(errno);
      }
    }
    f.position = 0;
    if (spec.mode == FileMode::Append && fst.st_size > 0) {
      // Append goes on before a closing Ctrl-Z.
      f.position = fst.st_size;
      char last = 0;
      if (Retry([&] { return sys_->Pread(fd, &last, 1, fst.st_size - 1); }) == 1 && last == 0x1A) --f.position;
    }
    f.buffer = &f.ownBuffer;
    f.ownBuffer.assign(static_cast<std::size_t>(spec.mode == FileMode::Random ? spec.recordLength : 0), ' ');
    f.fd = guard.release();
    return DosError::None;
  }
  return DosError::PermissionDenied;
}

DosError FileTable::AcquireShare(OpenFile& f) {
  SysCalls& s = *sys_;
  Share share = f.spec.share;
  if (share == Share::Compatibility && f.readOnlyFile && !f.canWrite) share = Share::DenyWrite;
  // Every handle marks the file open; a delete, rename or truncation holds
  // this byte exclusively while it works.
  if (const int err = SetMarker(s, f.fd, F_RDLCK, kOpen)) return LockError(err);
  auto refused = [&](int fd, Marker m, DosError& e) {
    const int h = HeldMarker(s, fd, m);
    if (h < 0) e = DosErrorFromErrno(errno);
    else if (h > 0) e = DosError::PermissionDenied;
    return h != 0;
  };
  DosError e = DosError::None;
  if (share == Share::Compatibility) {
    // Handles of this program in compatibility mode share one holder of the
    // compatibility marker; asking through it leaves them out.
    OpenFile* holder = CompatHolder(f);
    const int ask = holder ? holder->fd : f.fd;
    if (!holder)
      if (const int err = SetMarker(s, f.fd, F_RDLCK, kCompat)) return LockError(err);
    if (refused(ask, kCompat, e) || refused(ask, kNonCompat, e)) return e;
    f.compat = true;
    f.compatHolder = holder == nullptr;
    return DosError::None;
  }
  const bool denyRead = share == Share::DenyReadWrite || share == Share::DenyRead;
  const bool denyWrite = share == Share::DenyReadWrite || share == Share::DenyWrite;
  int err = SetMarker(s, f.fd, F_RDLCK, kNonCompat);
  if (!err && f.canRead) err = SetMarker(s, f.fd, F_RDLCK, kAccRead);
  if (!err && f.canWrite) err = SetMarker(s, f.fd, F_RDLCK, kAccWrite);
  if (!err && denyRead) err = SetMarker(s, f.fd, F_RDLCK, kDenyRead);
  if (!err && denyWrite) err = SetMarker(s, f.fd, F_RDLCK, kDenyWrite);
  if (err) return LockError(err);
  if (refused(f.fd, kCompat, e)) return e;
  if (f.canRead && refused(f.fd, kDenyRead, e)) return e;
  if (f.canWrite && refused(f.fd, kDenyWrite, e)) return e;
  if (denyRead && refused(f.fd, kAccRead, e)) return e;
  if (denyWrite && refused(f.fd, kAccWrite, e)) return e;
  f.exclusive = share == Share::DenyReadWrite;
  return DosError::None;
}

DosError FileTable::OpenDevice(OpenFile& f, DosDevice device, const OpenSpec& spec) {
  f.spec = spec;
  f.device = device;
  f.buffer = &f.ownBuffer;
  f.ownBuffer.assign(static_cast<std::size_t>(spec.mode == FileMode::Random ? std::max(spec.recordLength, 1) : 0), ' ');
  f.canRead = spec.mode == FileMode::Input || ((spec.mode == FileMode::Random || spec.mode == FileMode::Binary) &&
                                               spec.access != Access::Write);
  f.canWrite = spec.mode != FileMode::Input && spec.access != Access::Read;
  switch (device) {
    case DosDevice::Nul:
    case DosDevice::Con:
      return DosError::None;
    case DosDevice::Aux:
    case DosDevice::Com:
    case DosDevice::None:
      return DosError::DeviceUnavailable;
    default:
      break;
  }
  if (spec.mode == FileMode::Input) return DosError::BadFileMode;
  f.canRead = false;
  const PrinterConfig* pc = world_ ? world_->Printer(device) : nullptr;
  if (!pc) return DosError::DeviceUnavailable;
  f.sinkReady = pc->ready;
  switch (pc->kind) {
    case PrinterConfig::Kind::File:
    case PrinterConfig::Kind::Device: {
      const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_APPEND | (pc->kind == PrinterConfig::Kind::File ? O_CREAT : 0);
      const int fd = Retry([&] { return sys_->Open(pc->path.c_str(), flags, 0666); });
      if (fd < 0) return errno == ENOENT && pc->kind == PrinterConfig::Kind::Device ? DosError::DeviceUnavailable
                                                                                    : DosErrorFromErrno(errno);
      f.sinkFd = fd;
      return DosError::None;
    }
    case PrinterConfig::Kind::Command: {
      int sv[2];
      if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return DosErrorFromErrno(errno);
      FdGuard ours(*sys_, sv[0]);
      FdGuard theirs(*sys_, sv[1]);
      ::shutdown(sv[0], SHUT_RD);
      const pid_t pid = Retry([&] { return sys_->Spawn(pc->argv, sv[1]); });
      if (pid < 0) return DosError::DeviceUnavailable;
      f.sinkPid = pid;
      f.sinkSocket = true;
      f.sinkFd = ours.release();
      return DosError::None;
    }
    case PrinterConfig::Kind::None:
      break;
  }
  return DosError::DeviceUnavailable;
}

DosError FileTable::PrinterStatus(DosDevice device) const {
  switch (device) {
    case DosDevice::Lpt1:
    case DosDevice::Lpt2:
    case DosDevice::Lpt3:
    case DosDevice::Prn:
      break;
    default:
      return DosError::DeviceUnavailable;
  }
  const PrinterConfig* pc = world_ ? world_->Printer(device) : nullptr;
  if (!pc) return DosError::DeviceUnavailable;
  return pc->ready ? DosError::None : DosError::DeviceIO;
}

// ---------------------------------------------------------------- closing

DosError FileTable::CloseFile(OpenFile& f) {
  DosError e = DosError::None;
  if (f.sinkFd >= 0) {
    // An interrupted close has closed all the same.
    if (sys_->Close(f.sinkFd) != 0 && errno != EINTR) e = DosErrorFromErrno(errno);
    f.sinkFd = -1;
    if (f.sinkPid > 0) {
      // The spooler's verdict: a failed program, or one whose end cannot be
      // learnt, is a device error.
      const int status = Retry([&] { return sys_->Wait(f.sinkPid); });
      if (status != 0 && e == DosError::None) e = DosError::DeviceIO;
      f.sinkPid = -1;
    }
  }
  if (f.fd >= 0) {
    if (f.compatHolder) {
      // Another compatibility handle of this program takes the marker over
      // before this one lets it go.
      for (auto& [n, o] : open_)
        if (o.get() != &f && o->compat && !o->compatHolder && o->dev == f.dev && o->ino == f.ino) {
          if (SetMarker(*sys_, o->fd, F_RDLCK, kCompat) == 0) o->compatHolder = true;
          break;
        }
      f.compatHolder = false;
    }
    if (sys_->Close(f.fd) != 0 && errno != EINTR && e == DosError::None) e = DosErrorFromErrno(errno);
    f.fd = -1;
    // The file's record locks went with the descriptor.
    f.locks.clear();
  }
  return e;
}

DosError FileTable::Close(int number) {
  auto it = open_.find(number);
  if (it == open_.end()) return DosError::BadFileNameOrNumber;
  const DosError e = CloseFile(*it->second);
  open_.erase(it);
  return e;
}

void FileTable::CloseAll() {
  while (!open_.empty()) Close(open_.begin()->first);
}

// ---------------------------------------------------------------- data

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
}  // namespace

DosError FileTable::CheckRange(const OpenFile& f, std::int64_t start, std::int64_t length) const {
  if (f.exclusive || length <= 0 || f.fd < 0) return DosError::None;
  const int h = Held(*sys_, f.fd, static_cast<off_t>(start), static_cast<off_t>(length));
  if (h < 0) return DosErrorFromErrno(errno);
  return h ? DosError::PermissionDenied : DosError::None;
}

DosError FileTable::ReadAt(const OpenFile& f, std::int64_t offset, char* data, std::size_t n, std::size_t& got) const {
  got = 0;
  if (const DosError e = CheckRange(f, offset, static_cast<std::int64_t>(n)); e != DosError::None) return e;
  while (got < n) {
    const ssize_t r = Retry([&] {
      return sys_->Pread(f.fd, data + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    });
    if (r < 0) return DosErrorFromErrno(errno);
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return DosError::None;
}

DosError FileTable::WriteAt(OpenFile& f, std::int64_t offset, const char* data, std::size_t n) {
  if (const DosError e = CheckRange(f, offset, static_cast<std::int64_t>(n)); e != DosError::None) return e;
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = Retry([&] {
      return sys_->Pwrite(f.fd, data + done, n - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
    if (r <= 0) {
      const DosError e = r < 0 ? DosErrorFromErrno(errno) : DosError::DiskFull;
      if (done > 0) {
        // Part of the bytes went down. When they made the file's new tail
        // (a record added at the end), the file is cut back to before them.
        struct stat st {};
        if (sys_->Fstat(f.fd, &st) == 0 && st.st_size == offset + static_cast<std::int64_t>(done))
          sys_->Ftruncate(f.fd, static_cast<off_t>(offset));
      }
      return e;
    }
    done += static_cast<std::size_t>(r);
  }
  return DosError::None;
}

DosError FileTable::SinkWrite(OpenFile& f, const char* data, std::size_t n) {
  if (f.device == DosDevice::Nul) return DosError::None;
  if (f.device == DosDevice::Con) {
    if (console_) console_(std::string_view(data, n));
    return DosError::None;
  }
  // A printer may go off line while a handle is open on it.
  const PrinterConfig* pc = world_ ? world_->Printer(f.device) : nullptr;
  if (pc ? !pc->ready : !f.sinkReady) return DosError::DeviceIO;
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = Retry([&] {
      return f.sinkSocket ? sys_->Send(f.sinkFd, data + done, n - done) : sys_->Write(f.sinkFd, data + done, n - done);
    });
    if (r <= 0) return r < 0 ? DosErrorFromErrno(errno) : DosError::DeviceIO;
    done += static_cast<std::size_t>(r);
  }
  return DosError::None;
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
  if (record == 0) record = f->lastRecord + 1;
  if (record < 1 || !RecordInRange(record, f->spec.recordLength)) return DosError::BadFileNameOrNumber;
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
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->spec.mode != FileMode::Random) return DosError::BadFileMode;
  if (record == 0) record = f->lastRecord + 1;
  if (record < 1 || !RecordInRange(record, f->spec.recordLength)) return DosError::BadFileNameOrNumber;
  if (!f->canWrite) return f->writeRefused;
  const auto len = static_cast<std::size_t>(f->spec.recordLength);
  const std::string& b = *f->buffer;
  DosError e = DosError::None;
  if (b.size() == len) {
    e = f->device != DosDevice::None ? SinkWrite(*f, b.data(), len)
                                     : WriteAt(*f, (record - 1) * static_cast<std::int64_t>(len), b.data(), len);
  } else {
    std::string data = b;
    data.resize(len, ' ');
    e = f->device != DosDevice::None ? SinkWrite(*f, data.data(), len)
                                     : WriteAt(*f, (record - 1) * static_cast<std::int64_t>(len), data.data(), len);
  }
  if (e != DosError::None) return e;
  f->lastRecord = record;
  f->position = record * static_cast<std::int64_t>(len);
  return DosError::None;
}

DosError FileTable::ReadBytes(int number, std::int64_t position, std::string& out, std::size_t count) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->spec.mode != FileMode::Binary) return DosError::BadFileMode;
  if (!PositionInRange(position)) return DosError::BadFileNameOrNumber;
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
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->spec.mode != FileMode::Binary) return DosError::BadFileMode;
  if (!PositionInRange(position)) return DosError::BadFileNameOrNumber;
  if (!f->canWrite) return f->writeRefused;
  if (position > 0) f->position = position - 1;
  const DosError e = f->device != DosDevice::None ? SinkWrite(*f, data.data(), data.size())
                                                  : WriteAt(*f, f->position, data.data(), data.size());
  if (e != DosError::None) return e;
  f->position += static_cast<std::int64_t>(data.size());
  return DosError::None;
}

DosError FileTable::WriteText(int number, const std::string& text) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->spec.mode != FileMode::Output && f->spec.mode != FileMode::Append) return DosError::BadFileMode;
  const DosError e = f->device != DosDevice::None ? SinkWrite(*f, text.data(), text.size())
                                                  : WriteAt(*f, f->position, text.data(), text.size());
  if (e != DosError::None) return e;
  f->position += static_cast<std::int64_t>(text.size());
  return DosError::None;
}

DosError FileTable::LineInput(int number, std::string& line) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->spec.mode != FileMode::Input) return DosError::BadFileMode;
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
  if (r == 0 || c == 0x1A) return DosError::InputPastEnd;
  for (;;) {
    if (r < 0) return err;
    if (r == 0 || c == 0x1A) break;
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
        return f->ahead[static_cast<std::size_t>(f->position - f->aheadAt)] == 0x1A;
      char c = 0;
      const ssize_t r = Retry([&] { return sys_->Pread(f->fd, &c, 1, static_cast<off_t>(f->position)); });
      return r <= 0 || c == 0x1A;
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
  return f->position / 128;
}

// ---------------------------------------------------------------- record locks

namespace {
bool LockRange(int recordLength, FileMode mode, std::int64_t first, std::int64_t last, std::int64_t& start,
               std::int64_t& length) {
  if ((first == 0 && last == 0) || (mode != FileMode::Random && mode != FileMode::Binary)) {
    start = 0;
    length = kWholeFile;
    return true;
  }
  if (last == 0) last = first;
  if (first < 1 || last < first) return false;
  const std::int64_t unit = mode == FileMode::Random ? recordLength : 1;
  if (last > kWholeFile / unit) return false;
  start = (first - 1) * unit;
  length = (last - first + 1) * unit;
  return true;
}
}  // namespace

DosError FileTable::Lock(int number, std::int64_t first, std::int64_t last) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->device != DosDevice::None) return DosError::None;
  std::int64_t start = 0, length = 0;
  if (!LockRange(f->spec.recordLength, f->spec.mode, first, last, start, length)) return DosError::BadFileNameOrNumber;
  for (const auto& [s, l] : f->locks)
    if (start < s + l && s < start + length) return DosError::PermissionDenied;
  const int h = Held(*sys_, f->fd, static_cast<off_t>(start), static_cast<off_t>(length));
  if (h < 0) return DosErrorFromErrno(errno);
  if (h > 0) return DosError::PermissionDenied;
  // A handle opened for reading only holds a shared host lock, which the
  // check of every other handle sees all the same.
  const short type = f->canWrite ? F_WRLCK : F_RDLCK;
  if (const int err = SetLock(*sys_, f->fd, type, static_cast<off_t>(start), static_cast<off_t>(length)))
    return LockError(err);
  f->locks.emplace_back(start, length);
  return DosError::None;
}

DosError FileTable::Unlock(int number, std::int64_t first, std::int64_t last) {
  OpenFile* f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->device != DosDevice::None) return DosError::None;
  std::int64_t start = 0, length = 0;
  if (!LockRange(f->spec.recordLength, f->spec.mode, first, last, start, length)) return DosError::BadFileNameOrNumber;
  auto it = std::find(f->locks.begin(), f->locks.end(), std::make_pair(start, length));
  if (it == f->locks.end()) return DosError::PermissionDenied;
  if (const int err = SetLock(*sys_, f->fd, F_UNLCK, static_cast<off_t>(start), static_cast<off_t>(length)))
    return DosErrorFromErrno(err);
  f->locks.erase(it);
  return DosError::None;
}

// ---------------------------------------------------------------- chain

std::vector<FileHandover> FileTable::ExportForChain(const std::vector<int>& numbers) {
  std::vector<FileHandover> out;
  for (int n : numbers) {
    OpenFile* f = Find(n);
    if (!f || f->device != DosDevice::None || f->fd < 0) continue;
    ReleaseRecordLocks(*f);
    if (f->compat && !f->compatHolder) {
      // The handle going over holds the compatibility marker from now on:
      // the one that held it may not survive the exec.
      if (SetMarker(*sys_, f->fd, F_RDLCK, kCompat) == 0) {
        if (OpenFile* holder = CompatHolder(*f)) {
          SetMarker(*sys_, holder->fd, F_UNLCK, kCompat);
          holder->compatHolder = false;
        }
        f->compatHolder = true;
      }
    }
    const int flags = ::fcntl(f->fd, F_GETFD);
    if (flags >= 0) ::fcntl(f->fd, F_SETFD, flags & ~FD_CLOEXEC);
    out.push_back({n, f->fd, f->spec, f->position, f->lastRecord, f->hostPath, f->dosName});
  }
  return out;
}

DosError FileTable::ImportFromChain(const std::vector<FileHandover>& files) {
  for (const auto& h : files) {
    if (h.number < 1 || h.number > kMaxNumber || IsOpen(h.number) || ::fcntl(h.fd, F_GETFD) < 0 ||
        h.spec.recordLength < 1 || h.spec.recordLength > 32767)
      return DosError::BadFileNameOrNumber;
    struct stat st {};
    if (Retry([&] { return sys_->Fstat(h.fd, &st); }) != 0) return DosErrorFromErrno(errno);
    ::fcntl(h.fd, F_SETFD, FD_CLOEXEC);
    auto f = std::make_unique<OpenFile>();
    f->fd = h.fd;
    f->spec = h.spec;
    f->hostPath = h.hostPath;
    f->dosName = h.dosName;
    f->position = h.position;
    f->lastRecord = h.lastRecord;
    f->dev = static_cast<std::uint64_t>(st.st_dev);
    f->ino = static_cast<std::uint64_t>(st.st_ino);
    f->readOnlyFile = ReadOnlyMode(st.st_mode);
    const int fl = ::fcntl(h.fd, F_GETFL);
    const bool rw = fl >= 0 && (fl & O_ACCMODE) == O_RDWR;
    switch (h.spec.mode) {
      case FileMode::Input: f->canRead = true; break;
      case FileMode::Output: case FileMode::Append: f->canWrite = rw; break;
      case FileMode::Random: case FileMode::Binary:
        f->canRead = h.spec.access != Access::Write;
        f->canWrite = rw && h.spec.access != Access::Read;
        break;
    }
    Share share = h.spec.share;
    if (share == Share::Compatibility && f->readOnlyFile && !f->canWrite) share = Share::DenyWrite;
    f->exclusive = share == Share::DenyReadWrite;
    if (share == Share::Compatibility) {
      f->compat = true;
      // One holder of the compatibility marker per file in this program.
      if (CompatHolder(*f)) {
        SetMarker(*sys_, f->fd, F_UNLCK, kCompat);
      } else if (const int err = SetMarker(*sys_, f->fd, F_RDLCK, kCompat)) {
        return LockError(err);
      } else {
        f->compatHolder = true;
      }
    }
    f->buffer = &f->ownBuffer;
    f->ownBuffer.assign(static_cast<std::size_t>(h.spec.mode == FileMode::Random ? h.spec.recordLength : 0), ' ');
    open_[h.number] = std::move(f);
  }
  return DosError::None;
}

}  // namespace kevul
