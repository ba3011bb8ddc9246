// The screen-region stack.
#include "common/screen/regions.h"

#include <algorithm>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/frame/library.h"
#include "platform/screen.h"
#include "platform/services.h"

namespace kevul {

namespace {

void Save(TextScreen& screen, Tones& tones, RegionStack& stack, int top, int left, int bottom, int right) {
  // A full stack makes the call return before anything is read from the screen or added to the
  // levels.
  if (static_cast<int>(stack.levels.size()) >= RegionStack::kLevels) return;
  // The rectangle is kept inside the screen, so that a restore never prints
  // outside it and the saved text always matches its runs.
  top = std::clamp(top, 1, TextScreen::kRows);
  // The lower limit is the edge already clamped above, here and for right, so the rectangle keeps
  // at least one cell even when bottom or right comes in smaller than top or left.
  bottom = std::clamp(bottom, top, TextScreen::kRows);
  left = std::clamp(left, 1, TextScreen::kCols);
  right = std::clamp(right, left, TextScreen::kCols);
  SavedRegion& level = stack.levels.emplace_back();
  level.top = ClampInt16(top);
  level.left = ClampInt16(left);
  level.bottom = ClampInt16(bottom);
  level.right = ClampInt16(right);
  const int width = right - left + 1;
  level.text.assign(static_cast<std::size_t>((bottom - top + 1) * width), ' ');
  std::size_t at = 0;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c, ++at) {
      const Cell cell = screen.At(r, c);
      // Each row opens a new run even when the colour goes on, so no run crosses a row end. The
      // first test also keeps back() from being called on an empty list. Two rows of one colour
      // give two runs.
      if (c == left || cell.attr != level.runs.back().attr) {
        if (static_cast<int>(level.runs.size()) == RegionStack::kMaxRuns) {
          // Too many colour changes: the region keeps what fitted; a restore
          // puts back only those runs.
          screen.SetColor(15, 0);
          screen.PrintAt(1, 31, "*Tabella NTQED608 insufficiente!");
          MessageTone(tones);
          return;
        }
        level.runs.push_back({0, cell.attr});
      }
      level.text[at] = static_cast<char>(cell.ch);
      ++level.runs.back().length;
    }
  }
}

void Restore(TextScreen& screen, RegionStack& stack) {
  if (stack.levels.empty()) return;
  const SavedRegion& level = stack.levels.back();
  const int width = level.right - level.left + 1;
  int row = level.top, col = level.left;
  std::size_t at = 0;
  const std::uint8_t kept = screen.Attribute();
  for (const auto& run : level.runs) {
    screen.SetAttribute(run.attr);
    const std::size_t n = std::min(static_cast<std::size_t>(run.length), level.text.size() - at);
    screen.PrintAt(row, col, std::string_view(level.text).substr(at, n));
    at += n;
    col += run.length;
    // The runs of a complete row add up to the width, so col lands just past right and wraps to
    // left. With columns 10 to 14 and runs of 3 and 2, col reaches 15 and becomes 10 on the next
    // row.
    while (col > level.right) {
      col -= width;
      ++row;
    }
  }
  screen.SetAttribute(kept);
  // level refers into the stack, so the pop has to wait for its last use.
  stack.levels.pop_back();
  if (stack.levels.empty()) stack.levels.shrink_to_fit();
}

}  // namespace

void SaveRestoreRegion(TextScreen& screen, Tones& tones, RegionStack& stack, std::int16_t& top,
                       std::int16_t& left, std::int16_t& bottom, std::int16_t& right) {
  if (top > 0) {
    Save(screen, tones, stack, top, left, bottom, right);
    return;
  }
  Restore(screen, stack);
  // After a restore the four arguments are outputs: the rectangle of the region now on top, or
  // zeros when none is left.
  if (stack.levels.empty()) {
    top = left = bottom = right = 0;
  } else {
    const SavedRegion& now = stack.levels.back();
    top = now.top;
    left = now.left;
    bottom = now.bottom;
    right = now.right;
  }
}

void SaveRestoreRegion(Library& lib, std::int16_t& top, std::int16_t& left, std::int16_t& bottom,
                       std::int16_t& right) {
  SaveRestoreRegion(lib.platform.screen, lib.platform.tones(), *lib.regions, top, left, bottom, right);
}

}  // namespace kevul
