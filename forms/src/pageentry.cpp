/*
 * Prepares a form page when the cursor enters it or moves between its fields: picks the starting
 * field, opens and inhibits fields, prefills texts and leaves or shows messages. The routines act
 * on the shared FormState and FormText, and PreviousField at 0 tells them that the page is being
 * entered. OpenFormPage is their common gate: on false the page is closed and they do nothing
 * further. Where a routine calls it matters, since it may replace CurrentField and clears
 * ActivityRestriction when it refuses a page. Field exclusions come from the rule list walked by
 * RunRowRules.
 */
#include "forms/pageentry.h"

#include <cstdlib>
#include <string>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "forms/calclists.h"
#include "forms/fieldaccess.h"
#include "forms/formsprogram.h"
#include "forms/messagerequest.h"
#include "forms/returnplaces.h"
#include "platform/cp437.h"

namespace kevul {

using namespace kevul::literals;

namespace {

// Forms numbered below this pass OpenFormPage at once: none of its checks run and OpenedFormMap
// stays as it was.
constexpr int kFirstFormOfPages = 20;
constexpr int kFirstPaymentMap = 6000;
constexpr std::string_view kFirstActivityOnly = "Quadro disponibile solo su Attività 1"_cp;
constexpr int kStartRow = 1, kStartColumn = 33;

// CloseAll also sets PreviousField to 0, so a page just closed looks like one being entered.
// Callers must therefore test the result of OpenFormPage before this.
bool Entering(const FormState& state) { return state[PreviousField] == 0; }
bool ReadOnly(const FormState& state) {
  return state[FormStatusCode] == formstatus::kPrinted || state[FormStatusCode] == formstatus::kTransmitted;
}

void InhibitAll(FormState& state) {
  for (int f = 1; f <= state[FieldCount] && f <= kMaxField; ++f) Inhibit(state, f);
}
// With both fields at 0 no field is current, and RunRowRules is not started by R5003 or R5011.
void CloseAll(FormState& state) {
  InhibitAll(state);
  state[CurrentField] = 0;
  state[PreviousField] = 0;
}

// R5003's rules. A rule (M, a, b, c, d): the fields a..b and c..d exclude
// each other; a minus on a or on c keeps the cursor from jumping from it.
struct RowRule {
  // The fields hold absolute values; a minus on a or c survives only in aMarked and cMarked. A 0
  // in c and d means there is no second range.
  int map = 0;
  int a = 0, b = 0, c = 0, d = 0;
  bool aMarked = false, cMarked = false;
};

// A range that starts at 0 is empty: the loop stops at once and the answer is false. Rules without
// a second range rely on it.
bool AnyValue(const FormState& state, int from, int to) {
  for (int f = from; f <= to && f >= 1 && f <= kMaxField; ++f)
    if (HoldsValue(state, f)) return true;
  return false;
}
void SetRange(FormState& state, int from, int to, bool open) {
  for (int f = from; f <= to && f >= 1 && f <= kMaxField; ++f) open ? Enable(state, f) : Inhibit(state, f);
}

// Reads the rules of list 1 of `map`'s page up to the first that applies
// to x; false at the end of the rules of the map.
bool NextRule(FormsProgram& program, FormState& state, FormText& text, bool restart, RowRule& rule) {
  // One call fetches one rule into the Desc places; picking the rule that applies is left to
  // RunRowRules. With restart the list is asked for from its beginning, otherwise reading goes on
  // from the last rule.
  state[FieldSelector] = calclist::Request(calclist::kRowRules, 5, restart);
  ReadCalcList(program.lists, program.lib, state, text);
  if (state[DescColumn] == kEndOfList) return false;
  rule.map = state[DescColumn];
  const int a = state[DescWidth], b = state[DescTable], c = state[DescRecord], d = state[DescPosition];
  // The signs must be taken before std::abs drops them: a = -5 gives aMarked and field 5.
  rule.aMarked = a < 0;
  rule.cMarked = c < 0;
  rule.a = std::abs(a);
  rule.b = std::abs(b);
  rule.c = std::abs(c);
  rule.d = std::abs(d);
  return true;
}

// Finds the first rule that covers the field in question, sets the locks of its two ranges and,
// after Enter or Down, may move the cursor past a range. MapNumber can change on the way, so the
// loop is left by break alone and the number is put back at the end.
void RunRowRules(FormsProgram& program, FormState& state, FormText& text) {
  const std::int16_t map = state[MapNumber];
  int rulesMap = map;
  int key = state[LastEditKey];
  bool restart = true;
  bool redirected = false;
  // A redirection and a jump both restart the list, so the number of rules read is bounded here.
  for (int guard = 0; guard < kMaxField * 4; ++guard) {
    RowRule rule;
    if (!NextRule(program, state, text, restart, rule)) break;
    restart = false;
    // The rules must be sorted by map in ascending order: lower maps are skipped and the first
    // higher one ends the search.
    if (rule.map < rulesMap) continue;
    if (rule.map > rulesMap) break;
    // An a too large for a field, with b, c and d at 0, is the number of another map whose rules
    // serve this one. It is followed once, so two maps naming each other cannot loop.
    if (rule.a > kMaxField && rule.b == 0 && rule.c == 0 && rule.d == 0 && !redirected) {
      redirected = true;
      rulesMap = rule.a;
      state[MapNumber] = ClampInt16(rule.a);
      restart = true;
      continue;
    }
    const int cur = state[CurrentField], prev = state[PreviousField];
    // The current field counts only if it lies in a..b and there is a second range; otherwise the
    // field just left decides. With the rule 3..5, 8..9: moving from 2 to 4 gives x = 4, from 4 to
    // 8 gives 4, and from 7 to 8 gives 7, which the rule does not cover.
    const int x = rule.a <= cur && cur <= rule.b && rule.d > 0 ? cur : prev != 0 ? prev : cur;
    const bool inFirst = rule.a <= x && x <= rule.b, inSecond = rule.c <= x && x <= rule.d;
    if (!inFirst && !inSecond) continue;
    const bool first = AnyValue(state, rule.a, rule.b), second = AnyValue(state, rule.c, rule.d);
    if (first && !second) {
      SetRange(state, rule.c, rule.d, false);
      SetRange(state, rule.a, rule.b, true);
    } else if (second && !first) {
      SetRange(state, rule.a, rule.b, false);
      SetRange(state, rule.c, rule.d, true);
    } else {
      // Both ranges empty, or both filled: neither excludes the other, so all their fields stay
      // open.
      SetRange(state, rule.a, rule.b, true);
      SetRange(state, rule.c, rule.d, true);
    }
    if (key != keycode::kEnter && key != keycode::kDown) break;
    // A jump needs a field just left that is empty. With two ranges it must also be the first
    // field of one of them, unmarked, and the ranges must adjoin or overlap: 3..5 and 6..9 pass
    // since 5 + 1 >= 6, while 3..5 and 8..9 do not.
    bool jump = prev == 0 || !HoldsValue(state, prev);
    if (rule.d != 0)
      jump = jump && cur != prev && (prev == rule.a || prev == rule.c) &&
             !((prev == rule.a && rule.aMarked) || (prev == rule.c && rule.cMarked)) && rule.b + 1 >= rule.c;
    if (!jump || prev == 0) break;
    int to = 0;
    // With d at 0, c is itself the target. Otherwise the cursor passes the range it is in: for
    // 3..5, 6..9, going from an empty 3 to 4 leads to 6, and from an empty 6 to 7 leads to 10 if
    // that field exists.
    if (rule.c > 0 && rule.d == 0)
      to = rule.c;
    else if (rule.c > cur || rule.c == 0)
      to = rule.b + 1;
    else if (rule.d + 1 <= kMaxField && state[FieldWord(rule.d + 1)] != 0)
      to = rule.d + 1;
    if (to == 0) break;
    state[CurrentField] = ClampInt16(to);
    // The rules are read again for the new field so that its locks are set too, but without a key
    // the second pass cannot jump.
    key = 0;
    restart = true;
  }
  state[MapNumber] = map;
}

}  // namespace

// Returns true if the page may be worked on. A printed or transmitted form, or a page barred by
// ActivityRestriction, is closed and gives false.
bool OpenFormPage(FormsProgram& program, FormState& state, FormText&) {
  if (state[FormNumber] < kFirstFormOfPages) return true;
  state[OpenedFormMap] = state[MapNumber];
  if (ReadOnly(state)) {
    CloseAll(state);
    return false;
  }
  if (state[MapNumber] < kFirstPaymentMap && state[ActivityRestriction] < 0) {
    // The message is left for the field-entry routine to show.
    program.lib.shared.MessageText = std::string(kFirstActivityOnly);
    // The restriction is used up here. R5004 and R5021 test it themselves and so must do so before
    // calling this routine.
    state[ActivityRestriction] = 0;
    CloseAll(state);
    return false;
  }
  // Done once, until FirstEntryDone is 0 again. A positive saved position wins over the search for
  // the last filled field.
  if (state[FirstEntryDone] == 0) {
    state[FirstEntryDone] = -1;
    if (state[SavedListPosition] > 0) {
      state[CurrentField] = state[SavedListPosition];
    } else {
      program.lib.platform.screen.Locate(kStartRow, kStartColumn);
      int f = 0;
      for (int k = 1; k <= state[FieldCount] && k <= kMaxField; ++k)
        if (HoldsValue(state, k)) f = k;
      // The cursor goes to the field after the last filled one, if there is one: with 7 filled it
      // goes to 8, or stays on 7 when field 8 has no positive word. On an empty page, or with a
      // current group, no field is chosen.
      int target = f + 1 <= kMaxField && state[FieldWord(f + 1)] > 0 ? f + 1 : f;
      if (f == 0 || target > state[FieldCount] || state[CurrentGroup] > 0) target = 0;
      state[CurrentField] = ClampInt16(target);
    }
  }
  return true;
}

void R5901(FormsProgram& program, FormState& state, FormText& text) { OpenFormPage(program, state, text); }

void R5002(FormsProgram& program, FormState& state, FormText& text) {
  if (!OpenFormPage(program, state, text) || !Entering(state)) return;
  if (state[MapNumber] == 2004) {
    state[CurrentField] = HoldsValue(state, 8) ? 21 : 8;
  } else if (state[MapNumber] == 2015) {
    state[CurrentField] = 5;
    // Fields 11 to 14 are blanked and inhibited if x is set, or if the value behind z is 0 and the
    // text behind t is blank. The message follows z alone, so an X with a value other than 0 locks
    // the fields silently.
    const bool x = ReadPlace(program, state, text, 20, 62, 79, 1) == "X";
    const bool z = PlaceValue(program, 20, 28, 58, 11) == 0;
    const bool t = !text::AllBlank(ReadPlace(program, state, text, 21, 4, 14, 39));
    if (x || (z && !t)) {
      for (int f = 11; f <= 14; ++f) {
        const std::string held = ReadMapField(program, state, text, f);
        // The blanks keep the width of the old content, so the whole field is overwritten.
        if (!text::AllBlank(held)) WriteMapField(program, state, text, f, std::string(held.size(), ' '));
        Inhibit(state, f);
      }
      if (z) {
        program.lib.shared.MessageText = ArchiveMessage(276);
        ShowMessage(program.lib);
      }
    }
  }
}

void R5003(FormsProgram& program, FormState& state, FormText& text) {
  if (!OpenFormPage(program, state, text)) return;
  // ReadOnly is asked again because OpenFormPage lets forms below 20 through without that test.
  if (ReadOnly(state) || state[CurrentField] == 0) return;
  RunRowRules(program, state, text);
}

// OpenFormPage comes last because it may reset ActivityRestriction, tested here, to 0. On a first
// entry it may also replace field 3 by its own choice.
void R5004(FormsProgram& program, FormState& state, FormText& text) {
  if (Entering(state)) state[CurrentField] = 3;
  if (state[ActivityRestriction] >= 0) {
    const StatePlace backgrounds[] = {ColorSet(FieldColorSets, colorset::kDataFields, colorset::kBackground),
                                      ColorSet(FieldColorSets, colorset::kInputField, colorset::kBackground),
                                      ColorSet(MapColorSets, colorset::kDataFields, colorset::kBackground),
                                      ColorSet(MapColorSets, colorset::kInputField, colorset::kBackground)};
    // Cleared first, so that the blue set further down does not outlast a change of offset or
    // regime.
    for (const StatePlace p : backgrounds) state[p] = 0;
    if (state[VatRegime] > 0) {
      int offset = state[ListOffset];
      const bool onQuarter = offset == 2 || offset == 5 || offset == 8 || offset >= 11;
      // Other offsets snap to the row 2, 5, 8, 11, forward for key codes above Backspace and back
      // for the rest: 6 becomes 8 or 5, 4 becomes 5 or 2. From 0 the way back gives -1, which the
      // lower limit turns into 2.
      if (!onQuarter) offset = state[FieldKey] > keycode::kBackspace ? offset - offset % 3 + 2 : offset - offset % 3 - 1;
      // With regime 1 the last offset is 11, so 12 is brought back to it.
      if (offset == 12 && state[VatRegime] == 1) offset = 11;
      if (offset < 2) offset = 2;
      state[ListOffset] = ClampInt16(offset);
      constexpr int kBlue = 1;
      if (offset < 12)
        for (const StatePlace p : backgrounds) state[p] = kBlue;
    }
  }
  OpenFormPage(program, state, text);
}

// Message 295 appears only when the word of field 51 differs from the one kept at the last call
// and the field holds a value. The word is kept in any case, so an unchanged field does not repeat
// the message.
void R5007(FormsProgram& program, FormState& state, FormText& text) {
  if (!OpenFormPage(program, state, text)) return;
  PageEntryState& own = program.lib.ProgramModule<PageEntryState>();
  const std::int16_t word = state[FieldWord(51)];
  if (word != own.field51Word && HoldsValue(state, 51)) {
    program.lib.shared.MessageText = ArchiveMessage(295);
    if (IsArchiveMessage(program.lib.shared.MessageText)) ShowMessage(program.lib);
  }
  own.field51Word = word;
}

namespace {

// A text shown at a field's place in red and put into its map line.
void ShowAtField(FormsProgram& program, FormState& state, FormText& text, int field, const std::string& value) {
  constexpr int kFg = 12, kBg = 0;
  const FieldWordCode word = FieldWordCode::Of(state, field);
  // A field whose word has no line has no place on the screen, and nothing is shown or stored.
  if (word.line < 1) return;
  TextScreen& screen = program.lib.platform.screen;
  screen.SetColor(kFg, kBg);
  screen.PrintAt(word.line, word.column, value);
  // The map line in memory gets the same text as the screen, so the two agree.
  text::Overlay(text[MapLines(word.line)], word.column, value, 80);
}

}  // namespace

void R5008(FormsProgram& program, FormState& state, FormText& text) {
  if (!OpenFormPage(program, state, text) || ReadOnly(state)) return;
  if (state[MapNumber] == 2101) {
    if (Entering(state)) state[CurrentField] = 7;
    return;
  }
  // Goes on only when the page is entered or field 1 has just been left, field 1 being where the
  // cursor is put on entry.
  if (state[PreviousField] != 0 && state[PreviousField] != 1) return;
  const std::string id = ReadPlace(program, state, text, 20, 1, 42, 16);
  // The kind is read from the identifier itself: a digit in sixth place, as in 01234567890, means
  // a company, and a first character from A upwards means a person. A blank one is neither and
  // leaves both groups open.
  const bool company = id.size() > 5 && text::IsDigit(id[5]);
  const bool person = !id.empty() && id[0] >= 'A';
  // Enabling first undoes the locks of an earlier identifier. Filled fields stay open even in the
  // wrong group, so their content can still be reached.
  for (int f = 15; f <= 21; ++f) {
    Enable(state, f);
    if (company && !HoldsValue(state, f)) Inhibit(state, f);
  }
  for (int f = 28; f <= 29; ++f) {
    Enable(state, f);
    if (person && !HoldsValue(state, f)) Inhibit(state, f);
  }
  if (!Entering(state)) return;
  state[CurrentField] = 1;
  std::string& message = program.lib.shared.MessageText;
  if (person && text::AllBlank(ReadPlace(program, state, text, 20, 69, 14, 1))) {
    const std::string surname = ReadPlace(program, state, text, 20, 2, 14, 33);
    if (text::AllBlank(surname)) {
      message = ArchiveMessage(597);
    } else {
      std::string name = ReadPlace(program, state, text, 20, 3, 14, 21);
      // Padded or cut to the 23 characters written below, so a longer old text leaves no
      // remainder.
      name.resize(23, ' ');
      ShowAtField(program, state, text, 15, surname);
      ShowAtField(program, state, text, 16, name);
      WritePlace(program, state, text, 20, 69, 14, 33, surname);
      WritePlace(program, state, text, 20, 69, 49, 23, name);
      // The surname is known here, so 597 now means that the name alone is blank. The message is
      // only left in MessageText; it is not shown by this routine.
      message = ArchiveMessage(text::AllBlank(name) ? 597 : 587);
    }
  } else if (company && text::AllBlank(ReadPlace(program, state, text, 20, 70, 14, 1))) {
    const std::string name = ReadPlace(program, state, text, 20, 2, 14, 42);
    if (text::AllBlank(name)) {
      message = ArchiveMessage(602);
    } else {
      ShowAtField(program, state, text, 28, name);
      WritePlace(program, state, text, 20, 70, 14, 57, name);
      message = ArchiveMessage(592);
    }
  }
}

void R5009(FormsProgram& program, FormState& state, FormText& text) {
  // Set before the page is opened, so the first-entry choice of OpenFormPage takes precedence over
  // 14.
  if (Entering(state)) state[CurrentField] = 14;
  OpenFormPage(program, state, text);
}

void R5010(FormsProgram& program, FormState& state, FormText& text) {
  if (!OpenFormPage(program, state, text)) return;
  // Set after the page is opened, so 31 takes precedence over the first-entry choice.
  if (Entering(state) && PlaceValue(program, 20, 62, 14, 3) > 0) state[CurrentField] = 31;
}

void R5011(FormsProgram& program, FormState& state, FormText& text) {
  if (!OpenFormPage(program, state, text)) return;
  if (state[CurrentField] != 0) RunRowRules(program, state, text);
  // The rules have already run for the old field, so their locks are set before the cursor is put
  // on 4.
  if (Entering(state) || state[FieldKey] == keycode::kHome) state[CurrentField] = 4;
  if (!Entering(state)) {
    if (state[CurrentField] == 9 && state[FieldKey] == keycode::kDown) state[CurrentField] = 7;
    return;
  }
  if (state[ActivityCount] == 0 && HoldsValue(state, 3)) return;
  std::string n = " ";
  if (state[ActivityCount] > 0) {
    int last = state[ActivityCount];
    RecordNumberCode row{state[ListRecordHigh], state[ListRecordLow]};
    const RecordNumberCode current = RecordNumberCode::Of(state);
    // R1001 reads into RecordText and the loop moves the record number, so both are kept here and
    // put back after it.
    const std::string saved = text[RecordText];
    // Counts on through the records after the list record as long as column 31 holds the next
    // digit. With an ActivityCount of 2 and following records marked 3, 4 and something else, last
    // ends at 4. Digits are taken modulo 10, so 10 is written as 0.
    for (;;) {
      row = RecordNumberCode::Decode(row.Code() + 1);
      row.Into(state);
      state[RecordFileNo] = 2;
      R1001(program.lib, state, text);
      if (text::FieldOf(text[RecordText], 31, 1) != std::string(1, static_cast<char>('0' + (last + 1) % 10))) break;
      ++last;
    }
    current.Into(state);
    text[RecordText] = saved;
    n = std::string(1, static_cast<char>('0' + last % 10));
  }
  WriteMapField(program, state, text, 3, n);
  WritePlace(program, state, text, 20, 132, 15, 1, n);
  WritePlace(program, state, text, 20, 130, 79, 2, state[FormNumber] == 20 ? "X " : " X");
}

void R5013(FormsProgram& program, FormState& state, FormText& text) {
  if (!OpenFormPage(program, state, text)) return;
  if (!Entering(state) || state[PartNumber] != 1) return;
  // A first character from A upwards is what R5008 takes for a person; field 7 is then closed
  // unless it is filled.
  if (ReadPlace(program, state, text, 20, 1, 42, 1) >= "A" && !HoldsValue(state, 7)) Inhibit(state, 7);
  if (state[CurrentField] == 5 || state[CurrentField] == 7) state[CurrentField] = 3;
}

void R5017(FormsProgram&, FormState& state, FormText&) {
  constexpr std::int16_t kFormDescriptionOff = -5;
  constexpr StatePlace kPrintKind{533};
  // Entering the page counts as coming from a lower field, since PreviousField is then 0.
  if (state[CurrentField] == 6 && state[PreviousField] < 6 && state[kPrintKind] == kFormDescriptionOff)
    state[GroupTable(1, grouptable::kListOffset)] = 1;
}

void R5018(FormsProgram& program, FormState& state, FormText& text) {
  if (!OpenFormPage(program, state, text) || !Entering(state)) return;
  const int type = state[CompanyTypeCode];
  // Types 1, 3 and those from 9 on may fill in the page; for 2 or 4 to 8, for instance, it is
  // closed. CurrentField is left alone here, unlike in CloseAll.
  if (type < 9 && type != 1 && type != 3) {
    InhibitAll(state);
    program.lib.shared.MessageText = "Ditta non forfetizzata: quadro VB inibito";
  } else if (PlaceValue(program, 20, 7, 16, 5) == 0 || PlaceValue(program, 25, 3, 36, 11) == 0) {
    for (int f = 1; f <= state[FieldCount] && f <= kMaxField; ++f) Enable(state, f);
  }
}

void R5019(FormsProgram& program, FormState& state, FormText& text) {
  if (!OpenFormPage(program, state, text)) return;
  if (!Entering(state) || state[CurrentField] >= 30) return;
  // Fields without a positive word are passed over. One filled field among 1 to 29 keeps the
  // cursor where it is; only if all are empty does it go to 30.
  for (int f = 1; f <= 29; ++f)
    if (state[FieldWord(f)] > 0 && HoldsValue(state, f)) return;
  state[CurrentField] = 30;
}

void R5021(FormsProgram& program, FormState& state, FormText& text) {
  if (state[ActivityRestriction] >= 0 && Entering(state)) {
    PageEntryState& own = program.lib.ProgramModule<PageEntryState>();
    // Kept in the program module, so message 281 comes once and not on each entry.
    if (!own.settlementShown) {
      own.settlementShown = true;
      program.lib.shared.MessageText = ArchiveMessage(281);
      ShowMessage(program.lib);
    }
    // The cursor starts again at the top, on 2 or on 6 with a VAT regime, if it stood beyond 24,
    // if the status calls for it or if the value tested last is 0.
    const bool restart = state[CurrentField] > 24 || state[FormStatusCode] == formstatus::kRecalculation ||
                         state[FormStatusCode] == formstatus::kFromAccounting || PlaceValue(program, 20, 29, 80, 1) == 0;
    if (restart) state[CurrentField] = 2;
    if (state[VatRegime] > 0) {
      if (restart) state[CurrentField] = 6;
      for (int f = 1; f <= 64; ++f) {
        const bool stays = f == 5 || f == 6 || f == 11 || f == 12 || f == 17 || f == 18 || (f >= 25 && f <= 29) ||
                           f == 46 || f == 52 || f == 58;
        // Fields 23, 24 and 64 are inhibited with regime 1 only; under the other regimes the loop
        // passes them over.
        const bool monthlyOnly = f == 23 || f == 24 || f == 64;
        if (stays || (monthlyOnly && state[VatRegime] != 1)) continue;
        // A filled field stays open whatever the regime.
        if (!HoldsValue(state, f)) Inhibit(state, f);
      }
    }
  }
  // Called last because it can reset ActivityRestriction, on which the block above depends.
  OpenFormPage(program, state, text);
}

}  // namespace kevul
