// The screen-region stack: message windows, error boxes, window maps and
// pop-up lists save the rectangle of screen they draw over and put it back
// when they close. Up to four regions are held at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kevul {

struct Library;
class TextScreen;
class Tones;

// One saved rectangle: its characters row by row, and its colours as runs of
// equal attribute bytes (a run never crosses from one row to the next).
struct SavedRegion {
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
  std::string text;
  struct Run {
    int length;
    std::uint8_t attr;
  };
  std::vector<Run> runs;
};

struct RegionStack {
  static constexpr int kLevels = 4;
  static constexpr int kMaxRuns = 700;
  std::vector<SavedRegion> levels;  // levels.size() = regions held
};

// top > 0: saves rows top..bottom, columns left..right (a fifth save is
// ignored). top 0: restores the last region saved; the four arguments then
// hold the rectangle of the region now on top (all 0 when none is left).
void SaveRestoreRegion(TextScreen& screen, Tones& tones, RegionStack& stack, std::int16_t& top,
                       std::int16_t& left, std::int16_t& bottom, std::int16_t& right);
void SaveRestoreRegion(Library& lib, std::int16_t& top, std::int16_t& left, std::int16_t& bottom,
                       std::int16_t& right);

}  // namespace kevul
