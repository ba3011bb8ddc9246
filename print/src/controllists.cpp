// ControlListsPrint: the control lists of a form for the job's companies.
#include "print/controllists.h"

#include <cstdlib>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/frame/program.h"
#include "common/printing/printer.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/numtext.h"
#include "forms/archive.h"
#include "forms/twobyteint.h"
#include "print/companyrecord.h"
#include "print/formdata.h"
#include "print/places.h"
#include "print/printjob.h"
#include "print/printprogram.h"
#include "platform/cp437.h"
#include "common/screen/input.h"

namespace kevul {

namespace {

using namespace kevul::literals;

// Prints the list text of one form from KEVULLST for each selected company, with the company's
// archive values filled in. ControlListsPrint finds where the form's list starts, and
// PrintCompanyList reads it again from there for each company; FieldOfRow fetches the values and
// PrintListLine sends the text. The line reader is shared with PrepareFormData, which may turn it
// to the map file, so the resume position must be kept current while a list is read. JobState
// decides whether the map columns show, and StatusCode ends the job early.
constexpr std::string_view kTitle = "LISTE CONTROLLO";
constexpr std::string_view kMapColumnsMark = "-mappa-";
constexpr int kMapColumnsAt = 68, kListPartAt = 77, kModeColumn = 79, kCutColumns = 78;
constexpr int kActivityTextAt = 34;
constexpr char kCr = '\r', kFormFeed = '\f';
constexpr char kPromptBlank = static_cast<char>(255);

void Show(Library& lib, std::string text) {
  lib.shared.MessageText = std::move(text);
  ShowMessage(lib);
}

void Overwrite(std::string& line, int column, std::string_view text) {
  // Columns count from 1, and a short line is filled with blanks first: 11 characters at column 68
  // need a line of at least 78.
  if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
  line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
}

struct Lists {
  PrintProgram& p;
  Library& lib;
  FormState& s;
  FormText& t;
  // Positions count from 1, so 0 means that no list was found.
  double start = 0;  // the form's list in KEVULLST
  std::string pending;  // line ends of the empty lines before the next text
  bool anyPrinted = false;
  bool stopped = false;
  std::string name;
};

ListField FieldOfRow(Lists& l, int row, int recordOffset) {
  FormState& s = l.s;
  s[MapRow] = ClampInt16(row);
  PrepareFormData(l.p);
  ListField f;
  // PrepareFormData leaves zeros for a row the map does not have, so a zero in any of these places
  // means there is nothing to fetch and found stays false.
  if (s[RowField] == 0 || s[RowPrintLength] == 0 || s[RowDataFile] == 0 || s[RowRecord] == 0 || s[RowLength] == 0)
    return f;
  std::string record;
  ReadArchiveRow(l.p, s[RowTable], s[RowRecord] + recordOffset, record);
  f.found = true;
  f.value = text::FieldOf(record, s[RowRecordColumn], s[RowLength]);
  // Type and subtype in one number: type 4 with subtype 2 gives 42.
  f.code = s[RowValueType] * 10 + s[RowSubType];
  f.printLength = s[RowPrintLength];
  return f;
}

// Prints a line of the list; false when the printer stopped the job.
bool PrintListLine(Lists& l, bool& companyPrinted, std::string line) {
  Library& lib = l.lib;
  SharedBlock& sh = lib.shared;
  if (line.empty()) {
    // Empty lines are held back and go out in front of the next text, even when that text belongs
    // to the next company; those after the last text are not printed.
    l.pending += kCr;
    return true;
  }
  std::string out = l.pending + line + kCr;
  // A line holding just a dot ends the page: the form feed follows its line end.
  if (text::TrimRight(line) == ".") out += kFormFeed;
  l.pending.clear();
  lib.editor.PrintText = std::move(out);
  PrintLine(lib);
  if (sh.StatusCode > printstate::kPrinting) {
    l.stopped = true;
    return false;
  }
  l.anyPrinted = true;
  // The first line sent for a company also sets the message that names it. F10 is looked at only
  // here: it turns JobState from -1 to 10, so that the lines after it keep their map columns.
  if (!companyPrinted) {
    companyPrinted = true;
    sh.StatusCode = printstate::kPrinting;
    sh.PrintCommand = printcmd::kJobStart;
    sh.MessageText = "Ditta " + l.name + " in stampa. ESC=fine stampa" + kPromptBlank;
    if (sh.KeyCode == keycode::kF10) l.s[JobState] = jobstate::kShowMapColumns;
  }
  return true;
}

// The list's lines for one company, until the list ends.
void PrintCompanyList(Lists& l) {
  FormState& s = l.s;
  const int form = s[PrintForm];
  StartReading(l.p, kLayoutFileNumber, l.start);
  bool single = false, companyPrinted = false;
  int mapRow = 0, recordOffset = 0;
  std::string line;
  double position = 0;
  bool first = true;
  while (!l.stopped && NextLine(l.p, line, position)) {
    const bool mLine = line.size() >= 81 && line[80] == 'M';
    // The list may run over several M lines as long as each starts a list of the same form; the
    // first other M line, or the text end mark, closes it.
    if ((mLine && !first && !IsListStart(line, form)) || (!line.empty() && line[0] == kTextEnd)) break;
    first = false;
    // Must come before any field is looked up: PrepareFormData may read the map file with the same
    // reader and then returns to this position, the line after the current one.
    KeepResume(l.p, AfterCurrentLine(l.p));
    bool fields = false;
    if (mLine) {
      line.resize(80, ' ');
      if (text::TrimRight(line).empty()) line.clear();
    } else if (line.starts_with(" KEVUL")) {
      if (const std::size_t at = line.find('_'); at != std::string::npos) Overwrite(line, static_cast<int>(at) + 1, l.name);
    } else if (text::Mid(line, kMapColumnsAt, kMapColumnsMark.size()) == kMapColumnsMark) {
      // The part number and the mode mark are read before the line is cut to 78 columns, which
      // removes the mark in column 79. From here on the rows belong to this part of the map.
      s[PrintFormPage] = ClampInt16(static_cast<int>(ReadDecimal(text::Mid(line, kListPartAt, 2))));
      recordOffset = 0;
      mapRow = 0;
      single = text::Mid(line, kModeColumn, 1) == "*";
      line = line.substr(0, kCutColumns);
      if (s[JobState] < 0) Overwrite(line, kMapColumnsAt, "-----------");
    } else if (text::Mid(line, kListPartAt, 3) == "--*" && !single) {
      single = true;
      line = line.substr(0, kCutColumns);
    } else if (text::Mid(line, kModeColumn, 1) == "#") {
      line = line.substr(0, kCutColumns);
      if (s[ActivityCount] != 0) Overwrite(line, kActivityTextAt, std::string("Attività"_cp) + DecimalText(s[ActivityCount]));
    } else if (line.starts_with("\"\"")) {
      // A line starting with two quote marks repeats the last numbered row for the next record:
      // after "07-" (row 7, offset 0) the first such line reads offset 1, the second offset 2.
      ++recordOffset;
      fields = true;
    } else if (line.size() >= 3 && text::Mid(line, 1, 2) > "00" && text::Mid(line, 1, 2) <= "99" && line[2] == '-') {
      mapRow = static_cast<int>(ReadDecimal(text::Mid(line, 1, 2)));
      recordOffset = 0;
      fields = true;
    }
    if (fields) {
      s[MapRow] = ClampInt16(mapRow);
      // While listing, the row number is blanked out; mapRow has already been taken from it.
      if (s[JobState] < 0) Overwrite(line, 1, "   ");
      // In a part marked "*" the values are not filled in for a company with more than one
      // activity.
      const bool fill = !(single && s[ActivityCount] > 1);
      const int offset = recordOffset;
      line = FillListLine(
          line, mapRow, fill, [&](int row) { return FieldOfRow(l, row, offset); },
          l.lib.platform.clock().Now().year);
    }
    if (!PrintListLine(l, companyPrinted, std::move(line))) return;
  }
}

}  // namespace

void ControlListsPrint(PrintProgram& p) {
  Library& lib = p.lib;
  SharedBlock& sh = lib.shared;
  EditorBlock& e = lib.editor;
  FileTable& files = lib.platform.files;
  FormState& s = p.state;
  Lists l{p, lib, s, p.text, 0, {}, false, false, {}};

  if (e.FieldAuxText.empty()) e.FieldAuxText = std::string(kTitle);
  const std::string name = sh.ProgramDir + "KEVULLST";
  std::uint8_t attributes = 0;
  if (files.GetAttributes(name, attributes) != DosError::None) {
    s[JobState] = jobstate::kGivenUp;
    Show(lib, "*File " + name + " non trovato");
    PauseOrKey(lib, 2);
    sh.MessageText = "*File " + name + " non trovato";
    return;
  }
  const int form = s[PrintForm];
  // Always two digits: form 7 gives "07", form 23 goes from "023" to "23".
  e.FieldBlank = text::RightEndIn("0" + std::to_string(std::abs(form)), 2);
  e.PrintText.clear();
  sh.MessageText.clear();
  sh.PrintCommand = printcmd::kJobStart;
  // The reads below reuse these places, so their values are kept for the end. The return for a
  // missing file comes earlier, when none of them has changed yet.
  const std::int16_t keptEntry = s[RecordsPerEntry], keptTable = s[RecordTypeArg], keptRow = s[RecordNoArg];
  const std::int16_t keptCompany = s[CurrentActivity], keptCount = s[ActivityCount];
  s[RecordFileNo] = kArchiveFileNumber;
  s[JobState] = jobstate::kListing;
  s[RecordsPerEntry] = 0;
  s[LocateForm] = s[PrintForm];
  // 3 and 4 choose companies by status letter; any other value applies no letter test. For
  // PrepareFormData both 3 and 4 fall in the first map set.
  const int selection = s[MapSet];
  files.Open(kLayoutFileNumber, name, {FileMode::Binary, Access::Read, Share::DenyWrite, 1});

  // The form's list.
  StartReading(p, kLayoutFileNumber, 1);
  std::string line;
  double position = 0;
  while (NextLine(p, line, position))
    if (IsListStart(line, form)) {
      l.start = position;
      break;
    }
  if (l.start == 0) {
    s[JobStop] = kJobStopped;
    sh.MessageText = "*Lista di controllo del modulo " + e.FieldBlank + " non trovata in KEVULLST";
  }

  const int first = s[FirstPrintEntry], last = s[LastPrintEntry];
  for (int entry = first; l.start != 0 && entry <= last && !l.stopped; ++entry) {
    CompanyRecord company;
    if (!ReadCompanyRecord(p, entry, company)) continue;
    l.name = company.name;
    s[PrintFormPage] = 0;
    s[MapRow] = formdata::kLocateForm;
    // Position 1 (0 thousands, 1 unit) gives PrepareFormData a valid place in KEVULLST to return
    // to before a line of the list has been read.
    s[ResumeHigh] = 0;
    s[ResumeLow] = 1;
    PrepareFormData(p);
    if (s[JobStop] == kJobStopped) break;
    char letter = company.Letter(s[LetterColumn]);
    // Digits and signs below "A" count as started: "3" becomes "i", while a blank stays blank and
    // fails both selections.
    if (letter > ' ' && letter < 'A') letter = 'i';
    if ((selection == mapset::kMarkedStarted && letter != 'i') || (selection == mapset::kMarkedComplete && letter != 'c'))
      continue;
    PrintCompanyList(l);
  }

  // The end of the job.
  const std::int16_t status = sh.StatusCode;
  if (status == printstate::kInterrupted) sh.MessageText = "*" + e.FieldAuxText + " Stampa interrotta";
  if (status != printstate::kNotReady && status != printstate::kInterrupted && s[JobStop] != kJobStopped) {
    // A job that sent text is closed by one more PrintLine with an empty PrintText and kJobEnd.
    // When no company had anything printed, JobStop 99 and a message tell so instead.
    if (l.anyPrinted) {
      e.PrintText.clear();
      sh.StatusCode = printstate::kJobEnd;
      PrintLine(lib);
      sh.MessageText = e.FieldMask;
    } else {
      sh.MessageText = first != last ? "*Non trovata alcuna ditta predisposta per la stampa"
                                     : "*Ditta non predisposta per la stampa";
      s[JobStop] = kJobStopped;
    }
  } else if (status == printstate::kNotReady && sh.MessageText.empty()) {
    sh.MessageText = e.FieldMask;
  }
  files.Close(kLayoutFileNumber);
  files.Close(kPrintChannel);
  // KEVULLST is closed by now, so the shared reader goes back to the start of the map file.
  StartReading(p, kMapFileNumber, 1);
  s[RecordsPerEntry] = keptEntry;
  s[RecordTypeArg] = keptTable;
  s[RecordNoArg] = keptRow;
  s[CurrentActivity] = keptCompany;
  s[ActivityCount] = keptCount;
  sh.CurrentCompany = keptCompany;
  s[JobState] = 0;
}

}  // namespace kevul
