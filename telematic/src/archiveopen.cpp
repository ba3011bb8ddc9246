#include "archiveopen.h"

#include "common/base/blocks.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "forms/archive.h"
#include "platform/files.h"

namespace kevul {

namespace {

// Open-mode codes: close the number first, then open random exclusive and
// release at once (the test), random exclusive, or random shared.
constexpr std::int16_t kTestAlone = 121;
constexpr std::int16_t kAlone = 120;
constexpr std::int16_t kShared = 110;

bool OpenArchive(Library& lib, std::int16_t code) {
  std::string name = lib.shared.DataDir + "KEVULARC";
  std::int16_t mode = code, number = kArchiveFile, length = kArchiveRecordLength;
  OpenWithRetry(lib, name, mode, number, length);
  if (lib.shared.StatusCode != 0) return false;
  if (code != kTestAlone) lib.platform.files.BindRecord(kArchiveFile, &lib.shared.ArchiveRecord);
  return true;
}

}  // namespace

bool TestArchiveAlone(Library& lib) { return OpenArchive(lib, kTestAlone); }
bool OpenArchiveAlone(Library& lib) { return OpenArchive(lib, kAlone); }
void ReopenArchiveShared(Library& lib) { OpenArchive(lib, kShared); }

std::int64_t FileLength(Library& lib, const std::string& name) {
  FileTable& files = lib.platform.files;
  const int number = files.FreeNumber();
  if (number == 0 || files.Open(number, name, {FileMode::Binary, Access::Read, Share::DenyNone, 0}) != DosError::None)
    return -1;
  const std::int64_t length = files.Lof(number);
  files.Close(number);
  return length;
}

}  // namespace kevul
