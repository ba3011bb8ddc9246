// Opening and closing files by number, and the sharing state every open
// handle keeps in its marker locks.
#include "platform/files.h"

#include "files_internal.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>

namespace kevul {

using namespace files_internal;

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
  if (const DosError e = NumberFree(number); e != DosError::None) return e;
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
    e = OpenInto(*f, EntryOf(p), p.exists, world_->ReadOnly(p.drive), spec);
  }
  if (e != DosError::None) return e;
  open_[number] = std::move(f);
  return DosError::None;
}

DosError FileTable::OpenHost(int number, const std::string& hostPath, const OpenSpec& spec, const std::string& dosName) {
  if (const DosError e = NumberFree(number); e != DosError::None) return e;
  struct stat st {};
  bool exists = true;
  if (Retry([&] { return sys_->Lstat(kHostFolder, hostPath.c_str(), &st); }) != 0) {
    if (errno != ENOENT) return DosErrorFromErrno(errno);
    exists = false;
  }
  auto f = std::make_unique<OpenFile>();
  f->dosName = dosName;
  if (const DosError e = OpenInto(*f, HostEntry{kHostFolder, hostPath, hostPath}, exists, false, spec);
      e != DosError::None)
    return e;
  open_[number] = std::move(f);
  return DosError::None;
}

DosError FileTable::OpenInto(OpenFile& f, const HostEntry& at, bool exists, bool readOnlyMedium,
                             const OpenSpec& spec) {
  if (!RecordLengthValid(spec.recordLength)) return DosError::BadFileMode;
  const Wanted wanted = WantedAccess(spec);
  const bool fallback = wanted.fallback;
  f.spec = spec;
  f.hostPath = at.path;
  const char* name = at.name.c_str();
  f.device = DosDevice::None;
  // A file that vanishes or appears between the look and the open is looked
  // at again; a few rounds settle any race.
  for (int round = 0; round < 4; ++round) {
    struct stat st {};
    if (exists) {
      if (Retry([&] { return sys_->Lstat(at.dir, name, &st); }) != 0) {
        if (errno != ENOENT) return DosErrorFromErrno(errno);
        exists = false;
      } else if (!S_ISREG(st.st_mode)) {
        return DosError::PathFileAccess;
      }
    }
    bool write = wanted.write, read = wanted.read;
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
    // Never a link, and nothing that could block or take the terminal if a
    // device or a pipe came in the file's place since the look.
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (write ? O_RDWR : O_RDONLY);
    if (create) flags |= O_CREAT | O_EXCL;
    int fd = Retry([&] { return sys_->Open(at.dir, name, flags, 0666); });
    if (fd < 0 && write && fallback && !create && (errno == EACCES || errno == EROFS)) {
      write = false;
      f.writeRefused = errno == EROFS ? DosError::PermissionDenied : DosError::PathFileAccess;
      fd = Retry([&] { return sys_->Open(at.dir, name, (flags & ~O_ACCMODE) | O_RDONLY, 0); });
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
      if (create) sys_->Unlink(at.dir, name);
    };
    struct stat fst {};
    if (Retry([&] { return sys_->Fstat(fd, &fst); }) != 0) {
      const DosError e = DosErrorFromErrno(errno);
      forget();
      return e;
    }
    if (!S_ISREG(fst.st_mode)) return DosError::PathFileAccess;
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
    const int looked = Retry([&] { return sys_->Lstat(at.dir, name, &now); });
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
      if (Retry([&] { return sys_->Pread(fd, &last, 1, fst.st_size - 1); }) == 1 && last == kTextEnd) --f.position;
    }
    f.UseOwnBuffer();
    f.fd = guard.release();
    JoinCensus(f, fst);
    return DosError::None;
  }
  return DosError::PermissionDenied;
}

void FileTable::JoinCensus(OpenFile& f, const struct stat& st) {
  // No other handle can be open beside one that denies reading and writing.
  if (f.exclusive) return;
  SysCalls& census = censusSys_ ? *censusSys_ : *realSys_;
  LockCensus::Attached why = LockCensus::Attached::NoCensus;
  f.census = LockCensus::Attach(census, st, why);
  if (f.census) {
    SetMarker(*sys_, f.fd, F_UNLCK, kBlind);  // one handed over blind may see now
    f.censusTrusted = HeldMarker(*sys_, f.fd, kBlind) == 0;
    return;
  }
  // Blind: marked so first, then a census made meanwhile is looked for (its
  // maker, looking after it made it, meets the mark when this comes late).
  f.locksForbidden = why == LockCensus::Attached::Forbidden || SetMarker(*sys_, f.fd, F_RDLCK, kBlind) != 0 ||
                     LockCensus::Exists(census, st);
}

namespace {
// Opens that meet at the same instant: how often one steps back and tries
// again, and the first pause (it doubles each time, with a random part).
constexpr int kDecideRounds = 8;
constexpr int kFirstStepBackMicros = 20;
}  // namespace

DosError FileTable::AcquireShare(OpenFile& f) {
  SysCalls& s = *sys_;
  // Every handle marks the file open; a delete, rename or truncation holds
  // this byte exclusively while it works.
  if (const int err = SetMarker(s, f.fd, F_RDLCK, kOpen)) return LockError(err);
  // An open places its markers, then asks whether another handle's refuse
  // it; two opens at the same instant may each see the other's and both be
  // refused. So an open holds kDeciding meanwhile, and a refused one that
  // meets another deciding steps back (its markers taken away) for a
  // random moment and tries again: the two are decided one after the
  // other, and exactly one of two that exclude each other gets the file.
  for (int round = 0;; ++round) {
    if (const int err = SetMarker(s, f.fd, F_RDLCK, kDeciding)) return LockError(err);
    const DosError e = DecideShare(f);
    if (e != DosError::PermissionDenied || round + 1 == kDecideRounds) {
      SetMarker(s, f.fd, F_UNLCK, kDeciding);
      return e;
    }
    const int other = HeldMarker(s, f.fd, kDeciding);
    if (other < 0) return DosErrorFromErrno(errno);
    if (other == 0) return e;  // refused by a handle that stands
    // Every marker but "open" let go while stepping back.
    SetLock(s, f.fd, F_UNLCK, kMarkerBase + kOpen + 1, kMarkerCount - 1);
    f.compat = f.compatHolder = false;
    const int pause = kFirstStepBackMicros << round;
    std::this_thread::sleep_for(std::chrono::microseconds(pause + static_cast<int>(stepBack_() % static_cast<unsigned>(pause))));
  }
}

DosError FileTable::DecideShare(OpenFile& f) {
  SysCalls& s = *sys_;
  const Share share = SharingOf(f.spec.share, f.readOnlyFile, f.canWrite);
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
    if (f.census) f.census->Announce(-static_cast<std::int64_t>(f.locks.size()));
    f.locks.clear();
    f.census.reset();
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

}  // namespace kevul
