// The headless tones and display: recorded, and shown nowhere.
#include "platform/headless.h"

#include "platform/cp437.h"
#include "platform/screen.h"

namespace kevul {

// Takes no real time: the length in ticks is turned into seconds and added to the clock, if there
// is one, so a script sees time pass as if the tone had played.
void RecordingTones::Sound(double hertz, double ticks) {
  records.push_back({hertz, ticks});
  if (clock_) clock_->Advance(ticks / Clock::kTicksPerSecond);
}

std::array<int, 16> HeadlessDisplay::DefaultPalette() { return kDefaultEgaPalette; }

void HeadlessDisplay::Present(const TextScreen& screen) {
  ++presents;
  // Generations are compared only for the same screen object, as two screens could have equal
  // numbers. presents has counted the call already, even when the copy is skipped.
  if (shown_ && &screen == shownFrom_ && screen.Generation() == shownGeneration_) return;  // as shown already
  shown_ = screen;
  shownFrom_ = &screen;
  shownGeneration_ = screen.Generation();
}

bool HeadlessDisplay::SetPaletteRegister(int index, int egaColor) {
  // The index is checked before it is used on the array; a refused change leaves the palette as it
  // was.
  if (!paletteAllowed_ || !PaletteEntryValid(index, egaColor)) return false;
  palette[static_cast<std::size_t>(index)] = egaColor;
  return true;
}

bool HeadlessDisplay::ResetPalette() {
  if (!paletteAllowed_) return false;
  palette = DefaultPalette();
  return true;
}

std::string DumpScreen(const TextScreen& screen, bool attributes) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const auto ch = screen.At(r, c).ch;
      // A zero character is written as a space, so that each row keeps its full width.
      cp437::AppendUtf8(out, ch == 0 ? U' ' : cp437::kToUnicode[ch]);
    }
    out.push_back('\n');
    if (attributes) {
      for (int c = 1; c <= TextScreen::kCols; ++c) {
        const auto a = screen.At(r, c).attr;
        // Two hex digits for each cell, high half first: 0x1F gives "1F".
        out.push_back(hex[a >> 4]);
        out.push_back(hex[a & 15]);
      }
      out.push_back('\n');
    }
  }
  return out;
}

}  // namespace kevul
