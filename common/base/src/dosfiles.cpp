#include "common/base/dosfiles.h"

namespace kevul {

bool DosFileExists(const Platform& platform, std::string_view dosName) {
  // Found through the drives of the machine settings, the name matched
  // without regard to case; a device or a folder is not a file.
  ResolvedPath p;
  return platform.files.Resolve(dosName, p) == DosError::None && p.device == DosDevice::None && p.exists &&
         !p.isDir;
}

}  // namespace kevul
