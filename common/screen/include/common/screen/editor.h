// The field editor: EditField edits one field in place on the text screen.
//
// In: FieldRow, FieldColumn, FieldLength (0 = wait for one key),
// FieldAttributes (hundreds: level, tens: repeat level, units: kind),
// FieldColors, CursorColumn, KeyCode (an entry command below -1, or 24 to
// start inserting), FieldMask, FieldBlank, IncrementBase, FieldAuxText.
// Out: FieldText, FieldDisplay, FieldBefore, TypedValue, StatusCode,
// KeyCode (the key that ended the editing), KeyText, CursorColumn.
//
// Kinds: 0 raw text; 1, 2 cleaned text; 3 whole number; 4 digit code; 5 and
// up numbers and dates checked against the picture in FieldMask. A field
// that would reach past column 80 is cut there (FieldLength is shortened).
#pragma once

#include <cstdint>

namespace kevul {

struct Library;

// Entry commands of EditField in KeyCode.
namespace editcmd {
inline constexpr int kSignedMinus = -2;      // minus allowed
inline constexpr int kUnsigned = -3;
inline constexpr int kUnsignedToo = -10;     // the same as kUnsigned
inline constexpr int kEvaluateNow = -4;      // no key: evaluate the screen as for Enter
inline constexpr int kMasked = -5;           // typed characters shown as "*"
inline constexpr int kCounterOn = -6;        // column counter and list mode on
inline constexpr int kCounterOff = -7;
inline constexpr int kNoCodes99 = -8;        // "=", "*", "+" in the first column give 0
inline constexpr int kSignedPlus = -9;       // minus allowed and plus shown
inline constexpr int kEngineMarker = -11;    // no change
inline constexpr int kListMode = -12;
inline constexpr int kPointAsComma = -13;
inline constexpr int kEvaluateNowPoint = -14;
inline constexpr int kClearLineOn = -15;
inline constexpr int kClearLineOff = -16;
// Below -30000: a temporary hot-spot map for this call.
}  // namespace editcmd

// Exit codes of the editor's own besides the keys' codes of GetKey (some
// equal the codes of function keys: Ctrl+Home gives F3's 3).
namespace editexit {
inline constexpr int kCtrlHome = 3, kCtrlEnd = 4;
inline constexpr int kShiftHome = 31, kShiftEnd = 32, kShiftUp = 33, kShiftDown = 34, kShiftIns = 35, kShiftDel = 36;
inline constexpr int kAltInsOrRight = 90;  // extended keys 162 (Alt+Ins) and 157 (Alt+Right)
}  // namespace editexit

// What the editor keeps from one call to the next.
struct FieldEditorState {
  enum class Sign : std::uint8_t { None, Minus, MinusPlus };
  Sign sign = Sign::None;
  bool columnCounter = false;
  std::int16_t savedForeground = 0, savedBackground = 0, savedRow = 0, savedColumn = 0;
  bool listMode = false;
  bool clearLine = false;
};

void EditField(Library& lib);

}  // namespace kevul
