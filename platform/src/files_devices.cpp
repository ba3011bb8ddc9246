// The devices a file number can be opened on: NUL, CON and the printers.
#include "platform/files.h"

#include "files_internal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kevul {

using namespace files_internal;

// Readies a file number's state for a device and later carries its output there. OpenDevice
// settles what the handle may do and, for a printer, leaves a descriptor in sinkFd; SinkWrite then
// sends bytes by device, dropping them for NUL, handing them to the console callback for CON and
// writing them to sinkFd for a printer. CloseFile closes that descriptor and waits for the program
// behind it, if there is one.
DosError FileTable::OpenDevice(OpenFile& f, DosDevice device, const OpenSpec& spec) {
  f.spec = spec;
  f.device = device;
  // Needs f.spec set first: a random open with record length 128 gets 128 blanks, other modes an
  // empty buffer.
  f.UseOwnBuffer();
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
  // Printers take output only, so even a random or binary open loses its read right here.
  f.canRead = false;
  const PrinterConfig* pc = world_ ? world_->Printer(device) : nullptr;
  if (!pc) return DosError::DeviceUnavailable;
  f.sinkReady = pc->ready;
  switch (pc->kind) {
    case PrinterConfig::Kind::File:
    case PrinterConfig::Kind::Device: {
      const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_APPEND | (pc->kind == PrinterConfig::Kind::File ? O_CREAT : 0);
      const int fd = Retry([&] { return sys_->Open(kHostFolder, pc->path.c_str(), flags, 0666); });
      // Only a File target is created when missing; a missing Device path counts as an absent
      // printer.
      if (fd < 0) return errno == ENOENT && pc->kind == PrinterConfig::Kind::Device ? DosError::DeviceUnavailable
                                                                                    : DosErrorFromErrno(errno);
      f.sinkFd = fd;
      return DosError::None;
    }
    case PrinterConfig::Kind::Command: {
      int sv[2];
      if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return DosErrorFromErrno(errno);
      FdGuard ours(*sys_, sv[0]);
      // This end closes on every return, so once the handle's own end closes too, this process no
      // longer holds the spooler's input open.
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

// Needs no open handle: an unconfigured printer is unavailable, a configured one that is not ready
// gives DeviceIO.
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

DosError FileTable::SinkWrite(OpenFile& f, const char* data, std::size_t n) {
  if (f.device == DosDevice::Nul) return DosError::None;
  if (f.device == DosDevice::Con) {
    if (console_) console_(std::string_view(data, n));
    return DosError::None;
  }
  // A printer may go off line while a handle is open on it.
  const PrinterConfig* pc = world_ ? world_->Printer(f.device) : nullptr;
  // The current settings decide; the readiness saved at open counts only when the printer is no
  // longer configured.
  if (pc ? !pc->ready : !f.sinkReady) return DosError::DeviceIO;
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = Retry([&] {
      return f.sinkSocket ? sys_->Send(f.sinkFd, data + done, n - done) : sys_->Write(f.sinkFd, data + done, n - done);
    });
    // Zero progress is an error too, or the loop would never end. Bytes from earlier rounds stay
    // sent.
    if (r <= 0) return r < 0 ? DosErrorFromErrno(errno) : DosError::DeviceIO;
    // After 4 of 10 bytes, the next round sends 6 from data + 4.
    done += static_cast<std::size_t>(r);
  }
  return DosError::None;
}

}  // namespace kevul
