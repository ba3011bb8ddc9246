/*
 * Prepares a field for input: it shows the message line and, where a rule ties the field to a code
 * table, asks for the pick list. R6901 goes through a chain of early exits, from message to rules
 * to table file to the places that describe the target fields, so each stage runs only if the ones
 * before it let it. The rules are kept in FieldEntryState and reloaded when the open form entry or
 * the map changes. Results are left in FormState and FormText for the pop-up to use.
 */
#include "forms/fieldentry.h"

#include <cstdlib>
#include <string>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "forms/activitycode.h"
#include "forms/calclists.h"
#include "forms/formsprogram.h"
#include "forms/programplaces.h"
#include "forms/returnplaces.h"

namespace kevul {

namespace {

constexpr int kRuleValues = 6;
constexpr int kF2 = keycode::kF1 + 1;
constexpr int kLastRuleField = kRuleFields - 1;
constexpr int kCodeTableFile = 3;
constexpr int kDefaultRecordLength = 40;
constexpr int kSpecFactor = 100;
constexpr std::int16_t kDefaultMessage = 5;  // R0005: the open form's message
constexpr std::int16_t kFieldOnly = -2;      // FieldError: a message only
constexpr std::int16_t kMessageShown = -3;
constexpr std::int16_t kSearchKey = -1;      // the pop-up starts on the field's text
constexpr std::int16_t kSearchStart = -3;
constexpr std::int16_t kNextFieldKey = -9;   // the pop-up follows the field's input
constexpr std::int16_t kAfterText = -4;
constexpr std::int16_t kNextFieldAttributes = 111;
constexpr int kGotoColorFg = 14, kGotoColorBg = 3;
constexpr std::string_view kF10Text = "F10= accesso alla tabella dei Codici     ";
constexpr std::string_view kCodesLabel = "Codici";
constexpr int kKeyBarRow = 25, kKeyBarColumn = 2, kCodesColumn = 75;
constexpr int kF10Fg = 0, kF10Bg = 5, kMonoStep = 2;

// Up and Down count only when the field is the same as at the last call; after a move to another
// field its rule is still looked at.
bool EndsBeforeRules(int key, bool sameField) {
  return key == keycode::kF1 || key == kF2 || key == keycode::kPgUp || key == keycode::kPgDn ||
         ((key == keycode::kUp || key == keycode::kDown) && sameField);
}

// Reads the rules of `map` from list 2 of the page shown; false when the
// map sends to another one, whose number is then in `redirect`.
void ReadRules(FormsProgram& program, FormState& state, FormText& text, FieldEntryState& entry, int map,
               int& redirect) {
  Library& lib = program.lib;
  FormState& s = state;
  redirect = 0;
  // The last argument is true for the first group and false for the following ones, and the
  // request is set again before each read.
  s[FieldSelector] = calclist::Request(calclist::kCodeTables, kRuleValues, true);
  for (;;) {
    ReadCalcList(program.lists, lib, s, text);
    if (s[DescColumn] == kEndOfList) return;
    // The descriptor places carry list values here, not a field location: DescColumn is the map,
    // DescWidth the field, and the next four make up the rule.
    const int ruleMap = s[DescColumn];
    const int field = s[DescWidth];
    if (ruleMap == map) {
      // A field number above the last rule slot is not a field but the map to read instead.
      if (field > kLastRuleField) {
        redirect = field;
        return;
      }
      // Negative field numbers are passed over. If a field is listed twice, the later group wins.
      if (field >= 0) {
        CodeTableRule& rule = entry.rules[static_cast<std::size_t>(field)];
        rule = {true, s[DescTable], s[DescRecord], s[DescPosition], s[DescLength]};
      }
    }
    s[FieldSelector] = calclist::Request(calclist::kCodeTables, kRuleValues, false);
  }
}

// The field's text on its map line.
std::string FieldTextOnLine(const FormState& state, const FormText& text) {
  return text::FieldOf(text[MapLines(state[InputRow])], state[InputCol], state[InputLength]);
}

// The six values of a field's D item on its map line (from column 81):
// screen column, input length, table, record, position, length. False when
// the line has none.
bool DescriptorOf(const std::string& line, int field, std::array<std::int16_t, kCodeFieldDescriptorValues>& out) {
  const std::string tag = "D" + text::TwoDigits(field);
  // The search starts at index 80, so screen text that happens to look like an item is not matched
  // and a line without items gives false.
  for (std::size_t at = line.find(tag, 80); at != std::string::npos; at = line.find(tag, at + 1)) {
    if (at < 80) continue;
    const std::string item = line.substr(at);
    auto number = [&](int from, int n) { return ClampInt16(static_cast<long long>(ReadDecimal(text::FieldOf(item, from, n)))); };
    // Positions count from 1 at the letter D; characters 8 to 11 are skipped, as the caller has no
    // use for them.
    out = {number(4, 2), number(6, 2), number(12, 2), number(14, 3), number(17, 3), number(20, 2)};
    return true;
  }
  return false;
}

}  // namespace

void LoadCodeTableRules(FormsProgram& program, FormState& state, FormText& text, FieldEntryState& entry) {
  entry.rules = {};
  const std::int16_t map = state[MapNumber];
  int redirect = 0;
  ReadRules(program, state, text, entry, map, redirect);
  if (redirect != 0) {
    // Rules gathered before the redirect are dropped. MapNumber is switched for the second read,
    // because the list comes from that page, and then put back. A second redirect is not followed,
    // so two maps that name each other cannot loop.
    entry.rules = {};
    state[MapNumber] = ClampInt16(redirect);
    int again = 0;
    ReadRules(program, state, text, entry, redirect, again);
    state[MapNumber] = map;
  }
}

void R6901(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  SharedBlock& shared = lib.shared;
  FieldEntryState& entry = lib.ProgramModule<FieldEntryState>();
  const std::int16_t map = state[MapNumber];
  const int field = state[CurrentField];
  // Compared before lastField is overwritten; otherwise the field would always seem the same.
  const bool sameField = field == entry.lastField;
  entry.lastField = field;
  if (state[VatRegime] == kVatRegimeUndetermined) LookupActivityCode(program, state, text);

  // The message.
  const bool popupAtTop = state[PopupMode] == popupmode::kInside && state[WindowTop] == 1;
  if (state[FieldError] != kFieldOnly && !popupAtTop) {
    // A message already waiting is shown as it is; only an empty one calls the default routine and
    // sets the colours.
    if (shared.MessageText.empty()) {
      state[RoutineCode] = kDefaultMessage;
      RunRoutineByNumber(program, state, text);
      int fg = state[ColorSet(MapColorSets, colorset::kPageText, colorset::kForeground)];
      int bg = state[ColorSet(MapColorSets, colorset::kPageText, colorset::kBackground)];
      // The higher colour number becomes the foreground, whichever way round the set holds them.
      if (bg > fg) std::swap(fg, bg);
      lib.editor.MessageForeground = ClampInt16(fg);
      lib.editor.MessageBackground = ClampInt16(bg);
    }
    ShowMessage(lib);
  }
  if (state[FieldError] == kMessageShown && shared.StatusCode != 0) return;
  if (EndsBeforeRules(state[FieldKey], sameField)) return;
  if (state[PopupMode] != popupmode::kNone && state[PopupMap] == 0) return;

  // Clearing the last key and error with the reload keeps an Esc or F5 pressed on another map from
  // blocking the rule below.
  if (state[OpenFormEntry] != entry.rulesEntry || map != entry.rulesMap) {
    entry.rulesEntry = state[OpenFormEntry];
    entry.rulesMap = map;
    state[LastEditError] = 0;
    state[LastEditKey] = 0;
    LoadCodeTableRules(program, state, text, entry);
  }
  if (field < 0 || field > kLastRuleField) return;
  CodeTableRule& rule = entry.rules[static_cast<std::size_t>(field)];
  if (!rule.present || state[LastEditKey] == keycode::kF5 || state[LastEditKey] == keycode::kEsc) return;
  // A negative map number means that the pop-up opens only while the field still shows its blank
  // picture; the sign is removed when PopupMap is set.
  if (rule.popupMap < 0 && FieldTextOnLine(state, text) != text[EntryBlank]) return;
  if (rule.popupKey == kNextFieldKey) {
    const int key = state[FieldKey];
    const bool follows = key == keycode::kEnter || key == keycode::kRight || key == keycode::kDown;
    // This kind of rule acts only when input ended by moving forward and the next field's word is
    // not above 1.
    if (!follows || state[FieldWord(field + 1)] > 1) return;
    state[InputAttributes] = kNextFieldAttributes;
    text[EntryMask] = text[EntryBlank];
  }

  // The table, opened for the pick list.
  if (state[PopupMode] == popupmode::kNone && rule.tableSpec != 0) {
    // The number packs length and table: 6012 gives records of 60 characters and table 12, while
    // plain 12 gives table 12 with the default 40. The file is then KETAB12.
    const int length = rule.tableSpec / kSpecFactor != 0 ? rule.tableSpec / kSpecFactor : kDefaultRecordLength;
    const int table = rule.tableSpec % kSpecFactor;
    FileTable& files = lib.platform.files;
    files.Close(kCodeTableFile);
    const std::string name = "KETAB" + text::TwoDigits(table);
    if (files.Open(kCodeTableFile, name, {FileMode::Random, Access::Read, Share::DenyWrite, length}) ==
        DosError::None) {
      // Records arrive straight in this text slot, so it belongs to the file as long as the file
      // is open.
      files.BindRecord(kCodeTableFile, &text[FileBuffers(kCodeTableFile)]);
      state[FileRecordLength(kCodeTableFile)] = ClampInt16(length);
      state[CloseFileAfter] = kCodeTableFile;
      state[CodeTableNumber] = ClampInt16(table);
      // Whole records only: 4000 bytes at length 40 make 100.
      state[CodeTableRecords] = ClampInt16(files.Lof(kCodeTableFile) / length);
      state.Clear(SavedPosition);
      state[SavedMap] = map;
      state[SavedField] = ClampInt16(field);
    }
  }
  state[PopupMap] = ClampInt16(std::abs(rule.popupMap));
  state[PopupKey] = rule.popupKey == kNextFieldKey ? kAfterText : rule.popupKey;
  state[PopupState] = popupstate::kEditAgain;
  text[SearchText].clear();
  // The copy is needed because rule refers to the stored entry, which the next line empties for
  // field 0. That rule therefore works once per load.
  const CodeTableRule used = rule;
  if (field == 0) rule = {};
  if (used.gotoField == 0) return;

  state[GotoMap] = state[TargetMap];
  state[GotoField] = used.gotoField;
  RecolorText(lib.platform.screen, state[InputRow], state[InputCol], state[InputLength], kGotoColorFg, kGotoColorBg);
  const std::string onLine = FieldTextOnLine(state, text);
  // Text starting from "0" to "Z" in character order becomes the search start; a blank or other
  // first character leaves the key unchanged.
  if (used.popupKey == kSearchKey && !onLine.empty() && onLine[0] >= '0' && onLine[0] <= 'Z') {
    text[SearchText] = onLine;
    state[PopupKey] = kSearchStart;
  }

  state[DescMap] = map;
  state[DescField] = ClampInt16(field);
  state[CodeTableRow] = state[InputRow];
  state[CodeRulePopupMap] = used.popupMap;
  state[CodeRuleGotoField] = used.gotoField;
  state[CodeRulePopupKey] = used.popupKey;
  state.Clear(CodeFieldDescriptors);
  // Two descriptors are stored one after the other, for this field and the next one. If either has
  // no D item the routine stops, and the F10 hint is not shown.
  const int fields[] = {field, field + 1};
  for (int k = 0; k < (used.gotoField != 0 ? 2 : 1); ++k) {
    const FieldWordCode word = FieldWordCode::Of(state, fields[k]);
    std::array<std::int16_t, kCodeFieldDescriptorValues> d{};
    if (!DescriptorOf(text[MapLines(word.line)], fields[k], d)) return;
    for (int v = 0; v < kCodeFieldDescriptorValues; ++v)
      state[CodeFieldDescriptors[k * kCodeFieldDescriptorValues + v]] = d[static_cast<std::size_t>(v)];
  }

  lib.editor.MessageForeground = kF10Fg;
  lib.editor.MessageBackground = ClampInt16(kF10Bg - kMonoStep * state[MonoFlag]);
  shared.MessageText = std::string(kF10Text);
  ShowMessage(lib);
  TextScreen& screen = lib.platform.screen;
  int fg = 0, bg = 0;
  // The label takes the background found on the key bar, so it blends in whatever colours the bar
  // has.
  GetCellColors(screen, kKeyBarRow, kKeyBarColumn, fg, bg);
  screen.SetColor(0, bg);
  screen.PrintAt(kKeyBarRow, kCodesColumn, kCodesLabel);
}

}  // namespace kevul
