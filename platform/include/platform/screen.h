// The 80 x 25 text screen of the DOS run-time: one CP437 character and one
// attribute byte per cell, a cursor, the current print colours, and teletype
// output with scrolling. Rows and columns are 1-based, as programs name them.
//
// The screen itself is plain memory; a Display (terminal or headless) shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kevul {

// Light grey on black: the screen's colours at start and after CLS.
inline constexpr std::uint8_t kNormalAttribute = 0x07;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = kNormalAttribute;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Attribute byte: foreground in bits 0-3, background in bits 4-6, blink in bit 7.
constexpr std::uint8_t MakeAttribute(int fg, int bg) {
  // A foreground of 16-31 is the same colour blinking; a background of 8-15
  // is shown as its dark colour (the adapter uses bit 7 for blinking).
  int attr = (fg & 15) | ((bg & 7) << 4);
  if (fg & 16) attr |= 0x80;
  return static_cast<std::uint8_t>(attr);
}

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  TextScreen();

  // Cells outside the screen read as a blank on 7/0 and ignore writes.
  Cell At(int row, int col) const;
  void Set(int row, int col, Cell cell);

  // BASIC COLOR: foreground 0-31 (16 and up blink), background 0-15.
  void SetColor(int fg, int bg);
  std::uint8_t Attribute() const { return attr_; }
  void SetAttribute(std::uint8_t attr) { attr_ = attr; }

  // LOCATE: moves the cursor; out-of-range positions are clamped.
  void Locate(int row, int col);
  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  void SetCursorVisible(bool visible) { ++generation_; cursorVisible_ = visible; }
  bool CursorVisible() const { return cursorVisible_; }
  // Cursor scan lines (start, end): 6-7 colour underline, 12-13 monochrome.
  void SetCursorShape(int start, int end);
  int CursorStart() const { return cursorStart_; }
  int CursorEnd() const { return cursorEnd_; }

  // PRINT without line end: writes at the cursor in the current colours and
  // moves it on; text that passes column 80 is cut (programs place every
  // text themselves). Control bytes are shown as their glyphs.
  void Print(std::string_view text);
  // Writes at (row, col) in the current colours; cursor ends after the text.
  void PrintAt(int row, int col, std::string_view text);

  // Console output as DOS gives it to commands: CR, LF, BS and TAB act, BEL
  // is counted (the caller sounds it), the line wraps at column 80 and the
  // whole screen scrolls up from row 25.
  void Teletype(std::string_view text);
  int BellsRung() const { return bells_; }

  // CLS: every cell blank in the current colours, cursor home.
  void Clear();
  // Scrolls rows top..bottom up by one, filling the last with blanks in attr.
  void ScrollUp(int top, int bottom, std::uint8_t attr);

  // Changes with every modification; displays use it to skip idle redraws.
  std::uint64_t Generation() const { return generation_; }

  // The row as text (80 CP437 bytes).
  std::string RowText(int row) const;

  using Cells = std::array<Cell, kRows * kCols>;
  const Cells& AllCells() const { return cells_; }
  void LoadCells(const Cells& cells);

 private:
  static bool Inside(int row, int col) { return row >= 1 && row <= kRows && col >= 1 && col <= kCols; }
  Cell& Ref(int row, int col) { return cells_[static_cast<std::size_t>((row - 1) * kCols + (col - 1))]; }
  void NewLine();

  Cells cells_{};
  std::uint8_t attr_ = kNormalAttribute;
  int row_ = 1;
  int col_ = 1;
  bool cursorVisible_ = true;
  int cursorStart_ = 6;
  int cursorEnd_ = 7;
  int bells_ = 0;
  std::uint64_t generation_ = 1;
};

}  // namespace kevul
