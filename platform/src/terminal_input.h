// Terminal input as the DOS keyboard and mouse driver give it: the byte
// sequences that xterm-like terminals, tmux/screen, rxvt and the Linux
// console send for keys and mouse events, decoded into DOS key strings
// (one character, or NUL and a scan code) with the BIOS shift bits, and
// into mouse reports. Pure functions over bytes, so every sequence can be
// checked without a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/keys.h"
#include "platform/services.h"

namespace kevul::terminal {

// Keys that terminals send as sequences (or as a control byte).
enum class NamedKey : std::uint8_t {
  Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Tab, Enter, Esc, Backspace,
};

// Modifiers as the terminal reports them (xterm's parameter minus one).
enum TermMod : std::uint8_t { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

// A key sequence whose meaning does not follow the xterm parameter scheme.
struct FixedSequence {
  std::string_view bytes;
  NamedKey key;
  std::uint8_t mods;
};

inline constexpr FixedSequence kFixedSequences[] = {
    // Linux console: F1-F5.
    {"\x1B[[A", NamedKey::F1, 0}, {"\x1B[[B", NamedKey::F2, 0}, {"\x1B[[C", NamedKey::F3, 0},
    {"\x1B[[D", NamedKey::F4, 0}, {"\x1B[[E", NamedKey::F5, 0},
    // rxvt: shifted and control arrows.
    {"\x1B[a", NamedKey::Up, kModShift}, {"\x1B[b", NamedKey::Down, kModShift},
    {"\x1B[c", NamedKey::Right, kModShift}, {"\x1B[d", NamedKey::Left, kModShift},
    {"\x1BOa", NamedKey::Up, kModCtrl}, {"\x1BOb", NamedKey::Down, kModCtrl},
    {"\x1BOc", NamedKey::Right, kModCtrl}, {"\x1BOd", NamedKey::Left, kModCtrl},
    // Back-tab, and Enter of the keypad in application mode.
    {"\x1B[Z", NamedKey::Tab, kModShift}, {"\x1BOM", NamedKey::Enter, 0},
};

// CSI/SS3 sequences ending in a letter: ESC [ 1 ; m <letter> or ESC O <letter>.
struct LetterSequence {
  char final;
  NamedKey key;
};
inline constexpr LetterSequence kLetterSequences[] = {
    {'A', NamedKey::Up}, {'B', NamedKey::Down}, {'C', NamedKey::Right}, {'D', NamedKey::Left},
    {'H', NamedKey::Home}, {'F', NamedKey::End},
    {'P', NamedKey::F1}, {'Q', NamedKey::F2}, {'R', NamedKey::F3}, {'S', NamedKey::F4},
};

// VT220-style sequences ESC [ n ~ (rxvt ends them in $ for Shift, ^ for
// Ctrl, @ for both). Numbers 25-34 are the shifted function keys of rxvt
// and the Linux console.
struct TildeSequence {
  int number;
  NamedKey key;
  std::uint8_t mods;
};
inline constexpr TildeSequence kTildeSequences[] = {
    {1, NamedKey::Home, 0}, {2, NamedKey::Ins, 0}, {3, NamedKey::Del, 0}, {4, NamedKey::End, 0},
    {5, NamedKey::PgUp, 0}, {6, NamedKey::PgDn, 0}, {7, NamedKey::Home, 0}, {8, NamedKey::End, 0},
    {11, NamedKey::F1, 0}, {12, NamedKey::F2, 0}, {13, NamedKey::F3, 0}, {14, NamedKey::F4, 0},
    {15, NamedKey::F5, 0}, {17, NamedKey::F6, 0}, {18, NamedKey::F7, 0}, {19, NamedKey::F8, 0},
    {20, NamedKey::F9, 0}, {21, NamedKey::F10, 0}, {23, NamedKey::F11, 0}, {24, NamedKey::F12, 0},
    {25, NamedKey::F3, kModShift}, {26, NamedKey::F4, kModShift}, {28, NamedKey::F5, kModShift},
    {29, NamedKey::F6, kModShift}, {31, NamedKey::F7, kModShift}, {32, NamedKey::F8, kModShift},
    {33, NamedKey::F9, kModShift}, {34, NamedKey::F10, kModShift},
};

// Scan codes of the cursor block with no modifier (Shift only sets the
// shift bit), with Ctrl and with Alt, as the enhanced keyboard BIOS gives them.
struct CursorKeyScans {
  NamedKey key;
  std::uint8_t plain, ctrl, alt;
};
inline constexpr CursorKeyScans kCursorKeyScans[] = {
    {NamedKey::Home, keys::kHome, keys::kCtrlHome, keys::kAltHome},
    {NamedKey::Up, keys::kUp, keys::kCtrlUp, keys::kAltUp},
    {NamedKey::PgUp, keys::kPgUp, keys::kCtrlPgUp, keys::kAltPgUp},
    {NamedKey::Left, keys::kLeft, keys::kCtrlLeft, keys::kAltLeft},
    {NamedKey::Right, keys::kRight, keys::kCtrlRight, keys::kAltRight},
    {NamedKey::End, keys::kEnd, keys::kCtrlEnd, keys::kAltEnd},
    {NamedKey::Down, keys::kDown, keys::kCtrlDown, keys::kAltDown},
    {NamedKey::PgDn, keys::kPgDn, keys::kCtrlPgDn, keys::kAltPgDn},
    {NamedKey::Ins, keys::kIns, keys::kCtrlIns, keys::kAltIns},
    {NamedKey::Del, keys::kDel, keys::kCtrlDel, keys::kAltDel},
};

// Tab, Enter, Esc and Backspace with a modifier: an extended key or a
// control character; a value of 0 gives the key as without the modifier.
struct ModifiedCode {
  bool extended = false;
  std::uint8_t value = 0;
};
struct EditingKeyCodes {
  NamedKey key;
  std::uint8_t plain;
  ModifiedCode shift, ctrl, alt;
};
inline constexpr EditingKeyCodes kEditingKeyCodes[] = {
    {NamedKey::Tab, keys::kTab, {true, keys::kShiftTab}, {true, keys::kCtrlTab}, {true, keys::kAltTab}},
    {NamedKey::Enter, keys::kEnter, {}, {false, keys::kCtrlEnter}, {true, keys::kAltEnter}},
    {NamedKey::Esc, keys::kEsc, {}, {}, {true, keys::kAltEsc}},
    {NamedKey::Backspace, keys::kBackspace, {}, {false, keys::kCtrlBackspace}, {true, keys::kAltBackspace}},
};

// Alt with a punctuation key (US positions), beside letters and digits.
struct AltPunctuation {
  char ch;
  std::uint8_t scan;
};
inline constexpr AltPunctuation kAltPunctuation[] = {
    {'-', keys::kAltMinus},      {'=', keys::kAltEquals},        {'[', keys::kAltLeftBracket},
    {']', keys::kAltRightBracket}, {';', keys::kAltSemicolon},   {'\'', keys::kAltQuote},
    {'`', keys::kAltBackquote},  {'\\', keys::kAltBackslash},    {',', keys::kAltComma},
    {'.', keys::kAltPeriod},     {'/', keys::kAltSlash},
};

// The DOS key of a named key with the terminal's modifiers.
keys::KeyPress KeyOfNamed(NamedKey key, std::uint8_t mods);
// The DOS key of a character (CP437 byte) typed with modifiers: Alt gives
// the extended Alt code, Ctrl with a letter its control character.
keys::KeyPress KeyOfChar(std::uint8_t ch, std::uint8_t mods);

struct MouseReport {
  enum class Kind : std::uint8_t { Move, Press, Release };
  Kind kind = Kind::Move;
  int button = 0;  // 0 left, 1 middle, 2 right, -1 every button
  int row = 1;     // 1-based cell
  int col = 1;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct InputEvent {
  enum class Kind : std::uint8_t {
    Incomplete,  // the bytes may be the start of a sequence: wait for more
    Key,
    Mouse,
    Nothing,     // bytes that mean nothing here (dropped)
  };
  Kind kind = Kind::Nothing;
  std::size_t length = 0;  // bytes used
  keys::KeyPress key;
  MouseReport mouse;
};

// Decodes the first event of bytes (not empty). With timedOut the bytes are
// taken as all there is: a lone ESC is the Esc key, ESC and a character is
// Alt with that character, and a cut sequence is dropped.
InputEvent DecodeInput(std::string_view bytes, bool timedOut);

// The mouse as the driver reports it: position and button levels. A press
// that was released again before the program looked counts as down once,
// so no click between two polls is lost.
class MouseModel {
 public:
  void Apply(const MouseReport& report);
  // Function 3: buttons (bit 0 left, bit 1 right); clears the latched presses.
  int TakeButtons();
  int Row() const { return row_; }
  int Col() const { return col_; }
  void MoveTo(int row, int col);

 private:
  int row_ = mousedriver::kHomeRow, col_ = mousedriver::kHomeCol;
  bool left_ = false, right_ = false;
  bool leftSeen_ = false, rightSeen_ = false;
};

}  // namespace kevul::terminal
