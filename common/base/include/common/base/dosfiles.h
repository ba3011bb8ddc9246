// Small file questions of the library that take a DOS file name.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace kevul {

// Whether the named DOS file exists (a drive letter is mapped through the
// machine settings' [drives] section).
bool DosFileExists(const Platform& platform, std::string_view dosName);

}  // namespace kevul
