// Keyboard and mouse input: GetKey, with the hot-spot maps (hotspots.h)
// that turn a click into a code, over the mouse driver calls (mouse.h).
//
// GetKey waits for a key or a click. The key string goes to KeyText (one
// character, or NUL and the scan code of an extended key); a click gives the
// code of the clicked cell of the current hot-spot map in KeyCode. A
// negative KeyCode on entry is a command (see GetKey below).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/screen/hotspots.h"

namespace kevul {

struct Library;

// Key codes shared by every program (KeyCode after a key): an extended key
// is its scan code - 58; a few single characters have codes of their own.
namespace keycode {
inline constexpr int kEnter = -1;
inline constexpr int kF1 = 1, kF5 = 5, kF9 = 9, kF10 = 10;
inline constexpr int kEsc = 11;
inline constexpr int kHome = 13, kUp = 14, kPgUp = 15, kTab = 16, kLeft = 17;
inline constexpr int kBackspace = 18, kRight = 19;
inline constexpr int kEnd = 21, kDown = 22, kPgDn = 23, kIns = 24, kDel = 25;
inline constexpr int kShiftTab = 15 - 58;  // scan 15: Shift+Tab
inline constexpr int kExtendedOffset = 58;
}  // namespace keycode

// The code of a key string: Enter -1, Esc 11, Tab 16, Backspace 18, an
// extended key its second byte - 58; any other key (or "") 0.
int KeyCodeOf(std::string_view keyText);

// Commands of GetKey in KeyCode.
namespace getkey {
inline constexpr int kWait = 0;
inline constexpr int kLastMousePosition = -10;
inline constexpr int kFirstMap = -101, kLastMap = -29999;  // make map -KeyCode current
inline constexpr int kRestoreMap = -30000;
inline constexpr int kFirstTemporary = -30001, kLastTemporary = -30999;
inline constexpr int kReinitialise = -31000;  // and below
}  // namespace getkey

// What GetKey keeps for the run of a program.
struct KeyInputState {
  bool initialised = false;
  bool mouseOn = false;        // the driver answered the reset
  bool cursorShown = false;    // the mouse cursor counts as shown
  bool leftStartCell = false;  // the mouse has once left row 13, column 41
  int mapNumber = 0;           // the remembered map and its packed text
  std::string mapText;
  bool mapBuilt = false;
  int lastRow = 0, lastCol = 0;  // last mouse position
  bool leftDown = false;         // left button at the last poll
  int lastCode = 0;              // code returned by the last call
  double repeatDelay = 0;        // seconds
  HotSpotGrid grid;
  // Mouse driver probe (first MouseCall).
  bool driverProbed = false;
  bool driverInstalled = false;
};

// Waits for a key or a click, or runs the command in KeyCode:
//   first call, or -31000 and below: initialise (KeyCode 0: no mouse)
//   0: wait; -10: last mouse position 100 * row + column;
//   -101..-29999: make map -KeyCode current with the packed text in KeyText;
//   -30000: rebuild the remembered map; -30001..-30999: temporary map;
//   any other value: one poll of keyboard and mouse without waiting.
void GetKey(Library& lib);

}  // namespace kevul
