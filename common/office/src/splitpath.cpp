/*
 * Cuts a path at its last backslash: mode 0 gives the folder with that backslash, other modes the
 * name.
 */
#include "common/office/splitpath.h"

namespace kevul {

std::string SplitPath(int mode, std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  if (mode == 0) return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
  return slash == std::string_view::npos ? std::string(path) : std::string(path.substr(slash + 1));
}

}  // namespace kevul
