// The opening of a form from the company list, and the lock that tells the
// other operators that it is open.
#include <algorithm>
#include <string_view>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "forms/archive.h"
#include "forms/companylist.h"
#include "forms/fieldvalues.h"
#include "forms/programplaces.h"
#include "forms/twobyteint.h"
#include "forms/programstart.h"

namespace kevul {

namespace {

constexpr std::int16_t kRefused = 99;
constexpr int kOpenedFromLine = 5;     // the description's first column on the row
constexpr int kFirstPageFieldRefund = 5;  // form 27's field: "q" and "r" turn to "i"
constexpr int kPendingFieldFirst = 6, kPendingFieldLast = 7;
constexpr int kSecondPart = 2, kSecondPartOffset = 28;
constexpr std::size_t kFormEntryTitle = 4;  // the title follows the four digits of the first map
constexpr int kKedroMessage = 131;
constexpr int kFirstOwnMapForm = 2101;
constexpr int kRecalcSplitMap = 2200;
constexpr double kRecalcFieldLow = 201141440, kRecalcFieldHigh = 20522440;
constexpr int kRecalcTable = 29;
constexpr int kRecalcLowLast = 10, kRecalcHighFirst = 11, kRecalcHighLast = 32;
constexpr int kRecalcColumn = 14, kRecalcLength = 67, kRecalcFieldLength = 40;
constexpr std::int16_t kEuro = -2;
constexpr std::int16_t kNoCompanyType = 9;
constexpr std::int16_t kMarkerFlag = 1;

void Write(FormsProgram& p, FormState& s, FormText& t, std::int32_t record, const std::string& bytes) {
  s[RecordHigh] = ClampInt16(record / 1000);
  s[RecordLow] = ClampInt16(record % 1000);
  t[RecordText] = bytes;
  R2001(p.lib, s, t, p.fields.bookkeeping);
}

// Blanks a field of the company named by a reference.
void Blank(FormsProgram& p, FormState& s, FormText& t, double ref, int length) {
  // The value is written as blanks over the full length, so no old characters remain at its end.
  p.lib.shared.FieldRef = ref;
  s[FieldSelector] = 0;
  t[FieldValueText] = std::string(static_cast<std::size_t>(length), ' ');
  PutFieldValueKeep(p.fields, s, t);
}

// A reference TTRRCCLL of a row of a table.
double RowRef(int table, int row, int column, int length) {
  // Each part takes two decimal digits: table 29, row 11, column 14, length 67 give 29111467. Row,
  // column and length must stay below 100, or they would spill into the part before.
  return ((table * 100.0 + row) * 100 + column) * 100 + length;
}

}  // namespace

namespace {

// The lock of an open form lies past the end of any archive, at a record
// of its own for each list record, so that the list record itself stays
// readable by every operator.
constexpr std::int64_t kOpenFormLockBase = std::int64_t{1} << 31;
// List record 12 locks 2147483660, a number that needs 64 bits.
std::int64_t LockRecord(std::int32_t listRecord) { return kOpenFormLockBase + listRecord; }

}  // namespace

// One form lock is held at a time, with 0 for none. Asking again for the held record succeeds at
// once; asking for another gives up the old lock first, so after a failure none is held.
bool LockOpenForm(FormsProgram& p, std::int32_t record) {
  OpenFormLock& lock = p.lib.ProgramModule<OpenFormLock>();
  if (lock.record == record) return true;
  if (lock.record != 0) UnlockOpenForm(p, lock.record);
  if (p.lib.platform.files.Lock(kArchiveFile, LockRecord(record), LockRecord(record)) != DosError::None) return false;
  lock.record = record;
  return true;
}

// A record other than the held one is ignored, so a late or repeated call cannot drop the lock of
// another form.
void UnlockOpenForm(FormsProgram& p, std::int32_t record) {
  OpenFormLock& lock = p.lib.ProgramModule<OpenFormLock>();
  if (lock.record != record || record == 0) return;
  p.lib.platform.files.Unlock(kArchiveFile, LockRecord(record), LockRecord(record));
  lock.record = 0;
}

// Tests by taking the lock and giving it back. The program's own record must be ruled out first,
// because the trial would end by releasing its own lock. A lock that fails for whatever reason
// counts as open elsewhere.
bool OpenedElsewhere(FormsProgram& p, std::int32_t record) {
  if (record < 1 || p.lib.ProgramModule<OpenFormLock>().record == record) return false;
  FileTable& files = p.lib.platform.files;
  if (files.Lock(kArchiveFile, LockRecord(record), LockRecord(record)) != DosError::None) return true;
  files.Unlock(kArchiveFile, LockRecord(record), LockRecord(record));
  return false;
}

// The tests come first and leave with a message, before the archive is changed. Then the first map
// is chosen, the form locked, its letter written as a capital, the state of the former form reset,
// and the marker record filled with the maps to show.
void OpenForm(FormsProgram& p, FormState& s, FormText& t) {
  SharedBlock& sh = p.lib.shared;
  TextScreen& screen = p.lib.platform.screen;
  const int field = s[CurrentField];
  if (text::FieldOf(t[CurrentMapLine], kOpenedFromLine, 1)[0] == '_') {
    sh.MessageText = "*Ditta non qualificata: inserire prima il nome";
    ShowMessage(p.lib);
    return;
  }
  if (!ReadTableRow(p.lib, s, t)) return;
  std::string record = text::LeftIn(t[RecordText], kArchiveRecordLength);
  // The number is copied now because the record words are used again for the marker record.
  const std::int32_t listRecord = RecordNumberCode::Of(s).Code();
  s[ListRecordHigh] = s[RecordHigh];
  s[ListRecordLow] = s[RecordLow];
  if (record[kFirstFormColumn - 1] == 'r' && field > kFirstFormField) {
    sh.MessageText = std::string(s[MonoFlag] != 0 ? "09M" : "09C") + "KEVULMSG@@" + std::to_string(kKedroMessage);
    ShowMessage(p.lib);
    s[FieldError] = kRefused;
    return;
  }
  // In these two columns a message already waiting blocks the opening: it is shown and the form
  // stays closed.
  if (s[PartNumber] != kSecondPart && (field == kPendingFieldFirst || field == kPendingFieldLast) &&
      !sh.MessageText.empty()) {
    ShowMessage(p.lib);
    return;
  }
  const int column = s[ItemPosition];
  // The reference points into record, so the capital set further down reaches the text that is
  // written; record must not be resized or reassigned in between.
  char& cell = record[static_cast<std::size_t>(column - 1)];
  if (field == kFirstPageFieldRefund && (cell == 'q' || cell == 'r')) {
    cell = 'i';
    screen.PrintAt(s[InputRow], s[InputCol], "i");
  }
  // A letter left upper case by a program that ended with the form open
  // opens the form again as its lower-case letter.
  char letter = static_cast<unsigned char>(cell) < ' ' ? ' ' : text::Lower(cell);
  s[FieldError] = s[ChangedPage] = s[FirstEntryDone] = 0;
  const std::int16_t requested = s[RequestedMap];
  R0005(p, s, t);
  const int firstMap = s[SavedListPosition + 2];
  // R0005 found no map for this column, so a requested map is dropped as well.
  if (firstMap == 0) {
    s[RequestedMap] = 0;
    if (!sh.MessageText.empty()) ShowMessage(p.lib);
    return;
  }
  // A blank column becomes a new form with letter h, and ChangedPage stays 0; an existing letter
  // sets it to 1.
  if (letter == ' ') {
    letter = 'h';
  } else {
    s[ChangedPage] = 1;
    if (firstMap >= kFirstOwnMapForm && letter < 'c') letter = 'i';
  }
  // The code of such a letter holds a page: '#' is 35, so the page is 3 and a first map of 2010
  // becomes 2012. Forms from 2101 on do not get here, their letter being i already.
  if (letter >= '!' && letter <= '@') {
    s[ChangedPage] = ClampInt16(letter - 32);
    s[SavedListPosition + 2] = ClampInt16(firstMap + (letter - 32) - 1);
    letter = 'i';
  }
  // Later choices win: the map saved with the list position replaces the computed one, and an
  // explicitly requested map replaces both.
  if (s[SavedListPosition] > 0) s[SavedListPosition + 2] = s[SavedListPosition + 1];
  if (requested != 0) {
    s[SavedListPosition + 2] = requested;
    s[RequestedMap] = 0;
  }
  // The lock must come before the capital is written, or a refused opening would leave the form
  // marked as open.
  if (!LockOpenForm(p, listRecord)) {
    // As the list tells a form another operator has open.
    const int index = field - kFirstFormField + 1 + (s[PartNumber] == kSecondPart ? kSecondPartOffset : 0);
    const std::string_view entry = FormTableEntry(index);
    // The minimum keeps substr within an entry shorter than four characters, where it would
    // otherwise throw.
    sh.MessageText = "Mod." + std::string(entry.substr(std::min<std::size_t>(entry.size(), kFormEntryTitle))) +
                     " in aggiornamento: accesso inibito";
    ShowMessage(p.lib);
    s[FieldError] = kRefused;
    return;
  }
  cell = text::Upper(letter);
  Write(p, s, t, listRecord, record);
  const std::int16_t opened = s[SavedListPosition + 2];
  s[TargetMap] = opened;
  NoteListPlace(s);
  s[FormStatusColumn] = ClampInt16(column);
  sh.CurrentCompany = s[CurrentActivity] = Int16At(record, kListBlockColumn);
  const char kind = record[kKindColumn - 1];
  // Kind 3 gives 3 activities; S or a blank gives 0.
  s[ActivityCount] = ClampInt16(kind >= '0' && kind <= '9' ? kind - '0' : 0);
  s[VatRegime] = kVatRegimeUndetermined;
  s[InterestRate] = 0;
  s[OpenFormEntry] = ClampInt16(s[FirstEntry] + s[ListOffset]);
  s[OpenedFormMap] = opened;
  s[ChangedFormMap] = 0;
  s[Currency] = kEuro;
  s[CompanyTypeCode] = kNoCompanyType;
  s[LastEditError] = 0;
  sh.MessageText.clear();
  // The open-form marker.
  s[RecordHigh] = 0;
  // The marker is a record of its own. Its two-byte numbers are the flag, the opened map, then the
  // eight maps from the saved list, twenty bytes in a row.
  s[RecordLow] = sh.ListRecord;
  R1001(p.lib, s, t);
  std::string marker = text::LeftIn(t[RecordText], kArchiveRecordLength);
  PutInt16At(marker, kOpenFormMarkerColumn, kMarkerFlag);
  PutInt16At(marker, kOpenFormMarkerColumn + 2, opened);
  for (int i = 0; i < 8; ++i) PutInt16At(marker, kOpenFormMarkerColumn + 4 + 2 * i, s[SavedListPosition + 2 + i]);
  Write(p, s, t, sh.ListRecord, marker);
  s.Clear(SavedPosition);
  s[CurrentFieldForeground] = s[CurrentFieldBackground] = 0;
  // Letter q asks for emptied texts: maps below 2200 blank rows 1 to 10 of the table, the others
  // rows 11 to 32, each with its own heading field.
  if (letter == 'q') {
    const bool low = opened < kRecalcSplitMap;
    Blank(p, s, t, low ? kRecalcFieldLow : kRecalcFieldHigh, kRecalcFieldLength);
    for (int r = low ? 1 : kRecalcHighFirst; r <= (low ? kRecalcLowLast : kRecalcHighLast); ++r)
      Blank(p, s, t, RowRef(kRecalcTable, r, kRecalcColumn, kRecalcLength), kRecalcLength);
  }
}

}  // namespace kevul
