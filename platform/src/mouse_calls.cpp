/*
 * Answers a mouse driver call by the function number in ax, changing the other registers only
 * where that function returns something. Registers hold pixels from 0 and the pointer counts cells
 * from 1, so cell 1 is pixel 0.
 */
#include "mouse_calls.h"

#include "platform/services.h"

namespace kevul::mousedriver {

namespace {
std::int16_t Pixels(int cell) { return static_cast<std::int16_t>((cell - 1) * kCellPixels); }
int Cell(std::int16_t pixels) { return pixels / kCellPixels + 1; }
}  // namespace

void Call(Pointer& pointer, int& showLevel, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
  switch (ax) {
    case kReset:
      ax = kPresent;
      bx = kTwoButtons;
      showLevel = -1;
      pointer.Reset();
      break;
    case kShow:
      // Showing never lifts the counter above 0, so one hide is enough afterwards.
      if (showLevel < 0) ++showLevel;
      break;
    case kHide: --showLevel; break;
    case kState:
      bx = static_cast<std::int16_t>(pointer.Buttons());
      cx = Pixels(pointer.Col());
      dx = Pixels(pointer.Row());
      break;
    case kSetPosition: pointer.MoveTo(Cell(dx), Cell(cx)); break;
    default: break;
  }
}

}  // namespace kevul::mousedriver
