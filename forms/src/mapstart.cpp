/*
 * Prepares a map and its pick list through numbered routines that share the form state and text.
 * R0013 fixes the record length of list file 3 and then runs R0009, which counts the entries and,
 * if a marker file is present, fills the Goto places with a jump within the same map. The other
 * routines work on the map's text: they swap placeholder codes for glyphs, write the tax year into
 * a line, or print the key labels on row 25. PrintKeys and R0015 take the background from the
 * screen, so that row must already be drawn.
 */
#include "forms/mapstart.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "forms/activitycode.h"
#include "forms/formsprogram.h"
#include "forms/returnplaces.h"

namespace kevul {

namespace {

constexpr int kListFile = 3;
constexpr int kListFileRecordLength = 82;
constexpr int kKeyRow = 25, kKeyColorColumn = 2;
constexpr int kKeyBarFg = 15, kKeyLabelFg = 0;
constexpr int kLineColumns = 80;
constexpr int kYearColumn = 23;
constexpr std::int16_t kEuro = -2;
// The list offset of the marker rows: 4 + the marker.
constexpr int kMarkerOffsetBase = 4;
constexpr int kMarkerSetup = 3;  // KEVULDPE: a media preparation that did not finish

// The placeholders and their glyphs: the character codes 156 to 167 but
// 159 to 163, each turned into the code 140 below it.
constexpr int kFirstPlaceholder = 156, kLastPlaceholder = 167;
// With these left out, 156 to 158 become 16 to 18 and 164 to 167 become 24 to 27.
constexpr int kSkipFirst = 159, kSkipLast = 163;
constexpr int kGlyphStep = 140;

constexpr int kKeyColumns[] = {2, 10, 42, 50, 66, 75};
// Six blanks, the width of a key label, so that printing it erases the old label.
constexpr std::string_view kBlankLabel = "      ";

void PrintKeys(Library& lib, int fg, std::initializer_list<std::pair<int, std::string>> labels) {
  TextScreen& screen = lib.platform.screen;
  int cellFg = 0, bg = 0;
  GetCellColors(screen, kKeyRow, kKeyColorColumn, cellFg, bg);
  screen.SetColor(fg, bg);
  for (const auto& [column, label] : labels) screen.PrintAt(kKeyRow, column, label);
}

}  // namespace

void R0008(FormsProgram&, FormState&, FormText&) {}

void R0009(FormsProgram& program, FormState& state, FormText&) {
  Library& lib = program.lib;
  // The sign of the stored length is dropped, since only its size counts here.
  const int length = std::abs(state[FileRecordLength(kListFile)]);
  const std::int64_t bytes = lib.platform.files.Lof(kListFile);
  // Counts whole records: 820 bytes at 82 each give 10. A length of zero gives no entries instead
  // of a division by zero.
  state[EntryCount] = ClampInt16(length > 0 ? bytes / length : 0);
  state[PickListRows] = state[ListRows];
  state[PickScrollStep] = state[ScrollStep];
  state[PickEntryCount] = state[EntryCount];
  state[ActivityRestriction] = 1;

  int marker = 0;
  std::vector<DirEntry> found;
  lib.platform.files.FindFiles("KEVULER*", 0, found);
  if (!found.empty()) {
    const std::string& name = found.front().name;
    const char last = name.empty() ? ' ' : name.back();
    marker = last == 'I' ? 1 : last == 'N' ? 2 : 0;
  }
  // The unfinished preparation is looked for only when no KEVULER marker applies, so the latter
  // takes precedence.
  if (marker == 0) {
    found.clear();
    lib.platform.files.FindFiles("KEVULDPE", 0, found);
    if (!found.empty()) marker = kMarkerSetup;
  }
  if (marker == 0) return;
  // The jump stays on this map and starts just past the visible list rows. Markers 1, 2 and 3 give
  // list offsets 5, 6 and 7.
  state[GotoMap] = state[MapNumber];
  state[GotoGroup] = 1;
  state[GotoFirstEntry] = ClampInt16(state[ListRows] + 1);
  state[GotoListOffset] = ClampInt16(marker + kMarkerOffsetBase);
  state[GotoField] = 1;
}

void R0010(FormsProgram&, FormState& state, FormText& text) {
  constexpr int kStepReadingLine = 2;
  // While step 2 reads a line the text is still in CurrentMapLine; at other steps GlyphLine holds
  // the index of the text to change.
  std::string& line = state[EngineStep] == kStepReadingLine ? text[CurrentMapLine] : text.At(state[GlyphLine]);
  const std::size_t columns = std::min<std::size_t>(line.size(), kLineColumns);
  for (int code = kFirstPlaceholder; code <= kLastPlaceholder; ++code) {
    if (code >= kSkipFirst && code <= kSkipLast) continue;
    // Only the first occurrence of each code within the first 80 columns is replaced; a repeat
    // stays as it is.
    const std::size_t at = std::string_view(line).substr(0, columns).find(static_cast<char>(code));
    if (at != std::string::npos) line[at] = static_cast<char>(code - kGlyphStep);
  }
}

void R0011(FormsProgram& program, FormState&, FormText&) {
  PrintKeys(program.lib, kKeyBarFg,
            {{2, "TAB.\x18 "}, {10, "TAB.\x19 "}, {42, "CERCA "}, {50, std::string(kBlankLabel)},
             {66, std::string(kBlankLabel)}, {75, std::string(kBlankLabel)}});
}

void R0012(FormsProgram& program, FormState&, FormText&) {
  PrintKeys(program.lib, kKeyBarFg, {{2, "GUIDA\x18"}, {10, "GUIDA\x19"}});
}

void R0013(FormsProgram& program, FormState& state, FormText& text) {
  // Must precede R0009, which divides the file size by this length.
  state[FileRecordLength(kListFile)] = kListFileRecordLength;
  R0009(program, state, text);
}

void R0014(FormsProgram& program, FormState& state, FormText& text) {
  constexpr int kBeforeFields = 3;
  // The lookup runs only before step 3 and while the regime is undetermined, so a regime already
  // set is kept.
  if (state[EngineStep] < kBeforeFields && state[VatRegime] == kVatRegimeUndetermined) LookupActivityCode(program, state, text);
}

void R0015(FormsProgram& program, FormState&, FormText& text) {
  TextScreen& screen = program.lib.platform.screen;
  int fg = 0, bg = 0;
  GetCellColors(screen, kKeyRow, kKeyColorColumn, fg, bg);
  screen.SetColor(kKeyLabelFg, bg);
  // Each label is cut from KeyBar at the column where it is printed, so the text must be laid out
  // like the screen row.
  for (const int column : kKeyColumns) screen.PrintAt(kKeyRow, column, text::FieldOf(text[KeyBar], column, 6));
}

void R0016(FormsProgram&, FormState& state, FormText& text) {
  state[Currency] = kEuro;
  std::string& line = text[CurrentMapLine];
  // The two digits go to columns 23 and 24, so a shorter line is first padded to 24 characters.
  if (line.size() < kYearColumn + 1) line.resize(kYearColumn + 1, ' ');
  text::Overlay(line, kYearColumn, text::TwoDigits(state[TaxYear]));
}

}  // namespace kevul
