// The printer driver and its output back-ends.
//
// PrintLine is the one channel through which the programs print. It runs a
// small protocol over the register PrintCommand (see printcmd below): choose
// the printer port, start a job with the operator prompt, print an
// alignment box until the operator confirms it, switch the back-ends on and
// off, and report the printer's state in StatusCode (100 to 104) with its
// message on the message line. The line in PrintText carries its own line
// ends and the dot-matrix control characters; the back-ends that are on
// treat it in the order PCL, plain text, spool, export, and it is then
// written without an added line end to channel 10 (once a port has been
// given) or to the DOS printer.
//
// The back-ends also work alone:
//   ToPclLine      rewrites a dot-matrix line for a PCL 5 laser printer,
//                  wrapping the job in PJL;
//   PlainTextLine  turns a line into plain text for a file (page breaks,
//                  line ends, control codes removed);
//   SpoolLine      writes a print into numbered spool files of at most 500
//                  or 200 pages, with a header record and a marker line at
//                  every page break;
//   DeliverPrintFile moves a finished spool file into the delivery folder;
//   ExportLine     turns the lines of a form into rows of a table for a
//                  spreadsheet program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/base/int16.h"

namespace kevul {

struct Library;

// The file number of the driver's output once a port has been given (the
// printer device, or the caller's own file): the back-ends that write files
// use it too.
inline constexpr int kPrintChannel = 10;

// Printer states in StatusCode.
namespace printstate {
inline constexpr int kReady = 100;        // operator asked and confirmed
inline constexpr int kPrinting = 101;     // file back-ends, or after a wait
inline constexpr int kNotReady = 102;     // printer not ready / file not accessible
inline constexpr int kInterrupted = 103;  // Esc or F5
inline constexpr int kJobEnd = 104;       // set by the caller to end the job
}  // namespace printstate

// StatusCode of DeliverPrintFile when no file can be created in the
// delivery folder.
inline constexpr std::int16_t kDeliveryFolderNotWritable = 108;

// Commands in PrintCommand (1-9 a port that the driver opens, 10 and up a
// port on a channel 10 the caller opened itself: the port is the value MOD
// 100). The switches of the back-ends also have a -1xx form (the command
// + kReturnOnly) that switches and returns without printing.
namespace printcmd {
inline constexpr int kPrint = 0;
inline constexpr int kJobStart = -1;
inline constexpr int kAlignment = -2;
inline constexpr int kPrefix = -3;
inline constexpr int kAllOff = -4;
inline constexpr int kPcl = -5;
inline constexpr int kPlainText = -6;
inline constexpr int kSpool = -7;
inline constexpr int kPlainTextToo = -8;   // the plain-text switch of another print kind
inline constexpr int kExport = -9;         // plain text and export
inline constexpr int kNothing = -10;
inline constexpr int kPlainTextAlso = -11; // the plain-text switch of a third print kind
inline constexpr int kPrinting = -12;
inline constexpr int kReturnOnly = -100;   // added to a switch: no printing
inline constexpr int kFirstCallerChannel = 10;
}  // namespace printcmd

// The parts of a PrintCommand code: a port to print on, or a command.
struct PrintCommandCode {
  int port = 0;                // codes 1 and up
  bool callerChannel = false;  // codes 10 and up: the caller's own channel 10
  int command = printcmd::kPrint;
  bool returnOnly = false;     // the -1xx form of a command

  static constexpr PrintCommandCode Decode(int code) {
    if (code >= printcmd::kFirstCallerChannel) return {code % 100, true, printcmd::kPrint, false};
    if (code > 0) return {code, false, printcmd::kPrint, false};
    if (code <= printcmd::kReturnOnly) return {0, false, code - printcmd::kReturnOnly, true};
    return {0, false, code, false};
  }
  constexpr std::int16_t Code() const {
    if (callerChannel) return ClampInt16(port >= printcmd::kFirstCallerChannel ? port : 100 + port);
    if (port > 0) return ClampInt16(port);
    return ClampInt16(returnOnly ? command + printcmd::kReturnOnly : command);
  }
  // A code that chooses the port: it returns at once.
  constexpr bool ChoosesPort() const { return port > 0 || callerChannel; }
  // The back-end switches, the only commands whose -1xx form does more than
  // return.
  constexpr bool IsSwitch() const {
    switch (command) {
      case printcmd::kAllOff: case printcmd::kPcl: case printcmd::kPlainText: case printcmd::kSpool:
      case printcmd::kPlainTextToo: case printcmd::kExport: case printcmd::kPlainTextAlso: case printcmd::kPrinting:
        return true;
      default:
        return false;
    }
  }
  friend constexpr bool operator==(const PrintCommandCode&, const PrintCommandCode&) = default;
};

// The PCL filter's state for the run of the program.
struct PclState {
  bool tableBuilt = false;
  bool boldCondensed = false;  // condensed print takes the bold condensed font
};

// Modes of the plain-text filter, set by marker records.
struct PlainTextState {
  int mode = 0;  // 0 none; 27 no page-break conversion; 28 form feeds kept
                 // and blanks before line ends trimmed; 29, 30 form feeds kept
};

// The rest of a line whose full spool file was finished and delivered
// before a later step failed: the line given again goes on from there.
struct SpoolResume {
  bool active = false;
  std::string line;  // the line as it was given
  std::string rest;  // what is still to be spooled of it, from the marker on
};

// The spool back-end's state for the run of the program. A line that fails
// part-way leaves it as it was before the line (or at the file the line
// finished), so that the line given again spools as it would have at first.
struct SpoolState {
  std::string fileName;      // empty: none yet
  int lineCount = 0;         // lines of the current page
  int linesPerPage = 0;      // L
  int page = 0;
  int pageLimit = 0;         // 0: not yet taken in this run
  std::string linesText;     // the lines-per-page text of the header
  bool progress = false;
  bool jobValuesTaken = false;  // L and the page taken in this job
  bool reopen = false;       // a failed step left channel 10 closed
  SpoolResume resume;
};

// A field of an export pattern: where it lies in the print line and in the
// output template.
struct ExportField {
  char picture = ' ';
  int lineStart = 0, lineLength = 0;          // from 0, in the matched text
  int templateStart = -1, templateLength = 0;  // filled in the output step
  char fillMode = 0;
};

// The export back-end's state for the run of the program: its layout is
// loaded at its first call and kept for the run.
struct ExportState {
  bool loaded = false;
  bool off = false;            // no layout, or layout code "00"
  bool tabMode = false;
  bool dashReplacement = true;
  bool showMode = false;
  char dashChar = '-', underscoreChar = '-';  // "-": no replacement
  std::array<std::pair<int, int>, 3> cuts{};  // column, count
  std::vector<std::string> lines;  // pattern and template pairs, then the column line
  std::string columnLine;          // prepared
  std::vector<int> separators;     // positions from 1
  char separator = ';';
  std::string numericColumns;      // "A,C," ...
  std::string outputName, workName;
  std::string message;             // shown once by the driver as its state 102
};

// The steps a line goes through on its way out: the filters (PCL, plain
// text), the spool, the export, the write to the printer channel.
enum class OutputStep : std::uint8_t { Filters, Spool, Export, Write };

// A line that could not be written all the way: where it stopped. The line
// given again goes on from there, so that no back-end treats it twice.
struct UnwrittenLine {
  bool active = false;
  std::string line;  // as the back-ends were given it
  std::string text;  // as the steps done so far left it
  OutputStep next = OutputStep::Filters;
  bool jobEnd = false;  // the job's last line: the spool file is delivered after it
};

// The driver's state for the run of the program.
struct PrinterDriverState {
  int port = 0;              // 0: the DOS printer device
  bool channel10 = false;    // a port has been given: output goes to kPrintChannel
  bool reopen = false;       // kPrintChannel to be opened on "LPT" + port + ":"
  std::string title;         // empty: no job started
  std::string prompt;        // the operator prompt of the job
  std::string lastLine;      // the line to print again
  int pendingFormFeeds = 0;
  bool pcl = false, plainText = false, spool = false, exportOn = false;
  char keyLetter = ' ';      // of an alignment test
  std::string alignPrompt;
  UnwrittenLine unwritten;
  PclState pclState;
  PlainTextState plainState;
  SpoolState spoolState;
  ExportState exportState;
};

// Prints PrintText or carries out PrintCommand (which it sets back to 0,
// or to -3 after a confirmed alignment test). In: PrintCommand, PrintText,
// FieldAuxText (the job title), StatusCode, LastMessageCode, MessageText (the
// caller's own text for the states 100 and 101). Out: StatusCode,
// LastMessageCode, FieldMask (the message last shown), PrintText. A line
// that fails is printed again after the wait of "not ready" from the step
// where it stopped; when the operator gives up waiting, the call returns
// 102 with the line in PrintText, and the same line given again goes on
// from that step too. Lines to the DOS printer take no file number.
void PrintLine(Library& lib);

// -1 when the printer answers, 0 when not: n 1-3 opens the device "LPTn:"
// on a free number and closes it again; 10 asks PrinterReady; 11-13 writes
// an empty text to channel 10. Any other n, and any error, gives 0.
std::int16_t CheckPrinter(Library& lib, std::int16_t n);
// -1 when the DOS printer output service accepts its test NUL, else 0.
std::int16_t PrinterReady(Library& lib);

// Back-end filters; each works on the whole line given.
void ToPclLine(Library& lib, std::string& line);
void PlainTextLine(Library& lib, std::string& line);
// In: SpoolPath ("@" + path at a job's first call), EditOption (show
// progress), LastMessageCode (104: job end). Out: SpoolPath without its "@",
// FieldText = the new file name when a full file rolls over to the next.
// Channel 10 is left open for appending. File errors go back as the error
// number (0 when none), which PrintLine takes as "not ready"; the state is
// then as before the line (or as after the full file it finished), so that
// the line given again spools as it would have at first.
int SpoolLine(Library& lib, std::string& line);
// Turns the lines of a form's print into table rows for a spreadsheet after
// the layout file KEDROEXC, and at the job end (the end record, four
// characters 135) rewrites the output file with column separators. In:
// FieldDisplay (columns 1-2 the layout code, "1" first = tab mode; the output
// name from column 5), FieldAuxText (form name), MessageRow, MessageColumn.
// Out: FieldDisplay column 1, FieldMask and StatusCode 102 when there is no
// layout, SpoolPath = the numeric-column list at the job end. File errors go
// back as the error number (0 when none).
int ExportLine(Library& lib, std::string& line);
// The name of the export's output file, which the caller opens as channel
// 10 before the first line: FieldDisplay from column 5, right-trimmed, when
// it is longer than 7 characters, else the form name (the first 8
// characters of FieldAuxText, right-trimmed) + ".TXT"; ".CSV" is appended
// to a name without ".".
std::string ExportOutputName(std::string_view fieldDisplay, std::string_view formName);
// In: ParameterRecord columns 87-159 (delivery folder and the name of the
// file being written), FieldText (the file now being written, empty at the
// job end), ProgramArgument, LastMessageCode. Out: ParameterRecord column 1
// and columns 87-159, EditOption 1024 when it copies, StatusCode unchanged
// or 108 (no file can be created in the folder). The files of the job
// written after the named one and before FieldText go too; a file whose
// copy fails stays, named in the columns for the next delivery.
void DeliverPrintFile(Library& lib);

}  // namespace kevul
