// The write check before an installation, and its "ERRORE DI PROTEZIONE"
// box.
#include <algorithm>
#include <array>

#include "common/base/int16.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/editor.h"
#include "common/screen/input.h"
#include "install/probes.h"
#include "install/results.h"
#include "platform/cp437.h"
#include "telematic/windirs.h"

namespace kevul::install {

using namespace kevul::literals;

namespace {

// With its five fixed rows the box then takes at most 17 rows, from row 2 to row 18.
constexpr std::size_t kMostLines = 12;
constexpr std::size_t kProductWordLength = 5;
// Appended directly to the product word: "KEVUL" gives KEVULPAR and KEVULWOR.INI.
constexpr std::array<std::string_view, 5> kParameterEndings{"PAR", "WIN", "UPD", "WOR.INI", "EXC.INI"};
constexpr std::string_view kProtected = " -protetto da scrittura";
constexpr std::string_view kTitle = "ERRORE DI PROTEZIONE";
constexpr std::string_view kFooter = "Invio per proseguire";
constexpr int kBoxTop = 2;
// The left edge is this less the inner width: 50 gives column 28, and the right frame character
// falls on column 79.
constexpr int kBoxRight = 78;
constexpr int kFrameForeground = 1, kFrameBackground = 7;
constexpr int kTextForeground = 0, kTextBackground = 7;

// Options of the folder functions: the first attempt asks for the folders
// that exist, a retry after F10 for those that take a file.
struct FolderOptions {
  std::string allUsers;
  std::string desktop = "@";
};

std::string Repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Lines beyond the limit are dropped silently; the findings' flags are set separately and are not
// affected.
void AddLine(ProtectionFindings& f, std::string line) {
  if (f.lines.size() < kMostLines) f.lines.push_back(std::move(line));
}

// Gathers everything that refuses writing instead of stopping at the first, so one box shows it
// all. An empty list of lines means that nothing was found. PathCheck returning 0 is the failing
// answer in each probe.
ProtectionFindings Examine(Library& lib, const std::string& all, const std::string& desk, std::string_view product,
                           bool noWait) {
  ProtectionFindings f;
  if (noWait && desk.size() >= 3 && PathCheck(lib, "%" + desk.substr(0, 3)) == 0) {
    AddLine(f, "Disco___ " + desk.substr(0, 1) + " -impossibile aprire cartelle");
    f.administrator = true;
  }
  if (PathCheck(lib, "@" + all) == 0) {
    AddLine(f, "Percorso " + all + std::string(12, ' ') + std::string(kProtected));
    f.technician = true;
  }
  if (PathCheck(lib, "@" + desk) == 0) {
    AddLine(f, "Percorso " + desk + std::string(5, ' ') + std::string(kProtected));
    f.technician = true;
  }
  for (std::string_view ending : kParameterEndings) {
    const std::string file = all + std::string(product) + std::string(ending);
    // A parameter file that does not exist is no finding; only an existing one is opened for the
    // test.
    if (PathCheck(lib, file) == 0) continue;
    TryOpenForWrite(lib, file);
    if (lib.shared.StatusCode == 0) continue;
    lib.shared.StatusCode = 0;
    // Names without an extension get four blanks, so that KEVULPAR takes the 12 characters of
    // KEVULWOR.INI and the remarks line up.
    const bool dotted = file.size() >= 4 && file[file.size() - 4] == '.';
    AddLine(f, "File____ " + file + (dotted ? "" : "    ") + std::string(kProtected));
    f.technician = true;
    // A locked parameter file also keeps a retry from switching to the other folder options.
    f.keepOptions = true;
  }
  return f;
}

bool ClosesTheBox(int key) {
  return key == keycode::kEnter || key == keycode::kF5 || key == keycode::kF10 || key == keycode::kEsc;
}

// Draws the box and, unless it need not wait, waits for a key that closes
// it; returns that key (0 without a wait).
int DrawProtectionBox(Library& lib, const ProtectionFindings& f, bool noWait) {
  TextScreen& screen = lib.platform.screen;
  SharedBlock& s = lib.shared;
  const ProtectionBox box = LayOutProtectionBox(f);
  screen.SetColor(7, 0);
  screen.Clear();
  int row = kBoxTop;
  for (const std::string& line : box.rows) {
    screen.SetColor(kFrameForeground, kFrameBackground);
    // The frame's characters, and the text inside in black on white.
    screen.PrintAt(row, box.left, line.substr(0, 1));
    // Each character is one byte in the screen's code page, so the string's size is also its width
    // in columns.
    screen.PrintAt(row, box.left + static_cast<int>(line.size()) - 1, line.substr(line.size() - 1));
    const std::string inside = line.substr(1, line.size() - 2);
    const bool frameRow = row == kBoxTop || row == kBoxTop + static_cast<int>(box.rows.size()) - 1;
    if (!frameRow) screen.SetColor(kTextForeground, kTextBackground);
    screen.PrintAt(row, box.left + 1, inside);
    ++row;
  }
  lib.editor.PanelShown = -1;
  int key = 0;
  if (!noWait) {
    do {
      // The loop above left row one past the box, so row - 1 is its bottom line, where the footer
      // stands.
      s.FieldRow = ClampInt16(row - 1);
      s.FieldColumn = ClampInt16(box.left + 1);
      s.FieldLength = 0;
      s.KeyCode = 0;
      EditField(lib);
      key = s.KeyCode;
    } while (!ClosesTheBox(key));
  }
  s.StatusCode = result::kWriteProtected;
  screen.SetColor(7, 0);
  s.MessageText.clear();
  return key;
}

}  // namespace

ProtectionBox LayOutProtectionBox(const ProtectionFindings& f) {
  std::size_t longest = 0;
  for (const std::string& line : f.lines) longest = std::max(longest, line.size());
  // Each step leaves room for the blank that inner puts in front: 48 characters still fit 50, 49
  // need 60 and 59 need 70.
  const std::size_t width = longest > 58 ? 70 : longest > 48 ? 60 : 50;
  // The title has 20 characters and the widths are even, so the halves come out exact: 15 + 20 +
  // 15 = 50.
  const std::size_t half = (width - kTitle.size()) / 2;
  ProtectionBox box;
  box.left = kBoxRight - static_cast<int>(width);
  auto inner = [&](std::string_view text) {
    std::string row = " " + std::string(text);
    // Pads short texts and also cuts those that exceed the width, so the right frame stays in
    // line.
    row.resize(width, ' ');
    return std::string("│"_cp) + row + std::string("│"_cp);
  };
  box.rows.push_back(std::string("┌"_cp) + Repeated("─"_cp, half) + std::string(kTitle) + Repeated("─"_cp, half) +
                     std::string("┐"_cp));
  box.rows.push_back(inner(""));
  for (const std::string& line : f.lines) box.rows.push_back(inner(line));
  box.rows.push_back(inner(""));
  // The technician's advice wins when both kinds of finding are present.
  const std::string advice = f.technician ? "Rivolgersi al tecnico di fiducia."
                                          : "Entrare come \"Amministratore\"";
  box.rows.push_back(inner(advice));
  box.rows.push_back(std::string("└"_cp) + Repeated("─"_cp, width - kFooter.size() - 1) + std::string(kFooter) +
                     std::string("─"_cp) + std::string("┘"_cp));
  return box;
}

// Takes its mode from EditOption, which it resets, and hands back the all-users desktop in
// FieldText. StatusCode is 0, or kWriteProtected when the box was left with a key other than F10
// or shown without waiting.
void CheckWriteAccess(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  const std::int16_t mode = e.EditOption;
  // The remainder keeps the sign: -12 gives -2 and so "KEVUL", -11 gives -1 and so "KEDRO". With
  // other remainders the last five characters of the current folder name the product.
  const int product = mode % 10;
  const std::string folder = lib.platform.dos.CurrentFolderText();
  std::string word = folder.size() > kProductWordLength ? folder.substr(folder.size() - kProductWordLength) : folder;
  if (product == -1) word = "KEDRO";
  if (product == -2) word = "KEVUL";
  const bool noWait = mode < writecheck::kNoWaitBelow;
  bool keepOptions = mode < writecheck::kKeepOptionsBelow;
  e.EditOption = 0;
  s.KeyCode = 0;

  FolderOptions options;
  bool retried = false;
  std::string all;
  for (;;) {
    s.StatusCode = 0;
    e.FieldBlank = options.allUsers;
    all = AllUsersDesktop(lib);
    const bool allNotWritable = s.StatusCode == kFolderNotWritable;
    e.FieldBlank = options.desktop;
    const std::string desk = DesktopDir(lib);
    const bool deskNotWritable = s.StatusCode == kFolderNotWritable;
    s.StatusCode = 0;
    // The folders asked for after F10 may not be writable either. The default options then come
    // back for another pass, and clearing retried first keeps this branch from repeating
    // endlessly.
    if (retried && (allNotWritable || deskNotWritable)) {
      retried = false;
      options = FolderOptions{};
      continue;
    }
    e.FieldText.clear();
    // Without a usable desktop path, or with a word not starting with "KE", nothing is examined
    // and StatusCode stays 0.
    if (all.size() <= 4 || word.rfind("KE", 0) != 0) break;
    const ProtectionFindings findings = Examine(lib, all, desk, word, noWait);
    keepOptions = keepOptions || findings.keepOptions;
    if (findings.lines.empty()) break;
    // Without a wait the key is 0, so the loop ends here at once and kWriteProtected stands.
    if (DrawProtectionBox(lib, findings, noWait) != keycode::kF10) break;
    // When the options are to be kept, F10 simply repeats the examination with the current ones.
    if (!keepOptions) options = FolderOptions{"%", "#"};
    lib.platform.screen.SetColor(7, 0);
    lib.platform.screen.Clear();
    retried = true;
  }
  e.FieldText = all;
}

}  // namespace kevul::install
