// The session's display: the text screen drawn cell by cell where it
// changed, the cursor, the palette, and a message while the terminal is too
// small.
#include "terminal_session.h"

namespace kevul::terminal {

// Present asks this before each drawing, so a resize is noticed without a signal. When the size
// cannot be read, the last known one stays in force.
void Session::CheckSize() {
  int rows = 0, cols = 0;
  if (!TerminalSize(device_.outFd, rows, cols) || (rows == rows_ && cols == cols_)) return;
  rows_ = rows;
  cols_ = cols;
  // What the terminal shows after a resize is unknown, so the library is told to repaint
  // everything and the records of message and cursor are dropped.
  resize_term(rows, cols);
  clearok(curscr, TRUE);
  fullRedraw_ = true;
  messageShown_ = false;
  shownCursor_.reset();
  tooSmall_ = DecideSize(rows, cols, true) != SizeAction::Draw;
}

void Session::DrawSizeMessage() {
  // The message is drawn once for each size; CheckSize clears the mark when the size changes.
  if (messageShown_) return;
  werase(stdscr);
  attrset(A_NORMAL);
  const auto message = SizeMessage(rows_, cols_);
  for (std::size_t i = 0; i < message.size(); ++i)
    mvwaddnstr(stdscr, static_cast<int>(i), 0, message[i].c_str(), cols_);
  ShowCursor(CursorLook::Hidden);
  wnoutrefresh(stdscr);
  doupdate();
  messageShown_ = true;
  fullRedraw_ = true;  // the screen comes back whole once the size is right
}

void Session::ShowCursor(CursorLook look) {
  // Nothing is sent for an unchanged look; after CheckSize resets the record, the next call always
  // sends it.
  if (shownCursor_ == look) return;
  shownCursor_ = look;
  curs_set(look == CursorLook::Hidden ? 0 : look == CursorLook::Large ? 2 : 1);
  if (look != CursorLook::Hidden && !cursorStyle_.empty()) {
    // Blinking block or underline, as the adapter's cursor.
    const char* style = tparm(cursorStyle_.c_str(), look == CursorLook::Large ? 1 : 3);
    if (style) Emit(WithoutPadding(style));
  }
}

void Session::Present(const TextScreen& screen) {
  if (!Active()) return;
  CheckSize();
  if (tooSmall_) {
    DrawSizeMessage();
    return;
  }
  // Address and generation together tell whether this picture is already shown, which keeps the
  // Present in every Idle cheap.
  if (!fullRedraw_ && &screen == shownScreen_ && screen.Generation() == shownGeneration_) return;
  if (fullRedraw_) werase(stdscr);
  const auto& cells = screen.AllCells();
  cchar_t cc{};
  wchar_t text[2] = {L' ', L'\0'};
  for (int r = 0; r < TextScreen::kRows; ++r)
    for (int c = 0; c < TextScreen::kCols; ++c) {
      const auto i = static_cast<std::size_t>(r * TextScreen::kCols + c);
      const Cell cell = cells[i];
      // After a full clear the shadow no longer matches the window, so even unchanged cells are
      // written.
      if (!fullRedraw_ && cell == shadow_[i]) continue;
      shadow_[i] = cell;
      const Look& look = looks_[cell.attr];
      text[0] = look.hidden ? L' ' : glyphs_[cell.ch];
      setcchar(&cc, text, look.attrs, look.pair, nullptr);
      mvwadd_wch(stdscr, r, c, &cc);
    }
  ShowCursor(CursorLookOf(screen.CursorVisible(), screen.CursorStart(), screen.CursorEnd()));
  // The screen counts rows and columns from 1, the library from 0. The move comes after the cells
  // because writing them moves the cursor.
  wmove(stdscr, screen.CursorRow() - 1, screen.CursorCol() - 1);
  wnoutrefresh(stdscr);
  doupdate();
  shownScreen_ = &screen;
  shownGeneration_ = screen.Generation();
  fullRedraw_ = false;
}

// False means that no register was changed, whether the machine or terminal has no palette to set
// or the values are out of range.
bool Session::SetPaletteRegister(int index, int egaColor) {
  if (!machine_.paletteAllowed || !paletteCapable_ || !Active()) return false;
  if (!PaletteEntryValid(index, egaColor)) return false;
  palette_[static_cast<std::size_t>(index)] = egaColor;
  ApplyPalette();
  return true;
}

bool Session::ResetPalette() {
  if (!machine_.paletteAllowed || !paletteCapable_ || !Active()) return false;
  palette_ = kDefaultPalette;
  ApplyPalette();
  return true;
}

void Session::ApplyPalette() {
  // A register back at its default shows the terminal's own colour again.
  bool backToOriginal = false;
  for (std::size_t i = 0; i < 16; ++i)
    if (palette_[i] != applied_[i] && palette_[i] == kDefaultPalette[i]) backToOriginal = true;
  // The reset sequence brings back all colours at once, so applied_ is set to the defaults and the
  // loop below sets the others again. If register 1 returns to its default while 4 stays changed,
  // 4 is sent anew. Without a sequence, the loop gives register 1 its default EGA colour.
  if (backToOriginal && !origColours_.empty()) {
    Emit(origColours_);
    applied_ = kDefaultPalette;
  }
  bool changed = false;
  for (std::size_t i = 0; i < 16; ++i) {
    if (palette_[i] == applied_[i]) continue;
    const Rgb rgb = EgaRgb(palette_[i]);
    init_color(static_cast<short>(AnsiColor(static_cast<int>(i), mode_)), static_cast<short>(rgb.r),
               static_cast<short>(rgb.g), static_cast<short>(rgb.b));
    applied_[i] = palette_[i];
    changed = true;
  }
  if (changed) doupdate();
}

// Only applied_ goes back to the defaults; palette_ keeps the program's registers, so a later
// ApplyPalette can bring its colours back.
void Session::RestoreOriginalColours() {
  if (applied_ == kDefaultPalette) return;
  if (!origColours_.empty()) {
    Emit(origColours_);
  } else {
    for (std::size_t i = 0; i < 16; ++i) {
      const Rgb rgb = EgaRgb(kDefaultPalette[i]);
      init_color(static_cast<short>(AnsiColor(static_cast<int>(i), mode_)), static_cast<short>(rgb.r),
                 static_cast<short>(rgb.g), static_cast<short>(rgb.b));
    }
    doupdate();
  }
  applied_ = kDefaultPalette;
}

}  // namespace kevul::terminal
