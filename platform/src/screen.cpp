/*
 * Keeps a text screen in memory: cells of character and attribute, a cursor and the current
 * colours, with rows and columns counted from 1. Print cuts text off at the right edge, while
 * Teletype wraps, scrolls and obeys control characters. Changes raise generation_, by which a
 * reader can tell that the screen may differ from what it last saw.
 */
#include "platform/screen.h"

#include <algorithm>

namespace kevul {

TextScreen::TextScreen() { cells_.fill(Cell{}); }

Cell TextScreen::At(int row, int col) const {
  if (!Inside(row, col)) return Cell{};
  return cells_[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
}

void TextScreen::Set(int row, int col, Cell cell) {
  if (!Inside(row, col)) return;
  Cell& c = Ref(row, col);
  // Writing the same cell again does not count as a change.
  if (c != cell) {
    c = cell;
    ++generation_;
  }
}

void TextScreen::SetColor(int fg, int bg) { attr_ = MakeAttribute(fg, bg); }

void TextScreen::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  ++generation_;
}

void TextScreen::SetCursorShape(int start, int end) {
  cursorStart_ = start;
  cursorEnd_ = end;
  ++generation_;
}

void TextScreen::Print(std::string_view text) {
  for (char ch : text) {
    // col_ may stand one past the last column inside this loop; it is brought back below, so text
    // that is too long is cut and does not wrap.
    if (col_ > kCols) break;
    Set(row_, col_, Cell{static_cast<std::uint8_t>(ch), attr_});
    ++col_;
  }
  if (col_ > kCols) col_ = kCols;  // the cursor stays on the last column
  ++generation_;
}

void TextScreen::PrintAt(int row, int col, std::string_view text) {
  if (row < 1 || row > kRows) return;
  row_ = row;
  col_ = std::clamp(col, 1, kCols);
  // Text that starts left of the screen loses what lies outside: at column -1 the first 2
  // characters go and the third lands in column 1.
  if (col < 1) text.remove_prefix(std::min<std::size_t>(text.size(), static_cast<std::size_t>(1 - col)));
  Print(text);
}

void TextScreen::NewLine() {
  col_ = 1;
  if (row_ < kRows) {
    ++row_;
  } else {
    ScrollUp(1, kRows, attr_);
  }
}

void TextScreen::Teletype(std::string_view text) {
  for (char ch : text) {
    switch (ch) {
      case '\r': col_ = 1; break;
      case '\n':
        // DOS consoles move down without returning; commands send CR LF.
        if (row_ < kRows) ++row_; else ScrollUp(1, kRows, attr_);
        break;
      case '\b': if (col_ > 1) --col_; break;
      case '\a': ++bells_; break;
      case '\t': {
        // Tab stops are 8 columns apart: columns 1 to 8 lead to 9, column 9 to 17. The cells
        // passed over are blanked, not just skipped.
        const int next = ((col_ - 1) / 8 + 1) * 8 + 1;
        while (col_ < next && col_ <= kCols) Set(row_, col_++, Cell{' ', attr_});
        if (col_ > kCols) NewLine();
        break;
      }
      default:
        if (col_ > kCols) NewLine();
        Set(row_, col_, Cell{static_cast<std::uint8_t>(ch), attr_});
        ++col_;
        // Wraps as soon as the last column is filled, not at the next character, so a full bottom
        // row scrolls at once.
        if (col_ > kCols) NewLine();
        break;
    }
  }
  ++generation_;
}

void TextScreen::Clear() {
  for (auto& c : cells_) c = Cell{' ', attr_};
  row_ = 1;
  col_ = 1;
  ++generation_;
}

void TextScreen::ScrollUp(int top, int bottom, std::uint8_t attr) {
  top = std::clamp(top, 1, kRows);
  bottom = std::clamp(bottom, 1, kRows);
  // The rows lie one after the other: the block below the top moves up whole.
  if (top < bottom) std::copy(&Ref(top + 1, 1), &Ref(bottom, 1) + kCols, &Ref(top, 1));
  // With top equal to bottom nothing moves and the row is only blanked.
  std::fill(&Ref(bottom, 1), &Ref(bottom, 1) + kCols, Cell{' ', attr});
  ++generation_;
}

std::string TextScreen::RowText(int row) const {
  std::string out;
  out.reserve(kCols);
  for (int c = 1; c <= kCols; ++c) out.push_back(static_cast<char>(At(row, c).ch));
  return out;
}

void TextScreen::LoadCells(const Cells& cells) {
  cells_ = cells;
  ++generation_;
}

}  // namespace kevul
