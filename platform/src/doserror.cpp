/*
 * Folds the host's errno values into the smaller set of DOS errors, so several causes share one
 * result and the exact one cannot be recovered from it.
 */
#include "platform/doserror.h"

#include <cerrno>

namespace kevul {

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
    // Any other value becomes an access error, 0 included, so this must be called only after a
    // real failure; it never returns None.
    default: return DosError::PathFileAccess;
  }
}

}  // namespace kevul
