/*
 * Runs the operation of a list row and brings the list's state back in order afterwards.
 * RunLinkOperation looks the function up by number, runs it, shows the text of its result code,
 * restores the record places, and after a success moves the cursor as the row's columns ask. A
 * changed parameter record is then written to disk. What was saved before a real operation lives
 * in DispatchState, so a later call that just shows a result can still restore it.
 * RunOperationRoutine is the bare call, without this care.
 */
#include "telematic/linkoperation.h"

#include <array>
#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "forms/parameterrecord.h"
#include "platform/cp437.h"
#include "telematic/drives.h"
#include "telematic/operations.h"
#include "telematic/places.h"

namespace kevul {

using namespace kevul::literals;

namespace {

// The columns of the chosen row that the dispatcher reads.
namespace line {
inline constexpr int kBoxLetter = 55;  // "D" one company, "T" all companies
inline constexpr int kLeave = 61;      // "E": leave the list after success
inline constexpr int kMove = 62;       // "-", "+", "=", or a list offset "1" to "9"
inline constexpr int kWriteBack = 63;  // "U": the box letter is kept in the file
}  // namespace line

constexpr char kLeaveMark = 'E', kWriteBackMark = 'U', kOneCompany = 'D';
// A blank or a "0" is not among the moves and leaves the cursor where it is.
constexpr std::string_view kMoves = "-+=123456789";
constexpr int kChangeOfYearSubKind = 1;
constexpr int kSavedRowColumn = 38;   // ParameterRecord: the list row the cursor was left on
constexpr int kPendingMarkColumns[] = {parameter::kArchiveChanged, parameter::kYearChange};
constexpr char kDoneMark = '*';
constexpr int kParameterRecord = 80;  // the columns of record 1 of KEVULPAR
// The first column after an 80-column row: a message that starts in column 27 has 81 - 27 = 54
// characters.
constexpr int kMessageEnd = 81;
constexpr double kMessagePause = 4, kResultPause = 2;
constexpr std::int16_t kLeaveKey = 5, kEnterKey = -1;
constexpr int kRefusedOperation = -1;  // a pending change of year refuses the operation
const char* const kParameterFile = "KEVULPAR";
constexpr OpenKind kParameterOpen = OpenKind::RandomDenyWrite;
// The status that tells WriteParameterFile that the open had to create the file.
constexpr std::int16_t kCreatedHere = status::kCreated + static_cast<int>(kParameterOpen);

struct ResultText {
  std::int16_t code;
  std::string_view text;
};

// A code without a row here gives an empty text, and the message set by the operation itself is
// then shown.
constexpr ResultText kResultTexts[] = {
    {linkresult::kBadPeriod, "*Periodo richiesto non valido"},
    {linkresult::kNoVatToPay, "*Iva zero o a credito o inferiore al minimo da versare"},
    {linkresult::kOtherAccountingPeriod, "*Non impostato lo stesso periodo Iva in KEDRO"},
    {linkresult::kMonthNotQuarterly, "*Mese versamento Iva incompatibile per trimestrali"},
    {linkresult::kDecemberNotQuarterly, "*Mese 12 incompatibile per trimestrali: impostare DA"},
    {linkresult::kCompanyNotFit, "*Ditta non idonea per l'operazione"},
    {linkresult::kNotAccountingCompany, "*Ditta non KEDRO"},
    {linkresult::kNoCompanyFit, " Nessuna ditta idonea per l'operazione"},
    {linkresult::kNoAccountingCompanies, " Non trovato ditte KEDRO"},
    {linkresult::kNoCompanyReady, " Non trovato in KEDRO ditte pronte per l'operazione"},
    {linkresult::kDone, "Operazione terminata"},
    {linkresult::kNotAvailable, "*Programma non ancora operante"},
    {linkresult::kUsersConnected, "*Utenti collegati: operazione inibita"},
    {linkresult::kInterrupted, "*Operazione interrotta"},
    {linkresult::kNoConditions, "*Non esistono condizioni per questa operazione"},
    {linkresult::kModuleMissing, "*Modulo non disponibile: estrazione inibita"},
    {linkresult::kLinkOff, "*Versione KEVUL non collegata con contabilità KEDRO"_cp},
    {linkresult::kAccountingNotInstalled, "*Installazione KEDRO non collegabile con KEVUL"},
    {linkresult::kYearChangePending, "*Passaggio al nuovo esercizio non ancora eseguito"},
    {linkresult::kTableMissing, "*File tabella per l'operazione non disponibile"},
    {linkresult::kAccountingUnreachable, "*Accesso al programma KEDRO impossibile"},
    {linkresult::kNoLongerInUse, "*Programma non più in uso                        "_cp},
    {linkresult::kReadOrCapacity, "*Errore di lettura file o di capienza tebelle"},
    {linkresult::kPeriodicityUnknown, "*Impossibile determinare se ditta mensile/trimestrale"},
    {linkresult::kNoEmptyRows, "*Non disponibili righe vuote per nuove ditte"},
    {linkresult::kYearNotFit, "*Esercizio non più idoneo per l'operazione  "_cp},
};

// What the dispatcher keeps from one call to the next: the parameter record
// as it was before the last real operation, and the places it saved.
struct DispatchState {
  // Compared as a whole after the operation, so a change in any column leads to a write to disk.
  std::string parameters;
  std::int16_t recordType = 0, recordNo = 0, perEntry = 0;
};

// Columns count from 1. A column beyond the end of the row reads as a blank, so a short row
// carries no marks.
char LineColumn(const FormText& t, int column) {
  const std::string& row = t[OperationLineText];
  return column <= static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column - 1)] : ' ';
}

// Runs the operation of the number, or refuses it.
void RunNumbered(Library& lib, int number, FormState& s, FormText& t) {
  // This number is set by RunLinkOperation itself and is not looked up among the operations.
  if (number == kRefusedOperation) {
    s[LinkResultCode] = linkresult::kYearChangePending;
    return;
  }
  const OperationFunction run = FindOperation(number);
  if (run == nullptr) {
    s[LinkResultCode] = linkresult::kNotAvailable;
    return;
  }
  run(lib, s, t);
}

// The cursor move of a successful operation, as the row's column 62 asks.
void MoveCursor(Library& lib, FormState& s, const FormText& t) {
  const char move = LineColumn(t, line::kMove);
  if (kMoves.find(move) == std::string_view::npos) return;
  // The negative map number tells the list that a cursor move is waiting: on map 204 it becomes
  // -204. The sub-kind and the element after it are reused for the group and the first entry,
  // which is why the operation's own sub-kind must have been used before this point.
  s[OperationNumber] = ClampInt16(-s[MapNumber]);
  s[OperationSubKind] = s[CurrentGroup];
  s[OperationSubKind + 1] = s[FirstEntry];
  s[CursorTargetOffset] = s[ListOffset];
  s[CursorTargetOffset + 1] = s[CurrentField];
  if (move == '=') return;
  if (move == '+') {
    // A row that keeps its box letter in the file and reads "D" holds the cursor; other rows with
    // "+" go one down.
    if (!(LineColumn(t, line::kWriteBack) == kWriteBackMark && LineColumn(t, line::kBoxLetter) == kOneCompany))
      s[CursorTargetOffset] = ClampInt16(s[CursorTargetOffset] + 1);
  } else if (move == '-') {
    s[CursorTargetOffset] = ClampInt16(s[CursorTargetOffset] - 1);
  } else {
    // A digit is the offset itself: "6" puts the cursor at offset 6 of the page, wherever it was.
    s[CursorTargetOffset] = static_cast<std::int16_t>(move - '0');
  }
  // The first page alone is remembered, in one column: of an offset of 10 just the "0" is kept.
  // This changes the parameter record, so RunLinkOperation writes it back afterwards.
  if (s[FirstEntry] == 1) {
    const std::string digits = std::to_string(s[CursorTargetOffset]);
    SetParameterColumns(lib.shared, kSavedRowColumn, digits.substr(digits.size() - 1));
  }
}

// Record 1 of KEVULPAR in one folder; a folder without the file, or a file
// that does not open, is passed over.
void WriteParameterFile(Library& lib, const std::string& folder, const std::string& record) {
  std::string name = folder + kParameterFile;
  std::int16_t mode = OpenModeCode{false, 0, BeforeOpen::Nothing, kParameterOpen, AfterOpen::Nothing}.Code();
  std::int16_t number = 0, length = kParameterRecord;
  OpenWithRetry(lib, name, mode, number, length);
  FileTable& files = lib.platform.files;
  if (lib.shared.StatusCode == kCreatedHere) {
    // The folder held no parameter file: none is made there.
    files.Close(number);
    DeleteIfFree(lib, name);
    return;
  }
  if (lib.shared.StatusCode != 0) return;
  // The file table works on this buffer by its address, so it has to live until the record is
  // written and the file closed.
  std::string buffer = record;
  files.BindRecord(number, &buffer);
  files.Put(number, 1);
  files.Close(number);
}

// The changed parameter record goes back to the parameter file, in the
// base folder and in the program folder.
void WriteParametersBack(Library& lib) {
  SharedBlock& sh = lib.shared;
  // A pending mark that reads "*" is blanked before the record is copied, so the files receive it
  // already cleared.
  for (const int column : kPendingMarkColumns)
    if (ParameterColumns(sh, column, 1)[0] == kDoneMark) SetParameterColumns(sh, column, " ");
  const std::string record = ParameterColumns(sh, 1, kParameterRecord);
  // FindBaseFolder takes the program folder in FieldText and gives its answers in FieldText and
  // FieldBlank; both are copied before the file work starts.
  lib.editor.FieldText = sh.ProgramDir;
  FindBaseFolder(lib);
  const std::string base = lib.editor.FieldText, program = lib.editor.FieldBlank;
  // Opening the files overwrites StatusCode, and the caller must find the operation's own status
  // again.
  const std::int16_t kept = sh.StatusCode;
  WriteParameterFile(lib, base, record);
  // When both folders are the same the record is written once.
  if (program != base) WriteParameterFile(lib, program, record);
  sh.StatusCode = kept;
}

}  // namespace

std::string_view LinkResultText(int code) {
  for (const ResultText& r : kResultTexts)
    if (r.code == code) return r.text;
  return {};
}

void RunLinkOperation(Library& lib, FormState& s, FormText& t) {
  SharedBlock& sh = lib.shared;
  DispatchState& kept = lib.ProgramModule<DispatchState>();
  // Taken on each call, unlike the three places in DispatchState, which a call that shows a result
  // takes from the last real operation.
  const std::int16_t recordFile = s[RecordFileNo];
  int number = s[OperationNumber];
  const bool showOnly = number == operation::kShowResult;
  if (!showOnly) {
    kept.parameters = sh.ParameterRecord;
    kept.recordType = s[RecordTypeArg];
    kept.recordNo = s[RecordNoArg];
    kept.perEntry = s[RecordsPerEntry];
    s[RecordsPerEntry] = 0;
    // While the change of year is pending, "N" in its column, the other operations are refused;
    // the change of year itself passes with sub-kind 1.
    if (ParameterColumns(sh, parameter::kYearChange, 1) == "N" &&
        !(number == operation::kChangeOfYear && s[OperationSubKind] == kChangeOfYearSubKind))
      number = kRefusedOperation;
    s[OperationVariant] = s[OperationSubKind];
    RunNumbered(lib, number, s, t);
  }
  const std::string_view text = LinkResultText(s[LinkResultCode]);
  // The text of the result code goes before a message left by the operation.
  if (!text.empty()) sh.MessageText = std::string(text);
  if (!sh.MessageText.empty()) {
    // Shorter texts are filled with blanks up to column 80 to cover what stood there; longer ones
    // are not cut.
    const int width = kMessageEnd - sh.MessageColumn;
    if (static_cast<int>(sh.MessageText.size()) < width) sh.MessageText.resize(static_cast<std::size_t>(width), ' ');
  }
  // Copied before it is shown, since MessageText can be empty afterwards and the text is needed
  // again at the end.
  const std::string shown = sh.MessageText;
  ShowMessage(lib);
  lib.platform.screen.Locate(1, 1);
  if (!shown.empty()) PauseOrKey(lib, kMessagePause);
  // An operation that set no code counts as done. This comes after the text was looked up, so
  // "Operazione terminata" is not shown for it.
  if (s[LinkResultCode] == linkresult::kNone) s[LinkResultCode] = linkresult::kDone;
  s[RecordFileNo] = recordFile;
  s[RecordTypeArg] = kept.recordType;
  s[RecordNoArg] = kept.recordNo;
  s[RecordsPerEntry] = kept.perEntry;
  s[CurrentActivity] = 0;
  sh.CurrentCompany = 0;
  // The target starts as the present row, so an operation that failed does not move the cursor.
  s[CursorTargetOffset] = s[ListOffset];
  if (s[FieldKey] == kEnterKey) s[FieldKey] = 0;
  if (s[LinkResultCode] == linkresult::kDone) {
    if (showOnly) PauseOrKey(lib, kResultPause);
    if (LineColumn(t, line::kLeave) == kLeaveMark) s[FieldKey] = kLeaveKey;
    MoveCursor(lib, s, t);
  }
  // Placed after MoveCursor, whose saved row is part of the record compared here.
  if (sh.ParameterRecord != kept.parameters) WriteParametersBack(lib);
  if (showOnly) {
    s[LinkResultCode] = 0;
    s[FieldKey] = kLeaveKey;
  }
  // When the list is left, the text goes along in MessageText unless a newer message is already
  // there.
  if (sh.MessageText.empty() && s[FieldKey] == kLeaveKey) sh.MessageText = shown;
}

// Nothing is saved, restored or paused here, and a result text is shown just for a number without
// a function; other results are left to the caller.
void RunOperationRoutine(Library& lib, int number, FormState& s, FormText& t) {
  const OperationFunction run = FindOperation(number);
  if (run != nullptr) return run(lib, s, t);
  s[LinkResultCode] = linkresult::kNotAvailable;
  lib.shared.MessageText = std::string(LinkResultText(linkresult::kNotAvailable));
  ShowMessage(lib);
}

}  // namespace kevul
