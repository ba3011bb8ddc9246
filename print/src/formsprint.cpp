// FormsPrint: the forms of the job's companies from the form's print
// layout, on the dot-matrix printer or over the laser overlays.
#include "print/formsprint.h"

#include <algorithm>
#include <cstdlib>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/frame/program.h"
#include "common/printing/printer.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "forms/archive.h"
#include "forms/f24vatline.h"
#include "forms/twobyteint.h"
#include "print/companyrecord.h"
#include "print/formdata.h"
#include "print/laser.h"
#include "print/layout.h"
#include "print/places.h"
#include "print/printjob.h"
#include "print/printprogram.h"
#include "print/printrows.h"

namespace kevul {

namespace {

constexpr int kFormsListRecord = 82;
constexpr int kLayoutSuffixColumn = 47, kLayoutSuffixLength = 3;
constexpr int kLaserDigitsColumn = 78;
constexpr std::int16_t kFormsListOpen = 1010;  // random shared, one try
constexpr std::int16_t kPageFileOpen = 169;    // close first, text output, emptied
constexpr int kF24Column = 8;                  // the F24's status letter
constexpr int kHookedColumnsBelow = 3;
constexpr int kFrontispiece = 22;
constexpr int kFirstSideTextForm = 20, kLastSideTextForm = 26;
constexpr int kReturnLetterColumn = 32;        // where the F24's changed debit marks the return
constexpr int kUserNumberBase = 1000;
constexpr int kCopiesWithFontsFrom = -99;      // 535 below: no soft fonts
constexpr int kSideTextTable = 20;
constexpr char kBlankDisplay = static_cast<char>(250);
constexpr char kEsc = '\x1b';
// The switch-off's parameter is a NUL: the literal keeps its length.
constexpr std::string_view kWideOn = "\x1bW\x01", kWideOff{"\x1bW\x00", 3};
constexpr std::string_view kStrikeOn = "\x1bG", kStrikeOff = "\x1bH";

void Show(Library& lib, std::string text) {
  lib.shared.MessageText = std::move(text);
  ShowMessage(lib);
}

// Keeps the last two digits and drops the sign: 7 gives "07", 22 gives "22" and -103 gives "03".
// LaserFormId relies on the dropped sign when it passes a negative copy count.
std::string TwoDigits(int n) { return text::RightEndIn("0" + std::to_string(std::abs(n) % 100), 2); }

// The state one FormsPrint call shares with its helpers. companyOutput and name belong to the
// company at hand, while stopped, pendingPageEnd and the laser flags carry over from one company
// to the next. It holds references into the program, so it must not outlive the call.
struct Job {
  explicit Job(PrintProgram& program) : p(program), lib(program.lib), s(program.state), t(program.text) {}
  PrintProgram& p;
  Library& lib;
  FormState& s;
  FormText& t;
  bool laser = false;
  bool toFile = false;  // the plain-text file of a file kind
  std::string laserId, pageFile, port;
  bool laserSetUp = false, laserUsed = false, laserFailed = false;
  bool testForm = false;
  bool stopped = false;  // the printer answered above 101
  bool anyPrinted = false;
  bool pendingPageEnd = false;  // a company before this one ended its page
  PrintRows rows;
  // the company
  std::string name;
  // Set by the first Send of a pass. It decides whether the page file still has to be opened,
  // whether the form gets an end, whether the laser prints, and whether the company is marked.
  bool companyOutput = false;
};

// Sends a text to the driver (the laser's page file is opened on the
// company's first output); false when the printer answered above 101.
bool Send(Job& j, std::string text) {
  Library& lib = j.lib;
  SharedBlock& sh = lib.shared;
  // Opening on the first text means that a company without output leaves no page file. FormsPrint
  // clears companyOutput before each pass, so the next company opens the file again, emptied.
  if (j.laser && !j.companyOutput) {
    std::string name = j.pageFile;
    std::int16_t mode = kPageFileOpen, number = kPrintChannel, length = 0;
    sh.StatusCode = status::kOk;
    OpenWithRetry(lib, name, mode, number, length);
    // Codes from kCreated up count as a successful open; just those between are errors.
    if (sh.StatusCode != status::kOk && sh.StatusCode < status::kCreated) {
      Show(lib, "Errore apertura file " + j.pageFile);
      sh.StatusCode = printstate::kNotReady;
      j.stopped = true;
      return false;
    }
    // The open leaves its own code in StatusCode. It has to be back at kPrinting before the test
    // after PrintLine, or a successful open could read as a stop.
    sh.StatusCode = printstate::kPrinting;
  }
  // The page end owed by an earlier company goes in front of this text and is then cleared, so
  // that the later lines of the same form do not start a page each. The last form has no text
  // after it; its form feed comes from the end of FormsPrint.
  if (!j.laser && j.pendingPageEnd) {
    text.insert(0, 1, '\f');
    j.pendingPageEnd = false;
  }
  j.rows.PrefixFirst(text);
  j.companyOutput = true;
  lib.editor.PrintText = std::move(text);
  PrintLine(lib);
  // StatusCode keeps the printer's answer, from which FormsPrint later picks the closing message;
  // stopped ends the loops.
  if (sh.StatusCode > printstate::kPrinting) {
    j.stopped = true;
    return false;
  }
  return true;
}

// Row 2 of the table decides the source of the name: with columns 14-46 blank the name comes from
// row 5, otherwise row 3 completes it. SideTextOf repeats the same test on the same columns, so
// the two must change together; the row that was not read goes in empty.
std::string CompanySideText(Job& j) {
  const int form = j.s[PrintForm];
  if (!j.laser || form < kFirstSideTextForm || form > kLastSideTextForm) return {};
  std::string r1, r2, r3, r5;
  ReadArchiveRow(j.p, kSideTextTable, 1, r1);
  ReadArchiveRow(j.p, kSideTextTable, 2, r2);
  if (text::Trim(text::FieldOf(r2, 14, 33)).empty())
    ReadArchiveRow(j.p, kSideTextTable, 5, r5);
  else
    ReadArchiveRow(j.p, kSideTextTable, 3, r3);
  return SideTextOf(r1, r2, r3, r5);
}

// A data line's text at its place in the line being built.
void Place(Job& j, const LayoutLine& l, std::string value) {
  PrintRows& rows = j.rows;
  std::string& line = rows.line;
  const int width = static_cast<int>(value.size());
  // A positive column is the left edge of the value, a negative one its right edge. Column -40
  // with a value of 5 characters starts at 36 and ends at 40.
  int start = l.column > 0 ? l.column : -l.column - width + 1;
  // Switch bytes already in the line take up characters but no printed columns. One 'F' value adds
  // 6 + 4 = 10 of them, so column 50 is then character 60. The count covers the whole line, so the
  // layout has to give the values of a row from left to right.
  start += rows.controls;
  int end = start + width - 1;
  if (end > static_cast<int>(line.size())) line.resize(static_cast<std::size_t>(std::max(end, 0)), ' ');
  // Letter H attaches the value to the text already standing at its place: it looks for the first
  // two blanks in a row and starts after them. With "ROSSI" at column 1 and start 1, gap is 5 and
  // the value starts at column 8. Without a double blank the value stays at its own column.
  if (l.letter == 'H' && start >= 1) {
    const std::size_t gap = line.find("  ", static_cast<std::size_t>(start - 1));
    if (gap != std::string::npos) {
      start = static_cast<int>(gap) + 3;
      end = start + width - 1;
      if (end > static_cast<int>(line.size())) line.resize(static_cast<std::size_t>(end), ' ');
    }
  }
  // A negative move slides the value left by at most that many columns, stopping at column 1 or at
  // the first character that is not blank. With move -3 and a single blank on the left it slides
  // by 1.
  for (int moved = 0; l.move < 0 && moved < -l.move && start > 1 && line[static_cast<std::size_t>(start - 2)] == ' '; ++moved) {
    --start;
    --end;
  }
  // The same to the right, where the end of the line counts as blank and the line grows along with
  // the value.
  for (int moved = 0; l.move > 0 && moved < l.move && (end >= static_cast<int>(line.size()) || line[static_cast<std::size_t>(end)] == ' ');
       ++moved) {
    ++start;
    ++end;
    if (end > static_cast<int>(line.size())) line.resize(static_cast<std::size_t>(end), ' ');
  }
  // A blank value leaves what is already printed at its place, and gets no switches.
  if (text::Trim(value).empty()) return;
  // A right-aligned value too wide for its column loses its leading characters: with start at -1
  // the first two go.
  if (start < 1) {
    value.erase(0, static_cast<std::size_t>(1 - start));
    start = 1;
  }
  line.replace(static_cast<std::size_t>(start - 1), value.size(), value);
  // The closing switch goes in first, because inserting the opening one would shift the place
  // where the value ends. value takes in its switches, so a second wrap encloses the first: letter
  // F gives strike on, wide on, the text, wide off, strike off.
  const auto wrap = [&](std::string_view on, std::string_view off) {
    line.insert(static_cast<std::size_t>(start - 1) + value.size(), off);
    line.insert(static_cast<std::size_t>(start - 1), on);
    rows.controls += static_cast<int>(on.size() + off.size());
    value.insert(0, on);
    value += off;
  };
  // A print to a file is plain text: no double width or double strike,
  // whose switches would leave their parameter bytes in the file.
  if (j.toFile) return;
  if (l.letter == 'E' || l.letter == 'F') wrap(kWideOn, kWideOff);
  if (l.letter == 'F' || l.letter == 'G') wrap(kStrikeOn, kStrikeOff);
}

// The value of a field line; false when the map row gives no field.
bool FieldValue(Job& j, const LayoutLine& l, bool oneActivityMap, std::string& out) {
  FormState& s = j.s;
  // PrepareFormData takes its request from MapRow and answers in the Row fields, so these are
  // valid just for this line, until the next call.
  s[MapRow] = ClampInt16(l.mapRow);
  PrepareFormData(j.p);
  // A zero in one of these means that there is nothing to print for the row. The caller then skips
  // the line without moving the paper or counting the form as begun.
  if (s[RowField] == 0 || s[RowPrintLength] == 0 || s[RowDataFile] == 0 || s[RowRecord] == 0 || s[RowLength] == 0)
    return false;
  std::string record;
  ReadArchiveRow(j.p, s[RowTable], s[RowRecord] + l.recordOffset, record);
  LayoutValue v;
  v.value = text::FieldOf(record, s[RowRecordColumn], s[RowLength]);
  v.letter = l.letter;
  v.picture = l.text;
  // Type and subtype become one two-digit code: type 5 with subtype 5 is 55.
  v.code = s[RowValueType] * 10 + s[RowSubType];
  v.printLength = s[RowPrintLength];
  v.euro = s[Currency] == -2;
  v.currentYear = j.lib.platform.clock().Now().year;
  // FormatLayoutValue may change the code, and the number test below must see the changed one, so
  // v.code does not serve there.
  int code = v.code;
  out = FormatLayoutValue(v, code);
  // The value is blanked rather than refused: the line still counts as a field, so the form begins
  // and the row is reached, but Place writes nothing.
  if ((!out.empty() && out.front() == kBlankDisplay) || (oneActivityMap && s[ActivityCount] > 1))
    out.assign(out.size(), ' ');
  // Place takes the width from the value. Leading blanks would count in it and, when the number is
  // too wide for its column, could be kept at the cost of nothing but digits' room.
  if (IsNumberCode(code)) out = std::string(text::TrimLeft(out));
  return true;
}

// The form of one company from the layout; false when the job stops.
bool PrintCompany(Job& j) {
  FormState& s = j.s;
  PrintProgram& p = j.p;
  // CHAIN and MAPPA lines overwrite PrintForm, which the next company needs as it was at the
  // start; it is put back after the loop.
  const int firstForm = s[PrintForm];
  int form = firstForm;
  bool oneActivityMap = false;
  bool began = false;
  j.rows.StartPage();
  // Each pass reads the layout again from its first line, so the RIGHE, START and MAPPA lines take
  // effect anew for every company.
  StartReading(p, kLayoutFileNumber, 1);
  std::string line;
  double position = 0;
  while (NextLine(p, line, position)) {
    const LayoutLine l = ParseLayoutLine(line);
    KeepResume(p, AfterCurrentLine(p));
    switch (l.kind) {
      case LayoutLine::Kind::Lines:
        j.rows.linesPerPage = l.number;
        continue;
      case LayoutLine::Kind::Chain:
        form = l.number;
        // The form is changed in the middle of a company. With MapRow at kLocateForm,
        // PrepareFormData looks for the form named in LocateForm instead of a row, and may answer
        // with a job stop.
        s[PrintForm] = ClampInt16(form);
        s[PrintFormPage] = 0;
        s[MapRow] = formdata::kLocateForm;
        s[LocateForm] = ClampInt16(form);
        PrepareFormData(p);
        if (s[JobStop] == kJobStopped) return false;
        continue;
      case LayoutLine::Kind::Map:
        // Once a value has been reached, a map of another form ends this company: this break
        // leaves the switch and the test below it leaves the loop. A CHAIN line avoids that by
        // changing form first: after CHAIN 22 a MAPPA line for 22 goes on, while without it the
        // form would end there.
        if (began && l.number != form) break;
        form = l.number;
        s[PrintForm] = ClampInt16(form);
        s[PrintFormPage] = ClampInt16(l.part);
        oneActivityMap = l.oneActivity;
        continue;
      case LayoutLine::Kind::Start:
        if (!j.laser) j.rows.SetStart(l.text);
        continue;
      case LayoutLine::Kind::Test:
        j.testForm = true;
        continue;
      case LayoutLine::Kind::Ignored:
        continue;
      default:
        break;
    }
    if (l.kind == LayoutLine::Kind::Map) break;
    std::string value;
    if (l.kind == LayoutLine::Kind::Constant) {
      value = l.text;
    } else if (l.kind == LayoutLine::Kind::ActivityNumber) {
      // One digit is printed, and 0 becomes 1: a count of 3 gives "3", and both 0 and 10 give "1".
      const int digit = std::abs(s[ActivityCount]) % 10;
      value = std::to_string(digit == 0 ? 1 : digit);
    } else if (!FieldValue(j, l, oneActivityMap, value)) {
      continue;
    }
    if (!began && !j.testForm) Show(j.lib, "Ditta " + j.name + " in elaborazione. ESC=interruz.");
    began = true;
    std::vector<std::string> out;
    // MoveTo hands back the texts that are due before the wanted row. They have to be sent before
    // Place, which writes into the line now being built.
    j.rows.MoveTo(l.row, out);
    for (std::string& text : out)
      if (!Send(j, std::move(text))) return false;
    Place(j, l, std::move(value));
  }
  s[PrintForm] = ClampInt16(firstForm);
  // With nothing sent there is no form to end, and on the laser a Send here would open a page file
  // for an empty company.
  if (!j.companyOutput) return true;
  std::string last = j.rows.EndForm(j.laser);
  if (!Send(j, std::move(last))) return false;
  return true;
}

// The laser print of the company's page file.
void PrintOverLaser(Job& j) {
  FileTable& files = j.lib.platform.files;
  // The page file has to be closed before LaserJob opens it for reading, so that its last lines
  // are in it.
  files.Close(kPrintChannel);
  if (!j.companyOutput) return;
  StartReading(j.p, kMapFileNumber, 1);
  // The printer is set up once per job, and only when a first company has pages. The "#" skips the
  // soft fonts: copies at -100 or below pass it, -99 and above load the fonts.
  if (!j.laserSetUp) {
    std::string id = j.laserId;
    if (!LaserJob(j.lib, id, j.s[PrintCopies] < kCopiesWithFontsFrom ? "#" : "", j.port)) j.laserFailed = true;
    j.laserSetUp = true;
  }
  Show(j.lib, "Ditta " + j.name + " Stampa laser in corso...");
  // A fresh copy for each company, because LaserJob rewrites the copy digits of the id it is given
  // to 01. Passing laserId itself would leave the next company with a single copy.
  std::string id = j.laserId;
  if (!LaserJob(j.lib, id, j.pageFile, j.port)) j.laserFailed = true;
  j.laserUsed = true;
  files.Kill(j.pageFile);
}

// The company marked "s" (and its return "r" when the F24 changed its
// debit).
void MarkPrinted(Job& j, int entry) {
  FormState& s = j.s;
  // Cleared first, so that a change seen below comes from this company's F24 line and not from an
  // earlier one.
  s[F24DebitChanged] = 0;
  if (s[LetterColumn] == kF24Column) FindVatF24Line(j.lib, s, j.t);
  // Columns below 3 have a hook of their own that does nothing yet.
  if (!ReadListRecordAgain(j.p, entry)) return;
  // The text is taken after the F24 search, which works on the same text block, so that the letter
  // goes into this entry's record.
  std::string record = j.t[RecordText];
  const int column = kStatusLetterBase + s[LetterColumn];
  if (column < 1 || column > kArchiveRecordLength) return;
  // Brings the record to its full length, so that the column checked above exists even in a
  // shorter one.
  record = text::LeftIn(record, kArchiveRecordLength);
  record[static_cast<std::size_t>(column - 1)] = kPrintedMark;
  if (s[F24DebitChanged] != 0) record[kReturnLetterColumn - 1] = kF24ChangedMark;
  j.t[RecordText] = record;
  s[PopupState] = 3;
  s[RequestCode] = 0;
  WriteArchiveRecord(j.lib, s, j.t);
}

}  // namespace

// Characters 6-7 of the id, when present, are the number of copies that LaserOverlaysOf reads.
// Form 20 with copies 1 gives "IVA20", form 60 gives "IVA6003". With copies -2 the sum is -102 and
// the id ends in "02"; -102 becomes -202 and ends in "02" as well, but there FormsPrint also
// leaves out the soft fonts. Exactly -100 falls in neither range and takes the default.
std::string LaserFormId(int form, std::string_view laserDigits, int copies) {
  constexpr int kF24 = 60, kF23 = 61;
  std::string id = "IVA" + (text::Trim(laserDigits).empty() ? TwoDigits(form) : std::string(laserDigits.substr(0, 2)));
  if ((copies >= -9 && copies <= -1) || copies < -100)
    id += TwoDigits(copies - 100);
  else if (id.starts_with("IVA" + std::to_string(kF24)) || id.starts_with("IVA" + std::to_string(kF23)))
    id += "03";
  return id;
}

std::string SideTextOf(std::string_view record1, std::string_view record2, std::string_view record3,
                       std::string_view record5) {
  constexpr char kDel = '\x7f';
  constexpr std::size_t kNameLength = 33;
  const std::string code = text::FieldOf(record1, 58, 11);
  std::string name;
  if (text::Trim(text::FieldOf(record2, 14, 33)).empty())
    name = text::TrimRight(text::FieldOf(record5, 14, 47));
  else
    name = std::string(text::TrimRight(text::FieldOf(record2, 14, 33))) + " " +
           std::string(text::TrimRight(text::FieldOf(record3, 14, 30)));
  // The joined name is cut to 33 characters: 20 from row 2, a blank and 20 from row 3 make 41, of
  // which the last 8 are lost.
  name = name.substr(0, kNameLength);
  // PCL commands with DEL where the escape character would stand. They turn the print direction by
  // 90 degrees, write the code and the name at columns 24 and 66 of row 55, and turn back; without
  // the last command the text after it would also run sideways.
  return std::string(1, kDel) + "&a90P" + kDel + "&a55r24C" + code + kDel + "&a55r66C" + name + kDel + "&a0P";
}

// Finds the form's layout through the forms list, then takes each entry of the range that is
// marked complete through PrintCompany, PrintOverLaser when the laser is chosen, and MarkPrinted.
// Results go back through JobState, JobStop and MessageText, as there is no return value.
void FormsPrint(PrintProgram& p) {
  Library& lib = p.lib;
  SharedBlock& sh = lib.shared;
  EditorBlock& e = lib.editor;
  FileTable& files = lib.platform.files;
  FormState& s = p.state;
  Job j(p);

  // The forms list and the form's layout.
  std::string listName = sh.ProgramDir + "KEVULMOD";
  std::int16_t mode = kFormsListOpen, number = kLayoutFileNumber, length = kFormsListRecord;
  sh.StatusCode = status::kOk;
  OpenWithRetry(lib, listName, mode, number, length);
  // Stays empty when the list cannot be opened or bound. The layout name then has no suffix, and
  // the check for the file below decides.
  std::string listRecord;
  if (sh.StatusCode == status::kOk && files.BindRecord(kLayoutFileNumber, &listRecord) == DosError::None)
    files.Get(kLayoutFileNumber, s[PrintFormRow] + 1);
  // The layout is opened later under this same file number, so the list has to be closed first.
  files.Close(kLayoutFileNumber);
  Show(lib, "@");
  if (s[JobState] == jobstate::kGivenUp) return;
  const std::string layout = sh.ProgramDir + "KEVULPRT." +
                             std::string(text::TrimLeft(text::FieldOf(listRecord, kLayoutSuffixColumn, kLayoutSuffixLength)));
  std::uint8_t attributes = 0;
  if (files.GetAttributes(layout, attributes) != DosError::None) {
    s[JobState] = jobstate::kGivenUp;
    Show(lib, "*File " + layout + " non trovato");
    // Set again after Show, so that the caller finds the text whatever ShowMessage left in
    // MessageText.
    sh.MessageText = "*File " + layout + " non trovato";
    WaitSeconds(lib, 2);
    return;
  }
  j.laser = s[PrintKind] == kLaserKind;
  j.toFile = IsFileKind(s[PrintKind]);
  j.laserId = LaserFormId(s[PrintForm], text::FieldOf(listRecord, kLaserDigitsColumn, 2), s[PrintCopies]);
  // The user number makes the suffix, which keeps the page files of different users apart: form 20
  // for user 7 gives 1007 and so IVA20.007.
  j.pageFile = sh.ProgramDir + "IVA" + TwoDigits(s[PrintForm]) + "." +
               text::RightEndIn(std::to_string(s[UserNo] + kUserNumberBase), 3);
  j.port = "LPT" + std::to_string(std::abs(s[PrintPrinter]) % 10);

  // The job's places, kept and given back at the end.
  const std::int16_t keptEntry = s[RecordsPerEntry], keptTable = s[RecordTypeArg], keptRow = s[RecordNoArg];
  const std::int16_t keptCompany = s[CurrentActivity], keptCount = s[ActivityCount];
  j.rows.linesPerPage = kDefaultLinesPerPage;
  j.rows.dotMatrix = !j.laser;
  sh.PrintCommand = printcmd::kJobStart;
  e.IncrementBase = std::string(1, kCompleteMark);
  s[RecordFileNo] = kArchiveFileNumber;
  s[RecordsPerEntry] = 0;
  s[FieldSelector] = 0;
  s[PreparationShown] = 0;
  s[TestFormFlag] = 0;
  s[TestFormValue] = -1;
  s[MapSet] = 0;
  if (j.laser) {
    e.PrintText = std::string(kPlainTextMarker27);
    PlainTextLine(lib, e.PrintText);
    // The driver writes the page files on the caller's channel 10.
    sh.PrintCommand = ClampInt16(printcmd::kFirstCallerChannel * 10 + std::abs(s[PrintPrinter]) % 10);
    // An empty text, so that this call carries just the command with the channel and the printer;
    // the command then goes back to the one used for the job's lines.
    e.PrintText.clear();
    PrintLine(lib);
    sh.PrintCommand = printcmd::kJobStart;
  }
  files.Open(kLayoutFileNumber, layout, {FileMode::Binary, Access::Read, Share::DenyWrite, 1});

  const int first = s[FirstPrintEntry], last = s[LastPrintEntry];
  for (int entry = first; entry <= last && !j.stopped; ++entry) {
    CompanyRecord company;
    if (!ReadCompanyRecord(p, entry, company)) continue;
    j.name = company.name;
    s[MapRow] = formdata::kLocateForm;
    s[LocateForm] = s[PrintForm];
    PrepareFormData(p);
    if (s[JobStop] == kJobStopped) break;
    if (company.Letter(s[LetterColumn]) != kCompleteMark) continue;
    // The second letter is required only of a company with at most one activity.
    if (s[SecondLetterColumn] != 0 && s[ActivityCount] <= 1 && company.Letter(s[SecondLetterColumn]) != kCompleteMark)
      continue;
    // A test form is known only after a first pass has met the TESTX line. The same company is
    // then printed again and again until the printer stops the job or PrintCompany returns false.
    do {
      // Form 22 keeps the side text already in SideText, although its number lies in the range
      // CompanySideText serves.
      if (s[PrintForm] != kFrontispiece) p.text[SideText] = CompanySideText(j);
      j.rows.sideText = p.text[SideText];
      j.companyOutput = false;
      if (!PrintCompany(j)) break;
      if (j.laser) PrintOverLaser(j);
      if (j.companyOutput) j.anyPrinted = true;
      j.pendingPageEnd = !j.laser && j.companyOutput;
    } while (j.testForm && !j.stopped);
    // Leaves before the mark, so that a company whose print was cut short is not recorded as
    // printed.
    if (j.stopped) break;
    if (j.companyOutput) MarkPrinted(j, entry);
  }

  // The end of the job.
  const std::int16_t status = sh.StatusCode;
  if (status > printstate::kPrinting) s[PrintKind] = 0;
  StartReading(p, kMapFileNumber, 1);
  s[JobState] = 0;
  s[CurrentActivity] = keptCompany;
  s[ActivityCount] = keptCount;
  sh.CurrentCompany = keptCompany;
  s[RecordsPerEntry] = keptEntry;
  s[RecordTypeArg] = keptTable;
  s[RecordNoArg] = keptRow;
  const bool several = first != last;
  // The order of the cases matters: a printer not ready or a stopped job also leaves nothing
  // printed, and must not be reported as a lack of marked companies. A message already set is
  // kept.
  if (status == printstate::kNotReady || s[JobStop] == kJobStopped) {
    if (sh.MessageText.empty()) sh.MessageText = e.FieldMask;
  } else if (!j.anyPrinted) {
    s[JobStop] = kJobStopped;
    sh.MessageText = several ? "*Non trovato ditte da stampare, marcate con \"c\""
                             : "*Ditta non marcata con \"c\": non stampabile";
    Show(lib, sh.MessageText);
    sh.MessageText = several ? "*Non trovato ditte da stampare, marcate con \"c\""
                             : "*Ditta non marcata con \"c\": non stampabile";
  } else if (status == printstate::kInterrupted) {
    sh.MessageText = j.laser ? "*Stampa laser interrotta" : e.FieldMask;
  } else if (j.laser) {
    sh.MessageText = j.laserFailed ? "*Stampa laser non riuscita: stampante non pronta" : "Stampa laser terminata";
  } else {
    // Dot-matrix and file prints end here with the form feed that Send held back for the last
    // company.
    sh.StatusCode = printstate::kJobEnd;
    sh.PrintCommand = printcmd::kJobStart;
    e.PrintText = "\f";
    PrintLine(lib);
    sh.MessageText = e.FieldMask;
  }
  files.Close(kLayoutFileNumber);
  files.Close(kPrintChannel);
  // Removes the page file that remains when the job stops before PrintOverLaser has deleted it.
  files.Kill(j.pageFile);
  if (j.laser) {
    e.PrintText = std::string(kPlainTextEndMarker);
    PlainTextLine(lib, e.PrintText);
    sh.PrintCommand = printcmd::kAllOff + printcmd::kReturnOnly;
    PrintLine(lib);
    if (j.laserUsed) LaserReset(lib, j.port);
  }
}

}  // namespace kevul
