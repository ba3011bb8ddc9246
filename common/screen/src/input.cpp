// GetKey and the mouse driver calls.
#include "common/screen/input.h"

#include <cstdlib>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/frame/library.h"

namespace kevul {

namespace {

// ---------------------------------------------------------------- built-in maps
//
// Each map is a list of records closed by row 0 (see HotSpotRecord for the
// count and function-key-bar records).

using R = HotSpotRecord;

constexpr R kMap114[] = {{25, 40, 62, 5}, {25, 68, 77, 10}, {0, 0, 0, 0}};

constexpr R kMap203[] = {{-1, 6, 17, 10001}, {1, 31, 46, 10002}, {2, 31, 32, 10003}, {25, 30, 40, 5}, {0, 0, 0, 0}};

constexpr R kMap204[] = {{6, 18, 0, 0},        {6, 1, 61, 10002},    {6, 62, 62, 10009}, {6, 64, 64, 10010},
                         {6, 66, 66, 10011},   {6, 68, 68, 10012},   {6, 70, 70, 10013}, {6, 72, 72, 10014},
                         {6, 74, 74, 10015},   {6, 76, 76, 10016},   {6, 78, 78, 10017}, {25, 0, 0, 0},
                         {0, 0, 0, 0}};

constexpr R kMap9901[] = {{1, 20, 21, 116},  {1, 27, 28, 117},  {3, 20, 0, 0},      {3, 1, 2, 101},
                          {3, 4, 8, 102},    {3, 10, 12, 103},  {3, 13, 18, 104},   {3, 20, 27, 105},
                          {3, 28, 30, 106},  {3, 32, 36, 107},  {3, 38, 42, 108},   {3, 43, 53, 109},
                          {3, 54, 56, 110},  {3, 57, 66, 111},  {3, 68, 80, 112},   {23, 43, 54, 2613},
                          {23, 57, 66, 2614}, {25, 0, 0, 0},    {0, 0, 0, 0}};

constexpr R kMap9903[] = {{1, 24, 0, 0},   {1, 1, 80, 5},    {1, 22, 0, 0}, {1, 33, 76, 0}, {2, 20, 0, 0},
                          {2, 34, 75, 101}, {22, 69, 75, 2}, {22, 64, 68, 1}, {25, 0, 0, 0}, {0, 0, 0, 0}};

constexpr R kMap9904[] = {{1, 1, 32, 13},    {6, 18, 0, 0},     {6, 1, 5, 101}, {6, 6, 9, 102},
                          {6, 10, 11, 103},  {6, 12, 44, 104},  {6, 45, 61, 105}, {25, 0, 0, 0},
                          {0, 0, 0, 0}};

constexpr R kMap9905[] = {{1, 1, 28, 13}, {25, 0, 0, 0}, {0, 0, 0, 0}};

constexpr R kMap9907[] = {{2, 65, 66, -1}, {2, 79, 79, 0}, {4, 9, 0, 0}, {4, 2, 78, -1},
                          {16, 9, 0, 0},   {16, 2, 78, -1}, {0, 0, 0, 0}};

constexpr R kMap9999[] = {{25, 1, 7, 1},   {25, 8, 15, 2},  {25, 16, 23, 3}, {25, 24, 31, 4},
                          {25, 32, 39, 5}, {25, 40, 47, 6}, {25, 48, 55, 7}, {25, 56, 63, 8},
                          {25, 64, 71, 9}, {25, 72, 80, 10}, {0, 0, 0, 0}};

constexpr R kMap30001[] = {{1, 31, 39, 101}, {3, 22, 0, 0}, {3, 1, 80, 5}, {25, 0, 0, 0}, {0, 0, 0, 0}};
constexpr R kMap30002[] = {{1, 31, 39, 101}, {1, 59, 69, 102}, {3, 22, 0, 0}, {3, 1, 80, 5}, {25, 0, 0, 0}, {0, 0, 0, 0}};
constexpr R kMap30003[] = {{1, 33, 75, -1}, {3, 22, 0, 0}, {3, 1, 80, 11}, {25, 0, 0, 0}, {0, 0, 0, 0}};
constexpr R kMap30004[] = {{1, 33, 40, -88}, {1, 66, 80, -1}, {3, 22, 0, 0}, {3, 1, 80, 11}, {25, 0, 0, 0}, {0, 0, 0, 0}};
constexpr R kMap30005[] = {{1, 45, 56, -1}, {3, 22, 0, 0}, {3, 1, 80, 5}, {25, 0, 0, 0}, {0, 0, 0, 0}};
constexpr R kMap30099[] = {{1, 1, 80, 5},   {25, 1, 7, 1},   {25, 8, 15, 2},  {25, 16, 23, 3}, {25, 24, 31, 4},
                           {25, 32, 39, 5}, {25, 40, 47, 6}, {25, 48, 55, 7}, {25, 64, 71, 9}, {25, 77, 77, 17},
                           {25, 78, 78, 19}, {25, 79, 79, 14}, {25, 80, 80, 22}, {0, 0, 0, 0}};

// Maps without built-in records: the whole page gives 5, then the caller's
// packed text.
constexpr R kDefaultMap[] = {{1, 24, 0, 0}, {1, 1, 80, 5}, {0, 0, 0, 0}};

struct BuiltIn {
  int number;
  std::span<const R> records;
};

constexpr BuiltIn kBuiltIns[] = {
    {114, kMap114},     {203, kMap203},     {9908, kMap203},    {204, kMap204},     {9901, kMap9901},
    {9903, kMap9903},   {9904, kMap9904},   {9905, kMap9905},   {9907, kMap9907},   {9999, kMap9999},
    {30001, kMap30001}, {30002, kMap30002}, {30003, kMap30003}, {30004, kMap30004}, {30005, kMap30005},
    {30099, kMap30099},
};

bool IsCountRecord(const R& r) { return r.last == 0 && r.first != 0; }
bool IsBarRecord(const R& r) { return std::abs(r.row) == 25 && r.first == 0; }

// Applies a list of records to the grid. Returns false when a record with
// a negative row asks to keep the palette.
struct Builder {
  HotSpotGrid& grid;
  bool row25Cleared = false;
  bool hasRow25 = false;
  bool keepPalette = false;

  void Touch25() {
    hasRow25 = true;
    if (!row25Cleared) {
      grid.ClearRow(25);
      row25Cleared = true;
    }
  }

  void Put(int row, int first, int last, int code) {
    if (row == 25) Touch25();
    for (int c = first; c <= last; ++c) grid.Set(row, c, ClampInt16(code));
  }

  // `overrides`: the caller's packed records, which may change a built-in
  // repeat count at the same position.
  void Apply(std::span<const R> records, std::span<const R> overrides = {}) {
    int count = 1, countRow = -1;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const R& r = records[i];
      if (r.row == 0) break;
      if (r.row < 0) keepPalette = true;
      const int row = std::abs(r.row);
      if (IsBarRecord(r)) {
        Apply(kMap9999);
        continue;
      }
      if (IsCountRecord(r)) {
        count = r.first;
        if (i < overrides.size() && std::abs(overrides[i].row) == row && overrides[i].last == 0)
          count = overrides[i].first;
        countRow = row;
        continue;
      }
      if (row != countRow) {
        count = 1;
        countRow = -1;
      }
      // Keep the repetition inside the grid whatever the count says.
      const int rows = count < 1 ? 1 : (count > HotSpotGrid::kRows ? HotSpotGrid::kRows : count);
      for (int k = 0; k < rows && row + k < HotSpotGrid::kRows; ++k) {
        const int code = r.code > 100 ? r.code + 100 * k : r.code;
        Put(row + k, r.first, r.last, code);
      }
    }
  }
};

void BuildMap(Library& lib, int number, const std::string& packed, bool restoring) {
  KeyInputState& st = *lib.input;
  st.grid.ClearAllBut25();
  const bool row25Began1 = lib.platform.screen.At(25, 1).ch == '1';
  HotSpotRect rect;
  const std::vector<R> callers = UnpackHotSpots(packed, &rect);
  Builder b{st.grid};
  const auto builtIn = BuiltInHotSpotMap(number);
  bool packedKeepsPalette = !callers.empty() && callers.front().row < 0;
  if (!builtIn.empty()) {
    b.Apply(builtIn, callers);
  } else {
    b.Apply(kDefaultMap);
    for (int r = rect.top; r <= rect.bottom; ++r)
      for (int c = rect.left; c <= rect.right; ++c) st.grid.Set(r, c, 0);
    // The caller's records are plain hot spots: count records of the form
    // engine's lists are honoured as in the built-in maps.
    b.Apply(callers);
  }
  if (row25Began1 && !b.hasRow25) b.Apply(kMap9999);
  st.mapBuilt = true;
  if (!restoring && !b.keepPalette && !packedKeepsPalette) ResetPalette(lib.platform);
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
  const bool probed = st.driverProbed, installed = st.driverInstalled;
  st = KeyInputState{};
  st.driverProbed = probed;
  st.driverInstalled = installed;
  st.initialised = true;
  lib.editor.KeyText.clear();
  if (s.KeyCode == 0) return false;
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(lib, ax, bx, cx, dx);
  st.mouseOn = ax != 0 && s.KeyCode != getkey::kLastMousePosition;
  if (st.mouseOn) {
    int temporary = 0;
    if (s.KeyCode <= getkey::kFirstTemporary && s.KeyCode >= getkey::kLastTemporary) {
      temporary = s.KeyCode;
      s.KeyCode = ClampInt16(-(1000 * s.MessageRow + 10 * s.MessageColumn + 9));
    }
    const int k = s.KeyCode;
    if ((k >= -19 && k <= -1) || (k >= -25809 && k <= -1010)) {
      const int v = -k;
      const int row = v / 1000, col = v / 10 % 100, d = v % 10;
      if (row >= 1 && row <= 25 && col >= 1 && col <= 80) {
        std::int16_t fax = 4, fbx = 0, fcx = ClampInt16((col - 1) * 8), fdx = ClampInt16((row - 1) * 8);
        MouseCall(lib, fax, fbx, fcx, fdx);
        st.cursorShown = true;
        NoteMousePosition(st, row, col);
      }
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
      if (now < start) now += 86400;
      if (now - start >= st.repeatDelay) break;
      lib.platform.clock().Idle();
      MouseState(lib, row, col, left, right);
    }
    st.leftDown = false;
  }
  s.KeyCode = 0;
  for (;;) {
    keyText = lib.platform.keyboard().Poll();
    if (st.mouseOn) {
      MouseState(lib, row, col, left, right);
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
          if (code == 100) code = 100 * row + col;
          if (code > 100 && code == noted) code = -1;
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
  if (k.size() == 2 && k[0] == '\0') return static_cast<unsigned char>(k[1]) - keycode::kExtendedOffset;
  return 0;
}

std::int16_t HotSpotGrid::At(int row, int col) const {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return 0;
  return cells[static_cast<std::size_t>(row * kCols + col)];
}

void HotSpotGrid::Set(int row, int col, std::int16_t code) {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
  cells[static_cast<std::size_t>(row * kCols + col)] = code;
}

void HotSpotGrid::ClearRow(int row) {
  for (int c = 0; c < kCols; ++c) Set(row, c, 0);
}

void HotSpotGrid::ClearAllBut25() {
  for (int r = 0; r < kRows; ++r)
    if (r != 25) ClearRow(r);
}

std::string PackHotSpots(const HotSpotRect& rect, std::span<const HotSpotRecord> records) {
  std::string out;
  auto put = [&out](std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  };
  put(rect.top);
  put(rect.left);
  put(rect.bottom);
  put(rect.right);
  for (const auto& r : records) {
    if (r.row == 0) break;
    put(r.row);
    put(r.first);
    put(r.last);
    put(r.code);
  }
  for (int i = 0; i < 4; ++i) put(0);
  return out;
}

std::vector<HotSpotRecord> UnpackHotSpots(std::string_view text, HotSpotRect* rect) {
  auto get = [&text](std::size_t at) {
    const auto lo = static_cast<unsigned char>(text[at]);
    const auto hi = static_cast<unsigned char>(text[at + 1]);
    return WrapInt16(lo | hi << 8);
  };
  std::vector<HotSpotRecord> out;
  if (rect) *rect = {};
  if (text.size() < 8) return out;
  if (rect) *rect = {get(0), get(2), get(4), get(6)};
  for (std::size_t at = 8; at + 8 <= text.size(); at += 8) {
    const HotSpotRecord r{get(at), get(at + 2), get(at + 4), get(at + 6)};
    if (r.row == 0) break;
    out.push_back(r);
  }
  return out;
}

std::span<const HotSpotRecord> BuiltInHotSpotMap(int number) {
  for (const auto& b : kBuiltIns)
    if (b.number == number) return b.records;
  return {};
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
  if (k <= getkey::kFirstMap && k >= getkey::kLastTemporary) {
    // Without a mouse the maps are only remembered: a key typed ahead stays
    // in the buffer for the caller's next read.
    if (k >= getkey::kLastMap) {
      const int number = -k;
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
  WaitForKey(lib, k != getkey::kWait);
}

void MouseCall(Library& lib, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
  KeyInputState& st = *lib.input;
  if (!st.driverProbed) {
    st.driverProbed = true;
    st.driverInstalled = lib.platform.mouse().Installed();
  }
  if (!st.driverInstalled) return;
  lib.platform.mouse().Call(ax, bx, cx, dx);
}

void MouseState(Library& lib, int& row, int& col, int& left, int& right) {
  std::int16_t ax = 3, bx = 0, cx = 0, dx = 0;
  MouseCall(lib, ax, bx, cx, dx);
  row = dx / 8 + 1;
  col = cx / 8 + 1;
  left = (bx & 1) ? -1 : 0;
  right = (bx & 2) ? -1 : 0;
}

void MouseShow(Library& lib) {
  std::int16_t ax = 1, bx = 0, cx = 0, dx = 0;
  MouseCall(lib, ax, bx, cx, dx);
}

void MouseHide(Library& lib) {
  std::int16_t ax = 2, bx = 0, cx = 0, dx = 0;
  MouseCall(lib, ax, bx, cx, dx);
}

}  // namespace kevul
