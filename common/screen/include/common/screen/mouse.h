// The four small calls of the mouse driver that GetKey makes.
#pragma once

#include <cstdint>

namespace kevul {

struct Library;

// Mouse driver function ax (interrupt 33h) with the other registers; no call
// at all when no driver is installed.
void MouseCall(Library& lib, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);
// Position (1-based text row and column) and buttons (-1 pressed, 0 up).
void MouseState(Library& lib, int& row, int& col, int& left, int& right);
void MouseShow(Library& lib);
void MouseHide(Library& lib);

}  // namespace kevul
