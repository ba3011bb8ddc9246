// Record locks: LOCK and UNLOCK on ranges of records or bytes.
#include "platform/files.h"

#include "files_internal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace kevul {

using namespace files_internal;

void FileTable::ReleaseRecordLocks(OpenFile& f) {
  if (f.locks.empty()) return;
  for (const auto& [start, length] : f.locks)
    // A lock that would not go stays counted.
    if (f.fd >= 0 && SetLock(*sys_, f.fd, F_UNLCK, static_cast<off_t>(start), static_cast<off_t>(length)) == 0 &&
        f.census)
      f.census->Announce(-1);
  f.locks.clear();
}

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

DosError FileTable::LockTarget(int number, std::int64_t first, std::int64_t last, OpenFile*& f, std::int64_t& start,
                               std::int64_t& length) const {
  f = Find(number);
  if (!f) return DosError::BadFileNameOrNumber;
  if (f->device != DosDevice::None) {
    f = nullptr;  // a device has nothing to lock
    return DosError::None;
  }
  return LockRange(f->spec.recordLength, f->spec.mode, first, last, start, length) ? DosError::None
                                                                                   : DosError::BadFileNameOrNumber;
}

DosError FileTable::Lock(int number, std::int64_t first, std::int64_t last) {
  OpenFile* f = nullptr;
  std::int64_t start = 0, length = 0;
  if (const DosError e = LockTarget(number, first, last, f, start, length); e != DosError::None || !f) return e;
  for (const auto& [s, l] : f->locks)
    if (start < s + l && s < start + length) return DosError::PermissionDenied;
  const int h = Held(*sys_, f->fd, static_cast<off_t>(start), static_cast<off_t>(length));
  if (h < 0) return DosErrorFromErrno(errno);
  if (h > 0) return DosError::PermissionDenied;
  // The others cannot learn of a lock that the file's census does not count.
  if (f->locksForbidden) return DosError::PermissionDenied;
  // A handle opened for reading only holds a shared host lock, which the
  // check of every other handle sees all the same. The census counts the
  // lock before it is placed, so that no read passes it unasked.
  const short type = f->canWrite ? F_WRLCK : F_RDLCK;
  if (f->census) f->census->Announce(1);
  if (const int err = SetLock(*sys_, f->fd, type, static_cast<off_t>(start), static_cast<off_t>(length))) {
    if (f->census) f->census->Announce(-1);
    return LockError(err);
  }
  f->locks.emplace_back(start, length);
  return DosError::None;
}

DosError FileTable::Unlock(int number, std::int64_t first, std::int64_t last) {
  OpenFile* f = nullptr;
  std::int64_t start = 0, length = 0;
  if (const DosError e = LockTarget(number, first, last, f, start, length); e != DosError::None || !f) return e;
  auto it = std::find(f->locks.begin(), f->locks.end(), std::make_pair(start, length));
  if (it == f->locks.end()) return DosError::PermissionDenied;
  if (const int err = SetLock(*sys_, f->fd, F_UNLCK, static_cast<off_t>(start), static_cast<off_t>(length)))
    return DosErrorFromErrno(err);
  if (f->census) f->census->Announce(-1);
  f->locks.erase(it);
  return DosError::None;
}

}  // namespace kevul
