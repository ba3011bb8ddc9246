// Whether a text holds another one somewhere: how the installer reads the
// answers of the commands it runs.
#pragma once

#include <string_view>

namespace kevul::install {

inline bool Holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace kevul::install
