// DOS key strings: an ordinary key is one character; an extended key is NUL
// followed by its scan code. The tables below name every key the suite uses,
// for the headless key scripts and for the terminal's key decoder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace kevul::keys {

// The characters of the keys that type a control character.
enum Char : std::uint8_t {
  kCtrlC = 3, kBackspace = 8, kTab = 9, kCtrlEnter = 10, kEnter = 13, kEsc = 27,
  kCtrlBackslash = 28, kCtrlRightBracket = 29, kCtrlCaret = 30, kCtrlMinus = 31,
  kCtrlBackspace = 127,
};

// Scan codes of the extended keys (second byte after NUL), as the enhanced
// keyboard BIOS gives them.
enum Scan : std::uint8_t {
  kAltEsc = 1,
  kCtrl2 = 3,  // Ctrl+2, Ctrl+@ and Ctrl+Space: the NUL character
  kAltBackspace = 14,
  kShiftTab = 15,
  kAltQ = 16, kAltW, kAltE, kAltR, kAltT, kAltY, kAltU, kAltI, kAltO, kAltP,
  kAltLeftBracket = 26, kAltRightBracket = 27, kAltEnter = 28,
  kAltA = 30, kAltS, kAltD, kAltF, kAltG, kAltH, kAltJ, kAltK, kAltL,
  kAltSemicolon = 39, kAltQuote = 40, kAltBackquote = 41, kAltBackslash = 43,
  kAltZ = 44, kAltX, kAltC, kAltV, kAltB, kAltN, kAltM,
  kAltComma = 51, kAltPeriod = 52, kAltSlash = 53,
  kF1 = 59, kF10 = 68,
  kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77,
  kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83,
  kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104,
  kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118, kCtrlHome = 119,
  kAlt1 = 120, kAltMinus = 130, kAltEquals = 131,
  kCtrlPgUp = 132,
  kF11 = 133, kF12 = 134, kShiftF11 = 135, kShiftF12 = 136,
  kCtrlF11 = 137, kCtrlF12 = 138, kAltF11 = 139, kAltF12 = 140,
  kCtrlUp = 141, kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147, kCtrlTab = 148,
  kAltHome = 151, kAltUp = 152, kAltPgUp = 153, kAltLeft = 155, kAltRight = 157,
  kAltEnd = 159, kAltDown = 160, kAltPgDn = 161, kAltIns = 162, kAltDel = 163,
  kAltTab = 165,
};

inline std::string Extended(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

struct NamedKey {
  std::string_view name;  // as written in key scripts, between braces
  std::uint8_t ch;        // the character of an ordinary key, or 0
  std::uint8_t scan;      // the scan code of an extended key, or 0
  std::uint8_t shift;     // shift-state bits held while the key is read
};

// Keys without a printable character of their own.
inline constexpr std::array<NamedKey, 30> kSpecialKeys = {{
    {"Enter", kEnter, 0, 0}, {"Esc", kEsc, 0, 0}, {"Tab", kTab, 0, 0}, {"Bksp", kBackspace, 0, 0},
    {"S-Tab", 0, kShiftTab, kShiftLeft},
    {"Home", 0, kHome, 0}, {"Up", 0, kUp, 0}, {"PgUp", 0, kPgUp, 0},
    {"Left", 0, kLeft, 0}, {"Right", 0, kRight, 0}, {"End", 0, kEnd, 0},
    {"Down", 0, kDown, 0}, {"PgDn", 0, kPgDn, 0}, {"Ins", 0, kIns, 0}, {"Del", 0, kDel, 0},
    {"S-Home", 0, kHome, kShiftLeft}, {"S-Up", 0, kUp, kShiftLeft}, {"S-PgUp", 0, kPgUp, kShiftLeft},
    {"S-Left", 0, kLeft, kShiftLeft}, {"S-Right", 0, kRight, kShiftLeft}, {"S-End", 0, kEnd, kShiftLeft},
    {"S-Down", 0, kDown, kShiftLeft}, {"S-PgDn", 0, kPgDn, kShiftLeft}, {"S-Ins", 0, kIns, kShiftLeft},
    {"S-Del", 0, kDel, kShiftLeft},
    {"C-Left", 0, kCtrlLeft, kShiftCtrl}, {"C-Right", 0, kCtrlRight, kShiftCtrl},
    {"C-End", 0, kCtrlEnd, kShiftCtrl}, {"C-PgDn", 0, kCtrlPgDn, kShiftCtrl},
    {"C-Home", 0, kCtrlHome, kShiftCtrl},
}};

// Alt+letter scan codes, indexed by letter - 'A'.
inline constexpr std::array<std::uint8_t, 26> kAltLetter = {
    kAltA, kAltB, kAltC, kAltD, kAltE, kAltF, kAltG, kAltH, kAltI, kAltJ, kAltK, kAltL, kAltM,
    kAltN, kAltO, kAltP, kAltQ, kAltR, kAltS, kAltT, kAltU, kAltV, kAltW, kAltX, kAltY, kAltZ,
};

// Scan code of function key n (1-12) with no modifier, Shift, Ctrl or Alt.
constexpr std::uint8_t FunctionKeyScan(int n, std::uint8_t shift) {
  if (n >= 11) {
    const int base = (shift & kShiftAlt) ? kAltF11 : (shift & kShiftCtrl) ? kCtrlF11
                     : (shift & (kShiftLeft | kShiftRight)) ? kShiftF11 : kF11;
    return static_cast<std::uint8_t>(base + (n - 11));
  }
  const int base = (shift & kShiftAlt) ? kAltF1 : (shift & kShiftCtrl) ? kCtrlF1
                   : (shift & (kShiftLeft | kShiftRight)) ? kShiftF1 : kF1;
  return static_cast<std::uint8_t>(base + (n - 1));
}

struct KeyPress {
  std::string key;          // DOS key string
  std::uint8_t shift = 0;   // shift state while it is read
};

// The key named in a script: a special key, "F1".."F12" with optional
// "S-", "C-", "A-" prefix, "A-<letter>", "A-<digit>", "A--", "A-=",
// "C-<letter>" (control character), or "#<n>" (the character of code n).
std::optional<KeyPress> KeyFromName(std::string_view name);
// The script name of a key with its shift state, the inverse of
// KeyFromName (without {#n}); nullopt for a key no name gives.
std::optional<std::string> NameOfKey(std::string_view key, std::uint8_t shift);

}  // namespace kevul::keys
