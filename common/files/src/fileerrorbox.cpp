// FileErrorBox and DrawFileErrorBox.
#include "common/files/fileerrorbox.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/base/int16.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/regions.h"
#include "common/screen/wait.h"
#include "common/text/numtext.h"
#include "platform/cp437.h"

namespace kevul {

using namespace kevul::literals;

namespace {

// Draws a framed box of five lines on the text screen and waits for the operator's answer.
// PlaceBox fixes the position once in the library's FileErrorBoxState, and both drawing and saving
// start from it, so the region saved is the one painted. FileErrorBox saves the screen, draws,
// loops until an accepted key arrives, then restores; the answer travels back in KeyCode, where
// OpenWithRetry looks for Enter.
constexpr int kBoxWidth = 45;
constexpr int kBoxLines = 5;

constexpr std::array<std::string_view, kBoxLines> kDisketteText{
      "┌───────────────────────────────────────────┐"_cp,
      "│  Il dischetto è probabilmente protetto    │"_cp,
      "│  da scrittura.  Controllare il dischetto  │"_cp,
      "│  e dare poi Invio, oppure interrompere.   │"_cp,
      "└──────Invio=riprova───ESC=interrompi───────┘"_cp,
};

// The blank third line takes the file's name and the fourth the error number. DrawFileErrorBox
// writes them over by position, so changing a text means checking its offsets.
constexpr std::array<std::string_view, kBoxLines> kArchiveText{
      "┌───────────────────────────────────────────┐"_cp,
      "│ L'accesso all'archivio:                   │"_cp,
      "│                                           │"_cp,
      "│ risulta inibito per errore                │"_cp,
      "└──────Invio=riprova───ESC=interrompi───────┘"_cp,
};

bool OnDiskette(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char d = name[0];
  return d == 'A' || d == 'B' || d == 'a' || d == 'b';
}

void PlaceBox(Library& lib) {
  FileErrorBoxState& st = *lib.fileErrorBox;
  if (st.placed) return;
  const SharedBlock& s = lib.shared;
  if (s.MessageRow == -1) {
    st.top = 1;
    st.left = 31;
  } else if (s.MessageRow == 0) {
    // The default message place: row 1, column 33.
    st.top = 2;
    st.left = 33;
  } else {
    // Just under the message: row 5, column 10 puts the corner at row 6, column 10.
    st.top = s.MessageRow + 1;
    st.left = s.MessageColumn;
  }
  // The five lines stay on the screen.
  st.top = std::clamp(st.top, 1, TextScreen::kRows - kBoxLines + 1);
  // On 80 columns a left edge of 50 moves back to 36, the last one where 45 columns fit.
  st.left = std::clamp(st.left, 1, TextScreen::kCols - kBoxWidth + 1);
  // The shadow needs a free row below and a free column at the right; without both, none is drawn.
  st.shadow = st.top + kBoxLines <= TextScreen::kRows && st.left + kBoxWidth <= TextScreen::kCols;
  st.placed = true;
}

}  // namespace

void DrawFileErrorBox(Library& lib, std::string_view name, int error) {
  PlaceBox(lib);
  const FileErrorBoxState& st = *lib.fileErrorBox;
  TextScreen& screen = lib.platform.screen;
  const bool diskette = OnDiskette(name);
  const auto& text = diskette ? kDisketteText : kArchiveText;
  const std::uint8_t shadowAttr = MakeAttribute(8, 0);
  for (int i = 0; i < kBoxLines; ++i) {
    const int row = st.top + i;
    std::string line(text[static_cast<std::size_t>(i)]);
    if (!diskette && i == 2) {
      // At most 41 characters from position 2 end at position 42, so the border at 44 is never
      // overwritten.
      const std::string shown(name.substr(0, kBoxWidth - 4));
      line.replace(2, shown.size(), shown);
    }
    if (!diskette && i == 3) {
      const std::string number = DecimalText(error);
      // Position 28 follows "errore"; the limit of 16 characters stops at 43, just before the
      // border.
      line.replace(28, std::min(number.size(), static_cast<std::size_t>(kBoxWidth - 29)), number.substr(0, kBoxWidth - 29));
    }
    screen.SetColor(0, 7);
    screen.PrintAt(row, st.left, line);
    if (st.shadow && row != 1) {
      const int col = st.left + kBoxWidth;
      screen.Set(row, col, Cell{screen.At(row, col).ch, shadowAttr});
    }
  }
  if (st.shadow) {
    const int row = st.top + kBoxLines;
    // Starts one column in and runs one past the box, which closes the corner with the right-hand
    // shadow. The characters stay and only their attribute changes.
    for (int col = st.left + 1; col <= st.left + kBoxWidth; ++col) screen.Set(row, col, Cell{screen.At(row, col).ch, shadowAttr});
  }
  screen.SetColor(7, 0);
}

void FileErrorBox(Library& lib, std::string_view name, int error) {
  PlaceBox(lib);
  const FileErrorBoxState& st = *lib.fileErrorBox;
  // Bottom and right lie one past the box, to take in the shadow.
  std::int16_t top = ClampInt16(st.top), left = ClampInt16(st.left), bottom = ClampInt16(st.top + kBoxLines),
               right = ClampInt16(st.left + kBoxWidth);
  SaveRestoreRegion(lib, top, left, bottom, right);
  DrawFileErrorBox(lib, name, error);
  lib.shared.KeyCode = 0;
  for (;;) {
    const int code = KeyCodeOf(WaitForAnyKey(lib));
    if (code == keycode::kEnter || code == keycode::kEsc || code == keycode::kF5) {
      lib.shared.KeyCode = ClampInt16(code);
      break;
    }
  }
  // The call with four zeros puts back what the call above saved.
  std::int16_t t = 0, l = 0, b = 0, r = 0;
  SaveRestoreRegion(lib, t, l, b, r);
}

}  // namespace kevul
