// Splitting a DOS path at its last "\".
#pragma once

#include <string>
#include <string_view>

namespace kevul {

// Mode 0: the path up to and including its last "\" ("" when it has none);
// any other mode: the part after the last "\" (the whole path when it has
// none).
std::string SplitPath(int mode, std::string_view path);

}  // namespace kevul
