/*
 * Computes how the DOS text screen is shown on a terminal: the colour mode, the look of an
 * attribute byte, palette colours, the cursor and the notice for a small window. The mode from
 * ChooseColorMode is passed to LookOf for each attribute; the functions share no state and can be
 * called in any order.
 */
#include "terminal_look.h"

#include <algorithm>

#include "platform/screen.h"

namespace kevul::terminal {

ColorMode ChooseColorMode(bool hasColors, int colors, int colorPairs) {
  if (!hasColors) return ColorMode::Mono;
  // Both limits must hold: 16 colours with only 64 pairs fall back to Colors8.
  if (colors >= 16 && colorPairs >= PairCount(ColorMode::Colors16)) return ColorMode::Colors16;
  if (colors >= 8 && colorPairs >= PairCount(ColorMode::Colors8)) return ColorMode::Colors8;
  return ColorMode::Mono;
}

CellLook LookOf(std::uint8_t attr, ColorMode mode) {
  const int fg = attr & 15;
  // Bit 7 is blink, which leaves three bits for the background: 0x1E is colour 14 on 1.
  const int bg = (attr >> 4) & 7;
  CellLook look;
  look.blink = (attr & 0x80) != 0;
  look.hidden = fg == bg;
  if (mode == ColorMode::Mono) {
    // As on a monochrome adapter: a coloured background shows reversed.
    look.reverse = bg != 0;
    look.bold = (fg & 8) != 0;
    // Replaces the test above, as equal colours can still be seen here: 0x11 shows reversed.
    look.hidden = (fg & 7) == 0 && bg == 0 && !look.bold;
    return look;
  }
  look.pair = PairNumber(fg, bg, mode);
  look.bold = mode == ColorMode::Colors8 && (fg & 8) != 0;
  return look;
}

Rgb EgaRgb(int egaColor) {
  const int c = std::clamp(egaColor, 0, 63);
  // Two thirds from the primary bit, one third from the secondary one.
  auto level = [c](int primaryBit, int secondaryBit) {
    // Colour 20 has bits 2 and 4 set: red two steps (667), green one (333), blue none.
    const int steps = ((c >> primaryBit) & 1) * 2 + ((c >> secondaryBit) & 1);
    return (steps * 1000 + 1) / 3;
  };
  return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

CursorLook CursorLookOf(bool visible, int start, int end) {
  if (!visible || (start & 0x20) || start < 0 || end < 0) return CursorLook::Hidden;
  return (end - start) >= 3 || start > end ? CursorLook::Large : CursorLook::Small;
}

SizeAction DecideSize(int rows, int cols, bool alreadyAsked) {
  if (rows >= TextScreen::kRows && cols >= TextScreen::kCols) return SizeAction::Draw;
  return alreadyAsked ? SizeAction::ShowMessage : SizeAction::AskToResize;
}

std::vector<std::string> SizeMessage(int rows, int cols) {
  if (rows <= 0 || cols <= 0) return {};
  const std::vector<std::string> text = {
      "Terminale troppo piccolo (" + std::to_string(cols) + " x " + std::to_string(rows) + ").",
      "Allargare la finestra ad almeno 80 x 25",
      "o dare Ctrl-C per uscire.",
      "",
      "The terminal is too small: resize it",
      "to 80 x 25, or press Ctrl-C to quit.",
  };
  const auto width = static_cast<std::size_t>(cols);
  std::vector<std::string> lines(static_cast<std::size_t>(rows), std::string(width, ' '));
  const int shown = std::min(rows, static_cast<int>(text.size()));
  // On 25 rows the six lines start at index 9.
  const int top = (rows - shown) / 2;
  for (int i = 0; i < shown; ++i) {
    const std::string& t = text[static_cast<std::size_t>(i)];
    const std::size_t len = std::min(t.size(), width);
    const std::size_t left = (width - len) / 2;
    lines[static_cast<std::size_t>(top + i)].replace(left, len, t.substr(0, len));
  }
  return lines;
}

}  // namespace kevul::terminal
