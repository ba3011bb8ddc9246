// ShowMessage, ShowArchiveMessage and ParseWindowHeader.
#include "common/screen/message.h"


#include <algorithm>
#include <initializer_list>
#include <sys/stat.h>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/input.h"
#include "common/screen/regions.h"
#include "platform/cp437.h"

namespace kevul {

using namespace kevul::literals;

namespace {

constexpr double kToneHertz = 876;
constexpr double kToneTicks = 2;

constexpr unsigned char kFullBlock = 0xDB;   // opening mark of a field
constexpr unsigned char kVertical = 0xB3;    // closing mark of a field
constexpr unsigned char kCornerBL = 0xC0;    // first character of the key line
constexpr unsigned char kCornerBR = 0xD9;
constexpr unsigned char kHorizontal = 0xC4;

using text::IsDigit;
using text::TrimRight;
using text::TwoDigitValue;

// The value of a two-character number field: an optional sign and the digits
// up to the first other character ("-1" is -1, "05" is 5, ".5" is 0).
int FieldNumber(char a, char b) {
  int sign = 1, value = 0;
  const char cs[2] = {a, b};
  std::size_t i = 0;
  if (cs[0] == '-') {
    sign = -1;
    i = 1;
  }
  for (; i < 2 && IsDigit(cs[i]); ++i) value = value * 10 + (cs[i] - '0');
  return sign * value;
}

bool StartsNumber(char c) { return c == '-' || c == '.' || c == '/' || IsDigit(c); }

void StoreValue(WindowDefinition& def, const WindowParseState& st, int value) {
  const int index = st.count;  // from 1
  if (st.line == 0) {
    if (index >= 1 && index <= 6) def.frame[static_cast<std::size_t>(index - 1)] = value;
  } else if (st.line == -1) {
    def.hasKeys = true;
    if (index >= 1 && index <= 12) {
      if (static_cast<int>(def.keys.size()) < index) def.keys.resize(static_cast<std::size_t>(index), 0);
      def.keys[static_cast<std::size_t>(index - 1)] = value;
    }
  } else if (st.line >= 1 && st.line <= 25) {
    // A line holds at most one stretch per column of the screen.
    constexpr int kMaxValues = 4 * 80;
    auto& v = def.lines[static_cast<std::size_t>(st.line)];
    def.lineDefined[static_cast<std::size_t>(st.line)] = true;
    if (index >= 1 && index <= kMaxValues) {
      if (static_cast<int>(v.size()) < index) v.resize(static_cast<std::size_t>(index), 0);
      v[static_cast<std::size_t>(index - 1)] = value;
    }
  }
}

struct Stretch {
  int column, length, fg, bg;
};

std::vector<Stretch> StretchesOf(const std::vector<int>& v) {
  std::vector<Stretch> out;
  for (std::size_t i = 0; i + 3 < v.size() + 3; i += 4) {
    auto at = [&v](std::size_t k) { return k < v.size() ? v[k] : 0; };
    if (at(i) == 0) break;
    out.push_back({at(i), at(i + 1), at(i + 2), at(i + 3)});
  }
  return out;
}

// ---------------------------------------------------------------- request

struct Request {
  bool valid = false;      // something to show
  bool remember = false;   // only remembers the archive
  std::string name;
  int number = 0;          // file number, 0 = a free one
  char letter = 'C';
  long message = 0;
  std::string override;    // header fields after the second "@@"
};

// n, then optionally "@@" and header fields.
void ParseNumberPart(std::string_view s, Request& r) {
  std::size_t i = 0;
  long n = 0;
  while (i < s.size() && IsDigit(s[i])) {
    if (n < 100000000) n = n * 10 + (s[i] - '0');
    ++i;
  }
  r.message = n;
  const auto at = s.find("@@", i);
  if (at != std::string_view::npos) r.override = std::string(s.substr(at + 2));
}

Request ParseRequest(const std::string& text, MessageState& st) {
  Request r;
  if (text.size() < 3 || static_cast<unsigned char>(text[2]) < 'A') {
    // A message of the remembered archive.
    if (st.archiveName.empty()) return r;
    r.name = st.archiveName;
    r.number = st.archiveNumber;
    r.letter = st.archiveLetter;
    ParseNumberPart(text, r);
    r.valid = true;
    return r;
  }
  r.number = std::max(TwoDigitValue(text), 0);
  r.letter = text[2];
  const std::string_view rest = std::string_view(text).substr(3);
  const auto at = rest.find("@@");
  std::string name(rest.substr(0, at));
  if (at != std::string_view::npos && !name.empty() && name.back() == '#') name.pop_back();
  if (name.empty()) return r;
  r.name = name;
  if (at == std::string_view::npos) {
    r.remember = true;
    return r;
  }
  ParseNumberPart(rest.substr(at + 2), r);
  r.valid = true;
  return r;
}

// ---------------------------------------------------------------- archive file

// Record n of the archive (80 columns); nullopt when it cannot be read. A
// record past the end reads as blanks.
std::optional<std::string> ReadRecord(Library& lib, int number, long n, std::string& buffer) {
  FileTable& files = lib.platform.files;
  const std::int64_t length = files.Lof(number);
  std::string text(80, ' ');
  if (n < 1 || (n - 1) * static_cast<std::int64_t>(kMessageRecordLength) >= length) return text;
  if (files.Get(number, n) != DosError::None) return std::nullopt;
  const std::int64_t inFile = length - (n - 1) * static_cast<std::int64_t>(kMessageRecordLength);
  const std::size_t have = static_cast<std::size_t>(std::min<std::int64_t>(inFile, 80));
  for (std::size_t i = 0; i < have && i < buffer.size(); ++i) text[i] = buffer[i];
  return text;
}

bool IsHeaderRecord(std::string_view r) { return r.size() >= 2 && r[0] == '@' && r[1] == '@'; }

// ---------------------------------------------------------------- window drawing

struct Window {
  int top = 1, left = 1, bottom = 1, right = 80;
  int style = 0, tones = 0;
  bool shadow = false;
  bool saved = false;
  bool mono = false;
  std::vector<HotSpotRecord> spots;
  int nextField = 101;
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

void AddButtons(Window& w, const std::string& line, int row) {
  const std::string up = text::UpperCase(line);
  auto button = [&](std::string_view word, const std::string& in, int code, bool cornerEnds) {
    const auto at = in.find(word);
    if (at == std::string::npos) return;
    std::size_t end = cornerEnds ? FindAny(line, at + word.size(), {kHorizontal, kCornerBR})
                                 : FindAny(line, at + word.size(), {kHorizontal});
    if (end == std::string::npos) end = line.size();
    w.spots.push_back({ClampInt16(row), ClampInt16(w.left + static_cast<int>(at)), ClampInt16(w.left + static_cast<int>(end) - 1), ClampInt16(code)});
  };
  button("INVIO", up, -1, false);
  button("ESC", up, 11, true);
  button("F5", line, 5, false);
}

void DrawLine(Library& lib, Window& w, const std::string& record, int offset, int lineNo,
              const std::vector<Stretch>& stretches) {
  TextScreen& screen = lib.platform.screen;
  const int width = w.right - w.left + 1;
  const int row = w.top + lineNo - 1;
  std::string line(static_cast<std::size_t>(width), ' ');
  for (int i = 0; i < width; ++i) {
    const std::size_t from = static_cast<std::size_t>(offset + i);
    if (from < record.size()) line[static_cast<std::size_t>(i)] = record[from];
  }
  for (const auto& s : stretches) {
    // Stretches stay inside the window: what lies outside it would not be
    // put back when the window closes.
    if (s.column < 1 || s.column > width || s.length <= 0) continue;
    const int n = std::min(s.length, width - s.column + 1);
    PrintInColors(screen, row, w.left + s.column - 1,
                  std::string_view(line).substr(static_cast<std::size_t>(s.column - 1), static_cast<std::size_t>(n)),
                  s.fg, s.bg, w.mono);
  }
  const auto open = FindAny(line, 0, {'[', kFullBlock});
  if (open != std::string::npos) {
    const auto close = FindAny(line, open + 1, {']', kVertical});
    const int first = w.left + static_cast<int>(open) - 1;
    const int last = close == std::string::npos ? w.left + static_cast<int>(open) + 4 : w.left + static_cast<int>(close);
    w.spots.push_back({ClampInt16(row), ClampInt16(std::max(first, 1)), ClampInt16(std::min(last, 80)), ClampInt16(w.nextField++)});
  }
  if (!line.empty() && static_cast<unsigned char>(line[0]) == kCornerBL) AddButtons(w, line, row);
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
  const int length = w.right + 1 - (w.left + 1) + 1;
  if (w.mono) {
    PrintInColors(screen, row, w.left + 1, std::string(static_cast<std::size_t>(length), ' '), 8, 0, false);
  } else {
    RecolorText(screen, row, w.left + 1, length, 8, 0);
  }
}

void SoundTones(Library& lib, int tones) {
  if (tones >= 1 && tones <= 80) {
    for (int i = 0; i < tones; ++i) lib.platform.tones().Sound(kToneHertz, kToneTicks);
  } else if (tones > 80) {
    WarningTone(lib.platform.tones(), tones - 80);
  }
}

// Whether the key list accepts a code; sets `close` when a -3 stands on the way.
bool Accepts(const std::vector<int>& keys, int code, bool& close) {
  close = false;
  // A list that can accept nothing (empty, or only -3 before its end) would
  // hold the operator in the window for ever: it takes any key instead.
  bool acceptsSomething = false;
  for (int k : keys) {
    if (k == 0) break;
    if (k != -3) acceptsSomething = true;
  }
  if (!acceptsSomething) {
    close = std::find(keys.begin(), keys.end(), -3) != keys.end() &&
            std::find(keys.begin(), keys.end(), -3) < std::find(keys.begin(), keys.end(), 0);
    return true;
  }
  int nonZero = 0;
  for (int k : keys) {
    if (k == 0) return false;
    ++nonZero;
    if (k == -3) {
      close = true;
      continue;
    }
    if (k == -2 || k == code) return true;
    if (k == kAnyWindowField && code >= 101) return true;
  }
  return nonZero >= 12;
}

void ShowWindow(Library& lib, const Request& req, int firstRecord, long n, std::string& buffer,
                std::int16_t callerKeyCode) {
  SharedBlock& s = lib.shared;
  WindowDefinition def = DefaultWindow(s.MessageRow, s.MessageColumn);
  WindowParseState ps;
  std::optional<std::string> record = ReadRecord(lib, firstRecord, n, buffer);
  int offset = 0;
  std::optional<std::string> firstBody;
  long next = n;
  // Header records, up to the first body line.
  while (record && IsHeaderRecord(*record)) {
    const int p = ParseWindowHeader(*record, def, ps);
    ++next;
    if (p > 0) {
      offset = p - 1;
      firstBody = *record;
      break;
    }
    record = ReadRecord(lib, firstRecord, next, buffer);
  }
  if (!firstBody && record) {
    firstBody = *record;
    ++next;
  }
  if (!req.override.empty()) {
    WindowParseState os;
    ParseWindowHeader("@@" + req.override, def, os);
  }
  Window w;
  w.mono = req.letter == 'M' || VideoMode(lib.platform) != 3;
  w.top = std::clamp(def.frame[0], 1, 25);
  w.left = std::clamp(def.frame[1], 1, 80);
  int highest = 0;
  for (int L = 1; L <= 25; ++L)
    if (def.lineDefined[static_cast<std::size_t>(L)]) highest = L;
  w.bottom = std::clamp(std::max(def.frame[2], w.top + highest - 1), w.top, 25);
  w.right = std::clamp(def.frame[3], w.left, 80);
  w.style = def.frame[4];
  w.tones = def.frame[5];
  w.shadow = w.style >= 10 && w.bottom < 24 && w.right < 80;
  const int rows = w.bottom - w.top + 1;
  const bool saveIt = w.style >= 0 && w.style % 10 == 0;
  if (rows == 1 && w.top == s.MessageRow && w.left == s.MessageColumn) {
    // A one-row window at the message place is a message of its width: the
    // next message clears it, so no region is kept for it.
    s.MessageWidth = ClampInt16(w.right - w.left + 1);
    s.LastMessageCode = 0;
    lib.messages->textShown = true;
    lib.messages->textRow = w.top;
    lib.messages->textCol = w.left;
  } else if (saveIt) {
    std::int16_t t = ClampInt16(w.top), l = ClampInt16(w.left), b = ClampInt16(w.bottom + (w.shadow ? 1 : 0)),
                 r = ClampInt16(w.right + (w.shadow ? 1 : 0));
    const std::size_t before = lib.regions->levels.size();
    SaveRestoreRegion(lib, t, l, b, r);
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
      record = ReadRecord(lib, firstRecord, next, buffer);
      ++next;
      if (!record || IsHeaderRecord(*record)) {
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
    spots.front().row = ClampInt16(-spots.front().row);
    lib.editor.KeyText = PackHotSpots({ClampInt16(w.top), ClampInt16(w.left), ClampInt16(w.bottom), ClampInt16(w.right)}, spots);
    s.KeyCode = callerTemporary ? callerKeyCode : ClampInt16(getkey::kLastTemporary);
    GetKey(lib);
    temporaryMap = true;
  }
  lib.platform.keyboard().Flush();

  if (!def.hasKeys) return;
  for (;;) {
    s.KeyCode = 0;
    GetKey(lib);
    const int code = lib.editor.KeyText.empty() ? s.KeyCode : KeyCodeOf(lib.editor.KeyText);
    bool close = false;
    if (Accepts(def.keys, code, close)) {
      if (temporaryMap) {
        s.KeyCode = getkey::kRestoreMap;
        GetKey(lib);
      }
      s.KeyCode = ClampInt16(code);
      lib.messages->acceptedKey = true;
      if (close && w.saved) {
        std::int16_t t = 0, l = 0, b = 0, r = 0;
        SaveRestoreRegion(lib, t, l, b, r);
        s.MessageWidth = ClampInt16(s.MessageWidth + 1);
      }
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- public

WindowDefinition DefaultWindow(int messageRow, int messageColumn) {
  WindowDefinition def;
  def.frame = {messageRow, messageColumn, messageRow, 79, 0, 0};
  def.lines[1] = {1, 80 - messageColumn, 0, 7};
  def.lineDefined[1] = true;
  return def;
}

int ParseWindowHeader(std::string_view record, WindowDefinition& def, WindowParseState& st) {
  const std::size_t used = TrimRight(record.substr(0, std::min<std::size_t>(record.size(), 79))).size();
  for (std::size_t c = 0; c + 1 < 80; c += 2) {
    const char a = c < record.size() ? record[c] : ' ';
    const char b = c + 1 < record.size() ? record[c + 1] : ' ';
    if (a == '@' && b == '@') {
      // Selector: the next field names the line.
      c += 2;
      const char x = c < record.size() ? record[c] : ' ';
      const char y = c + 1 < record.size() ? record[c + 1] : ' ';
      const int line = FieldNumber(x, y);
      if (!st.selected || line != st.line) {
        st.selected = true;
        st.line = line;
        st.count = 0;
        if (line >= 1 && line <= 25) {
          def.lines[static_cast<std::size_t>(line)].clear();
          def.lineDefined[static_cast<std::size_t>(line)] = true;
        }
        if (line == -1) {
          def.keys.clear();
          def.hasKeys = true;
        }
      }
      continue;
    }
    if (StartsNumber(a)) {
      if (!st.selected) continue;
      ++st.count;
      StoreValue(def, st, FieldNumber(a, b));
      continue;
    }
    // Any other field ends the header; text from here on is a body line.
    const int p = static_cast<int>(c) + 1;
    return static_cast<int>(used) >= p ? p : 0;
  }
  return 0;
}

std::string FixedMessageText(int code, int messageColumn) {
  switch (code) {
    case 1: return "** Immissione dati non ammessa";
    case 2: return "** Dato mancante";
    case 3: case 4: case 5: return "** Dato numerico non valido";
    case 6: case 7: case 8: return "** Data non valida";
    case 9: return "** Dato non ammesso";
    case 999: {
      std::string t = "** Archivio messaggi non disponibile";
      const int pad = 45 - messageColumn;
      if (pad > 0) t.append(static_cast<std::size_t>(pad), ' ');
      return t;
    }
    default: return {};
  }
}

int OpenMessageArchive(Library& lib, int number, std::string_view dosName) {
  // Shared random access, the number closed first, one try (what the
  // shared-file open code 110 does). An archive that is not there counts as
  // not available: the open would create it empty, and that empty file is
  // taken away again. "Created" is only believed of an empty file: the
  // existence test before the open does not see hidden or system files, and
  // such an archive, which holds its records, is read as any other and never
  // removed. StatusCode is left as it was.
  FileTable& files = lib.platform.files;
  const std::string name(dosName);
  files.Close(number);
  const bool existed = PathCheck(lib, name) != 0;
  OpenSpec spec;
  spec.mode = FileMode::Random;
  spec.share = Share::DenyNone;
  spec.recordLength = kMessageRecordLength;
  if (const DosError e = files.Open(number, name, spec); e != DosError::None) {
    files.Close(number);
    return Code(e);
  }
  if (existed || files.Lof(number) > 0) return 0;
  files.Close(number);
  files.Kill(name);
  return status::kCreated + 1;  // random shared
}

void ShowArchiveMessage(Library& lib) {
  SharedBlock& s = lib.shared;
  MessageState& st = *lib.messages;
  const std::int16_t callerKeyCode = s.KeyCode;
  const std::string text = s.MessageText;
  s.MessageText.clear();
  Request req = ParseRequest(text, st);
  if (req.remember) {
    if (st.archiveNumber > 0) lib.platform.files.Close(st.archiveNumber);
    st.archiveName = req.name;
    st.archiveNumber = req.number;
    st.archiveLetter = req.letter;
    return;
  }
  if (!req.valid) return;
  // A request that names its archive forgets the remembered one.
  if (text.size() >= 3 && static_cast<unsigned char>(text[2]) >= 'A') st.archiveName.clear();
  FileTable& files = lib.platform.files;
  const int number = req.number > 0 ? req.number : files.FreeNumber();
  if (number <= 0 || number > FileTable::kMaxNumber || OpenMessageArchive(lib, number, req.name) != 0) {
    s.StatusCode = 999;
    if (number > 0 && number <= FileTable::kMaxNumber) files.Close(number);
    return;
  }
  std::string buffer;
  files.BindRecord(number, &buffer);
  const std::optional<std::string> record = ReadRecord(lib, number, req.message, buffer);
  if (!record) {
    s.StatusCode = 999;
  } else if (!IsHeaderRecord(*record)) {
    s.MessageText = TrimRight(std::string_view(*record).substr(0, 80));
    st.oneLineResult = true;
  } else {
    ShowWindow(lib, req, number, req.message, buffer, callerKeyCode);
  }
  files.Close(number);
}

void ShowMessage(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  MessageState& st = *lib.messages;
  TextScreen& screen = lib.platform.screen;

  const std::string savedKeyText = e.KeyText;
  const std::int16_t savedKeyCode = s.KeyCode;
  st.acceptedKey = false;
  const bool keepColors = e.MessageForeground < 0;
  if (keepColors) e.MessageForeground = ClampInt16(-e.MessageForeground);
  int fg = e.MessageForeground, bg = e.MessageBackground;
  if (fg == 0 && bg == 0) fg = 15;
  if (s.MessageRow == 0) {
    s.MessageRow = 1;
    s.MessageColumn = 33;
  } else if (s.MessageRow == -1) {
    s.MessageRow = 1;
    s.MessageColumn = 31;
  }

  const bool request = !s.MessageText.empty() && IsDigit(s.MessageText[0]);
  if (st.openWindows > 0 && (s.MessageText.empty() || request)) {
    for (; st.openWindows > 0; --st.openWindows) {
      std::int16_t t = 0, l = 0, b = 0, r = 0;
      SaveRestoreRegion(lib, t, l, b, r);
    }
    s.KeyCode = getkey::kRestoreMap;
    GetKey(lib);
    s.KeyCode = savedKeyCode;
    e.KeyText = savedKeyText;
  }
  if (s.MessageText == "@") s.MessageText.clear();

  // Blanks the text now on the message line.
  auto clearOld = [&](int& widthShown) {
    if (st.textShown && s.MessageRow == st.textRow && s.MessageColumn > st.textCol)
      widthShown += s.MessageColumn - st.textCol;
    const int row = st.textShown ? st.textRow : s.MessageRow;
    const int col = st.textShown ? st.textCol : s.MessageColumn;
    screen.SetColor(fg, bg);
    screen.PrintAt(row, col, std::string(static_cast<std::size_t>(std::clamp(widthShown, 0, 80)), ' '));
    widthShown = 0;
    st.textShown = false;
  };
  // A negative width counts open windows, which the state keeps itself.
  int width = std::max<int>(s.MessageWidth, 0);
  if (width > 0 && !request) clearOld(width);
  s.MessageWidth = 0;
  if (request) {
    st.oneLineResult = false;
    ShowArchiveMessage(lib);
    if (s.MessageWidth < 0) st.openWindows = -s.MessageWidth;
    if (s.MessageWidth > 0) width = s.MessageWidth;
    // A one-line message of the archive replaces the text on the line as any
    // other text does, so that no tail of a longer one stays behind.
    if (st.oneLineResult && width > 0) clearOld(width);
  }

  if (!s.MessageText.empty() || s.StatusCode > 0) {
    if (!s.MessageText.empty() && s.StatusCode < 10) s.StatusCode = s.MessageText[0] == '-' ? 10 : 99;
    if (s.StatusCode == s.LastMessageCode &&
        (s.StatusCode < s.FieldRepeatLevel || (s.StatusCode >= 10 && s.StatusCode <= 98)))
      s.StatusCode = 0;
    if (s.StatusCode < s.FieldLevel) s.StatusCode = 0;
    s.LastMessageCode = s.StatusCode;
    if (s.StatusCode > 0) {
      std::string text = s.MessageText;
      if (s.StatusCode <= 9 || s.StatusCode > 899) {
        const std::string fixed = FixedMessageText(s.StatusCode, s.MessageColumn);
        if (s.StatusCode == 999 || (text.empty() && !fixed.empty())) text = fixed;
        if (s.StatusCode < s.FieldRepeatLevel && text.size() >= 2) text.replace(0, 2, "--");
      }
      if (!text.empty()) {
        const auto first = static_cast<unsigned char>(text[0]);
        if (first == 255) {
          text[0] = ' ';
        } else if (first >= ' ' && first <= '/') {
          lib.platform.tones().Sound(kToneHertz, kToneTicks);
        }
      }
      screen.SetColor(fg, bg);
      screen.PrintAt(s.MessageRow, s.MessageColumn, text);
      // The width counts what stands on the screen, so that clearing it
      // never runs past column 80.
      const int room = std::max(0, 81 - s.MessageColumn);
      width = std::min(static_cast<int>(text.size()), room);
      st.textShown = true;
      st.textRow = s.MessageRow;
      st.textCol = s.MessageColumn;
    }
  }

  s.MessageText.clear();
  e.KeyText = savedKeyText;
  if (!st.acceptedKey) s.KeyCode = savedKeyCode;
  s.MessageWidth = ClampInt16(width);
  if (!keepColors) {
    e.MessageForeground = 0;
    e.MessageBackground = 0;
  }
  if (s.MessageWidth == 0) s.MessageWidth = ClampInt16(-st.openWindows);
  screen.SetColor(7, 0);
}

}  // namespace kevul
