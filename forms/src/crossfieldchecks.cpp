/*
 * Compares an amount just typed into a form field with amounts stored elsewhere in the archive,
 * and warns or refuses when they do not agree. The checks take the amount from the editor's
 * TypedValue, look up the other side by a fixed reference, and answer mainly through FieldError
 * and a message. Some run R7901 first, and R7031 builds on R7903. CrossFieldState remembers
 * between calls what has already been asked or cleared, and is reset when PreviousField is 0, so a
 * check must see that first call to start afresh.
 */
#include "forms/crossfieldchecks.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "forms/fieldanswers.h"
#include "forms/fieldchecks.h"
#include "forms/formsprogram.h"
#include "forms/pagecalc.h"
#include "forms/programplaces.h"
#include "forms/recordblock.h"
#include "forms/vatratio.h"

namespace kevul {

namespace {

constexpr int kReturnTable = 20;
constexpr int kLastColumnField = 42;
constexpr int kAmountColumns = 11;
constexpr int kAmountLength = 11;
constexpr double kMethodRef = PlaceRef(kReturnTable, 100, 25, 2);
constexpr double kLineVd54 = PlaceRef(kReturnTable, 153, 14);
constexpr double kLineTotal = PlaceRef(kReturnTable, 77, 14);
constexpr double kLimitOfMap2013 = PlaceRef(kReturnTable, 24, 58);
constexpr double kLimitOfField32 = PlaceRef(kReturnTable, 29, 14);
constexpr double kLimitOfField37 = PlaceRef(kReturnTable, 26, 69);
constexpr double kPauseSeconds = 5;
constexpr int kMarkField = 75;
constexpr int kPreviousShownFg = 15, kPreviousShownBg = 0;

// Zero is a sign of its own, so a stored 0 differs from a typed 50, and R7021 then only warns.
int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Both the key that left the field and the editor's last key count, so a check that asks this does
// not hold back an operator who is leaving.
bool AfterEsc(const FormState& s) { return s[FieldKey] == keycode::kEsc || s[LastEditKey] == keycode::kEsc; }

// A reference line of R7021 by field.
struct Reference {
  int field;
  double ref;
  const char* name;
};
// R7021 keeps the last entry that matches, so a field should stand here once; fields that share a
// limit repeat its reference.
constexpr std::array kReferences{
    Reference{1, PlaceRef(kReturnTable, 28, 58), "Quadro VF sez.1"},
    Reference{3, PlaceRef(kReturnTable, 28, 58), "Quadro VF sez.1"},
    Reference{72, PlaceRef(kReturnTable, 28, 58), "Quadro VF sez.1"},
    Reference{2, PlaceRef(kReturnTable, 27, 58), "Quadro VF sez.1"},
    Reference{4, PlaceRef(kReturnTable, 27, 58), "Quadro VF sez.1"},
    Reference{73, PlaceRef(kReturnTable, 27, 58), "Quadro VF sez.1"},
    Reference{30, PlaceRef(kReturnTable, 29, 14), "Rigo precedente"},
    Reference{35, PlaceRef(kReturnTable, 26, 69), "Rigo precedente"},
};

constexpr double kLineVe33 = PlaceRef(kReturnTable, 24, 25);
constexpr double kVatBase = PlaceRef(kReturnTable, 27, 69);
constexpr double kQuadroVeSection1 = PlaceRef(25, 2, 70), kQuadroVeSection2 = PlaceRef(kReturnTable, 25, 25);
constexpr std::int16_t kQuadroMissing = 102;
constexpr int kQuadroVf = 16;
constexpr int kFirstSection3Field = 70, kLastSection3Field = 79;
constexpr int kRefundTable = 21;
constexpr double kRefundPause = 2;

}  // namespace

// Even fields are compared with the column to their left, then the page is recalculated if the
// field changed. The complaints begin with '-' and do not stop the calculation.
void R7003(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  CrossFieldState& memory = lib.ProgramModule<CrossFieldState>();
  R7901(program, s, t);
  const int field = s[CurrentField];
  const double typed = lib.editor.TypedValue;
  if (s[PreviousField] == 0) memory.methodAskedMap = 0;
  if (field <= kLastColumnField) {
    if (field % 2 == 0) {
      // An amount takes eleven columns, so the left-hand amount of the same row starts eleven
      // before this one; the list offset selects the row.
      const double before = ArchiveValue(
          program, PlaceRef(s[ItemRecordType], s[ItemRecordNo] + s[ListOffset], s[ItemPosition] - kAmountColumns));
      if (typed > before) ShowAsFieldError(lib, s, "-Attenzione! incompatibile con la colonna precedente");
    }
    // The map is noted before the method is looked up, so the question comes at most once for a
    // map, whatever the answer.
    if (s[FieldError] == status::kChanged && memory.methodAskedMap != s[MapNumber]) {
      memory.methodAskedMap = s[MapNumber];
      if (text::AllBlank(ArchiveText(program, s, t, kMethodRef)))
        ShowAsFieldError(lib, s, "-Inserire prima il metodo Solare o Mensile");
    }
  }
  // Inside a group a nonzero amount counts as changed even if it was not retyped, so that it is
  // stored and calculated.
  if (s[CurrentGroup] != 0 && typed != 0) s[FieldChanged] = s[StoreFlag] = -1;
  if (s[FieldChanged] != 0) {
    // The key is kept across the calculation, so that the operator's move out of the field still
    // applies afterwards.
    const std::int16_t key = s[FieldKey];
    s[CalcRequest] = calcrequest::kRowMode;
    RunPageCalc(program, s, t);
    s[FieldKey] = key;
  }
}

void R7018(FormsProgram& program, FormState& s, FormText&) {
  if (AfterEsc(s) || s[ItemLength] != kAmountLength) return;
  Library& lib = program.lib;
  const double typed = lib.editor.TypedValue;
  std::string message;
  // The second test has the last word: with VD54 at 300 and the line at 400, typing 350 names VD54
  // and typing 500 names the line.
  if (typed > ArchiveValue(program, kLineVd54)) message = "*Valore superiore a VD54";
  if (typed > ArchiveValue(program, kLineTotal)) message = "*Valore superiore a quello del rigo";
  if (message.empty()) return;
  ShowAsFieldError(lib, s, message);
  s[FieldError] = status::kErrorShown;
}

void R7020(FormsProgram& program, FormState& s, FormText&) {
  if (AfterEsc(s)) return;
  Library& lib = program.lib;
  // For a map or field not listed the limit stays 0, so zero and negative amounts pass and a
  // positive one is refused.
  double limit = 0;
  if (s[MapNumber] == 2013) limit = ArchiveValue(program, kLimitOfMap2013);
  if (s[MapNumber] == 2014 && s[CurrentField] == 32) limit = ArchiveValue(program, kLimitOfField32);
  if (s[MapNumber] == 2014 && s[CurrentField] == 37) limit = ArchiveValue(program, kLimitOfField37);
  if (lib.editor.TypedValue <= limit) return;
  ShowAsFieldError(lib, s, "*Valore superiore a quello del campo precedente");
  s[FieldError] = status::kErrorShown;
  PauseOrKey(lib, kPauseSeconds);
}

void R7021(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  R7901(program, s, t);
  const int field = s[CurrentField];
  // The mark field has no amount to compare. An X sets the next field to 0, and Up goes back two
  // fields, to 73, passing over 74.
  if (field == kMarkField) {
    if (t[EntryText] == "X") WriteMapFieldNumber(program, s, t, kMarkField + 1, 0);
    if (s[FieldKey] == keycode::kUp) s[TargetField] = static_cast<std::int16_t>(field - 2);
    return;
  }
  const Reference* reference = nullptr;
  for (const Reference& r : kReferences)
    if (r.field == field) reference = &r;
  if (reference == nullptr) return;
  const double v = ArchiveValue(program, reference->ref);
  const double typed = lib.editor.TypedValue;
  // The typed amount may not lie further from zero than the stored one: against -30, -20 passes
  // and -50 fails. Zero passes.
  if (!((typed > 0 && typed > v) || (typed < 0 && typed < v))) return;
  std::string message = std::string("*Importo incompatibile con ") + reference->name;
  if (Sign(v) != Sign(typed)) message[0] = '-';
  // A field already marked -2 keeps its earlier message.
  if (s[FieldError] == -2) return;
  ShowFieldMessage(lib, message);
  PrintInColors(lib, s[InputRow], s[InputCol], t[PreviousValue], kPreviousShownFg, kPreviousShownBg);
  s[FieldError] = lib.shared.StatusCode;
}

}  // namespace kevul

namespace kevul {

void R7026(FormsProgram& program, FormState& s, FormText&) {
  Library& lib = program.lib;
  const double vat = lib.editor.TypedValue;
  if (vat == 0 || ArchiveValue(program, kLineVe33) == 0) return;
  // CheckVatRatio takes its input from the shared block: here FieldRef carries the typed tax
  // itself, not a reference, and FieldValue the base.
  lib.shared.FieldRef = vat;
  lib.shared.FieldValue = ArchiveValue(program, kVatBase);
  lib.shared.StatusCode = status::kOk;
  CheckVatRatio(program, s);
}

// The first change after a reset blanks two blocks of table 21, since they depend on amounts that
// are now different. refundPending then makes the next unchanged field count as changed, once.
void R7903(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  CrossFieldState& memory = lib.ProgramModule<CrossFieldState>();
  R7901(program, s, t);
  if (s[PreviousField] == 0) memory.refundDone = memory.refundPending = false;
  if (s[FieldChanged] == 0) {
    if (memory.refundPending) {
      memory.refundPending = false;
      s[FieldChanged] = -1;
    }
    return;
  }
  const int field = s[CurrentField];
  if (s[PartNumber] == kQuadroVf && field >= kFirstSection3Field && field <= kLastSection3Field &&
      lib.editor.TypedValue != 0 && ArchiveValue(program, kLineVe33) == 0) {
    lib.shared.MessageText = "*Rigo VE33 a zero: VF sez.3-A da non compilare!";
    // Setting refundDone makes the step below leave table 21 alone for this refused amount.
    memory.refundDone = true;
    s[FieldError] = status::kErrorShown;
    PrintAtField(lib, s, std::string(static_cast<std::size_t>(std::max<int>(s[InputLength], 0)), '_'));
  }
  if (!memory.refundDone) {
    memory.refundDone = memory.refundPending = true;
    // Both results are taken before they are tested, so the second block is cleared even when the
    // first call returns false.
    const bool first = ClearRecordBlock(program, s, t, recordblock::kBlank, kRefundTable, 1, 14, kRefundTable, 2, 36);
    const bool second = ClearRecordBlock(program, s, t, recordblock::kBlank, kRefundTable, 2, 59, kRefundTable, 2, 80);
    if (!first || !second) {
      lib.shared.MessageText = "-Attenzione! Quadro VX da ricompilare";
      s[FieldError] = status::kErrorShown;
    }
  }
  if (!lib.shared.MessageText.empty()) {
    // The error code is put back after the message, so that showing it cannot alter how the field
    // is judged.
    const std::int16_t error = s[FieldError];
    ShowFieldMessage(lib, lib.shared.MessageText);
    s[FieldError] = error;
    PauseOrKey(lib, kRefundPause);
  }
  // Down would lead to a field that cannot be reached, so Enter lets the engine find the next one.
  if (s[FieldKey] == keycode::kDown && !FieldReachable(s, field + 1)) s[FieldKey] = keycode::kEnter;
}

// R7903 runs first with its own messages; this check then has the last word on FieldError. One
// nonzero section is enough to accept the amount.
void R7031(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  R7903(program, s, t);
  if (lib.editor.TypedValue == 0 || ArchiveValue(program, kQuadroVeSection1) != 0 ||
      ArchiveValue(program, kQuadroVeSection2) != 0)
    return;
  ShowFieldMessage(lib, "*Quadro VE sez.1 e 2 non compilato");
  s[FieldError] = kQuadroMissing;
  // Both texts keep their length, since they stand for a field of fixed width.
  t[EntryText].assign(t[EntryText].size(), ' ');
  t[EntryDisplay] = std::string(t[EntryDisplay].size(), '_');
}

}  // namespace kevul
