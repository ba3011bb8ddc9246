// The decoder of map items: turns the items of a map line (from column 81:
// fields, row groups, colours, routine numbers) into FormState places.
//
// An item is a capital letter and fixed-width groups of digits (a group may
// hold a minus sign). Items are separated by "," or ";"; an item that follows
// another directly, or after blanks only, is chained to it (a field with its
// own colours and routines is a D item followed by its C and R items).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/engine/formstate.h"

namespace kevul {

// First column of the items of a map line, and the last one the decoder
// reads: the scan position is a 16-bit place, so a longer item text (which
// continuation lines and repeat items can build) ends there.
inline constexpr int kFirstItemColumn = 81;
inline constexpr int kLastItemColumn = 32767;

// Template bases of C and R items by where they stand: C and R items fill
// the field level, moved by the base to the level of where they stand.
inline constexpr int kHeaderTemplateBase = FileColorSets.index - FieldColorSets.index;  // header lines
inline constexpr int kMapTemplateBase = MapColorSets.index - FieldColorSets.index;      // chained to the M item
inline constexpr int kGroupTemplateBase = GroupColorSets.index - FieldColorSets.index;  // chained to a G item
static_assert(kHeaderTemplateBase == FileRoutines.index - FieldRoutines.index &&
              kMapTemplateBase == MapRoutines.index - FieldRoutines.index &&
              kGroupTemplateBase == GroupRoutines.index - FieldRoutines.index,
              "each level keeps its routines as far from its colour sets as the field level does");

// ParseMode values.
inline constexpr int kParseDecode = 0;
inline constexpr int kParseFindNext = -1;  // decode the first item, then find the next occurrence only

// In: ParseKey (an item letter, a letter with leading digits such as "R0"
// or "D05", or "*" for any item), ParseText, ItemScanPos (81 = first item
// column; negative = search backward), TemplateBase, ParseMode.
// Out: ItemFound (0 = not found), ItemScanPos (the next item's column, 0 at
// the end), the decoded places, RoutineCode for an R item. ParseKey and
// ParseText come back unchanged; TemplateBase and ParseMode come back 0.
//
// Finding an M item also sets the map up: the group and field levels take
// the map level and the row groups of the line (at most four) are
// registered in the group table.
//
// Row groups: from engine step 4 on, a search for a field ("D" and two
// digits) first makes the row group that holds the field current (its G item
// on the map's first line is decoded again for its colours and routines, and
// a phase-0 routine chained to it runs through `runRoutine`), or leaves the
// current group when no group holds it.
//
// A C item of a set above 3 is read but stored nowhere: only four sets exist.
using RoutineRunner = std::function<void(FormState&, FormText&)>;
void ParseMapItem(FormState& state, FormText& text, const RoutineRunner& runRoutine = {});

// The engine step from which a field search switches row groups.
inline constexpr int kGroupSwitchStep = 4;

// The lengths of the D item decoded: in the record, and for input (the
// record length when the item gives none). A damaged item's negative
// length is 0.
int ItemRecordWidth(const FormState& state);
int ItemInputWidth(const FormState& state);

// A list that runs past the screen's last line shows only the rows that fit:
// ListRows of the current group is cut so that its entry whose last line is
// `lastLine` on the first row stays on the screen on the last row.
void FitListToScreen(FormState& state, int lastLine);

// Decodes the first `key` item of `line` on a copy of `state` and returns
// the copy: the engine's own places (the current field's item, the current
// row group) stay as they are, no row group is switched and no routine
// runs. For looking at an item other than the current one.
FormState DecodeApart(const FormState& state, std::string_view key, const std::string& line);

}  // namespace kevul
