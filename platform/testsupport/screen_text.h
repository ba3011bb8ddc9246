// The text screen read back by the scenario tests: whether a text stands on
// some row, and the whole screen as lines for a failure message.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen.h"

namespace kevul::testsupport {

inline bool ScreenShows(const TextScreen& screen, std::string_view text) {
  for (int row = 1; row <= TextScreen::kRows; ++row)
    if (screen.RowText(row).find(text) != std::string::npos) return true;
  return false;
}

inline std::string ScreenLines(const TextScreen& screen) {
  std::string out;
  for (int row = 1; row <= TextScreen::kRows; ++row) out += screen.RowText(row) + "\n";
  return out;
}

}  // namespace kevul::testsupport
