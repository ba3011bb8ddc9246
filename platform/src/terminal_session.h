// Inside the terminal back-end: one terminal session, shown and read
// through ncursesw. Only the back-end's sources include this.
#pragma once

#include <curses.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "mouse_calls.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "terminal.h"
#include "terminal_input.h"
#include "terminal_look.h"

namespace kevul::terminal {

using SteadyTime = std::chrono::steady_clock::time_point;

// Mouse reports: buttons, drags and any motion (the program tracks the
// pointer between clicks), in the SGR encoding where the terminal has it.
inline constexpr std::string_view kMouseOn = "\x1B[?1000h\x1B[?1002h\x1B[?1003h\x1B[?1006h";
inline constexpr std::string_view kMouseOff = "\x1B[?1006l\x1B[?1003l\x1B[?1002l\x1B[?1000l";

// A terminfo string capability ("" when the terminal has none), and one
// without its $<n> delays, to be written directly.
std::string Capability(const char* name);
std::string WithoutPadding(const std::string& s);
// Writes all the bytes, through interruptions.
void WriteAll(int fd, std::string_view bytes);
// The terminal's size; false when it cannot be learnt.
bool TerminalSize(int fd, int& rows, int& cols);

class Session final : private mousedriver::Pointer {
 public:
  Session(TextScreen& screen, const Device& device, const MachineFacts& machine, bool mouseWanted, bool bell)
      : screen_(screen), device_(device), machine_(machine), mouseWanted_(mouseWanted), bell_(bell) {}
  ~Session() override { End(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Start(std::string* error);

  void Present(const TextScreen& screen);
  bool SetPaletteRegister(int index, int egaColor);
  bool ResetPalette();

  std::string PollKey();
  void FlushKeys();
  std::uint8_t Shift() const { return shift_; }

  bool MouseInstalled() const { return mouseCapable_; }
  void MouseCall(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);

  void Idle();
  void Sound(double hertz, double ticks);

  void Suspend();
  void Resume();

 private:
  struct Look {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    bool hidden = false;
  };

  // The terminal's pointer, as the mouse driver's functions see it.
  void Reset() override;
  int Buttons() override;
  int Row() const override { return mouse_.Row(); }
  int Col() const override { return mouse_.Col(); }
  void MoveTo(int row, int col) override { mouse_.MoveTo(row, col); }

  bool Active() const { return started_ && !suspended_; }
  void AskForFullSize();
  void SetUpLooks(bool utf8);
  void End();
  void CheckSize();
  void DrawSizeMessage();
  void ShowCursor(CursorLook look);
  void ReadInput();
  void DecodePending();
  void ApplyPalette();
  void RestoreOriginalColours();
  void Emit(std::string_view bytes);
  std::string UndoBytes() const;

  TextScreen& screen_;
  Device device_;
  MachineFacts machine_;
  bool mouseWanted_;
  bool bell_;

  SCREEN* term_ = nullptr;
  FILE* outFile_ = nullptr;
  FILE* inFile_ = nullptr;
  termios shellModes_{};
  bool started_ = false;
  bool suspended_ = false;

  ColorMode mode_ = ColorMode::Mono;
  std::array<Look, 256> looks_{};
  std::array<wchar_t, 256> glyphs_{};
  std::string cursorStyle_;  // Ss, when the terminal can shape its cursor
  std::string cursorReset_;  // Se
  std::string origColours_;  // oc

  int rows_ = 0, cols_ = 0;
  bool tooSmall_ = false;
  bool messageShown_ = false;
  bool fullRedraw_ = true;
  TextScreen::Cells shadow_{};
  const TextScreen* shownScreen_ = nullptr;
  std::uint64_t shownGeneration_ = 0;
  std::optional<CursorLook> shownCursor_;

  bool paletteCapable_ = false;
  std::array<int, 16> palette_ = kDefaultPalette;
  std::array<int, 16> applied_ = kDefaultPalette;

  std::string pending_;
  std::optional<SteadyTime> incompleteSince_;
  std::deque<keys::KeyPress> keys_;
  std::uint8_t shift_ = 0;
  bool hungUp_ = false;

  bool mouseCapable_ = false;
  bool tracking_ = false;
  int showLevel_ = -1;
  MouseModel mouse_;

  std::optional<SteadyTime> lastBell_;
};

}  // namespace kevul::terminal
