// The services the DOS run-time gave every program, as narrow interfaces.
// Each has a real implementation (terminal, system clock) and a headless one
// for tests; programs only ever see these interfaces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kevul {

class TextScreen;

// The EGA colours (0-63) the 16 palette registers hold after a reset.
inline constexpr std::array<int, 16> kDefaultEgaPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
// Whether a palette register (0-15) may be set to an EGA colour.
constexpr bool PaletteEntryValid(int index, int egaColor) {
  return index >= 0 && index < static_cast<int>(kDefaultEgaPalette.size()) && egaColor >= 0 && egaColor <= 63;
}

// Shows the TextScreen somewhere, and owns the palette.
class Display {
 public:
  virtual ~Display() = default;
  // Brings the visible screen up to date with the text screen.
  virtual void Present(const TextScreen& screen) = 0;
  // Maps attribute colour index (0-15) to one of the 64 EGA colours.
  // Returns false when the display cannot change colours.
  virtual bool SetPaletteRegister(int index, int egaColor) = 0;
  // Back to the adapter's default colours; false when not supported.
  virtual bool ResetPalette() = 0;
};

// BIOS keyboard shift-state bits (0040:0017).
enum ShiftBits : std::uint8_t {
  kShiftRight = 0x01,
  kShiftLeft = 0x02,
  kShiftCtrl = 0x04,
  kShiftAlt = 0x08,
  kShiftScrollLock = 0x10,
  kShiftNumLock = 0x20,
  kShiftCapsLock = 0x40,
  kShiftInsert = 0x80,
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // INKEY$: the next key of the type-ahead buffer without waiting: "" when
  // none, one character, or NUL followed by the scan code of an extended key.
  virtual std::string Poll() = 0;
  // Empties the type-ahead buffer (keys typed so far are dropped).
  virtual void Flush() = 0;
  virtual std::uint8_t ShiftState() = 0;
};

// Interrupt 33h mouse driver: functions 0 reset, 1 show, 2 hide, 3 position
// and buttons, 4 set position. Coordinates are in pixels of the 640 x 200
// text-mode virtual screen (8 per column and row).
namespace mousedriver {
enum Function : std::int16_t { kReset = 0, kShow = 1, kHide = 2, kState = 3, kSetPosition = 4 };
// What a reset answers: the driver is there (AX), with two buttons (BX).
inline constexpr std::int16_t kPresent = -1;
inline constexpr std::int16_t kTwoButtons = 2;
// The buttons held (BX of function 3).
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kCellPixels = 8;
// Where a reset puts the pointer: the middle of the screen.
inline constexpr int kHomeRow = 13;
inline constexpr int kHomeCol = 41;
}  // namespace mousedriver

class MouseDriver {
 public:
  virtual ~MouseDriver() = default;
  // False when the interrupt vector is empty or points to an IRET.
  virtual bool Installed() const = 0;
  virtual void Call(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) = 0;
};

// Local date and time of day.
struct LocalTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int microsecond = 0;
};

class Clock {
 public:
  static constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // 18.2065
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // Lets a moment pass inside a polling loop: the real clock sleeps briefly
  // (waking on input), the virtual clock advances at once.
  virtual void Idle() = 0;

  // DATE$: "MM-DD-YYYY".
  std::string DateText();
  // TIME$: "HH:MM:SS".
  std::string TimeText();
  // TIMER: seconds since midnight, wrapping to 0 at midnight.
  double Timer();
  // BIOS ticks since midnight.
  std::uint32_t Ticks();
};

// SOUND frequency, length in timer ticks.
class Tones {
 public:
  virtual ~Tones() = default;
  virtual void Sound(double hertz, double ticks) = 0;
};

}  // namespace kevul
