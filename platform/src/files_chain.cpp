// Open files handed from one program of a chain to the next.
#include "platform/files.h"

#include "files_internal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace kevul {

using namespace files_internal;

// Numbers that are not open, and devices, are left out without an error. The files stay in this
// table as well; the handover only describes them, and the descriptor keeps its number across the
// exec.
std::vector<FileHandover> FileTable::ExportForChain(const std::vector<int>& numbers) {
  std::vector<FileHandover> out;
  for (int n : numbers) {
    OpenFile* f = Find(n);
    if (!f || f->device != DosDevice::None || f->fd < 0) continue;
    // The handover has no field for record locks, so they are let go here.
    ReleaseRecordLocks(*f);
    if (f->compat && !f->compatHolder) {
      // The handle going over holds the compatibility marker from now on:
      // the one that held it may not survive the exec.
      if (SetMarker(*sys_, f->fd, F_RDLCK, kCompat) == 0) {
        // The new marker is set before the old one is dropped, so the file is not left without one
        // in between.
        if (OpenFile* holder = CompatHolder(*f)) {
          SetMarker(*sys_, holder->fd, F_UNLCK, kCompat);
          holder->compatHolder = false;
        }
        f->compatHolder = true;
      }
    }
    const int flags = ::fcntl(f->fd, F_GETFD);
    // Without this the exec would close the descriptor and the number handed over would mean
    // nothing.
    if (flags >= 0) ::fcntl(f->fd, F_SETFD, flags & ~FD_CLOEXEC);
    out.push_back({n, f->fd, f->spec, f->position, f->lastRecord, f->hostPath, f->dosName});
  }
  return out;
}

// Rebuilds each open file from its handover and the descriptor itself. The first failure ends the
// import, and files taken in before it stay open in the table.
DosError FileTable::ImportFromChain(const std::vector<FileHandover>& files) {
  for (const auto& h : files) {
    // F_GETFD fails on a descriptor that is not open, which catches a handover whose file did not
    // come through the exec.
    if (NumberFree(h.number) != DosError::None || ::fcntl(h.fd, F_GETFD) < 0 ||
        !RecordLengthValid(h.spec.recordLength))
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
    // The descriptor's real access mode decides, not the wish in the spec: one opened read-only
    // gives canWrite false even where writing was wanted.
    const bool rw = fl >= 0 && (fl & O_ACCMODE) == O_RDWR;
    const Wanted wanted = WantedAccess(h.spec);
    f->canRead = wanted.read;
    f->canWrite = rw && wanted.write;
    // Comes after canWrite, which helps decide the sharing.
    const Share share = SharingOf(h.spec.share, f->readOnlyFile, f->canWrite);
    f->exclusive = share == Share::DenyReadWrite;
    if (share == Share::Compatibility) {
      f->compat = true;
      // One holder of the compatibility marker per file in this program.
      if (CompatHolder(*f)) {
        // Another handle already stands for the file, so a marker this one brought along is
        // dropped.
        SetMarker(*sys_, f->fd, F_UNLCK, kCompat);
      } else if (const int err = SetMarker(*sys_, f->fd, F_RDLCK, kCompat)) {
        return LockError(err);
      } else {
        f->compatHolder = true;
      }
    }
    // A buffer bound in the program before is not handed over; the file starts with its own until
    // BindRecord is called again.
    f->UseOwnBuffer();
    JoinCensus(*f, st);
    // Entered last, so a file whose marker was refused never gets a number.
    open_[h.number] = std::move(f);
  }
  return DosError::None;
}

}  // namespace kevul
