/*
 * Reads and changes colours and text on the screen, sounds tones and switches the palette, through
 * the screen, tones or platform object the caller passes. RecolorText builds on ReadScreenText,
 * and SwitchPalette reports back through its mode argument and the shared message text.
 */
#include "common/base/colors.h"

#include <algorithm>

#include "common/base/dosfiles.h"

namespace kevul {


void GetCellColors(const TextScreen& screen, int row, int col, int& fg, int& bg) {
  if (row < 1 || col < 1) {
    fg = 7;
    bg = 0;
    return;
  }
  const int attr = screen.At(row, col).attr;
  // Attribute 0x9E is 158: 14 plus 16 for the blink bit gives 30, and the background is 30 / 16 =
  // 1.
  fg = attr % 16 + ((attr & 0x80) ? 16 : 0);
  bg = (attr % 128) / 16;
}

void MonoColors(int& fg, int& bg) {
  if (fg < 0 || fg > 31 || bg < 0 || bg > 15) {
    fg = 7;
    bg = 0;
    return;
  }
  // Blink is set aside and added back at the end: 17 on 5 becomes black on 7, blinking, which is
  // 16 on 7.
  const int blink = fg & 16;
  int f = fg & 15;
  const int b = (bg == 0 || bg == 8) ? 0 : 7;
  if (f == 0 || f == 8) {
    f = 0;
  } else if (f >= 9) {
    f = 15;
  } else {
    f = b == 0 ? 7 : 0;
  }
  fg = f + blink;
  bg = b;
}

void ReadScreenText(const TextScreen& screen, int row, int col, std::string& text) {
  const std::size_t length = text.size();
  std::string out(length, ' ');
  for (std::size_t i = 0; i < length; ++i) {
    const int c = col + static_cast<int>(i);
    if (c > TextScreen::kCols) break;
    out[i] = static_cast<char>(screen.At(row, c).ch);
  }
  text = std::move(out);
}

void RecolorText(TextScreen& screen, int row, int col, int length, int fg, int bg) {
  std::string text(static_cast<std::size_t>(std::max(length, 0)), ' ');
  ReadScreenText(screen, row, col, text);
  // Kept so that the caller's later printing goes on in its own colours.
  const std::uint8_t saved = screen.Attribute();
  screen.SetColor(fg, bg);
  screen.PrintAt(row, col, text);  // printing stops at column 80
  screen.SetAttribute(saved);
}

void MessageTone(Tones& tones) { tones.Sound(876, 2); }

void WarningTone(Tones& tones, int n) {
  // The division is by 10000.0 because whole numbers would give 0 ticks.
  for (int sweep = 0; sweep < n; ++sweep)
    for (int f = 440; f <= 1000; f += 5) tones.Sound(f, f / 10000.0);
}

int VideoMode(const Platform& platform) { return platform.machine().videoMode; }

void SwitchPalette(Platform& platform, SharedBlock& shared, std::int16_t& mode) {
  if (DosFileExists(platform, kPaletteMarker)) {
    mode = -1;
    return;
  }
  // Stays true for a mode other than 0 and 1, which then passes through unchanged.
  bool ok = true;
  if (mode == 0) {
    ok = platform.display().ResetPalette();
  } else if (mode == 1) {
    ok = platform.display().SetPaletteRegister(11, 38);
  }
  if (!ok) {
    if (shared.MessageText.empty()) shared.MessageText = "*Funzione non valida per questo tipo di video";
    mode = -1;
  }
}

void ResetPalette(Platform& platform) { (void)platform.display().ResetPalette(); }

}  // namespace kevul
