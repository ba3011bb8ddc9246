#include "forms/archive.h"

#include <cstdlib>
#include <string>

#include "common/base/blocks.h"
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/numtext.h"
#include "forms/places.h"

namespace kevul {

using text::FieldOf;

namespace {

// The engine step at which a field has just been stored.
constexpr int kStepFieldStored = 14;
// FieldError of an archive read error: blocks every write of the page.
constexpr std::int16_t kReadErrorBlock = 9999;
// A map number from which on a map is a page of a form.
constexpr int kFirstFormMap = 2000;
// A ChangedPage at or above this already holds a page letter.
constexpr int kFirstPageLetter = 65;

std::int32_t RecordOf(const FormState& state) { return RecordNumberCode::Of(state).Code(); }

void SetRecordOf(FormState& state, std::int32_t record) { RecordNumberCode::Decode(record).Into(state); }

// Reads a record of a random file and takes its text. False when the file
// cannot give the whole record; StatusCode tells why.
bool ReadRecordText(Library& lib, int file, std::int32_t record, std::string& out) {
  FileTable& files = lib.platform.files;
  out.clear();
  if (record < 1) {
    lib.shared.StatusCode = kArchiveBadIndex;
    return false;
  }
  if (!files.IsOpen(file) || files.RecordBuffer(file) == nullptr) {
    lib.shared.StatusCode = Code(DosError::BadFileNameOrNumber);
    return false;
  }
  if (const DosError e = files.Get(file, record); e != DosError::None) {
    lib.shared.StatusCode = Code(e);
    return false;
  }
  if (files.Eof(file)) {  // beyond the end, or the file's last record cut short
    lib.shared.StatusCode = kArchiveNoRecord;
    return false;
  }
  out = *files.RecordBuffer(file);
  return true;
}

// The last n characters of a number's decimal text (n digits of a key).
std::string KeyDigits(std::int32_t value, std::size_t n) {
  const std::string s = DecimalText(value);
  return s.size() >= n ? s.substr(s.size() - n) : std::string(n - s.size(), ' ') + s;
}

// Step 2 of R2001: RecordText into its record, never beyond the end of the
// file. A record that is not there is reported: the operator stays on the
// field, which still shows what was typed.
void WriteRecordText(Library& lib, FormState& state, FormText& text) {
  FileTable& files = lib.platform.files;
  SharedBlock& shared = lib.shared;
  const std::int32_t record = RecordOf(state);
  if (!files.IsOpen(kArchiveFile)) {
    shared.StatusCode = Code(DosError::BadFileNameOrNumber);
    return;
  }
  if (record < 1 || record > files.Lof(kArchiveFile) / kArchiveRecordLength) {
    shared.MessageText = "*Record" + DecimalText(record) + " oltre la fine dell'archivio";
    ShowMessage(lib);
    shared.StatusCode = kArchiveNoRecord;
    state[FieldError] = kArchiveNoRecord;
    return;
  }
  std::string& buffer = shared.ArchiveRecord;
  buffer = text[RecordText];
  buffer.resize(kArchiveRecordLength, ' ');
  if (const DosError e = files.Put(kArchiveFile, record); e != DosError::None) shared.StatusCode = Code(e);
}

}  // namespace

bool RunProgramHook(Library& lib, const FormStatusHook& hook, std::string_view what, FormState& state,
                    FormText& text) {
  if (hook) {
    hook(state, text);
    return true;
  }
  ReportMissingService(lib, what);
  return false;
}

void ReportMissingService(Library& lib, std::string_view what) {
  lib.shared.MessageText = "*Servizio non collegato: " + std::string(what);
  ShowMessage(lib);
}

bool DecodeFieldRef(double ref, FieldLocation& out) {
  out = {};
  std::string s = DecimalText(ref);
  if (s.empty() || s.find('.') != std::string::npos) return false;
  std::string digits = s.substr(1);  // without the sign place
  if (digits.size() < 6 || digits.size() > 9) return false;
  for (char c : digits)
    if (!text::IsDigit(c)) return false;
  if (digits.size() == 6) digits += "11";
  const auto part = [&digits](std::size_t from, std::size_t n) {
    return static_cast<int>(ReadDecimal(std::string_view(digits).substr(from, n)));
  };
  FieldLocation f;
  f.table = part(0, 2);
  if (digits.size() == 9) {
    f.row = part(2, 3);
    f.column = part(5, 2);
    f.length = part(7, std::string::npos);
  } else {
    f.row = part(2, 2);
    f.column = part(4, 2);
    f.length = part(6, std::string::npos);
  }
  if (f.table >= 70) {
    f.table -= 50;
    f.row += 100;
  }
  out = f;
  return true;
}

bool InsideRecord(const FieldLocation& place) {
  return place.column >= 1 && place.length >= 1 && place.column + place.length - 1 <= kArchiveRecordLength;
}

bool TableBase(std::string_view quadroBases, int table, std::int32_t& base) {
  base = 0;
  if (table == 0) return true;
  if (table < 0 || table > 99) return false;
  const auto low = static_cast<std::size_t>(2 * table - 2);
  if (quadroBases.size() < low + 2) return false;
  const auto lo = static_cast<std::uint8_t>(quadroBases[low]);
  const auto hi = static_cast<std::uint8_t>(quadroBases[low + 1]);
  const std::int16_t value = WrapInt16(lo | hi << 8);
  base = std::abs(static_cast<std::int32_t>(value));
  return true;
}

std::int16_t ArchiveRecordNumber(const SharedBlock& shared, int table, int row, int block, std::int32_t& record) {
  record = 0;
  std::int32_t base = 0;
  if (!TableBase(shared.QuadroBases, table, base)) return kArchiveBadIndex;
  std::int32_t r = row + base;
  if (table > 9) r += (block - 1) * static_cast<std::int32_t>(shared.CompanyBlockSize);
  if (r < 1) return kArchiveBadIndex;
  record = r;
  return status::kOk;
}

double ReadArchiveNumber(Library& lib, double ref) {
  SharedBlock& shared = lib.shared;
  FieldLocation f;
  const bool decoded = DecodeFieldRef(ref, f);
  shared.FieldRow = ClampInt16(f.table);
  shared.FieldColumn = ClampInt16(f.row);
  shared.FieldLength = ClampInt16(f.column);
  shared.FieldAttributes = ClampInt16(f.length);
  if (!decoded || !InsideRecord(f)) {
    shared.StatusCode = kArchiveBadFieldRef;
    return 0;
  }
  std::int32_t record = 0;
  if (const std::int16_t status = ArchiveRecordNumber(shared, f.table, f.row, shared.CurrentCompany, record); status) {
    shared.StatusCode = status;
    return 0;
  }
  std::string rec;
  if (!ReadRecordText(lib, kArchiveFile, record, rec)) return 0;
  return ReadDecimal(FieldOf(rec, f.column, f.length));
}

void R1001(Library& lib, FormState& state, FormText& text) {
  ReadRecordText(lib, state[RecordFileNo], RecordOf(state), text[RecordText]);
}

void R1002(Library& lib, FormState& state, FormText& text) { ReadTableRow(lib, state, text); }

bool ReadTableRow(Library& lib, FormState& state, FormText& text) {
  if (state[RoutineResult] > 5) return false;
  state[RoutineResult] = 1;
  return ReadTableRowOf(lib, state, text, TableRowRead{});
}

bool ReadTableRowOf(Library& lib, FormState& state, FormText& text, const TableRowRead& how) {
  const int table = state[RecordTypeArg];
  // The list entry's row, in the 16-bit arithmetic of the engine's places.
  const std::int16_t row = WrapInt16(state[RecordNoArg] +
                                     state[RecordsPerEntry] * (state[ListOffset] + state[FirstEntry] - 1));
  const std::string expected = KeyDigits(table + 100, 2) + KeyDigits(row + 1000, 3);

  std::int32_t record = 0;
  std::string& rec = text[RecordText];
  rec.clear();
  if (const std::int16_t status = ArchiveRecordNumber(lib.shared, table, row, state[CurrentActivity], record);
      status) {
    lib.shared.StatusCode = status;
    SetRecordOf(state, 0);  // nothing to write back to
  } else {
    SetRecordOf(state, record);
    ReadRecordText(lib, state[RecordFileNo], record, rec);
  }
  const std::string found = FieldOf(rec, 9, 5);
  if (found == expected) return true;
  lib.shared.MessageText = "*Errore di lettura dell'archivio " + expected + " " + found;
  ShowMessage(lib);
  state[FieldError] = kReadErrorBlock;
  if (how.waitForKey)
    WaitForAnyKey(lib);
  else
    PauseOrKey(lib, 1.0);
  return false;
}

void R2001(Library& lib, FormState& state, FormText& text, const FormStatusHook& bookkeeping) {
  if (state[FieldError] >= kReadErrorBlock) return;
  WriteRecordText(lib, state, text);
  NoteFormPageWrite(lib, state, text, bookkeeping);
}

void WriteArchiveRecord(Library& lib, FormState& state, FormText& text) { WriteRecordText(lib, state, text); }

bool RunsBookkeeping(const FormState& state) {
  return state[MapNumber] >= kFirstFormMap && state[EngineStep] == kStepFieldStored;
}

void NoteFormPageWrite(Library& lib, FormState& state, FormText& text, const FormStatusHook& bookkeeping) {
  if (state[MapNumber] < kFirstFormMap) return;
  const bool stored = state[EngineStep] == kStepFieldStored;
  if (stored) {
    state[StoredFieldMap] = state[MapNumber];
    state[StoredField] = state[CurrentField];
  }
  const int field = state[StoredField];
  if (state[StoredFieldMap] == state[MapNumber] && IsFieldNumber(field)) {
    // The field word tells whether the field holds a value: not once it was
    // emptied, nor when the word has no column.
    FieldWordCode word = FieldWordCode::Of(state, field);
    word.heldValue = state[LastEditError] != status::kEmpty && word.column != 0;
    state[FieldWord(field)] = word.Code();
  }
  if (!stored) return;
  RunProgramHook(lib, bookkeeping, "stato moduli", state, text);
  if (state[ChangedFormMap] < state[OpenedFormMap]) {
    state[ChangedFormMap] = state[OpenedFormMap];
    if (state[ChangedPage] < kFirstPageLetter) state[ChangedPage] = state[PartNumber];
  }
}

}  // namespace kevul
