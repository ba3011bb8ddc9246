// How the text screen looks on a terminal: attribute bytes as colour pairs
// and video attributes, EGA palette colours as RGB, the cursor shape, and
// what to do when the terminal is smaller than 80 x 25. Pure functions, no
// terminal library, so the mapping is checked without a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services.h"

namespace kevul::terminal {

enum class ColorMode : std::uint8_t {
  Mono,      // no colours: bright is bold, a coloured background is reverse
  Colors8,   // 8 colours: bright foregrounds are bold
  Colors16,  // 16 colours: bright foregrounds are colours 8-15
};

// The terminal's colour support as curses reports it.
ColorMode ChooseColorMode(bool hasColors, int colors, int colorPairs);

// ANSI colour number (red = 1, blue = 4) of a text colour 0-15 (blue = 1,
// red = 4); 8-15 stay bright in 16-colour mode and fold to 0-7 otherwise.
constexpr int AnsiColor(int dosColor, ColorMode mode) {
  constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = kAnsi[static_cast<std::size_t>(dosColor & 7)];
  return (mode == ColorMode::Colors16 && (dosColor & 8)) ? base + 8 : base;
}

// Colour pair of foreground 0-15 on background 0-7. 16 colours: pairs
// 1-128. 8 colours: 64 pairs, the bright foregrounds share the dark ones'
// pair, and white on black is pair 0 (the terminal's default, which the
// display sets to white on black) so that 64 pairs are enough.
constexpr int PairNumber(int fg, int bg, ColorMode mode) {
  if (mode == ColorMode::Colors16) return 1 + (bg & 7) * 16 + (fg & 15);
  if (mode == ColorMode::Colors8) return ((bg & 7) * 8 + (fg & 7)) ^ 7;
  return 0;
}
// Number of pairs to set up (pair numbers 1..count-1 besides pair 0).
constexpr int PairCount(ColorMode mode) {
  return mode == ColorMode::Colors16 ? 129 : mode == ColorMode::Colors8 ? 64 : 0;
}

// One attribute byte as the terminal shows it.
struct CellLook {
  int pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;  // foreground equal to background: shown as a blank
  friend bool operator==(const CellLook&, const CellLook&) = default;
};
CellLook LookOf(std::uint8_t attr, ColorMode mode);

// EGA colour 0-63 (bits rgbRGB: 0-2 blue, green, red at two thirds, 3-5 at
// one third) as curses RGB components 0-1000.
struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb EgaRgb(int egaColor);

// The EGA colours of the adapter's default palette, register by register.
inline constexpr std::array<int, 16> kDefaultPalette = kDefaultEgaPalette;

// Cursor from the screen's visibility and scan lines: a start line with bit
// 5 set hides it as on the adapter; a cursor of more than a few lines (the
// insert cursor) is large, the underline small.
enum class CursorLook : std::uint8_t { Hidden, Small, Large };
CursorLook CursorLookOf(bool visible, int start, int end);

// What the display does for a terminal of rows x cols.
enum class SizeAction : std::uint8_t {
  Draw,         // large enough: the 80 x 25 screen at the top left
  AskToResize,  // too small, not asked yet: request 80 x 25 from the terminal
  ShowMessage,  // too small after asking: show the message until resized
};
SizeAction DecideSize(int rows, int cols, bool alreadyAsked);

// The lines that ask for an 80 x 25 terminal, each cut to cols columns and
// centred, as many as fit in rows (ASCII).
std::vector<std::string> SizeMessage(int rows, int cols);

}  // namespace kevul::terminal
