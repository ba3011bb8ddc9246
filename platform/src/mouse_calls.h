// The mouse driver's functions over a pointer: the same answers on the
// terminal and headless, each back-end giving only where the pointer is and
// which buttons are held.
#pragma once

#include <cstdint>

namespace kevul::mousedriver {

class Pointer {
 public:
  virtual ~Pointer() = default;
  // Function 0: the pointer back in the middle, no button held since.
  virtual void Reset() = 0;
  // Function 3: the buttons held (kLeftButton, kRightButton) after the
  // latest input; Row and Col then tell where the pointer is.
  virtual int Buttons() = 0;
  virtual int Row() const = 0;
  virtual int Col() const = 0;
  // Function 4.
  virtual void MoveTo(int row, int col) = 0;
};

// One call of the driver; showLevel is its cursor counter (shown at 0).
void Call(Pointer& pointer, int& showLevel, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);

}  // namespace kevul::mousedriver
