// GetKey.
#include "common/screen/input.h"

#include <cstdlib>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/frame/library.h"
#include "common/screen/mouse.h"

namespace kevul {

namespace {

void BuildMap(Library& lib, int number, const std::string& packed, bool restoring) {
  KeyInputState& st = *lib.input;
  // Row 25 is spared so that the function-key codes last from map to map, until a map writes to
  // that row itself.
  st.grid.ClearAllBut25();
  // The bar is recognised by what stands on the screen: a '1' in the first cell of row 25.
  const bool functionKeyBarShown = lib.platform.screen.At(25, 1).ch == '1';
  const bool keepPalette = BuildHotSpotGrid(st.grid, number, packed, functionKeyBarShown);
  st.mapBuilt = true;
  // Restoring a map leaves the palette alone, whatever its records say.
  if (!restoring && !keepPalette) ResetPalette(lib.platform);
}

void NoteMousePosition(KeyInputState& st, int row, int col) {
  st.lastRow = row;
  st.lastCol = col;
}

// Initialisation. Returns true when the call goes on to the command in
// KeyCode (a map to build, or the last mouse position).
bool Initialise(Library& lib) {
  KeyInputState& st = *lib.input;
  SharedBlock& s = lib.shared;
  // The assignment below wipes the whole state, so what is known about the mouse driver is carried
  // over it.
  const bool probed = st.driverProbed, installed = st.driverInstalled;
  st = KeyInputState{};
  st.driverProbed = probed;
  st.driverInstalled = installed;
  st.initialised = true;
  lib.editor.KeyText.clear();
  if (s.KeyCode == 0) return false;
  std::int16_t ax = mousedriver::kReset, bx = 0, cx = 0, dx = 0;
  MouseCall(lib, ax, bx, cx, dx);
  // A zero in ax after the reset means there is no mouse. Asking for the last position leaves the
  // mouse off too.
  st.mouseOn = ax != 0 && s.KeyCode != getkey::kLastMousePosition;
  if (st.mouseOn) {
    int temporary = 0;
    if (s.KeyCode <= getkey::kFirstTemporary && s.KeyCode >= getkey::kLastTemporary) {
      temporary = s.KeyCode;
      // A temporary map borrows the position command to put the mouse at the message place: row 1,
      // column 33 gives -1339. The caller's code is put back further down.
      s.KeyCode = ClampInt16(-(1000 * s.MessageRow + 10 * s.MessageColumn + 9));
    }
    const int k = s.KeyCode;
    // The command packs row, column and a map digit: -12345 is row 12, column 34, digit 5. Codes
    // -1 to -19 decode to row 0, so they choose a map without moving the mouse.
    if ((k >= -19 && k <= -1) || (k >= -25809 && k <= -1010)) {
      const int v = -k;
      const int row = v / 1000, col = v / 10 % 100, d = v % 10;
      if (row >= 1 && row <= 25 && col >= 1 && col <= 80) {
        std::int16_t fax = mousedriver::kSetPosition, fbx = 0, fcx = ClampInt16((col - 1) * mousedriver::kCellPixels),
                     fdx = ClampInt16((row - 1) * mousedriver::kCellPixels);
        MouseCall(lib, fax, fbx, fcx, fdx);
        st.cursorShown = true;
        NoteMousePosition(st, row, col);
      }
      // -12345 thus goes on as -9905. Digit 0 gives -9900, which the final test does not let
      // through, so that call ends after the initialisation.
      s.KeyCode = ClampInt16(-(9900 + d));
      // The position command also names the map to come back to.
      st.mapNumber = 9900 + d;
      st.mapText.clear();
      st.mapBuilt = false;
    }
    if (temporary != 0) s.KeyCode = ClampInt16(temporary);
  }
  const int k = s.KeyCode;
  return k == getkey::kLastMousePosition || (k < -9900 && k >= getkey::kLastTemporary);
}

void WaitForKey(Library& lib, bool once) {
  KeyInputState& st = *lib.input;
  SharedBlock& s = lib.shared;
  std::string& keyText = lib.editor.KeyText;
  // The code under the current field is noted so that a click on that same field can be told from
  // a click on another one.
  const int noted = st.grid.At(s.FieldRow, s.FieldColumn);
  bool visible = false;
  if (st.mouseOn && st.cursorShown && st.leftStartCell) {
    MouseShow(lib);
    visible = true;
  }
  int row = 0, col = 0, left = 0, right = 0;
  if (st.mouseOn && st.lastCode >= 1 && st.lastCode <= 23) {
    // A held button repeats the code after the repeat delay.
    const double start = lib.platform.clock().Timer();
    MouseState(lib, row, col, left, right);
    while (left && st.repeatDelay > 0) {
      double now = lib.platform.clock().Timer();
      // Timer starts again at midnight: from 86399.9 to 0.2 counts as 0.3 seconds, not as a
      // negative time.
      if (now < start) now += 86400;
      if (now - start >= st.repeatDelay) break;
      lib.platform.clock().Idle();
      MouseState(lib, row, col, left, right);
    }
    // With this cleared, a button still held counts as a new press in the loop below, and that is
    // what repeats the code.
    st.leftDown = false;
  }
  s.KeyCode = 0;
  for (;;) {
    keyText = lib.platform.keyboard().Poll();
    if (st.mouseOn) {
      MouseState(lib, row, col, left, right);
      // Row 13, column 41 is the start cell. Until the mouse has left it, the cursor stays hidden
      // and clicks are ignored.
      if (!st.leftStartCell && (row != 13 || col != 41)) {
        st.leftStartCell = true;
        st.cursorShown = true;
      }
      if (st.leftStartCell && st.cursorShown && !visible) {
        MouseShow(lib);
        visible = true;
      }
      if (st.leftStartCell) {
        if (left && !st.leftDown) {
          int code = st.grid.At(row, col);
          // Code 100 asks for the position itself: a click on row 7, column 12 gives 712.
          if (code == 100) code = 100 * row + col;
          if (code > 100 && code == noted) code = -1;
          // Codes below -31 stand for a typed character: -88 in map 30004 gives 'X' in KeyText and
          // leaves KeyCode at 0.
          if (code < -31) {
            keyText = std::string(1, static_cast<char>(-code & 0xFF));
            code = 0;
          }
          s.KeyCode = ClampInt16(code);
        }
        if (!left) st.repeatDelay = 0;
        st.leftDown = left != 0;
      }
    }
    if (!keyText.empty() || s.KeyCode != 0 || once) break;
    lib.platform.Present();
    lib.platform.clock().Idle();
  }
  if (visible) {
    NoteMousePosition(st, row, col);
    // lastCode still belongs to the previous call here. When the same code comes again the delay
    // becomes 0.4 seconds, and 0.01 from then on while the button stays down.
    if (s.KeyCode >= 1 && s.KeyCode <= 23 && s.KeyCode == st.lastCode)
      st.repeatDelay = st.repeatDelay == 0 ? 0.4 : 0.01;
    else
      st.repeatDelay = 0;
    MouseHide(lib);
  }
  if (s.KeyCode < -1) s.KeyCode = 0;
  st.lastCode = s.KeyCode;
}

}  // namespace

// ---------------------------------------------------------------- public

int KeyCodeOf(std::string_view k) {
  if (k.size() == 1) {
    switch (k[0]) {
      case '\r': return keycode::kEnter;
      case 27: return keycode::kEsc;
      case 9: return keycode::kTab;
      case 8: return keycode::kBackspace;
      default: return 0;
    }
  }
  // Extended keys arrive as a zero byte and a second byte; the offset is subtracted from that
  // second byte to make the code.
  if (k.size() == 2 && k[0] == '\0') return static_cast<unsigned char>(k[1]) - keycode::kExtendedOffset;
  return 0;
}

void GetKey(Library& lib) {
  SharedBlock& s = lib.shared;
  KeyInputState& st = *lib.input;
  if (!st.initialised || s.KeyCode <= getkey::kReinitialise) {
    if (!Initialise(lib)) return;
  }
  const int k = s.KeyCode;
  if (k == getkey::kLastMousePosition) {
    s.KeyCode = ClampInt16(100 * st.lastRow + st.lastCol);
    return;
  }
  // These codes are negative and run downwards, so the "first" limit is the upper one.
  if (k <= getkey::kFirstMap && k >= getkey::kLastTemporary) {
    // Without a mouse the maps are only remembered: a key typed ahead stays
    // in the buffer for the caller's next read.
    if (k >= getkey::kLastMap) {
      const int number = -k;
      // Handing over the map already in the grid, with the same text, does nothing, so the palette
      // is not reset again.
      const bool changed = number != st.mapNumber || lib.editor.KeyText != st.mapText || !st.mapBuilt;
      st.mapNumber = number;
      st.mapText = lib.editor.KeyText;
      if (st.mouseOn && changed) BuildMap(lib, number, st.mapText, false);
    } else if (k == getkey::kRestoreMap) {
      // With no map remembered, undoing a temporary one leaves no hot spots
      // (not the page-wide 5 of a map without records of its own).
      if (st.mouseOn && st.mapNumber == 0) st.grid.ClearAllBut25();
      else if (st.mouseOn) BuildMap(lib, st.mapNumber, st.mapText, true);
    } else if (st.mouseOn) {
      BuildMap(lib, -k, lib.editor.KeyText, false);
      // The grid no longer holds the remembered map: handing that map over
      // again builds it, as -30000 would.
      st.mapBuilt = false;
    }
    return;
  }
  // With codes other than kWait the keyboard and mouse are polled once and the call returns even
  // if nothing was pressed.
  WaitForKey(lib, k != getkey::kWait);
}

}  // namespace kevul
