// FormatF24Value and FormatF24Field.
#include <algorithm>
#include <string>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/archive.h"
#include "forms/messagerequest.h"
#include "telematic/f24file.h"
#include "telematic/places.h"

namespace kevul {

namespace {

// Formats archive values to the fixed widths of the F24 file and places them in the record being
// built. FormatF24Value does the formatting alone; FormatF24Field takes its request from the
// state, reads the archive row, overlays the result and reports an empty required value. The row
// last read stays in F24FileState, so a request with table 0 takes another column of it.
constexpr int kZeroFillMode = 100, kMaxCodeWidth = 99;
constexpr std::size_t kVatValueLength = 16, kVatPrefix = 5;
constexpr double kMissingPause = 5;

std::string ZeroFilled(double value, int width) {
  // The width travels inside the code, 100 plus the width, so it may not pass 99; what a wider
  // field lacks is filled with zeros afterwards.
  std::int16_t code = ClampInt16(kZeroFillMode + std::min(width, kMaxCodeWidth));
  std::string digits = FixedWidthNumber(value, code);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return digits;
}

}  // namespace

std::string FormatF24Value(int kind, std::string_view value, int width) {
  if (width <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  const std::string_view trimmed = text::Trim(value);
  // A ticked box counts as the number 1.
  const double number = trimmed == "X" ? 1 : ReadDecimal(value);
  switch (kind) {
    case f24kind::kText:
      return text::LeftIn(trimmed, w);
    case f24kind::kPlainNumber:
      if (ReadDecimal(value) == 0) return std::string(w, ' ');
      return text::RightIn(text::Trim(DecimalText(ReadDecimal(value))), w);
    case f24kind::kZeroFilled:
      return ZeroFilled(number, width);
    case f24kind::kZeroFilledOrBlank:
      return number == 0 ? std::string(w, ' ') : ZeroFilled(number, width);
    case f24kind::kZeros:
      return std::string(w, '0');
    case f24kind::kVatNumber: {
      std::string_view v = value;
      // A value of 16 characters that begins with five zeros and ends in a digit loses the zeros:
      // "0000001234567890" becomes "01234567890". One ending in a letter stays whole.
      if (v.size() == kVatValueLength && v.substr(0, kVatPrefix) == "00000" && text::IsDigit(v.back()))
        v.remove_prefix(kVatPrefix);
      return text::LeftIn(text::Trim(v), w);
    }
    default:
      return std::string(w, ' ');
  }
}

void FormatF24Field(Library& lib, FormState& state, FormText& text) {
  F24FileState& memory = lib.ProgramModule<F24FileState>();
  if (state[F24ValueTable] != 0) {
    if (ReadTableRow(lib, state, text)) {
      memory.lastRecord = text[RecordText];
    } else {
      // The old row is dropped, so that a failed read cannot pass off earlier data as this field's
      // value.
      memory.lastRecord.clear();
      memory.readFailed = true;
    }
  }
  const std::string value = text::FieldOf(memory.lastRecord, state[F24ValueColumn], state[F24ValueLength]);
  const std::string formatted = FormatF24Value(state[F24FieldKind], value, state[F24FieldWidth]);
  text::Overlay(text[F24RecordText], state[F24FieldPosition], formatted, kF24LastDataColumn);
  text[F24FieldText] = formatted;
  // The unformatted number is left here for callers that scale it themselves.
  lib.editor.TypedValue = ReadDecimal(value);

  // The place works both ways: it brings the window to show and goes back as -1 when a required
  // value is blank, otherwise as 0. An empty description makes the field optional.
  const int window = state[F24MissingWindow];
  state[F24MissingWindow] = 0;
  if (text[F24FieldDescription].empty() || !text::AllBlank(value)) return;
  state[F24MissingWindow] = -1;
  lib.shared.MessageText =
      "*" + memory.label + " " + std::string(text::TrimRight(text[F24FieldDescription])) + " mancante";
  ShowMessage(lib);
  if (window > 0) {
    lib.shared.MessageText = ArchiveMessage(window, lib.shared.MonoDisplay != 0);
    ShowMessage(lib);
  } else {
    PauseOrKey(lib, kMissingPause);
  }
}

}  // namespace kevul
