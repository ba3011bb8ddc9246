/*
 * Runs a print request once its options page is confirmed. RunPrintRequest checks the options,
 * makes ready either the printer or a text file, runs the print routine and, for a file, hands the
 * result to an office program. PrepareFileOutput describes the file in the shared ParameterRecord,
 * opens it as the print channel and sends the commands that set up plain text. Failure travels
 * through the shared StatusCode: Refuse leaves kErrorShown there, and RunPrintRequest stops on it
 * before anything is printed.
 */
#include "telematic/printrequests.h"

#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/office/officehandover.h"
#include "common/office/splitpath.h"
#include "common/printing/jobsetup.h"
#include "common/printing/printer.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "forms/parameterrecord.h"
#include "forms/places.h"
#include "forms/printoptions.h"
#include "telematic/accountingparameters.h"

namespace kevul {

namespace {

constexpr int kCopiesField = 3, kPrinterField = 4;
constexpr int kFirstFileKind = -13;
constexpr int kStandardLines = 66, kDefaultLayoutLines = 70;
constexpr std::int16_t kLeaveKey = 5;
constexpr std::int16_t kOutputOpen = 169;     // close first, text output, emptied
constexpr std::int16_t kFileInUse = 70, kFileLocked = 75;
constexpr int kListChannelOnPort1 = 101;      // the caller's own channel 10, port 1
constexpr double kParametersPause = 4, kOpenErrorPause = 10;

// ParameterRecord columns of a print to a file.
namespace column {
inline constexpr int kMark = 1, kKind = 128, kLetter = 129, kName = 130, kLayout = 142, kLayoutLength = 4;
inline constexpr int kOutputFolder = 167, kOutputFolderLength = 61;
}  // namespace column

// The year refusals' messages of the archive, and where the years go in
// their window.
constexpr int kAdvanceYearMessage = 429, kAnnualYearMessage = 434;
constexpr int kYearRow = 2, kYearColumn = 60, kCodesRow = 3, kFirstCodeColumn = 64, kSecondCodeColumn = 75;
// Added to TaxYear and cut to two digits: a year ending in 23 gives 34 and 24, one ending in 99
// wraps to 10 and 00.
constexpr int kFirstCodeOffset = 11, kSecondCodeOffset = 101;
constexpr int kYearForeground = 14;

struct OutputName {
  int routine;
  std::string_view name;
};
constexpr OutputName kOutputNames[] = {{8706, "VERS-IVA"}, {8707, "LISTADIT"}, {8709, "CRITERIO"}};
constexpr std::string_view kOtherOutputName = "STAMPE";

// The message has to be shown first, because the year and the two codes are written over its
// window. The screen attribute found on entry is put back at the end.
void ShowYearMessage(Library& lib, const FormState& s, int code, long year) {
  lib.shared.MessageText =
      "09CKEVULMSG@@" + std::to_string(code == kAdvanceYearCode ? kAdvanceYearMessage : kAnnualYearMessage);
  ShowMessage(lib);
  TextScreen& screen = lib.platform.screen;
  const std::uint8_t kept = screen.Attribute();
  screen.SetColor(kYearForeground, 0);
  screen.PrintAt(kYearRow, kYearColumn, std::to_string(year));
  screen.PrintAt(kCodesRow, kFirstCodeColumn, text::TwoDigits((s[TaxYear] + kFirstCodeOffset) % 100) + ".0");
  screen.PrintAt(kCodesRow, kSecondCodeColumn, text::TwoDigits((s[TaxYear] + kSecondCodeOffset) % 100));
  screen.SetAttribute(kept);
}

constexpr PrintOptionsRules kOperationsRules{false, ShowYearMessage};

// The text comes by value because PrepareFileOutput passes PrintText itself: the argument is
// already a copy when it is moved into that same field.
void Send(Library& lib, int command, std::string text) {
  lib.shared.PrintCommand = ClampInt16(command);
  lib.editor.PrintText = std::move(text);
  PrintLine(lib);
}

// StatusCode is set last, so nothing done while showing the message or waiting can replace the
// value the caller tests.
void Refuse(Library& lib, std::string message, double seconds) {
  lib.shared.MessageText = std::move(message);
  ShowMessage(lib);
  PauseOrKey(lib, seconds);
  lib.shared.StatusCode = status::kErrorShown;
}

// The letter counts just for errors 70 and 75; error 53 on X.TXT gives "*Open X.TXT: err: 53"
// whatever the letter.
std::string OpenErrorMessage(char letter, std::int16_t error, const std::string& file) {
  if (error == kFileInUse || error == kFileLocked) {
    if (letter == 'P') return "*Chiudere prima questa stampa in PDF";
    if (letter == 'W') return "*Chiudere prima questa stampa in Word";
    return "*File " + file + " in uso";
  }
  return "*Open " + file + ": err: " + std::to_string(error);
}

}  // namespace

// Routines without a row share one name: 8704 gives STAMPE. PrepareFileOutput opens the file
// emptied, so a later print under the same name replaces the earlier one.
std::string_view PrintOutputName(int printRoutine) {
  for (const OutputName& n : kOutputNames)
    if (n.routine == printRoutine) return n.name;
  return kOtherOutputName;
}

// The StatusCode found on entry is put back on success; after a refusal it is kErrorShown instead.
void PrepareFileOutput(Library& lib, FormState& s) {
  SharedBlock& sh = lib.shared;
  EditorBlock& e = lib.editor;
  const std::int16_t kept = sh.StatusCode;
  if (!TakeAccountingParameters(lib)) return Refuse(lib, "*File KEDROPAR non accessibile", kParametersPause);
  sh.StatusCode = kept;

  const char letter = parameter::PrinterKindLetter(s[PrintKind]);
  const std::string name = std::string(PrintOutputName(s[PrintRoutine])) + ".TXT";
  e.FieldAuxText = std::string(PrintOutputName(s[PrintRoutine]));
  // A line count of 66 or more is taken as it stands and a smaller one gives 70: 72 makes "0172",
  // 60 makes "0170".
  const std::string layout = "01" + text::TwoDigits(s[PrintLines] >= kStandardLines ? s[PrintLines] : kDefaultLayoutLines);
  SetParameterColumns(sh, column::kMark, "*");
  SetParameterColumns(sh, column::kKind, "N");
  SetParameterColumns(sh, column::kLetter, std::string(1, letter));
  SetParameterColumns(sh, column::kName, name);
  SetParameterColumns(sh, column::kLayout, layout);
  sh.OutputFile = SplitPath(0, text::TrimRight(ParameterColumns(sh, column::kOutputFolder, column::kOutputFolderLength))) + name;
  // Read back from columns 142 to 145, so it must follow the step that fills them.
  e.FieldDisplay = ParameterColumns(sh, column::kLayout, column::kLayoutLength);

  e.PrintText = std::string(kPlainTextMarker27);
  PlainTextLine(lib, e.PrintText);
  Send(lib, kListChannelOnPort1, e.PrintText);

  std::string output = sh.OutputFile;
  std::int16_t mode = kOutputOpen, number = kPrintChannel, length = 0;
  // The result of the open is read from StatusCode, so an older value must not be left to pass for
  // an error.
  sh.StatusCode = status::kOk;
  OpenWithRetry(lib, output, mode, number, length);
  const std::int16_t opened = sh.StatusCode;
  // Codes from kCreated upward count as an opened file; other codes below it, kOk apart, are
  // failures.
  if (opened != status::kOk && opened < status::kCreated)
    return Refuse(lib, OpenErrorMessage(letter, opened, sh.OutputFile), kOpenErrorPause);
  // The plain-text switch of the kind's sub-kind (8 for Word), without
  // printing; a sub-kind that names no switch takes plain text.
  PrintCommandCode plain = PrintCommandCode::Decode(-s[PrintCopies] + printcmd::kReturnOnly);
  if (!plain.IsSwitch()) plain = PrintCommandCode::Decode(printcmd::kPlainText + printcmd::kReturnOnly);
  Send(lib, plain.Code(), {});
  sh.StatusCode = kept;
}

void RunPrintRequest(OperationsProgram& p, FormState& s, FormText& t) {
  Library& lib = p.lib;
  SharedBlock& sh = lib.shared;
  if (!CheckPrintOptions(p.forms, s, t, kOperationsRules)) return;
  // Settled once, so the steps after the print routine match the preparation made before it.
  const bool toFile = s[PrintKind] <= kFirstFileKind;
  // A printer field of zero or less skips both preparations, yet the print routine still runs.
  if (s[FieldWord(kPrinterField)] > 0) {
    if (toFile) {
      PrepareFileOutput(lib, s);
      if (sh.StatusCode == status::kErrorShown) return;
    } else {
      const bool pageLength = s[FieldWord(kCopiesField)] > 0 && s[PrintLines] >= kStandardLines;
      if (!SetUpPrinterForJob(lib, s[PrintPrinter], s[PrintKind], s[PrintCopies], pageLength ? s[PrintLines] : 0)) {
        // The printer's message is on the line; the page is left.
        s[FieldKey] = kLeaveKey;
        s[PrintKind] = 0;
        return;
      }
    }
  }
  s[KeepEntryTexts] = 0;
  RunPrintRoutine(p.forms, s, t);
  if (!toFile) return;
  // After an error in the print routine the file is not handed over, but ParameterRecord is still
  // brought back to its kSuiteColumns width.
  if (s[FieldError] == 0) OpenInOfficeProgram(lib);
  sh.ParameterRecord = text::LeftIn(sh.ParameterRecord, parameter::kSuiteColumns);
}

}  // namespace kevul
