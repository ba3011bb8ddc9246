// Copies of the installer: one file through the library's copy, several
// through XCOPY judged by the screen.
#include <array>

#include "common/base/int16.h"
#include "common/files/filecopy.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "holds.h"
#include "common/frame/pathcheck.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "install/runners.h"
#include "platform/commands.h"
#include "telematic/drives.h"
#include "telematic/windirs.h"

namespace kevul::install {

namespace {

constexpr int kMessageLineRow = 1;
constexpr int kMessageLineColumn = 33;
// From column 33, 47 cells reach column 79, so the copied message fits on the message line.
constexpr std::size_t kCopyMessageWidth = 47;
constexpr std::size_t kProbeWidth = 4;
constexpr double kXcopyFailurePause = 10;
constexpr std::string_view kQuiet = "/Q/Y";

std::string Cells(const TextScreen& screen, int row, int col, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += static_cast<char>(screen.At(row, col + static_cast<int>(i)).ch);
  return out;
}

// Used before ShowMessage, so that a copy's failure text appears on row 1, and again when
// CopyWithCheck ends, so that row 11 does not stay the message position.
void BackToMessageLine(SharedBlock& s, EditorBlock& e) {
  e.MessageForeground = 0;
  s.MessageRow = kMessageLineRow;
  s.MessageColumn = kMessageLineColumn;
  s.MessageWidth = 0;
}

// ">NUL" followed by nothing or a blank: the output goes to its answer file.
void SendNulToFile(std::string& target) {
  // A ">NULMSG" already in the text has an "M" after ">NUL" and is left alone, so it is not
  // lengthened a second time.
  for (std::size_t at = target.find(">NUL"); at != std::string::npos; at = target.find(">NUL", at + 1)) {
    const std::size_t end = at + 4;
    if (end == target.size() || target[end] == ' ') target.insert(end, "MSG");
  }
}

}  // namespace

// Judges XCOPY by comparing screen cells before and after the run: the cell at the message
// position and four probe cells. The probe lies at the message position too, unless that is on row
// 1 or above; then it is the start of row 2.
void XcopyFiles(Library& lib, std::string_view source, std::string& target) {
  SharedBlock& s = lib.shared;
  TextScreen& screen = lib.platform.screen;
  int probeRow = s.MessageRow, probeCol = s.MessageColumn;
  if (s.MessageRow <= 1) {
    probeRow = 2;
    probeCol = 1;
    if (s.StatusCode != kKeepMessageLine) {
      screen.SetColor(7, 0);
      const int from = std::max<int>(s.MessageColumn, 1);
      screen.PrintAt(s.MessageRow, from, std::string(static_cast<std::size_t>(TextScreen::kCols - from + 1), ' '));
    }
  }
  s.StatusCode = 0;
  const std::uint8_t placeBefore = screen.At(s.MessageRow, s.MessageColumn).ch;
  const std::string probeBefore = Cells(screen, probeRow, probeCol, kProbeWidth);

  const std::size_t blank = target.find(' ');
  target.insert(blank == std::string::npos ? target.size() : blank, kQuiet);
  // XCOPY may ask whether the target is a file or a directory. When its input comes from the
  // answer file and that file does not exist, it is written with "F" for file.
  if (Holds(target, "<" + std::string(kXcopyAnswer)) && PathCheck(lib, kXcopyAnswer) == 0) {
    std::int16_t mode = 1;
    std::string answer = "F\r\n";
    static_cast<void>(RecordFile(lib, mode, kXcopyAnswer, answer));
  }
  SendNulToFile(target);

  // XCOPY writes from the cursor on, so the cursor must stand at the watched cell.
  screen.Locate(s.MessageRow, s.MessageColumn);
  screen.SetCursorVisible(false);
  const std::string folder = AttribDir(lib);
  s.StatusCode = 0;
  RunCommand(lib.platform, folder + "XCOPY " + std::string(source) + " " + target);

  std::string probeAfter = Cells(screen, probeRow, probeCol, kProbeWidth);
  std::uint8_t placeAfter = screen.At(s.MessageRow, s.MessageColumn).ch;
  // Without a redirection XCOPY's closing count is expected in the probed cells, so their change
  // is disregarded and the single cell decides. This test must come before the digit is blanked,
  // or "3" would no longer match.
  if (!Holds(target, ">NUL") && probeRow == s.MessageRow && static_cast<std::uint8_t>(probeAfter[0]) == placeAfter)
    probeAfter = probeBefore;
  // XCOPY's count of the files it copied.
  if (placeAfter >= '1' && placeAfter <= '9') placeAfter = ' ';
  const bool probeChanged = probeAfter != probeBefore;
  // Starting from a blank cell, "3 File(s) copied" counts as unchanged, while "File not found" and
  // "0 File(s) copied" leave "F" and "0" and give 99.
  const bool placeChanged = placeAfter != placeBefore && placeAfter != ' ';
  if (probeChanged || placeChanged) {
    s.StatusCode = kXcopyFailed;
    PauseOrKey(lib, kXcopyFailurePause);
  }
}

void CopyWithCheck(Library& lib, std::string_view source, std::string_view target) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  TextScreen& screen = lib.platform.screen;
  s.MessageRow = kOutputRow;
  s.MessageColumn = 1;
  if (!Holds(target, "NUL")) ShowCommandLine(lib, "COPY " + std::string(source) + " " + std::string(target));
  // "C:\DATA\*.DBF" or a target such as "C:\DATA\sub" goes to XCOPY, "C:\DATA\A.DAT" to CopyFile.
  // The unsigned comparison puts characters above 127 with the lower-case letters.
  const bool several = source.find_first_of("*?") != std::string_view::npos ||
                       target.find_first_of("*?") != std::string_view::npos ||
                       (!target.empty() && static_cast<unsigned char>(target.back()) >= 'a');
  if (several) {
    std::string t(target);
    XcopyFiles(lib, source, t);
  } else {
    e.MessageForeground = 7;
    const std::int16_t code = CopyFile(lib, source, target);
    if (code != 0) {
      // The failure text is read back from row 11, and this must happen before BackToMessageLine
      // moves MessageColumn to 33.
      std::string text = Cells(screen, kOutputRow, s.MessageColumn, kCopyMessageWidth);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      s.MessageText = text;
      BackToMessageLine(s, e);
      s.LastMessageCode = 0;
      s.StatusCode = 0;
      ShowMessage(lib);
      // The copy's code is put back after the message, since StatusCode was set to 0 for showing
      // it.
      s.StatusCode = code;
      WaitForAnyKey(lib);
    }
  }
  BackToMessageLine(s, e);
}

}  // namespace kevul::install
