// The command line shown while a command runs, and the archiver's runs
// judged by the words of their answer.
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "holds.h"
#include "common/screen/wait.h"
#include "install/panels.h"
#include "install/results.h"
#include "install/runners.h"
#include "platform/commands.h"

namespace kevul::install {

namespace {

constexpr int kLastClearedRow = 24;
constexpr int kLastOutputRow = 23;
constexpr int kFailureForeground = 12;
constexpr double kCopyPause = 1;
constexpr double kRetryPause = 1;
constexpr double kShownFailurePause = 5;
constexpr double kShownPause = 2;
// The leading blank belongs to the text, so that erasing it from "ARJ E X -Y -HF2" leaves "ARJ E X
// -Y" without a stray blank.
constexpr std::string_view kHf2 = " -HF2";
constexpr char kBackspace = '\b';

}  // namespace

// Sets StatusCode to 0, so a caller that needs the value it was entered with must read it before
// this call.
void ShowCommandLine(Library& lib, std::string_view command) {
  TextScreen& screen = lib.platform.screen;
  CommandRunnerState& st = lib.ProgramModule<CommandRunnerState>();
  lib.shared.StatusCode = 0;
  screen.SetColor(7, 0);
  // The pause comes before the rows are cleared, while the output of the previous COPY can still
  // be read.
  if (st.lastWasCopy) PauseOrKey(lib, kCopyPause);
  for (int row = kCommandRow; row <= kLastClearedRow; ++row) screen.PrintAt(row, 1, std::string(TextScreen::kCols, ' '));
  if (!command.empty() && command.back() == '!') screen.SetColor(kFailureForeground, 0);
  screen.PrintAt(kCommandRow, 1, command);
  screen.SetColor(7, 0);
  screen.Locate(kOutputRow, 1);
  st.lastWasCopy = command.substr(0, 4) == "COPY";
}

// "A.TXT " followed by backspaces, percentages and "OK  " becomes "A.TXT OK"; the blank kept
// before the first backspace is what lets JudgeArchiverLine find " OK". A non-empty line gives a
// non-empty result, since a backspace survives the trimming, and RunArjCommand needs that for
// line.front().
std::string WithoutProgress(std::string_view line) {
  const std::size_t bs = line.find(kBackspace);
  if (bs == std::string_view::npos) return std::string(line);
  std::string_view trimmed = line;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  const std::string_view tail = trimmed.size() >= 2 ? trimmed.substr(trimmed.size() - 2) : trimmed;
  return std::string(line.substr(0, bs)) + std::string(tail);
}

ArchiverLine JudgeArchiverLine(std::string_view line, bool afterZeroFiles) {
  ArchiverLine j;
  const std::string up = text::UpperCase(line);
  // After "0 file(s)", a line such as "Found   1 file(s)" is set aside before its words are
  // judged.
  if (afterZeroFiles && up.rfind("FOUND", 0) == 0 && text::TrimLeft(std::string_view(up).substr(5)).rfind("1 ", 0) == 0) {
    j.ignored = true;
    return j;
  }
  j.skipped = Holds(up, "SKIPPED");
  // A skipped file counts as ok too, so that the rule showing lines after a failure passes over
  // it.
  j.ok = Holds(up, " OK") || j.skipped;
  j.invalid = Holds(up, "INVALID");
  j.failure = j.invalid || Holds(up, "HEADER") || Holds(up, "ERROR") || Holds(up, "OUT OF MEM") || Holds(up, "CAN'T");
  j.mapInUse = j.failure && Holds(up, "CAN'T OPEN KEVULMAP");
  j.unknownHf2 = j.invalid && Holds(up, "SWITCH") && Holds(up, "-HF2");
  return j;
}

void RunArjCommand(Library& lib, std::string command) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  FileTable& files = lib.platform.files;
  TextScreen& screen = lib.platform.screen;
  // Read before the loop, because both the loop and ShowCommandLine set StatusCode to 0.
  const bool skipFatal = s.StatusCode == kSkippedFails;
  const bool installing = e.EditOption == 0;
  // The step is 100 by the two codes: EditOption 0 gives 309, and -1 gives 309 + 100 = 409.
  const auto failureCode = static_cast<std::int16_t>(result::kExtractFailed - result::kSuccessStep * e.EditOption);
  std::int16_t override = 0, special = 0;
  double wait = 0;
  bool shown = false;
  for (bool again = true; again;) {
    again = false;
    s.StatusCode = 0;
    wait = 0;
    shown = false;
    ShowCommandLine(lib, command);
    RunCommand(lib.platform, command + " >" + std::string(kArchiverAnswer));
    const int number = files.FreeNumber();
    if (files.Open(number, kArchiverAnswer, {FileMode::Input, Access::Read, Share::DenyNone, 512}) != DosError::None)
      break;
    bool afterZeroFiles = false;
    std::string raw;
    while (!files.Eof(number) && files.LineInput(number, raw) == DosError::None) {
      if (raw.empty()) continue;
      const std::string line = WithoutProgress(raw);
      const ArchiverLine j = JudgeArchiverLine(line, afterZeroFiles);
      // Updated before an ignored line is dropped, so the mark reaches just the next non-empty
      // line and the "FOUND" line clears it again.
      afterZeroFiles = text::UpperCase(text::TrimLeft(line)).rfind("0 FILE", 0) == 0;
      if (j.ignored) continue;
      if (skipFatal && j.skipped) override = kSkippedResult;
      if (j.failure) {
        s.StatusCode = failureCode;
        if (installing && j.mapInUse) special = result::kOtherUsersConnected;
      }
      // The line's own failure is already in StatusCode here. With StatusCode 0, skipped files and
      // indented lines are shown; with a failure standing, so is any line that is not ok.
      const bool show = (s.StatusCode == 0 && j.skipped) || line.front() == ' ' || (s.StatusCode > 0 && !j.ok);
      if (!show) continue;
      if (screen.CursorRow() > kLastOutputRow) ShowCommandLine(lib, command);
      const int row = screen.CursorRow();
      screen.PrintAt(row, 1, line.substr(0, TextScreen::kCols));
      screen.Locate(row + 1, 1);
      // Testing the command as well as the answer ends the retries: once the switch is erased, a
      // second refusal counts as a plain failure. The answer file is closed first because the next
      // run writes it anew.
      if (j.unknownHf2 && Holds(command, kHf2)) {
        command.erase(command.find(kHf2), kHf2.size());
        files.Close(number);
        if (!skipFatal) PauseOrKey(lib, kRetryPause);
        again = true;
        break;
      }
      wait = s.StatusCode > 0 ? kShownFailurePause : kShownPause;
      shown = true;
    }
    if (!again) files.Close(number);
  }
  if (s.StatusCode > 0) {
    if (installing) ShowPanel(lib, panel::kFailedArchive);
    if (special != 0) s.StatusCode = special;
    return;
  }
  // Reached without a failure, so a failed extraction takes precedence over the result for a
  // skipped file.
  if (override != 0) s.StatusCode = override;
  if (special == 0 && shown) PauseOrKey(lib, wait);
}

}  // namespace kevul::install
