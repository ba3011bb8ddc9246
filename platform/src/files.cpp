// The file table: numbers 1 to 255 and the open file behind each.
#include "platform/files.h"

#include "files_internal.h"

#include <unistd.h>

namespace kevul {

FileTable::FileTable() : FileTable(nullptr) {}
FileTable::FileTable(DosWorld* world)
    : world_(world), realSys_(std::make_unique<SysCalls>()), stepBack_(static_cast<std::uint32_t>(::getpid())) {
  // sys_ is what the table calls through and does not own; it points at the table's own object
  // until SetSysCalls changes it.
  sys_ = realSys_.get();
}
FileTable::~FileTable() {
  CloseAll();
  // The standard printer is kept outside the numbered files, so it is closed by itself.
  if (standardPrinter_) CloseFile(*standardPrinter_);
}

// The caller keeps ownership of what it passes; null goes back to the table's own calls.
void FileTable::SetSysCalls(SysCalls* sys) { sys_ = sys ? sys : realSys_.get(); }

FileTable::OpenFile* FileTable::Find(int number) const {
  auto it = open_.find(number);
  return it == open_.end() ? nullptr : it->second.get();
}

bool FileTable::IsOpen(int number) const { return Find(number) != nullptr; }

DosError FileTable::NumberFree(int number) const {
  if (number < 1 || number > kMaxNumber) return DosError::BadFileNameOrNumber;
  return IsOpen(number) ? DosError::FileAlreadyOpen : DosError::None;
}

// The lowest free number, or 0 when all are taken, which is never a valid file number.
int FileTable::FreeNumber() const {
  for (int n = 1; n <= kMaxNumber; ++n)
    if (!IsOpen(n)) return n;
  return 0;
}

std::string FileTable::DosName(int number) const {
  const OpenFile* f = Find(number);
  return f ? f->dosName : std::string{};
}

// A device gives -1, the same as a number that is not open.
int FileTable::HostDescriptor(int number) const {
  const OpenFile* f = Find(number);
  return f && f->device == DosDevice::None ? f->fd : -1;
}

// An entry counts twice when it holds both a file and a sink descriptor.
std::size_t FileTable::Descriptors() const {
  std::size_t n = 0;
  for (const auto& [num, f] : open_) n += (f->fd >= 0) + (f->sinkFd >= 0);
  if (standardPrinter_) n += standardPrinter_->sinkFd >= 0;
  return n;
}

}  // namespace kevul
