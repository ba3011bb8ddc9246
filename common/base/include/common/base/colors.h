// Small screen services shared by the form engine, the message windows and
// the programs: colours of a cell, monochrome colour pairs, reading back and
// recolouring screen text, the warning sound, the video mode and the palette.
#pragma once

#include <cstdint>
#include <string>

#include "common/base/blocks.h"
#include "platform/platform.h"

namespace kevul {

// Colours of the cell at (row, col): fg = attribute mod 16, + 16 when it
// blinks; bg = (attribute mod 128) \ 16. Outside the screen: 7 and 0.
void GetCellColors(const TextScreen& screen, int row, int col, int& fg, int& bg);

// The colour pair that reads well on a monochrome screen.
void MonoColors(int& fg, int& bg);

// Fills text, keeping its length, with the screen characters from (row,
// col) to column 80 at most; the rest of text becomes blanks.
void ReadScreenText(const TextScreen& screen, int row, int col, std::string& text);

// Prints the length characters found at (row, col) again in fg on bg.
void RecolorText(TextScreen& screen, int row, int col, int length, int fg, int bg);

// The short tone that goes with a message: 876 Hz for two timer ticks.
void MessageTone(Tones& tones);

// n rising sweeps from 440 Hz to 1000 Hz in steps of 5 Hz, each step
// sounded for frequency / 10000 timer ticks.
void WarningTone(Tones& tones, int n);

// The BIOS video mode: 3 colour text, 7 monochrome text.
int VideoMode(const Platform& platform);

// The marker file whose presence keeps the palette untouched.
inline constexpr std::string_view kPaletteMarker = "C:\\KEDROVMC";

// mode 0: default palette; 1: attribute 11 shows EGA colour 38; -1: nothing.
// With the marker file present, or a display without palette, mode becomes
// -1 (the latter also leaves a message when MessageText is empty).
void SwitchPalette(Platform& platform, SharedBlock& shared, std::int16_t& mode);

// Back to the adapter's default palette; a display without one is ignored.
void ResetPalette(Platform& platform);

}  // namespace kevul
