// Loading the print job, the printer and list-file set-up, and the printer
// kind left for the forms program.
#include "print/printjob.h"

#include <cstdlib>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/printing/jobsetup.h"
#include "common/printing/printer.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "forms/parameterrecord.h"
#include "forms/printrequest.h"
#include "print/places.h"
#include "print/printprogram.h"
#include "telematic/accountingparameters.h"

namespace kevul {

namespace {

// Prepares a print job before its lists or forms are printed. LoadPrintJob turns the hand-over
// file into the program's state and texts; then either SetUpPrinter readies a printer or
// PrepareFileOutput opens the file named by PrintFileName. NotePrinterKind writes the printer kind
// into the parameter record. LoadPrintJob and SetUpPrinter report failure by their result,
// PrepareFileOutput by leaving kErrorShown in the shared status code, which its caller has to
// test.
constexpr std::string_view kHandoverMessage = "File KEVULCOM.USE ";
// The longest text a place of the hand-over file may hold: the reader takes
// 800 bytes at a time, the text and its CR LF.
constexpr std::size_t kLongestText = 798;
constexpr std::int16_t kHandoverOpen = 80;      // binary exclusive, one try
constexpr std::int16_t kHandoverRecordLength = 4096;
constexpr std::int16_t kListFileOpen = 169;     // close first, text output, emptied
constexpr int kAccountingFolderColumn = 167;    // 167-227: the folder of the lists
constexpr int kAccountingFolderLength = 61;
constexpr int kListMarkColumn = 1, kListKindColumn = 128, kListLetterColumn = 129;
constexpr int kListNameColumn = 130, kListLinesColumn = 142;
constexpr int kKindLettersColumn = 129, kPageLengthColumn = 144;
constexpr int kFirstFileKind = -13;             // print kinds below -12 write a file
constexpr int kStandardPageLength = 66;
constexpr std::int16_t kFileInUse = 70, kFileLocked = 75;
// The caller's own channel 10 on port 1: the list file.
constexpr int kListFileChannel = 101;

void Show(Library& lib, std::string text) {
  lib.shared.MessageText = std::move(text);
  ShowMessage(lib);
}

// A message of the job that also goes back to the forms program.
void ShowAndKeep(Library& lib, std::string text) {
  Show(lib, text);
  lib.shared.MessageText = std::move(text);
}

std::string LastTwoDigits(int value) { return text::RightEndIn(std::to_string(std::abs(value)), 2); }

void PrintWith(Library& lib, int command, std::string text) {
  lib.shared.PrintCommand = ClampInt16(command);
  lib.editor.PrintText = std::move(text);
  PrintLine(lib);
}

}  // namespace

// State and texts are cleared before anything can fail, so a missing or unopened file leaves no
// earlier job behind. The result is true only when the file was read and decoded and no text place
// is over the limit.
bool LoadPrintJob(PrintProgram& p) {
  Library& lib = p.lib;
  FileTable& files = lib.platform.files;
  SharedBlock& s = lib.shared;
  files.Close(kLayoutFileNumber);
  s.NextProgram = 1;
  s.CurrentProgram = 3;
  p.state.Clear();
  p.text.Clear();

  std::uint8_t attributes = 0;
  if (files.GetAttributes(kHandoverFileName, attributes) != DosError::None) {
    ShowAndKeep(lib, std::string(kHandoverMessage) + "inesistente");
    return false;
  }
  std::string name = kHandoverFileName;
  // The number goes in as 0 and comes back as the file number that OpenWithRetry took, which the
  // read and the closes below use.
  std::int16_t mode = kHandoverOpen, number = 0, length = kHandoverRecordLength;
  s.StatusCode = status::kOk;
  OpenWithRetry(lib, name, mode, number, length);
  if (s.StatusCode != status::kOk) {
    const std::int16_t failed = s.StatusCode;
    if (files.IsOpen(number)) files.Close(number);
    ShowAndKeep(lib, std::string(kHandoverMessage) + "errore " + std::to_string(failed));
    return false;
  }
  std::string bytes;
  files.ReadBytes(number, 1, bytes, static_cast<std::size_t>(files.Lof(number)));
  files.Close(number);
  if (!ReadHandoverFile(bytes, p.state, p.text)) {
    p.state.Clear();
    p.text.Clear();
    files.Kill(kHandoverFileName);
    ShowAndKeep(lib, std::string(kHandoverMessage) + "danneggiato");
    return false;
  }
  for (int i = 0; i < kFormTextPlaces; ++i)
    if (p.text.At(i).size() > kLongestText) {
      s.StatusCode = status::kErrorShown;
      ShowAndKeep(lib, std::string(kHandoverMessage) + "P$() supera 800 bytes");
      return false;
    }
  return true;
}

bool SetUpPrinter(PrintProgram& p) {
  Library& lib = p.lib;
  FormState& s = p.state;
  s[JobStop] = 0;
  s[JobState] = 0;
  // The last digit is the port: -12 gives 2, as the sign is dropped first. It counts only where a
  // port is offered; otherwise 0 is passed. The page length is likewise passed only when offered
  // and at least 66: 72 goes through, 60 becomes 0.
  const int port = std::abs(s[PrintPrinter]) % 10;
  const bool pageLength = s[PageLengthOffered] > 0 && s[PrintLines] >= kStandardPageLength;
  if (!SetUpPrinterForJob(lib, s[PortOffered] > 0 ? port : 0, s[PrintKind], s[PrintCopies],
                          pageLength ? s[PrintLines] : 0)) {
    s[JobState] = jobstate::kGivenUp;
    s[PrintKind] = 0;
    return false;
  }
  lib.editor.FieldAuxText.clear();
  return true;
}

std::string PrintFileName(const FormState& s) {
  if (s[PrintJob] == printjob::kForms) return std::string(kFormsFileName);
  return ListFileName(s[ListFileSelector], s[PrintForm]) + ".TXT";
}

// Selectors 20 and 23 decide alone; with another value the form decides. Selector 23 with form 20
// gives "CDALISTA", selector -1 with form 60 gives "IVALISTA".
std::string ListFileName(int selector, int form) {
  constexpr int kReturn = 20, kCommunication = 23;
  if (selector == kReturn) return "IVALISTA";
  if (selector == kCommunication) return "CDALISTA";
  return form == kCommunication ? "CDALISTA" : "IVALISTA";
}

// The accounting parameters are taken first, before the list's columns are written into the
// parameter record and the folder is read from it. Each failure is shown, held on screen for some
// seconds and left as kErrorShown.
void PrepareFileOutput(PrintProgram& p, const std::string& file) {
  Library& lib = p.lib;
  SharedBlock& sh = lib.shared;
  EditorBlock& e = lib.editor;
  FormState& s = p.state;

  // The accounting product's parameters.
  if (!TakeAccountingParameters(lib)) {
    Show(lib, "*File KEDROPAR non accessibile");
    WaitSeconds(lib, 4);
    sh.StatusCode = status::kErrorShown;
    return;
  }

  // The kind letter and the lines per page.
  const char letter = parameter::PrinterKindLetter(s[PrintKind]);
  e.FieldAuxText = file;
  std::string lines = "0170";
  // The last two of the four digits are replaced by the page length: 72 lines give "0172", fewer
  // than 66 keep "0170".
  if (s[PrintLines] >= kStandardPageLength) lines.replace(2, 2, LastTwoDigits(s[PrintLines]));
  SetParameterColumns(sh, kListMarkColumn, "*");
  SetParameterColumns(sh, kListKindColumn, "N");
  SetParameterColumns(sh, kListLetterColumn, std::string(1, letter));
  SetParameterColumns(sh, kListNameColumn, file);
  SetParameterColumns(sh, kListLinesColumn, lines);
  // Only the part up to the last backslash counts: "C:\A\B" gives "C:\A\". Without a backslash the
  // file name stands alone.
  std::string folder(text::TrimRight(ParameterColumns(sh, kAccountingFolderColumn, kAccountingFolderLength)));
  if (const std::size_t slash = folder.rfind('\\'); slash != std::string::npos)
    folder.resize(slash + 1);
  else
    folder.clear();
  sh.OutputFile = folder + file;

  // The plain-text filter keeps the form feeds; the caller's channel 10.
  e.PrintText = std::string(kPlainTextMarker27);
  PlainTextLine(lib, e.PrintText);
  PrintWith(lib, kListFileChannel, e.PrintText);

  std::string output = sh.OutputFile;
  std::int16_t mode = kListFileOpen, number = kPrintChannel, length = 0;
  sh.StatusCode = status::kOk;
  OpenWithRetry(lib, output, mode, number, length);
  const std::int16_t opened = sh.StatusCode;
  // kOk and the codes from kCreated up both go on to printing; the other codes end here.
  if (opened != status::kOk && opened < status::kCreated) {
    std::string message;
    const std::string upper = text::UpperCase(file);
    // For a file in use or locked, the extension and the kind letter choose the message:
    // "IVALISTA.TXT" with 'W' names Word, with 'F' only the file itself.
    if (opened == kFileInUse || opened == kFileLocked) {
      if (upper.ends_with(".CSV"))
        message = "*Chiudere prima questa stampa in Excel";
      else if (upper.ends_with(".TXT") && letter == 'P')
        message = "*Chiudere prima questa stampa in PDF";
      else if (upper.ends_with(".TXT") && letter == 'W')
        message = "*Chiudere prima questa stampa in Word";
      else
        message = "*File " + file + " inaccessibile";
    } else {
      message = "*Open " + file + ": err:" + std::to_string(opened);
    }
    Show(lib, message);
    WaitSeconds(lib, 10);
    sh.StatusCode = status::kErrorShown;
    return;
  }
  sh.StatusCode = status::kOk;
  // The switch of the list's plain text, without printing.
  PrintCommandCode plain = PrintCommandCode::Decode(-s[PrintCopies] + printcmd::kReturnOnly);
  // PrintCopies, negated, is tried as a print command first; a value that decodes to no switch
  // falls back to plain text.
  if (!plain.IsSwitch()) plain = PrintCommandCode::Decode(printcmd::kPlainText + printcmd::kReturnOnly);
  PrintWith(lib, plain.Code(), {});
  // Set again because the caller judges the whole set-up by this code, which the switch just sent
  // may have changed.
  sh.StatusCode = status::kOk;
}

void NotePrinterKind(PrintProgram& p) {
  SharedBlock& sh = p.lib.shared;
  const int kind = -p.state[PrintKind];
  if (kind < 1 || kind > static_cast<int>(parameter::kPrinterKinds.size())) return;
  // Kind -3 stores the letters from the third on, so the first column holds the job's own letter.
  // The page length is written second, so its columns win should the letters reach that far.
  SetParameterColumns(sh, kKindLettersColumn, parameter::kPrinterKinds.substr(static_cast<std::size_t>(kind - 1)));
  SetParameterColumns(sh, kPageLengthColumn, text::RightEndIn(std::to_string(p.state[PrintLines]), 2));
}

bool IsFileKind(int kind) { return kind <= kFirstFileKind; }

}  // namespace kevul
