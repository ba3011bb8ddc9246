// Keyboard and mouse input: GetKey with its hot-spot maps and the four
// small mouse driver calls.
//
// GetKey waits for a key or a click. The key string goes to KeyText (one
// character, or NUL and the scan code of an extended key); a click gives the
// code of the clicked cell of the current hot-spot map in KeyCode. A
// negative KeyCode on entry is a command (see GetKey below).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// One hot spot: on `row`, columns `first` to `last`, a click gives `code`.
// In the built-in maps (and only there) two more forms are used:
//   (row, n, 0, 0)  the following records that start on this row are
//                   repeated on n successive rows (count 1 on another row);
//                   a code above 100 grows by 100 on each further row;
//   (25, 0, 0, 0)   add the function-key bar.
// A negative row is applied at the positive row and keeps the palette.
// A record with row 0 ends a map.
struct HotSpotRecord {
  std::int16_t row = 0, first = 0, last = 0, code = 0;
  friend bool operator==(const HotSpotRecord&, const HotSpotRecord&) = default;
};

struct HotSpotRect {
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
};

// Packed hot-spot text, as handed to GetKey in KeyText with a map number:
// the rectangle as four two-byte little-endian integers, then 8 bytes per
// record (row, first, last, code), closed by a record of row 0.
std::string PackHotSpots(const HotSpotRect& rect, std::span<const HotSpotRecord> records);
// Reads a packed text back; a damaged or short text gives what it holds.
// `rect` is all 0 when the text has no whole header.
std::vector<HotSpotRecord> UnpackHotSpots(std::string_view text, HotSpotRect* rect = nullptr);

// Commands of GetKey in KeyCode.
namespace getkey {
inline constexpr int kWait = 0;
inline constexpr int kLastMousePosition = -10;
inline constexpr int kFirstMap = -101, kLastMap = -29999;  // make map -KeyCode current
inline constexpr int kRestoreMap = -30000;
inline constexpr int kFirstTemporary = -30001, kLastTemporary = -30999;
inline constexpr int kReinitialise = -31000;  // and below
}  // namespace getkey

// Hot-spot grid: rows 0-25, columns 0-80; 0 = nothing.
struct HotSpotGrid {
  static constexpr int kRows = 26, kCols = 81;
  std::array<std::int16_t, kRows * kCols> cells{};
  std::int16_t At(int row, int col) const;
  void Set(int row, int col, std::int16_t code);
  void ClearRow(int row);
  void ClearAllBut25();
};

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

// Mouse driver function ax (interrupt 33h) with the other registers; no call
// at all when no driver is installed.
void MouseCall(Library& lib, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);
// Position (1-based text row and column) and buttons (-1 pressed, 0 up).
void MouseState(Library& lib, int& row, int& col, int& left, int& right);
void MouseShow(Library& lib);
void MouseHide(Library& lib);

// The built-in hot-spot map of a number, or an empty span when it has none.
std::span<const HotSpotRecord> BuiltInHotSpotMap(int number);

}  // namespace kevul
