// MouseCall, MouseState, MouseShow and MouseHide.
#include "common/screen/mouse.h"

#include "common/frame/library.h"
#include "common/screen/input.h"

namespace kevul {

void MouseCall(Library& lib, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
  KeyInputState& st = *lib.input;
  // The driver is looked for once and the answer kept in st. Without a driver the four registers
  // go back to the caller just as they came in.
  if (!st.driverProbed) {
    st.driverProbed = true;
    st.driverInstalled = lib.platform.mouse().Installed();
  }
  if (!st.driverInstalled) return;
  lib.platform.mouse().Call(ax, bx, cx, dx);
}

void MouseState(Library& lib, int& row, int& col, int& left, int& right) {
  std::int16_t ax = mousedriver::kState, bx = 0, cx = 0, dx = 0;
  MouseCall(lib, ax, bx, cx, dx);
  // With no driver the zeros set above survive the call, so the caller reads row 1, column 1 and
  // both buttons up. A pressed button is reported as -1.
  row = dx / mousedriver::kCellPixels + 1;
  col = cx / mousedriver::kCellPixels + 1;
  left = (bx & 1) ? -1 : 0;
  right = (bx & 2) ? -1 : 0;
}

void MouseShow(Library& lib) {
  std::int16_t ax = mousedriver::kShow, bx = 0, cx = 0, dx = 0;
  MouseCall(lib, ax, bx, cx, dx);
}

void MouseHide(Library& lib) {
  std::int16_t ax = mousedriver::kHide, bx = 0, cx = 0, dx = 0;
  MouseCall(lib, ax, bx, cx, dx);
}

}  // namespace kevul
