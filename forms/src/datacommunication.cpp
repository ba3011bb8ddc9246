// The checks of the annual data communication (form 23): its operations
// (totals against their parts, VAT against its base), the date of filing,
// the filer's tax code, and the copy of a filer's line to every company of
// the archive.
#include <array>
#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/editor.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/normalize.h"
#include "common/text/dates.h"
#include "forms/archive.h"
#include "forms/crossfieldchecks.h"
#include "forms/fieldanswers.h"
#include "forms/fieldchecks.h"
#include "forms/messagerequest.h"
#include "forms/formsprogram.h"
#include "forms/programplaces.h"
#include "forms/registers.h"

namespace kevul {

namespace {

// These numbers are places in the archive: a table, its parts, and the columns where the amounts
// of a row begin. The operations checks tell one amount from another by its column alone, so the
// order of the columns matters as well as their values.
constexpr int kCommunicationTable = 23;
constexpr int kOperationsPart = 2, kFilerPart = 3;
constexpr int kTotalColumn = 14;
constexpr std::array kPartColumns{25, 36, 47};
constexpr int kLastPartColumn = 47;
constexpr int kBaseColumn = 58, kVatColumn = 69;
constexpr double kHighestRate = 0.2;
constexpr double kRounding = 0.5;
// The archive place blanked whenever a field of part 2 changes.
constexpr double kPercentMark = PlaceRef(kCommunicationTable, 1, 73, 3);
constexpr int kDateLength = 8;
constexpr int kTaxIdType = 9;
constexpr int kFilerIdColumn = 306;
constexpr std::size_t kFilerIdLength = 16;
// The fields of the filer's line: the code, the two kinds of filer, the
// date.
constexpr int kFilerCodeField = 1, kFilerKindField = 3, kOtherKindField = 4, kFilerDateField = 5;
constexpr int kCopyQuestion = 331;
constexpr int kAnswerRow = 16, kAnswerColumn = 72;
constexpr std::int16_t kAnswerColors = 1500, kAnswerAttributes = 221;
// The count includes the current company, so with 3 companies the copy reaches two others.
constexpr int kFewestCompaniesToCopy = 3;
// The columns before this one stay as each company's own record has them when a line is copied.
constexpr int kFirstDataColumn = 14;
constexpr int kListTable = 2;
// Status letters in lower case, because the copy lowers the letter it reads before comparing it.
constexpr char kTransmitted = 't', kPrinted = 's';

// Only these keys set off the completeness check and the copy of the filer's line. After other
// keys the record of a change is kept for later.
bool IsCopyKey(int key) { return (key >= keycode::kF1 && key <= 12) || key == keycode::kPgUp || key == keycode::kPgDn; }

double Amount(FormsProgram& program, int row, int column) {
  return ArchiveValue(program, PlaceRef(kCommunicationTable, row, column));
}

// Part 2: the operations.
void CheckOperations(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  const int row = s[ItemRecordNo], column = s[ItemPosition];
  const double typed = lib.editor.TypedValue;
  // The archive may still hold the old amount of the field being edited, so the typed value stands
  // in for that one place and the rest is read from the archive.
  auto valueAt = [&](int r, int c) { return r == row && c == column ? typed : Amount(program, r, c); };
  std::string message;
  // Only a total lower than its parts is refused: parts of 40, 40 and 30 make 110 and fail against
  // a total of 100, while 120 passes. The wording depends on whether the operator stands on the
  // total or on one of the parts.
  if ((row == 1 || row == 2) && column <= kLastPartColumn) {
    double parts = 0;
    for (const int c : kPartColumns) parts += valueAt(row, c);
    if (valueAt(row, kTotalColumn) < parts)
      message = column == kTotalColumn ? "*Totale operazioni inferiore ai componenti!"
                                       : "*Importi superiori al Totale operazioni!";
  }
  // Row 2 carries its own base and VAT side by side, while the first two amounts of row 3 are VAT
  // on the totals of the rows above. These columns don't overlap those of the totals check, so one
  // message can't replace the other.
  const bool vatOfRow2 = row == 2 && column >= kBaseColumn;
  const bool vatOfRow3 = row == 3 && column <= kPartColumns[0];
  if (vatOfRow2 || vatOfRow3) {
    double base = 0, vat = 0;
    if (vatOfRow2) {
      base = valueAt(row, kBaseColumn);
      vat = valueAt(row, kVatColumn);
    } else {
      // In row 3 the amount at column 14 is checked against the total of row 1, the one at column
      // 25 against the total of row 2.
      base = Amount(program, column == kTotalColumn ? 1 : 2, kTotalColumn);
      vat = typed;
    }
    // The highest VAT is 20% of the base, rounded to a whole number by adding a half and cutting
    // the decimals. A base of 1003 gives 201.1, so 201 passes and 202 warns. A VAT below the limit
    // passes.
    if (static_cast<long long>(base * kHighestRate + kRounding) < vat)
      message = "-Attenzione! Imponibile incompatibile con Iva";
  }
  // The mark is blanked on a change even when one of the checks above has a message to give.
  if (s[FieldChanged] != 0) WriteArchiveText(program, s, t, kPercentMark, "");
  if (!message.empty()) ShowAsFieldError(lib, s, message);
}

// The filer's tax identifier goes into the communication's register too.
void RegisterFiler(Library& lib, FormState& s, FormText& t, const std::string& identifier) {
  OpenRegisterOfKind(lib, s, t, kCommunicationRegister);
  // A register that can't be opened is passed over with no message from here; the field itself
  // keeps its value.
  if (status::IsDosError(lib.shared.StatusCode)) return;
  std::string& record = t[FileBuffers(kRegisterFile)];
  // Trailing blanks go first, so that the last 16 characters kept are those of the identifier and
  // not padding. They take columns 306 to 321 of the record.
  const std::string id(text::Right(text::TrimRight(identifier), kFilerIdLength));
  text::Overlay(record, kFilerIdColumn, text::LeftIn(id, kFilerIdLength),
                kFilerIdColumn + static_cast<int>(kFilerIdLength) - 1);
  lib.platform.files.Put(kRegisterFile, 1);
  lib.platform.files.Close(kRegisterFile);
}

// The operator's answer to the copy: true for "S".
bool CopyConfirmed(Library& lib) {
  SharedBlock& shared = lib.shared;
  ShowFieldMessage(lib, ArchiveMessage(kCopyQuestion));
  // The question is repeated until the answer is S or N, or F5 or Esc refuses it.
  for (;;) {
    shared.FieldColors = kAnswerColors;
    shared.FieldRow = kAnswerRow;
    shared.FieldColumn = kAnswerColumn;
    shared.FieldLength = 1;
    shared.FieldAttributes = kAnswerAttributes;
    shared.CursorColumn = 0;
    // The key that led here may still be in KeyCode; an old F5 or Esc left there would read as a
    // refusal.
    shared.KeyCode = 0;
    lib.editor.FieldBlank = " ";
    lib.editor.FieldMask.clear();
    lib.editor.FieldAuxText.clear();
    EditField(lib);
    const std::string answer = text::UpperCase(lib.editor.FieldText);
    if (answer == "S") return true;
    if (answer == "N" || shared.KeyCode == keycode::kF5 || shared.KeyCode == keycode::kEsc) return false;
  }
}

// The copy of the record of a filer's line to every other company (the
// caller holds the archive); a communication already transmitted is left
// as it is. Returns the message for the operator.
std::string CopyToAllCompanies(Library& lib, FormState& s, const std::string& source, int row) {
  FileTable& files = lib.platform.files;
  SharedBlock& shared = lib.shared;
  int transmitted = 0;
  const int own = shared.CurrentCompany;
  const int letterColumn = s[FormStatusColumn];
  for (int company = 1; company <= shared.CompanyCount; ++company) {
    // The caller has already written the current company's own row.
    if (company == own) continue;
    std::int32_t listRecord = 0, record = 0;
    // Both record numbers are needed before anything is written: the company's entry in the list,
    // which carries the status letter, and its row of the communication. A company lacking either
    // is skipped, as is one whose records can't be read.
    if (ArchiveRecordNumber(shared, kListTable, company, company, listRecord) != status::kOk ||
        ArchiveRecordNumber(shared, kCommunicationTable, row, company, record) != status::kOk)
      continue;
    if (files.Get(kArchiveFile, listRecord) != DosError::None) continue;
    // Each Get leaves its record in the same shared buffer, so the list entry is kept in a copy
    // before the next read replaces it.
    std::string list = shared.ArchiveRecord;
    const char letter = text::Lower(text::FieldOf(list, letterColumn, 1)[0]);
    if (letter == kTransmitted) {
      ++transmitted;
      continue;
    }
    if (files.Get(kArchiveFile, record) != DosError::None) continue;
    std::string target = shared.ArchiveRecord;
    target.resize(kArchiveRecordLength, ' ');
    // The tail of the source replaces everything from column 14 on. The source must therefore have
    // at least 13 characters, or substr throws.
    target.replace(kFirstDataColumn - 1, std::string::npos, source.substr(kFirstDataColumn - 1));
    shared.ArchiveRecord = target;
    files.Put(kArchiveFile, record);
    // The status follows the new data: anything but a letter becomes 'i', a printed communication
    // becomes 'c', and other letters stay. With no valid status column the data is still copied
    // and the list entry is left alone.
    if (letterColumn >= 1 && letterColumn <= kArchiveRecordLength) {
      char& mark = list[static_cast<std::size_t>(letterColumn - 1)];
      if (!text::IsLetter(mark))
        mark = 'i';
      else if (letter == kPrinted)
        mark = 'c';
      shared.ArchiveRecord = list;
      files.Put(kArchiveFile, listRecord);
    }
  }
  if (transmitted == 0) return {};
  return "-" + std::to_string(transmitted) + (transmitted == 1 ? " comunicazione trasmessa non variata"
                                                               : " comunicazioni trasmesse non variate");
}

// Part 3: the filer's line.
void CheckFiler(FormsProgram& program, FormState& s, FormText& t, CrossFieldState& memory) {
  Library& lib = program.lib;
  SharedBlock& shared = lib.shared;
  std::string message;
  // On this line the date is recognised by its length of 8. The check works on the editor block,
  // so the text is loaded there first, and the result, the display and the error are brought back
  // afterwards.
  if (s[ItemLength] == kDateLength) {
    EditorBlock& editor = lib.editor;
    editor.FieldText = t[EntryText];
    editor.FieldMask = "Z9/99/9999";
    editor.FieldBlank = std::string(editor.FieldMask.size(), ' ');
    editor.FieldAuxText.clear();
    CheckDateField(lib);
    s[FieldChanged] = -1;
    s[FieldError] = shared.StatusCode;
    s[Routine(FieldRoutines, 4)] = -1;
    t[EntryText] = editor.FieldText;
    t[EntryDisplay] = editor.FieldDisplay;
    if (s[FieldError] < status::kBadNumber && !text::AllBlank(t[EntryText])) {
      // The filing term runs from 1 January to 28 February of the year after the tax year. Tax
      // year 7 gives keys from 20080101 to 20080228, compared as text. A date outside them gets a
      // warning, and a blank date isn't tested.
      const std::string year = "20" + text::TwoDigits(s[TaxYear] + 1);
      const std::string key = DateKey(t[EntryText]);
      if (key < year + "0101" || key > year + "0228") message = "-Attenzione: data incompatibile con i termini";
    }
  } else if (s[ItemValueType] == kTaxIdType) {
    R8001(program, s, t);
    // The error is tested after R8001 has run, so an identifier it marks as bad doesn't reach the
    // register.
    if (s[FieldError] < status::kBadNumber && !text::AllBlank(t[EntryText])) RegisterFiler(lib, s, t, t[EntryText]);
  }
  if (s[FieldError] < status::kBadNumber) {
    // The flag outlives this call: a change in one field still counts when a copy key is pressed
    // later in another.
    if (t[EntryDisplay] != t[PreviousValue]) memory.communicationChanged = true;
    if (IsCopyKey(s[FieldKey])) {
      // The field being left counts with what was typed into it; the
      // others with what the archive holds.
      auto holds = [&](int field) {
        return !text::AllBlank(field == s[CurrentField] ? t[EntryText] : MapFieldText(program, s, t, field));
      };
      const bool code = holds(kFilerCodeField), kind = holds(kFilerKindField), other = holds(kOtherKindField),
                 date = holds(kFilerDateField);
      // The count tells an empty line, which passes in silence, from a partly filled one. Code and
      // date without either kind of filer make 2, which is incomplete and brings the warning.
      const int held = code + kind + other + date;
      const bool complete = code && date && (kind || other);
      if (complete || held == 0) {
        // The question comes last in the condition, so the operator is asked only when there are
        // enough companies, a code and a change. An empty line fails on the code and copies
        // nothing.
        if (shared.CompanyCount >= kFewestCompaniesToCopy && code && memory.communicationChanged &&
            CopyConfirmed(lib)) {
          ShowFieldMessage(lib, "Riporto dati su tutte le ditte. Attendere..");
          // Kept so that it can be put back whatever the reads and writes of the copy leave in it.
          const std::int16_t activity = s[CurrentActivity];
          FileTable& files = lib.platform.files;
          // The archive is held against the other operators' writes while
          // the companies are written; a refusal copies nothing.
          if (files.Lock(kArchiveFile) != DosError::None) {
            message = "*Archivio in uso da altro utente: dati non riportati";
          } else {
            // The row is read again under the lock and the typed field laid over it, since the
            // archive may not hold that value yet. It is written before the copy, which skips the
            // current company and takes this same record as its source.
            if (ReadRow(lib, s, t, s[ItemRecordType], s[ItemRecordNo], true)) {
              std::string& record = t[RecordText];
              text::Overlay(record, s[ItemPosition],
                            text::LeftIn(t[EntryText], static_cast<std::size_t>(s[ItemLength])),
                            s[ItemPosition] + s[ItemLength] - 1);
              WriteRow(program, s, t);
              message = CopyToAllCompanies(lib, s, record, s[ItemRecordNo]);
            }
            files.Unlock(kArchiveFile);
          }
          s[CurrentActivity] = activity;
          // The outcome of the file work must not pass for the status of the field.
          shared.StatusCode = status::kOk;
          if (message.empty()) {
            shared.MessageText = "@";
            ShowMessage(lib);
          }
        }
      } else {
        message = "-Attenzione: compilazione incompleta";
      }
      // Cleared on every copy key, even after a refusal or an incomplete line, so the question
      // returns only once another change is found.
      memory.communicationChanged = false;
    }
  }
  if (!message.empty()) ShowAsFieldError(lib, s, message);
}

}  // namespace

// Runs the checks of part 2 or part 3 and does nothing for other parts. The memory of changes
// lasts between calls, so it is reset when the activity or part differs from the last one seen;
// otherwise an edit made elsewhere could bring up the copy question.
void R7025(FormsProgram& program, FormState& s, FormText& t) {
  CrossFieldState& memory = program.lib.ProgramModule<CrossFieldState>();
  if (s[CurrentActivity] != memory.communicationActivity || s[PartNumber] != memory.communicationPart) {
    memory.communicationChanged = false;
    memory.communicationActivity = s[CurrentActivity];
    memory.communicationPart = s[PartNumber];
  }
  if (s[PartNumber] == kOperationsPart) CheckOperations(program, s, t);
  if (s[PartNumber] == kFilerPart) CheckFiler(program, s, t, memory);
}

}  // namespace kevul
