/*
 * Switches the forms archive between exclusive and shared use under one file number and inspects
 * archive files from outside. The three opens share one routine and differ in their mode code; as
 * each code closes the number first, a caller can go from one to another without a close. The
 * inspections use a free number of their own and leave file 2 alone.
 */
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
  // On failure StatusCode keeps the error for the caller.
  if (lib.shared.StatusCode != 0) return false;
  // After the test the file is closed again, so there is nothing to bind a buffer to.
  if (code != kTestAlone) lib.platform.files.BindRecord(kArchiveFile, &lib.shared.ArchiveRecord);
  return true;
}

}  // namespace

bool TestArchiveAlone(Library& lib) { return OpenArchive(lib, kTestAlone); }
bool OpenArchiveAlone(Library& lib) { return OpenArchive(lib, kAlone); }
// An empty file counts as missing too and is not opened, while a damaged one is.
void ReopenArchiveShared(Library& lib) {
  // A missing archive is not made anew by the open.
  if (ArchiveShapeOf(lib, lib.shared.DataDir + "KEVULARC") != ArchiveShape::Missing) OpenArchive(lib, kShared);
}

// Sound needs a length of whole records and a first record with X in column 1 and 00 in columns 9
// and 10. Later records are not looked at.
ArchiveShape ArchiveShapeOf(Library& lib, const std::string& name) {
  FileTable& files = lib.platform.files;
  const int number = files.FreeNumber();
  if (number == 0 || files.Open(number, name, {FileMode::Binary, Access::Read, Share::DenyNone, 1}) != DosError::None)
    return ArchiveShape::Missing;
  const std::int64_t length = files.Lof(number);
  std::string first;
  const DosError read = length > 0 ? files.ReadBytes(number, 1, first, kArchiveRecordLength) : DosError::None;
  // Closed before the verdict, so no return below leaves the number in use.
  files.Close(number);
  if (length <= 0) return ArchiveShape::Missing;
  if (read != DosError::None || length % kArchiveRecordLength != 0 || first.size() < kArchiveRecordLength ||
      first[0] != 'X' || first.compare(8, 2, "00") != 0)
    return ArchiveShape::Damaged;
  return ArchiveShape::Sound;
}

// An empty file gives 0, which keeps it apart from one that does not open.
std::int64_t FileLength(Library& lib, const std::string& name) {
  FileTable& files = lib.platform.files;
  const int number = files.FreeNumber();
  if (number == 0 || files.Open(number, name, {FileMode::Binary, Access::Read, Share::DenyNone, 1}) != DosError::None)
    return -1;
  const std::int64_t length = files.Lof(number);
  files.Close(number);
  return length;
}

}  // namespace kevul
