// OpenWithRetry, YearExtract and FileErrorBox.
#include "common/files/fileopen.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/files/filecopy.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/regions.h"
#include "common/text/dates.h"
#include "common/text/numtext.h"
#include "platform/cp437.h"
#include "platform/dospath.h"

namespace kevul {

using namespace kevul::literals;

namespace {

bool FileErrorNumber(int code) { return code >= 51 && code <= 79; }

// Random and binary kinds: the ones whose length is tested after opening.
bool SizedKind(int d) { return (d >= 1 && d <= 4) || (d >= 7 && d <= 9); }

OpenSpec SpecOf(int d, int length) {
  OpenSpec s;
  s.recordLength = length;
  s.access = Access::Default;
  switch (d) {
    case 1: s.mode = FileMode::Random; s.share = Share::DenyNone; break;
    case 2: s.mode = FileMode::Random; s.share = Share::DenyReadWrite; break;
    case 3: s.mode = FileMode::Random; s.share = Share::DenyWrite; break;
    case 4: s.mode = FileMode::Random; s.share = Share::DenyRead; break;
    case 5: s.mode = FileMode::Input; s.share = Share::DenyNone; break;
    case 6: s.mode = FileMode::Output; s.share = Share::Compatibility; break;
    case 7: s.mode = FileMode::Binary; s.share = Share::DenyNone; break;
    case 8: s.mode = FileMode::Binary; s.share = Share::DenyReadWrite; break;
    default: s.mode = FileMode::Binary; s.share = Share::DenyWrite; break;
  }
  return s;
}

void PauseWhen(Library& lib, bool wanted, double seconds) {
  if (wanted) PauseOrKey(lib, seconds);
}

// Deletes a file that was just closed; a file another handle holds stays.
void DeleteIfFree(Library& lib, const std::string& name) {
  if (PathCheck(lib, name) != 0) lib.platform.files.Kill(name);
}

}  // namespace

std::string PauseForKey(Library& lib, double seconds) {
  Clock& clock = lib.platform.clock();
  Keyboard& keys = lib.platform.keyboard();
  if (!(seconds > 0)) return {};
  seconds = std::min(seconds, 86400.0);
  double last = clock.Timer(), waited = 0;
  while (waited < seconds) {
    if (std::string key = keys.Poll(); !key.empty()) return key;
    lib.platform.Present();
    clock.Idle();
    const double now = clock.Timer();
    double step = now - last;
    if (step < 0) step += 86400;  // past midnight
    waited += step;
    last = now;
  }
  return {};
}

bool PauseOrKey(Library& lib, double seconds) { return !PauseForKey(lib, seconds).empty(); }

// ---------------------------------------------------------------- OpenWithRetry

void OpenWithRetry(Library& lib, std::string& name, std::int16_t& mode, std::int16_t& number, std::int16_t& length) {
  SharedBlock& s = lib.shared;
  FileTable& files = lib.platform.files;
  s.StatusCode = 0;
  const bool box = mode < 0;
  const bool pauses = number >= 0;
  mode = ClampInt16(std::abs(static_cast<int>(mode)));
  number = ClampInt16(std::abs(static_cast<int>(number)));

  int h = mode / 100;
  const int d = (mode % 100) / 10;
  const int u = mode % 10;
  int t = 0;
  if (h > 9) {
    t = h / 10;
    h %= 10;
  }
  if (length == 0) length = d <= 4 ? 128 : 2048;
  if (number == 0) {
    number = ClampInt16(files.FreeNumber());
    if (number == 0) {
      s.StatusCode = Code(DosError::TooManyFiles);
      return;
    }
  }

  if (h == 1) {
    files.Close(number);
  } else if (h == 2) {
    if (const DosError e = files.Lock(number); e != DosError::None) {
      s.StatusCode = Code(e);
      return;
    }
  } else if (h == 8) {
    YearExtract(lib, name, number);
    if (s.StatusCode > 201) return;
  }

  bool existed = PathCheck(lib, name) != 0;
  int triesLeft = std::max(t, 1);
  int after = u;
  bool recreated = false;
  for (;;) {
    s.StatusCode = 0;
    DosError e = DosError::None;
    if (d > 0) e = files.Open(number, name, SpecOf(d, length));
    if (e != DosError::None) {
      const std::int16_t code = Code(e);
      if (!FileErrorNumber(code)) {
        s.StatusCode = code;
        return;
      }
      if (--triesLeft > 0) {
        PauseWhen(lib, pauses, 1);
        continue;
      }
      if (box) {
        files.Close(number);
        FileErrorBox(lib, name, code);
        if (s.KeyCode == -1) continue;  // each further failure shows the box again
      }
      s.StatusCode = code;
      return;
    }

    bool again = false;
    switch (after) {
      case 1: {
        const std::int64_t size = SizedKind(d) ? files.Lof(number) : -1;
        files.Close(number);
        if (size == 0) {
          PauseWhen(lib, pauses, 1);
          DeleteIfFree(lib, name);
        }
        break;
      }
      case 2:
      case 3: {
        const DosError le = after == 2 ? files.Lock(number) : files.Unlock(number);
        if (le != DosError::None) {
          s.StatusCode = Code(le);
          return;
        }
        break;
      }
      case 8:
        if (d > 0 && files.Lof(number) == 0) {
          if (d != 6) existed = false;
          files.Close(number);
          PauseWhen(lib, pauses, 1);
          DeleteIfFree(lib, name);
        }
        break;
      case 9:
        if (d > 0) {
          existed = d != 6;
          if (SizedKind(d) && files.Lof(number) > 0) {
            files.Close(number);
            PauseWhen(lib, pauses, 1);
            if (const DosError ke = files.Kill(name); ke != DosError::None) {
              s.StatusCode = Code(ke);
              return;
            }
            after = 0;
            recreated = true;
            again = true;
          }
        }
        break;
      default:
        break;
    }
    if (!again) break;
  }

  if (d > 0 && !recreated) {
    if (d == 6) {
      if (existed) s.StatusCode = 106;
    } else if (!existed) {
      s.StatusCode = ClampInt16(100 + d);
    }
  }
}

// ---------------------------------------------------------------- YearExtract

namespace {

constexpr int kJournalRecord = 128;

using text::TwoDigits;

// The value of a two-digit year; -1 for any other text.
int YearValue(std::string_view yy) { return yy.size() == 2 ? text::TwoDigitValue(yy) : -1; }

// The range "ddmmyyddmmyy" with both years moved by delta.
std::string ShiftRange(const std::string& range, int delta) {
  std::string r = range;
  r.replace(4, 2, TwoDigits(YearValue(range.substr(4, 2)) + delta + 100));
  r.replace(10, 2, TwoDigits(YearValue(range.substr(10, 2)) + delta + 100));
  return r;
}

struct Source {
  std::string name;
  std::string range;
};

std::string WithExtension(const std::string& base, const std::string& ext) { return base + "." + ext; }

// A journal record of the fiscal-year mark: "F", a blank, "A", "B" or "D",
// and a copy of columns 3 to 8.
bool FiscalYearMark(const std::string& rec) {
  if (rec.size() < 88 || rec[80] != 'F') return false;
  const char c = rec[81];
  if (c != ' ' && c != 'A' && c != 'B' && c != 'D') return false;
  return rec.compare(82, 6, rec, 2, 6) == 0;
}

bool Counts(const std::string& rec) {
  return rec.size() >= 18 && rec[0] == 'F' && rec[1] != 'D' && rec.compare(8, 6, "000000") > 0;
}

}  // namespace

void YearExtract(Library& lib, std::string& name, std::int16_t number) {
  SharedBlock& s = lib.shared;
  FileTable& files = lib.platform.files;
  int status = 207;
  std::string sourceYear;  // start year of the source being read (206)
  std::string extract;

  const std::size_t at = name.find('@');
  const std::size_t qv = text::UpperCase(name).find("QV");
  // The "@" at position 16 or later, a whole request after it, and a kind
  // letter to work with.
  bool valid = at != std::string::npos && at + 1 >= 16 && name.size() >= at + 15 && qv != std::string::npos &&
               qv + 2 < at;
  std::string range, wanted;
  std::string base;
  std::vector<Source> sources;
  if (valid) {
    range = name.substr(at + 1, 12);
    wanted = name.substr(at + 13, 2);
    const std::string startYear = range.substr(4, 2), endYear = range.substr(10, 2);
    valid = YearValue(startYear) >= 0 && YearValue(endYear) >= 0 && YearValue(wanted) >= 0 && startYear != endYear &&
            (wanted == startYear || wanted == endYear);
    if (valid) {
      status = 0;
      base = name.substr(0, at);
      const std::size_t kind = qv + 2;
      const bool previousFolder = base[kind] == 'P' || base[kind] == 'p';
      std::string inP = base, inE = base;
      inP[kind] = 'P';
      inE[kind] = 'E';
      const std::string current = previousFolder ? WithExtension(base, startYear) : base + ".";
      const int start = YearValue(startYear);
      if (wanted == startYear) {
        Source earlier{WithExtension(inP, TwoDigits(start + 99)), ShiftRange(range, -1)};
        if (PathCheck(lib, earlier.name) != 0) {
          sources.push_back(earlier);
        } else {
          status = 201;
        }
        sources.push_back({current, range});
      } else {
        sources.push_back({current, range});
        if (previousFolder) {
          Source later{WithExtension(base, TwoDigits(start + 101)), ShiftRange(range, 1)};
          if (PathCheck(lib, later.name) == 0) later.name = inE + ".";
          if (PathCheck(lib, later.name) == 0) {
            status = PathCheck(lib, current) != 0 ? 202 : 203;
          } else {
            sources.push_back(later);
          }
        }
      }
    }
  }

  if (status <= 201) {
    extract = base + ".ANN";
    const std::string low = DateKey("0101" + wanted), high = DateKey("3112" + wanted);
    files.Close(number);
    DeleteIfFree(lib, extract);
    bool failed = files.Open(number, extract, SpecOf(2, kJournalRecord)) != DosError::None;
    const int in = failed ? 0 : files.FreeNumber();
    failed = failed || in == 0;
    std::string outRecord, inRecord;
    if (!failed) failed = files.BindRecord(number, &outRecord) != DosError::None;
    std::int64_t written = 0;
    for (const auto& src : sources) {
      if (failed || status == 206) break;
      // Read only: a journal that is missing is a failure, never created.
      OpenSpec source = SpecOf(2, kJournalRecord);
      source.access = Access::Read;
      if (files.Open(in, src.name, source) != DosError::None ||
          files.BindRecord(in, &inRecord) != DosError::None) {
        files.Close(in);
        failed = true;
        break;
      }
      const std::int64_t records = files.Lof(in) / kJournalRecord;
      for (std::int64_t r = 1; r <= records; ++r) {
        if (files.Get(in, r) != DosError::None) {
          failed = true;
          break;
        }
        if (FiscalYearMark(inRecord)) {
          status = 206;
          sourceYear = src.range.substr(4, 2);
          break;
        }
        if (!Counts(inRecord)) continue;
        const std::string key = DayMonthKey(inRecord.substr(14, 4), src.range);
        if (key < low || key > high) continue;
        outRecord = inRecord;
        if (files.Put(number, ++written) != DosError::None) {
          failed = true;
          break;
        }
      }
      files.Close(in);
    }
    if (failed) status = 205;
  }

  files.Close(number);
  std::string message;
  switch (status) {
    case 201: message = " Manca l'esercizio precedente: Iva parziale?"; break;
    case 202: message = "*Manca l'esercizio successivo !"; break;
    case 203: message = "*Mancano gli archivi di due esercizi !"; break;
    case 205: message = "*Archivio inaccessibile: altri utenti?"; break;
    case 206: message = "*E'necessario eseguire un ingresso nell'eserc." + sourceYear; break;
    case 207: message = "*Richiesta errata"; break;
    default: break;
  }
  if (message == " ") message.clear();
  // The caller's name: the extract's, or the journal's for a missing year.
  if (status == 202 || status == 203) {
    name = base;
  } else if (status != 207) {
    name = extract;
  }
  s.MessageText = message;
  if (!message.empty()) {
    s.StatusCode = 0;
    ShowMessage(lib);
    if (status > 201) s.MessageText = message;
    PauseOrKey(lib, 4);
  }
  s.StatusCode = ClampInt16(status);
}

// ---------------------------------------------------------------- FileErrorBox

namespace {

constexpr int kBoxWidth = 45;
constexpr int kBoxLines = 5;

constexpr std::array<std::string_view, kBoxLines> kDisketteText{
      "┌───────────────────────────────────────────┐"_cp,
      "│  Il dischetto è probabilmente protetto    │"_cp,
      "│  da scrittura.  Controllare il dischetto  │"_cp,
      "│  e dare poi Invio, oppure interrompere.   │"_cp,
      "└──────Invio=riprova───ESC=interrompi───────┘"_cp,
};

constexpr std::array<std::string_view, kBoxLines> kArchiveText{
      "┌───────────────────────────────────────────┐"_cp,
      "│ L'accesso all'archivio:                   │"_cp,
      "│                                           │"_cp,
      "│ risulta inibito per errore                │"_cp,
      "└──────Invio=riprova───ESC=interrompi───────┘"_cp,
};

bool OnDiskette(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char d = name[0];
  return d == 'A' || d == 'B' || d == 'a' || d == 'b';
}

void PlaceBox(Library& lib) {
  FileOpenState& st = *lib.fileOpen;
  if (st.placed) return;
  const SharedBlock& s = lib.shared;
  if (s.MessageRow == -1) {
    st.top = 1;
    st.left = 31;
  } else if (s.MessageRow == 0) {
    // The default message place: row 1, column 33.
    st.top = 2;
    st.left = 33;
  } else {
    st.top = s.MessageRow + 1;
    st.left = s.MessageColumn;
  }
  // The five lines stay on the screen.
  st.top = std::clamp(st.top, 1, TextScreen::kRows - kBoxLines + 1);
  st.left = std::clamp(st.left, 1, TextScreen::kCols - kBoxWidth + 1);
  st.shadow = st.top + kBoxLines <= TextScreen::kRows && st.left + kBoxWidth <= TextScreen::kCols;
  st.placed = true;
}

}  // namespace

void DrawFileErrorBox(Library& lib, std::string_view name, int error) {
  PlaceBox(lib);
  const FileOpenState& st = *lib.fileOpen;
  TextScreen& screen = lib.platform.screen;
  const bool diskette = OnDiskette(name);
  const auto& text = diskette ? kDisketteText : kArchiveText;
  const std::uint8_t shadowAttr = MakeAttribute(8, 0);
  for (int i = 0; i < kBoxLines; ++i) {
    const int row = st.top + i;
    std::string line(text[static_cast<std::size_t>(i)]);
    if (!diskette && i == 2) {
      const std::string shown(name.substr(0, kBoxWidth - 4));
      line.replace(2, shown.size(), shown);
    }
    if (!diskette && i == 3) {
      const std::string number = DecimalText(error);
      line.replace(28, std::min(number.size(), static_cast<std::size_t>(kBoxWidth - 29)), number.substr(0, kBoxWidth - 29));
    }
    screen.SetColor(0, 7);
    screen.PrintAt(row, st.left, line);
    if (st.shadow && row != 1) {
      const int col = st.left + kBoxWidth;
      screen.Set(row, col, Cell{screen.At(row, col).ch, shadowAttr});
    }
  }
  if (st.shadow) {
    const int row = st.top + kBoxLines;
    for (int col = st.left + 1; col <= st.left + kBoxWidth; ++col) screen.Set(row, col, Cell{screen.At(row, col).ch, shadowAttr});
  }
  screen.SetColor(7, 0);
}

void FileErrorBox(Library& lib, std::string_view name, int error) {
  PlaceBox(lib);
  const FileOpenState& st = *lib.fileOpen;
  std::int16_t top = ClampInt16(st.top), left = ClampInt16(st.left), bottom = ClampInt16(st.top + kBoxLines),
               right = ClampInt16(st.left + kBoxWidth);
  SaveRestoreRegion(lib, top, left, bottom, right);
  DrawFileErrorBox(lib, name, error);
  lib.shared.KeyCode = 0;
  for (;;) {
    const std::string key = lib.platform.keyboard().Poll();
    if (key.empty()) {
      lib.platform.Present();
      lib.platform.clock().Idle();
      continue;
    }
    const int code = KeyCodeOf(key);
    if (code == keycode::kEnter || code == keycode::kEsc || code == keycode::kF5) {
      lib.shared.KeyCode = ClampInt16(code);
      break;
    }
  }
  std::int16_t t = 0, l = 0, b = 0, r = 0;
  SaveRestoreRegion(lib, t, l, b, r);
}

}  // namespace kevul
