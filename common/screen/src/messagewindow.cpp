// ShowMessageWindow: drawing a message window and waiting for its keys.
#include <algorithm>
#include <initializer_list>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/messagewindow.h"
#include "common/screen/regions.h"

namespace kevul {

namespace {

constexpr unsigned char kFullBlock = 0xDB;   // opening mark of a field
constexpr unsigned char kVertical = 0xB3;    // closing mark of a field
constexpr unsigned char kCornerBL = 0xC0;    // first character of the key line
constexpr unsigned char kCornerBR = 0xD9;
constexpr unsigned char kHorizontal = 0xC4;

struct Stretch {
  int column, length, fg, bg;
};

// The numbers come in fours: column, length, foreground, background. Column 0 ends the list, and
// values missing from the last group read as 0, so {1, 80, 15} gives background 0.
std::vector<Stretch> StretchesOf(const std::vector<int>& v) {
  std::vector<Stretch> out;
  for (std::size_t i = 0; i + 3 < v.size() + 3; i += 4) {
    auto at = [&v](std::size_t k) { return k < v.size() ? v[k] : 0; };
    if (at(i) == 0) break;
    out.push_back({at(i), at(i + 1), at(i + 2), at(i + 3)});
  }
  return out;
}

struct Window {
  int top = 1, left = 1, bottom = 1, right = 80;
  int style = 0, tones = 0;
  bool shadow = false;
  bool saved = false;
  bool mono = false;
  std::vector<HotSpotRecord> spots;
  // Fields are numbered in the order they are drawn, from the top line down.
  int nextField = kFirstWindowField;
};

void PrintInColors(TextScreen& screen, int row, int col, std::string_view text, int fg, int bg, bool mono) {
  if (mono) MonoColors(fg, bg);
  screen.SetColor(fg, bg);
  screen.PrintAt(row, col, text);
}

// Column (0-based within `line`) of the first of `marks` at or after `from`.
std::size_t FindAny(const std::string& line, std::size_t from, std::initializer_list<unsigned char> marks) {
  for (std::size_t i = from; i < line.size(); ++i)
    for (unsigned char m : marks)
      if (static_cast<unsigned char>(line[i]) == m) return i;
  return std::string::npos;
}

// A button reaches from its word to just before the next horizontal line character. With the
// window at column 10, a word at index 2 and the line at index 12 give columns 12 to 21.
void AddButtons(Window& w, const std::string& line, int row) {
  const std::string up = text::UpperCase(line);
  auto button = [&](std::string_view word, const std::string& in, int code, bool cornerEnds) {
    const auto at = in.find(word);
    if (at == std::string::npos) return;
    // For ESC the bottom right corner ends the button too, so that the corner does not become part
    // of it.
    std::size_t end = cornerEnds ? FindAny(line, at + word.size(), {kHorizontal, kCornerBR})
                                 : FindAny(line, at + word.size(), {kHorizontal});
    // Without an end mark the button runs to the window's right edge.
    if (end == std::string::npos) end = line.size();
    w.spots.push_back({ClampInt16(row), ClampInt16(w.left + static_cast<int>(at)), ClampInt16(w.left + static_cast<int>(end) - 1), ClampInt16(code)});
  };
  button("INVIO", up, keycode::kEnter, false);
  button("ESC", up, keycode::kEsc, true);
  button("F5", line, keycode::kF5, false);
}

void DrawLine(Library& lib, Window& w, const std::string& record, int offset, int lineNo,
              const std::vector<Stretch>& stretches) {
  TextScreen& screen = lib.platform.screen;
  const int width = w.right - w.left + 1;
  const int row = w.top + lineNo - 1;
  std::string line(static_cast<std::size_t>(width), ' ');
  // The offset skips the header fields that stand before the body text. Columns past the end of
  // the record stay blank.
  for (int i = 0; i < width; ++i) {
    const std::size_t from = static_cast<std::size_t>(offset + i);
    if (from < record.size()) line[static_cast<std::size_t>(i)] = record[from];
  }
  for (const auto& s : stretches) {
    // Stretches stay inside the window: what lies outside it would not be
    // put back when the window closes.
    if (s.column < 1 || s.column > width || s.length <= 0) continue;
    // In a window 72 columns wide, a stretch from column 70 with length 10 is cut to 3.
    const int n = std::min(s.length, width - s.column + 1);
    PrintInColors(screen, row, w.left + s.column - 1,
                  std::string_view(line).substr(static_cast<std::size_t>(s.column - 1), static_cast<std::size_t>(n)),
                  s.fg, s.bg, w.mono);
  }
  // A line yields at most one field, from its first opening mark. The hot spot starts one cell
  // before the mark and ends on the closing one: in a window at column 10, marks at index 5 and 12
  // give columns 14 to 22. With no closing mark it ends four cells after the opening one.
  const auto open = FindAny(line, 0, {'[', kFullBlock});
  if (open != std::string::npos) {
    const auto close = FindAny(line, open + 1, {']', kVertical});
    const int first = w.left + static_cast<int>(open) - 1;
    const int last = close == std::string::npos ? w.left + static_cast<int>(open) + 4 : w.left + static_cast<int>(close);
    w.spots.push_back({ClampInt16(row), ClampInt16(std::max(first, 1)), ClampInt16(std::min(last, 80)), ClampInt16(w.nextField++)});
  }
  if (!line.empty() && static_cast<unsigned char>(line[0]) == kCornerBL) AddButtons(w, line, row);
  // The shadow at the right starts one row below the top, which makes it look shifted down.
  if (w.shadow && lineNo >= 2) {
    if (w.mono) {
      PrintInColors(screen, row, w.right + 1, " ", 8, 0, false);
    } else {
      RecolorText(screen, row, w.right + 1, 1, 8, 0);
    }
  }
}

void DrawShadowBelow(Library& lib, const Window& w) {
  TextScreen& screen = lib.platform.screen;
  const int row = w.bottom + 1;
  // The shadow is as long as the window is wide, moved one column right: a window from 10 to 40
  // has it under 11 to 41.
  const int length = w.right + 1 - (w.left + 1) + 1;
  if (w.mono) {
    PrintInColors(screen, row, w.left + 1, std::string(static_cast<std::size_t>(length), ' '), 8, 0, false);
  } else {
    RecolorText(screen, row, w.left + 1, length, 8, 0);
  }
}

// Values from 1 to 80 are a number of message tones. Higher ones sound a warning tone with the
// excess over 80, so 85 passes 5. Zero and negative values are silent.
void SoundTones(Library& lib, int tones) {
  if (tones >= 1 && tones <= 80) {
    for (int i = 0; i < tones; ++i) MessageTone(lib.platform.tones());
  } else if (tones > 80) {
    WarningTone(lib.platform.tones(), tones - 80);
  }
}

// Whether the key list accepts a code; sets `close` when a kWindowCloseAfterKey
// stands on the way.
bool Accepts(const std::vector<int>& keys, int code, bool& close) {
  close = false;
  // A list that can accept nothing (empty, or only -3 before its end) would
  // hold the operator in the window for ever: it takes any key instead.
  bool acceptsSomething = false;
  for (int k : keys) {
    if (k == kWindowKeysEnd) break;
    if (k != kWindowCloseAfterKey) acceptsSomething = true;
  }
  if (!acceptsSomething) {
    // Even when any key is taken, a close entry before the end mark still closes the window.
    const auto closeAt = std::find(keys.begin(), keys.end(), kWindowCloseAfterKey);
    close = closeAt != keys.end() && closeAt < std::find(keys.begin(), keys.end(), kWindowKeysEnd);
    return true;
  }
  int nonZero = 0;
  for (int k : keys) {
    if (k == kWindowKeysEnd) return false;
    ++nonZero;
    // The entry affects the keys listed after it: with Enter, close, Esc in the list, Enter leaves
    // the window standing and Esc closes it.
    if (k == kWindowCloseAfterKey) {
      close = true;
      continue;
    }
    if (k == kWindowAnyKey || k == code) return true;
    if (k == kAnyWindowField && code >= kFirstWindowField) return true;
  }
  // Without an end mark, a list of twelve or more entries accepts any code, while a shorter one
  // refuses what it does not name.
  return nonZero >= 12;
}

}  // namespace

// The header records are read first and give the frame, then the body is drawn line by line while
// hot spots are collected, and at last the keys are awaited. The caller reads the result from
// KeyCode, MessageWidth and the message state.
void ShowMessageWindow(Library& lib, const MessageRecords& records, const WindowRequest& request) {
  SharedBlock& s = lib.shared;
  const std::int16_t callerKeyCode = request.callerKeyCode;
  WindowDefinition def = DefaultWindow(s.MessageRow, s.MessageColumn);
  WindowParseState ps;
  const long n = request.first;
  std::optional<std::string> record = records(n);
  int offset = 0;
  std::optional<std::string> firstBody;
  long next = n;
  // Header records, up to the first body line.
  while (record && IsWindowHeader(*record)) {
    // A positive result is the column, counted from 1, where body text begins in the header record
    // itself: 21 gives offset 20. That offset then applies to the later body lines as well.
    const int p = ParseWindowHeader(*record, def, ps);
    ++next;
    if (p > 0) {
      offset = p - 1;
      firstBody = *record;
      break;
    }
    record = records(next);
  }
  // The loop stopped at a record that is no header, so that record is already the first body line.
  if (!firstBody && record) {
    firstBody = *record;
    ++next;
  }
  // The request's own fields are parsed last, over the same definition, so they win over those of
  // the archive.
  if (!request.override.empty()) {
    WindowParseState os;
    ParseWindowHeader("@@" + request.override, def, os);
  }
  Window w;
  w.mono = request.monochrome || VideoMode(lib.platform) != 3;
  w.top = std::clamp(def.frame[0], 1, 25);
  w.left = std::clamp(def.frame[1], 1, 80);
  int highest = 0;
  for (int L = 1; L <= 25; ++L)
    if (def.lineDefined[static_cast<std::size_t>(L)]) highest = L;
  w.bottom = std::clamp(std::max(def.frame[2], w.top + highest - 1), w.top, 25);
  w.right = std::clamp(def.frame[3], w.left, 80);
  w.style = def.frame[4];
  w.tones = def.frame[5];
  // The shadow needs a free column at the right and a row below. The limit of 24 keeps it off row
  // 25: a bottom of 23 puts it on row 24.
  w.shadow = w.style >= 10 && w.bottom < 24 && w.right < 80;
  const int rows = w.bottom - w.top + 1;
  // Styles that end in 0, such as 0, 10 and 20, save what lies beneath; negative styles do not.
  const bool saveIt = w.style >= 0 && w.style % 10 == 0;
  if (rows == 1 && w.top == s.MessageRow && w.left == s.MessageColumn) {
    // A one-row window at the message place is a message of its width: the
    // next message clears it, so no region is kept for it.
    s.MessageWidth = ClampInt16(w.right - w.left + 1);
    s.LastMessageCode = status::kOk;
    lib.messages->textShown = true;
    lib.messages->textRow = w.top;
    lib.messages->textCol = w.left;
  } else if (saveIt) {
    // The saved region includes the shadow, which would otherwise stay on the screen after the
    // window closes.
    std::int16_t t = ClampInt16(w.top), l = ClampInt16(w.left), b = ClampInt16(w.bottom + (w.shadow ? 1 : 0)),
                 r = ClampInt16(w.right + (w.shadow ? 1 : 0));
    const std::size_t before = lib.regions->levels.size();
    SaveRestoreRegion(lib, t, l, b, r);
    // The window counts as saved only if a level was really added, since closing it later takes
    // one level away.
    if (lib.regions->levels.size() > before) {
      w.saved = true;
      s.MessageWidth = ClampInt16(s.MessageWidth - 1);
    }
  }
  // Body lines.
  std::vector<Stretch> stretches;
  bool ended = false;
  for (int L = 1; L <= rows; ++L) {
    std::string text(80, ' ');
    if (L == 1 && firstBody) {
      text = *firstBody;
    } else if (L > 1 && !ended) {
      record = records(next);
      ++next;
      // A header record belongs to the next window, so it ends the body just as an unreadable
      // record does.
      if (!record || IsWindowHeader(*record)) {
        ended = true;
      } else {
        text = *record;
      }
    }
    if (L == 1 && !firstBody) ended = true;
    if (def.lineDefined[static_cast<std::size_t>(L)]) stretches = StretchesOf(def.lines[static_cast<std::size_t>(L)]);
    // Lines after the body's end are drawn blank, so that the window is whole.
    DrawLine(lib, w, ended ? std::string(80, ' ') : text, ended ? 0 : offset, L, stretches);
  }
  if (w.shadow) DrawShadowBelow(lib, w);
  SoundTones(lib, w.tones);

  bool temporaryMap = false;
  if (w.saved && rows > 1) {
    const bool callerTemporary = callerKeyCode <= getkey::kFirstTemporary && callerKeyCode >= getkey::kLastTemporary;
    std::vector<HotSpotRecord> spots = w.spots;
    // A window without fields or buttons still keeps the palette: its map
    // then holds one cell of code 0, which the rectangle has cleared anyway.
    if (spots.empty()) spots.push_back({ClampInt16(w.top), ClampInt16(w.left), ClampInt16(w.left), 0});
    // The negative row tells BuildHotSpotGrid to keep the palette; the hot spot itself still lands
    // on the positive row.
    spots.front().row = ClampInt16(-spots.front().row);
    lib.editor.KeyText = PackHotSpots({ClampInt16(w.top), ClampInt16(w.left), ClampInt16(w.bottom), ClampInt16(w.right)}, spots);
    s.KeyCode = callerTemporary ? callerKeyCode : ClampInt16(getkey::kLastTemporary);
    GetKey(lib);
    temporaryMap = true;
  }
  // Keys typed before the window appeared must not answer it.
  lib.platform.keyboard().Flush();

  // Without a key list the window stays open with its temporary map. ShowMessage restores region
  // and map when a later call closes it.
  if (!def.hasKeys) return;
  for (;;) {
    s.KeyCode = 0;
    GetKey(lib);
    // A typed key is turned into its code, while a click already has one in KeyCode. Keys unknown
    // to KeyCodeOf give 0.
    const int code = lib.editor.KeyText.empty() ? s.KeyCode : KeyCodeOf(lib.editor.KeyText);
    bool close = false;
    if (Accepts(def.keys, code, close)) {
      // The map is restored before the answer is stored, because the command to GetKey travels in
      // KeyCode too.
      if (temporaryMap) {
        s.KeyCode = getkey::kRestoreMap;
        GetKey(lib);
      }
      s.KeyCode = ClampInt16(code);
      lib.messages->acceptedKey = true;
      if (close && w.saved) {
        std::int16_t t = 0, l = 0, b = 0, r = 0;
        SaveRestoreRegion(lib, t, l, b, r);
        // Closing the window takes back the step counted when its region was saved, so -1 returns
        // to 0.
        s.MessageWidth = ClampInt16(s.MessageWidth + 1);
      }
      return;
    }
  }
}

}  // namespace kevul
