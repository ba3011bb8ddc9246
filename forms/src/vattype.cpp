/*
 * Keeps the VAT type code in its archive row and asks the operator for it when the row has none.
 * AskVatTypeCode first reads the stored value; if that is blank, it edits a one-character field
 * until a digit or a leaving key comes, and hands the digit to SetVatTypeCode, which writes it.
 * FieldSelector carries the code both into and out of these calls.
 */
#include "forms/vattype.h"

#include <array>
#include <string>
#include <string_view>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/editor.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "forms/archive.h"
#include "forms/fieldvalues.h"
#include "forms/formsprogram.h"

namespace kevul {

namespace {

// The index is the code, and the last four characters are read as the rate: "1.0100" gives 100,
// the others 0.
constexpr std::array<std::string_view, 5> kVatTypeTexts{"0.0000", "1.0100", "2.0000", "3.0000", "4.0000"};
constexpr int kVatTypeLength = 6;
constexpr int kAskRow = 3, kAskColumn = 71;
constexpr int kAskForeground = 15, kAskBackground = 0;
constexpr std::int16_t kAskAttributes = 334;
constexpr std::int16_t kGaveUp = -4;
constexpr std::string_view kAskMessage = "09CKEVULMSG@@40";
constexpr std::string_view kAskMessageMono = "09MKEVULMSG@@40";

}  // namespace

void SetVatTypeCode(FormsProgram& program, FormState& state, FormText& text) {
  const int code = state[FieldSelector];
  // A code outside 0 to 4 writes six blanks, which AskVatTypeCode later takes as no answer yet.
  const std::string value =
      code >= 0 && code < static_cast<int>(kVatTypeTexts.size()) ? std::string(kVatTypeTexts[static_cast<std::size_t>(code)])
                                                                 : std::string(kVatTypeLength, ' ');
  state[VatRegime] = ClampInt16(code);
  state[InterestRate] = ClampInt16(static_cast<long long>(ReadDecimal(text::Right(value, 4))));
  // Set to 0 for this one read and put back before the result is tested, so a failed read restores
  // it too.
  const std::int16_t perEntry = state[RecordsPerEntry];
  state[RecordsPerEntry] = 0;
  state[RecordTypeArg] = kVatTypeTable;
  state[RecordNoArg] = kVatTypeRow;
  state[RecordFileNo] = kArchiveFile;
  state[RoutineResult] = 0;
  const bool read = ReadTableRow(program.lib, state, text);
  state[RecordsPerEntry] = perEntry;
  // VatRegime and InterestRate have already changed here, though the record has not.
  if (!read) return;
  std::string& record = text[RecordText];
  record.resize(kArchiveRecordLength, ' ');
  text::Overlay(record, kVatTypeColumn, value);
  R2001(program.lib, state, text, program.fields.bookkeeping);
}

void AskVatTypeCode(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  SharedBlock& shared = lib.shared;
  const int proposed = state[FieldSelector];
  shared.FieldRef = kVatTypeField;
  state[FieldSelector] = 0;
  PutFieldValue(program.fields, state, text);
  const std::string stored = text[FieldValueText];
  text[FieldValueText].clear();
  // -1 stands for a blank field, so a stored code 0 is not mistaken for a missing one and returns
  // without a question.
  state[FieldSelector] = ClampInt16(text::AllBlank(stored) ? -1 : static_cast<long long>(ReadDecimal(stored)));
  if (state[FieldSelector] != -1) return;

  shared.MessageText = std::string(state[MonoFlag] != 0 ? kAskMessageMono : kAskMessage);
  ShowMessage(lib);
  const std::string shownDigit(text::Right(DecimalText(proposed), 1));
  for (;;) {
    TextScreen& screen = lib.platform.screen;
    screen.SetColor(kAskForeground, kAskBackground);
    screen.PrintAt(kAskRow, kAskColumn, shownDigit);
    shared.FieldColors = ClampInt16(kAskForeground * 100 + kAskBackground);
    shared.FieldRow = kAskRow;
    shared.FieldColumn = kAskColumn;
    shared.FieldLength = 1;
    shared.FieldAttributes = kAskAttributes;
    shared.CursorColumn = 0;
    lib.editor.FieldBlank = " ";
    lib.editor.FieldMask.clear();
    lib.editor.FieldAuxText.clear();
    shared.KeyCode = 0;
    EditField(lib);
    if (shared.KeyCode == keycode::kF5 || shared.KeyCode == keycode::kEsc) {
      shared.KeyCode = kGaveUp;
      break;
    }
    const std::string typed = lib.editor.FieldText;
    // Any other input prints the proposed digit and asks again.
    if (typed.size() != 1 || typed[0] < '0' || typed[0] > '4') continue;
    state[FieldSelector] = ClampInt16(typed[0] - '0');
    state[VatTypeAsked] = -1;
    SetVatTypeCode(program, state, text);
    // Set again because the calls just made work on the same state, and the caller reads the
    // answer here.
    state[FieldSelector] = ClampInt16(typed[0] - '0');
    break;
  }
  shared.MessageText.clear();
  ShowMessage(lib);
}

}  // namespace kevul
