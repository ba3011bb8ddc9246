// The accounting product's installation set, which shares the media with
// the suite's own.
#include <algorithm>
#include <cctype>
#include <span>

#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "install/probes.h"
#include "telematic/drives.h"

namespace kevul::install {

namespace {
constexpr std::size_t kRootSetSize = 4;
constexpr std::size_t kRootLength = 3;  // "D:\"
}  // namespace

std::string SiblingSourcePath(Library& lib, std::string_view drive) {
  if (drive.empty()) return {};
  std::string root(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0]))));
  root += ":\\";
  if (PathCheck(lib, root + std::string(kSiblingCdFolder) + "KEDRODP*.ARJ") != 0) root += kSiblingCdFolder;
  return root;
}

std::int16_t HasSiblingInstallSet(Library& lib, std::string& drive) {
  if (DriveReady(lib, drive) == 0) return 0;
  drive = SiblingSourcePath(lib, drive);
  const bool atRoot = drive.size() == kRootLength;
  // In the folder the installer itself need not be there, and is not counted.
  const auto set = atRoot ? std::span(kSiblingInstallSet).first(kRootSetSize) : std::span(kSiblingInstallSet);
  std::size_t found = atRoot ? 0 : 1;
  std::vector<DirEntry> listing;
  if (lib.platform.files.FindFiles(drive + "*.*", 0, listing) != DosError::None) return 0;
  for (const DirEntry& entry : listing) {
    const auto at = std::find(set.begin(), set.end(), entry.name);
    if (at == set.end()) return 0;
    if (atRoot || at != set.begin()) ++found;
  }
  return found == set.size() ? -1 : 0;
}

}  // namespace kevul::install
