/*
 * Judges or corrects what was just typed in a field and answers through the form state. A refusal
 * goes to FieldError, a value to be kept is flagged in FieldChanged and StoreFlag, and the cursor
 * is steered by rewriting FieldKey or setting TargetField. FieldSelector serves as an argument to
 * helpers, so the routines that load it put it back to 0 afterwards.
 */
#include "forms/singlefieldchecks.h"

#include <string>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/text/dates.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/fieldanswers.h"
#include "forms/formsprogram.h"
#include "forms/places.h"

namespace kevul {

namespace {

constexpr double kLowestCode = 1, kHighestCode = 5;
constexpr std::int16_t kPercentLimit = 100;
constexpr std::size_t kNegativeFrom = 14;  // where the negative form of the message starts
constexpr double kToneHertz = 876;
constexpr int kLongYearField = 4;
constexpr std::int16_t kLinkedTypeFloor = 100;  // a company type of the accounting product
constexpr int kPercentDigitsBack = 4;           // the percentage shown left of the box
constexpr std::int16_t kActivityCodeLength = 7;
constexpr std::int16_t kMaskPicture = 10;
constexpr std::size_t kLongDate = 8;

void Beep(Library& lib) { MessageTone(lib.platform.tones()); }

}  // namespace

void R7006(FormsProgram& program, FormState& s, FormText&) {
  // The number comes from the editor, not from EntryText. Both bounds belong to the range: 1 and 5
  // pass, 0 and 6 are refused.
  const double v = program.lib.editor.TypedValue;
  if (v < kLowestCode || v > kHighestCode) {
    s[FieldError] = status::kBadNumber;
    Beep(program.lib);
    return;
  }
  s[FieldChanged] = s[StoreFlag] = -1;
}

void CheckPercentLimit(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  // The caller passes the limit in FieldSelector. With 100 there, 0 and 100 pass, while 100.5 and
  // -1 are refused.
  const int limit = s[FieldSelector];
  const double v = ReadDecimal(t[EntryText]);
  if (v >= 0 && v <= limit) return;
  std::string message = "*Percentuale superiore a" + DecimalText(limit) + "  ";
  // Counted from 1, character 14 is the s of "superiore". The new ending has 15 characters;
  // "superiore a" gives 11 and the two closing blanks 2, so a limit of two characters already
  // leaves enough room.
  if (v < 0) text::Overlay(message, kNegativeFrom, "negativa errata", static_cast<std::ptrdiff_t>(message.size()));
  ShowAsFieldError(lib, s, message);
  // Set after the message, so the entry stays refused whatever ShowAsFieldError left here; R7029
  // instead lets that result decide.
  s[FieldError] = status::kErrorShown;
  PrintAtField(lib, s, t[PreviousValue]);
}

void R7007(FormsProgram& program, FormState& s, FormText& t) {
  s[FieldSelector] = kPercentLimit;
  CheckPercentLimit(program, s, t);
  s[FieldSelector] = 0;
}

void R7008(FormsProgram&, FormState&, FormText& t) {
  std::string& entry = t[EntryText];
  entry = std::string(text::Right(entry, kLongDate));
  // A leading blank sorts below '0', so such an entry is cut to its last eight characters but not
  // converted.
  if (!entry.empty() && entry[0] >= '0') entry = "00" + Date8To6(entry);
}

void R7014(FormsProgram& program, FormState& s, FormText& t) {
  // A box of four or more characters skips the comparison with the field before; a changed entry
  // just moves on to the right.
  if (s[InputLength] >= kLongYearField) {
    if (s[FieldChanged] != 0) s[FieldKey] = keycode::kRight;
    return;
  }
  const int field = s[CurrentField];
  // FindFieldDescriptor works from the state: the selector names the field before this one, and
  // the Desc places read below describe it.
  s[FieldSelector] = ClampInt16(field - 1);
  s[DescLine] = 0;
  FindFieldDescriptor(s, t);
  s[FieldSelector] = 0;
  // Stays empty when the field before has no length or its row cannot be read.
  std::string before;
  if (s[DescLength] > 0 &&
      ReadRow(program.lib, s, t, s[DescTable], s[DescRecord] + s[ListOffset]))
    before = text::FieldOf(t[RecordText], s[DescPosition], s[DescLength]);
  const bool thisBlank = text::AllBlank(t[EntryText]);
  // The two fields must be filled or blank together. With nothing stored before it, a typed "24"
  // becomes two blanks, flagged for storing; with a value before it, a blank is refused unless
  // Left or Backspace shows that the operator is going back.
  if (text::AllBlank(before) && !thisBlank) {
    s[FieldChanged] = s[StoreFlag] = -1;
    t[EntryText].assign(t[EntryText].size(), ' ');
    t[EntryDisplay] = t[EntryBlank];
  } else if (!text::AllBlank(before) && thisBlank && s[FieldKey] != keycode::kLeft &&
             s[FieldKey] != keycode::kBackspace) {
    ShowAsFieldError(program.lib, s, "*Inserire l'anno");
    s[FieldError] = status::kErrorShown;
  }
}

void R7015(FormsProgram&, FormState& s, FormText&) {
  const int field = s[CurrentField];
  // The test on field + 2 comes first because the lines below look at field + 1 and field + 2.
  // From field 7 the jump goes to 9, passing over 8.
  if (s[FieldKey] > 0 || !IsFieldNumber(field + 2)) return;
  if (!FieldWordCode::Of(s, field + 1).heldValue && FieldReachable(s, field + 2))
    s[TargetField] = ClampInt16(field + 2);
}

void R7019(FormsProgram&, FormState& s, FormText&) {
  // Both key places are rewritten, so neither still holds a backward move.
  for (const StatePlace key : {FieldKey, LastEditKey}) {
    const int k = s[key];
    if (k == keycode::kUp || k == keycode::kLeft || k == keycode::kBackspace) s[key] = keycode::kRight;
  }
}

void R7028(FormsProgram& program, FormState& s, FormText& t) {
  const std::string& month = t[EntryText];
  // The length test matters because strings compare character by character: "010" lies between
  // "01" and "12" but is no month.
  if (month == "  " || (month >= "01" && month <= "12" && month.size() == 2)) return;
  s[FieldError] = status::kErrorShown;
  program.lib.platform.tones().Sound(kToneHertz, 0);
}

void R7029(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  const int type = s[CompanyTypeCode];
  if (s[FieldChanged] == 0 || t[EntryText] != "X" || type <= kLinkedTypeFloor) return;
  // The type is above 100 here, so it has at least three digits and the cut yields two: 504 gives
  // "50".
  const std::string digits = std::to_string(type).substr(0, 2);
  // With the box at column 40, this reads columns 36 and 37 of the screen row.
  const std::string shown =
      text::FieldOf(lib.platform.screen.RowText(s[InputRow]), s[InputCol] - kPercentDigitsBack, 2);
  if (shown == digits) return;
  ShowAsFieldError(lib, s, "-Attenzione: nella KEDRO " + digits + "%");
  // The X is taken back only if the message left an error standing.
  if (s[FieldError] != 0) {
    t[EntryText] = " ";
    PrintAtField(lib, s, " ");
  }
}

void R7032(FormsProgram& program, FormState& s, FormText& t) {
  s[FieldChanged] = -1;
  std::int16_t n = kActivityCodeLength;
  t[EntryText] = CleanCode(t[EntryText], n);
  // Five places and two points make seven characters, the length given to CleanCode.
  t[EntryMask] = "XX.XX.X";
  FormatPicture(kMaskPicture, PictureBlock(&t[EntryText], 5), program.lib.platform.clock());
}

void R7035(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  std::string& entry = t[EntryText];
  if (text::AllBlank(entry)) return;
  std::size_t from = 0;
  // A blank right after a printed character is kept as a separator: for "  12" only " 12" is
  // formatted. The column test comes first, since column 1 has no left neighbour.
  if (entry[0] == ' ' && s[InputCol] > 1 &&
      text::Code(text::FieldOf(lib.platform.screen.RowText(s[InputRow]), s[InputCol] - 1, 1)[0]) > ' ')
    from = 1;
  const std::string part = entry.substr(from);
  entry = entry.substr(0, from) + FormatText(part, std::string(part.size(), ' '));
  t[EntryDisplay] = entry;
  const int fg = s[ColorSet(MapColorSets, colorset::kInputField, colorset::kForeground)];
  const int bg = s[ColorSet(MapColorSets, colorset::kInputField, colorset::kBackground)];
  PrintInColors(lib, s[InputRow], s[InputCol], entry, fg, bg);
}

}  // namespace kevul
