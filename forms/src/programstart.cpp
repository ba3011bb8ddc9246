/*
 * Runs the company list program and passes control to the next program of the suite.
 * RunFormsProgram repeats RunOnce until a run ends without a chain or its target is installed.
 * Within a run the engine calls routines such as R0001, which prepares the list from the shared
 * block and the parameter record; LeaveCompanyList and SwitchToOperations save the list's place
 * there. NextProgram in the shared block carries the choice of program back to RunOnce. The shared
 * block outlives a run, while the engine, the editor block and the start state are made anew.
 */
#include "forms/programstart.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "common/base/colors.h"
#include "common/base/textutil.h"
#include "common/engine/formcycle.h"
#include "common/engine/formengine.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "forms/companylist.h"
#include "forms/formsroutines.h"
#include "forms/parameterrecord.h"
#include "forms/printrequest.h"
#include "forms/programplaces.h"

namespace kevul {

namespace {

constexpr std::int16_t kEuro = -2;
constexpr std::int16_t kArchiveRecordFile = 2;
constexpr std::int16_t kMessageRow = 1, kMessageColumn = 27;
constexpr std::int16_t kF1Scan = 59, kF2Scan = 60;
constexpr int kYearColumn = 23;            // the status line's tax year, two digits
constexpr int kDefaultTextColumn = 27;     // and its default status text
constexpr int kDefaultTextLength = 48;
constexpr int kLinkShiftFrom = 42, kLinkShiftTo = 38;
constexpr int kReleaseOffset = 90;         // (release year + 90) MOD 100 = the tax year
constexpr int kMessageWidthEnd = 81;
constexpr std::int16_t kKeepMessage = -2;  // FieldError: a message stands
constexpr int kListMarkerColumns = 30;     // 81-110 blanked when a change of year is pending
constexpr std::int16_t kSignEntry = -11;   // KeyCode: the engine's sign entry
constexpr std::int16_t kMousePosition = getkey::kLastMousePosition;
constexpr int kMouseRestoreDigit = 9;

const char* const kMediaMarker = "KEVULDPE";
const char* const kInstallMarkers = "KEVULER*";

// firstRunDone in this state separates the first call of R0001 in a run from later ones, and
// endWithoutChain tells RunOnce how the run ended.
FormsStartState& Start(FormsProgram& p) { return p.lib.ProgramModule<FormsStartState>(); }

// A search that fails counts as no file, the same as one that finds nothing.
bool FileExists(FormsProgram& p, const char* pattern) {
  std::vector<DirEntry> found;
  return p.lib.platform.files.FindFiles(pattern, 0, found) == DosError::None && !found.empty();
}

// The number as QBasic prints it: a blank for the sign (or "-"), the
// digits, a blank.
std::string Printed(long n) { return (n < 0 ? "" : " ") + std::to_string(n) + " "; }

// The version test failed: the two columns and the numbers on row 2, the
// message, one key, and the program ends.
void VersionTestFailed(FormsProgram& p, FormState& s, const std::string& columns, long v) {
  Library& lib = p.lib;
  lib.shared.MessageText = "*Installazione KEVUL non valida";
  lib.platform.screen.PrintAt(2, 1, columns + "<" + Printed(v) + "P%(530)=" + Printed(s[TaxYear]));
  ShowMessage(lib);
  lib.platform.screen.Locate(3, 1);
  lib.shared.KeyCode = getkey::kWait;
  GetKey(lib);
  EndWithoutChain(p);
}

}  // namespace

std::string ChainTarget(const SharedBlock& shared) {
  if (shared.NextProgram == program::kStart) return shared.ProgramDir + "KEVUL";
  const std::string digits = std::to_string(shared.NextProgram);
  // The last digit of the number alone goes into the name: program 3 gives "KEVUL3".
  return shared.ProgramDir + "KEVUL" + digits.back();
}

// Two marks are needed: `ended` stops the engine, and endWithoutChain makes RunOnce give exit code
// 0, where an engine that ended by itself gives 1.
void EndWithoutChain(FormsProgram& program) {
  Start(program).endWithoutChain = true;
  if (program.engine != nullptr) program.engine->ended = true;
}

// Each place takes two bytes of the record, hence the step of 2; LoadListPosition must read with
// the same step and order.
void SaveListPosition(const FormState& s, SharedBlock& shared) {
  for (int i = 0; i < kSavedListPositionPlaces; ++i)
    SetParameterInt16(shared, parameter::kSavedPosition + 2 * i, s[SavedListPosition + i]);
}

void LoadListPosition(FormState& s, const SharedBlock& shared) {
  for (int i = 0; i < kSavedListPositionPlaces; ++i)
    s[SavedListPosition + i] = ParameterInt16(shared, parameter::kSavedPosition + 2 * i);
}

// R0001 copies places 2 to 6 to GotoTarget as one block, so their order here must match the order
// there. Places 0 and 1 are not set here.
void NoteListPlace(FormState& s) {
  s[SavedListPosition + 2] = s[MapNumber];
  s[SavedListPosition + 3] = s[CurrentGroup];
  s[SavedListPosition + 4] = s[FirstEntry];
  s[SavedListPosition + 5] = s[ListOffset];
  s[SavedListPosition + 6] = s[CurrentField];
}

namespace {

// One run of the forms program, from the mouse restored to the chain.
ProgramOutcome RunOnce(Platform& platform, SharedBlock& shared) {
  EditorBlock editor;
  Library lib(platform, shared, editor);
  FormsProgram program(lib);
  FormsRoutineTable routines(program);
  FormEngine engine(lib, routines);
  // EndWithoutChain reaches the engine through this pointer, so it is set before a routine can
  // run.
  program.engine = &engine;
  // The mouse, restarted where it was.
  shared.KeyCode = shared.MousePosition == 0 ? getkey::kWait
                                             : ClampInt16(-(10L * shared.MousePosition + kMouseRestoreDigit));
  GetKey(lib);
  // Set before the engine starts, so a run in which no routine chooses a program leaves the suite.
  shared.NextProgram = program::kLeave;
  std::int16_t startMap = 0;
  // The saved mark is read before the engine starts because R0001 blanks it during the run.
  if (ParameterColumns(shared, parameter::kListSaved, 1) == "*" && !ParameterBlank(shared, parameter::kSavedPosition))
    startMap = ParameterInt16(shared, parameter::kSavedListMap);
  shared.KeyCode = kSignEntry;
  std::int16_t file = kMapFileNumber;
  RunFormMap(engine, file, startMap);
  if (engine.ended) return ProgramOutcome::End(Start(program).endWithoutChain ? 0 : 1);
  shared.KeyCode = kMousePosition;
  GetKey(lib);
  // The position is kept in the shared block for the next start of the mouse.
  shared.MousePosition = shared.KeyCode;
  shared.StatusCode = 0;
  return ProgramOutcome::ChainTo(ChainTarget(shared));
}

// Whether the program a chain target names is installed on the machine.
bool Installed(const Platform& platform, const std::string& target) {
  const auto name = ChainProgramName(target);
  // A target that gives no program name counts as not installed, as does a file without the right
  // to execute.
  return name && ::access(ProgramExecutable(platform.settings(), *name).c_str(), X_OK) == 0;
}

}  // namespace

ProgramOutcome RunFormsProgram(Platform& platform, SharedBlock& shared) {
  for (;;) {
    ProgramOutcome outcome = RunOnce(platform, shared);
    // An outcome other than a chain has no target to look for and is returned as it is.
    if (outcome.kind != ProgramOutcome::Kind::Chain || Installed(platform, outcome.target)) return outcome;
    // A program of the suite that is not installed: the chain's message,
    // one key, and the list again where it was left (the job handed over,
    // if any, stays in its file).
    ShowChainFailure(platform, "*Programma " + outcome.target + " non trovato");
    {
      // The last run's library is gone by now, so a short-lived one is made just to wait for the
      // key.
      EditorBlock editor;
      Library lib(platform, shared, editor);
      shared.KeyCode = getkey::kWait;
      GetKey(lib);
    }
    shared.NextProgram = program::kLeave;
    shared.ProgramArgument = 0;
    // The mark makes the next RunOnce open the saved list map and keeps R0001 from dropping the
    // saved position.
    SetParameterColumns(shared, parameter::kListSaved, "*");
  }
}

void R0001(FormsProgram& p, FormState& s, FormText& t) {
  SharedBlock& sh = p.lib.shared;
  FormsStartState& start = Start(p);
  // Print and operations may leave a message for the list. Their text survives, as does one marked
  // by kKeepMessage; other text is cleared.
  const bool fromCaller = sh.CurrentProgram == program::kPrint || sh.CurrentProgram == program::kOperations;
  if (!fromCaller && s[FieldError] != kKeepMessage) sh.MessageText.clear();
  // Kept aside because MessageText may be overwritten below; the waiting message is put back near
  // the end.
  const std::string pending = sh.MessageText;
  std::string& line = t[CurrentMapLine];
  s[Currency] = kEuro;
  s[RecordFileNo] = kArchiveRecordFile;
  s[MessageRowDefault] = kMessageRow;
  s[MessageColDefault] = kMessageColumn;
  s[MonoFlag] = sh.MonoDisplay;
  s[PageUpScan] = kF1Scan;
  s[PageDownScan] = kF2Scan;
  s[AccountingLinkOn] = sh.AccountingLink;
  // Read from the status line before the version test, which compares against it.
  s[TaxYear] = ClampInt16(static_cast<long>(ReadDecimal(text::FieldOf(line, kYearColumn, 2))));
  s[UserNo] = sh.UserNumber;
  // The open-form marker: blanked whenever the list is read.
  s[RecordHigh] = 0;
  s[RecordLow] = sh.ListRecord;
  R1001(p.lib, s, t);
  if (!t[RecordText].empty()) {
    // Brought to the full record length first, so the marker's columns exist when they are
    // blanked.
    t[RecordText] = text::LeftIn(t[RecordText], kArchiveRecordLength);
    t[RecordText].replace(kOpenFormMarkerColumn - 1, kOpenFormMarkerLength, kOpenFormMarkerLength, ' ');
    WriteArchiveRecord(p.lib, s, t);
  }
  if (!start.firstRunDone) {
    if (s[MonoFlag] == 0) {
      std::int16_t mode = 0;
      SwitchPalette(p.lib.platform, sh, mode);
    }
    const std::string columns = ParameterColumns(sh, parameter::kReleaseYear, 2);
    // Release columns "34" give 34 + 90 = 124, and so tax year 24.
    const long v = (static_cast<long>(ReadDecimal(columns)) + kReleaseOffset) % 100;
    if (v != s[TaxYear]) {
      VersionTestFailed(p, s, columns, v);
      // The engine has been told to stop, so nothing of the list is prepared and firstRunDone
      // stays unset.
      return;
    }
    R0005(p, s, t);
  }
  if (s[AccountingLinkOn] != 0 && line.size() >= static_cast<std::size_t>(TextScreen::kCols)) {
    const std::string screen = line.substr(0, TextScreen::kCols);
    // Columns 38 to 41 drop out and the text from column 42 moves up to 38. This comes before the
    // default status text is taken, so that text is already the shifted one.
    const std::string shifted = screen.substr(0, kLinkShiftTo - 1) + screen.substr(kLinkShiftFrom - 1);
    line.replace(0, TextScreen::kCols, text::LeftIn(shifted, TextScreen::kCols));
  }
  if (!start.firstRunDone) sh.DefaultStatusText = text::FieldOf(line, kDefaultTextColumn, kDefaultTextLength);
  // The width runs to screen column 80: a message column of 27 gives 81 - 27 = 54.
  if (sh.MessageWidth != 0) sh.MessageWidth = ClampInt16(kMessageWidthEnd - sh.MessageColumn);
  if (s[FormStartIndex.first] == 0) s[FormStartIndex.first] = -1;
  // A pending change of year goes to the operations program at once.
  const bool listSaved = ParameterColumns(sh, parameter::kListSaved, 1) == "*";
  // Coming back from the operations program does not send the user there again, even if the mark
  // still stands.
  if (ParameterColumns(sh, parameter::kYearChange, 1) == "N" && sh.CurrentProgram != program::kOperations) {
    sh.NextProgram = program::kOperations;
    if (listSaved) SetParameterColumns(sh, parameter::kListSaved, std::string(kListMarkerColumns, ' '));
  }
  // Read again and not taken from `listSaved`, since the branch above may have just blanked the
  // mark.
  if (ParameterColumns(sh, parameter::kListSaved, 1) == "*") {
    SetParameterColumns(sh, parameter::kListSaved, std::string(parameter::kListSavedMark, ' '));
  } else if (sh.CurrentProgram != program::kForms && !ParameterBlank(sh, parameter::kSavedPosition)) {
    SetParameterColumns(sh, parameter::kSavedPosition, std::string(2, '\0'));
  }
  if (!ParameterBlank(sh, parameter::kSavedPosition)) {
    LoadListPosition(s, sh);
    s.Copy(GotoTarget, {SavedListPosition + 2, SavedListPosition + 6});
  }
  // The marker files of a failed installation or media preparation: their
  // message stands in place of the default status text.
  bool marker = false;
  if (FileExists(p, kMediaMarker)) {
    sh.MessageText = text::LeftIn("Errore di preparazione dischetti KEVUL", kDefaultTextLength);
    marker = true;
  }
  // Tested second, so the installation message replaces the other when both markers are there.
  if (FileExists(p, kInstallMarkers)) {
    sh.MessageText = text::LeftIn("Errore di installazione di KEVUL", kDefaultTextLength);
    marker = true;
  }
  // A waiting message comes before a marker's, and a marker's before the default status text.
  if (!pending.empty()) {
    sh.MessageText = pending;
    s[FieldError] = kKeepMessage;
  } else if (!marker && ((sh.CurrentProgram < program::kPrint && !start.firstRunDone) || s[CurrentField] == 2)) {
    sh.MessageText = sh.DefaultStatusText;
  }
  // Set at the end because the tests above still need to know which program came before.
  sh.CurrentProgram = program::kForms;
  start.firstRunDone = true;
}

// The handover to the print program takes two calls of WriteHandoverFile, told apart by
// StatusCode. A positive status after the first gives up leaving before the list's place is saved;
// the second comes once the parameter record is up to date.
void LeaveCompanyList(FormsProgram& p, FormState& s, FormText& t) {
  SharedBlock& sh = p.lib.shared;
  sh.StatusCode = kHandoverOpening;
  if (sh.NextProgram == program::kPrint) WriteHandoverFile(p, s, t);
  if (sh.StatusCode > 0) return;
  sh.StatusCode = 0;
  // A status already set is kept; otherwise RecordWritten decides whether the archive is marked as
  // changed.
  if (sh.ReturnStatus == 0) sh.ReturnStatus = s[RecordWritten];
  if (sh.ReturnStatus != 0) SetParameterColumns(sh, parameter::kArchiveChanged, "U");
  s[TargetMapPos] = s[TargetMap] = 0;
  s[SavedListPosition] = ClampInt16(std::abs(static_cast<int>(s[SavedListPosition])));
  // The current place must be noted before it is saved, or the record would get the previous one.
  NoteListPlace(s);
  SaveListPosition(s, sh);
  if (sh.NextProgram == program::kPrint) {
    sh.StatusCode = kHandoverWriting;
    WriteHandoverFile(p, s, t);
  }
}

// Saves the list's place as LeaveCompanyList does, but writes no handover file: the operations
// program gets the tax year as its argument.
void SwitchToOperations(FormsProgram& p, FormState& s, FormText&) {
  SharedBlock& sh = p.lib.shared;
  p.lib.platform.files.Close(kOptionsListFileNumber);
  s[SavedListPosition] = ClampInt16(std::abs(static_cast<int>(s[SavedListPosition])));
  NoteListPlace(s);
  SaveListPosition(s, sh);
  s[TargetMapPos] = s[TargetMap] = 0;
  sh.ProgramArgument = s[TaxYear];
  sh.NextProgram = program::kOperations;
}

}  // namespace kevul
