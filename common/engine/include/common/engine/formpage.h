// Pieces of the form engine's page handling: the list marker on a map's last
// line, which tells the operator whether the list goes on, and the mouse
// hot spots of a drawn map (fields, function-key labels, Enter and Esc
// labels, list arrows) handed to GetKey.
#pragma once

#include <vector>

#include "common/engine/formstate.h"
#include "common/screen/input.h"

namespace kevul {

struct FormEngine;

// Draws the page text of the map read (lines WindowTop to WindowBottom) in
// its colour stretches: each line's C0 items (a phase-0 routine chained to
// one decides by RoutineResult: 1-3 draw, 4 or 5 skip it, 6 end the line, 7
// end the page text), else the line's colours as they stand. A window map
// (kind 4 or 9) saves the screen under it first and, when it fits, gets a
// shadow. Sets the window defaults and PageDrawn 0. False when a routine
// number had no routine (the program must end).
bool DrawPageText(FormEngine& engine);

// The prompt zone of the field about to be edited, in the C2 colours: when
// C2 is in force, the field lies in its field range (when it has one) and
// the field's row is not the row of the field just left; the zone is C2's
// rows (else InputRow) and C2's columns (else the field's), printed from
// MapLines.
void PaintPromptZone(FormEngine& engine);

// The field about to be edited in the C3 colours, when C3 is in force and
// the field lies in its field range (when it has one); columns from C3 when
// it has them (a length of 0 is the field's record length), else the
// field's.
void PaintInputField(FormEngine& engine);

// ListMarkerPos from the map's last line (MapLines of LineCount): ">>─" at
// column c gives c * 10 + 8; with "──segue" just before it, that text's
// column * 10 + 1; none gives 0.
void FindListMarker(FormState& state, const FormText& text);

// The marker text for the page of the list now shown: the last page, the
// first page, or one between.
std::string_view ListMarkerText(const FormState& state);

// After a page key: the marker text, from its character in ListMarkerPos,
// printed on the last map line in the map's C0 colours and kept in that
// line's ScreenLines. PgDn first waits 0.2 seconds.
void ShowListMarker(FormEngine& engine, bool pageDown);

// The hot spots of the map drawn: the window (out), one record for each
// reachable field (a list's first field preceded by its rows record), the
// function-key labels of the bottom row, "INVIO" and "ESC" on the last two
// rows and, for a map that reaches below row 25, the "<<" and ">>" arrows.
std::vector<HotSpotRecord> BuildHotSpots(const FormState& state, const FormText& text, HotSpotRect& window);

// Hands the hot spots of the map to GetKey (in KeyText and HotSpotText,
// with KeyCode = minus the map number, -9998 for a pop-up of form 2);
// KeyCode gets its value back. The rows record of the current list counts
// the rows that hold an entry; another list's, the rows ListRows gives.
void HandOverHotSpots(FormEngine& engine);

// The hot spots already handed over for the map shown: only the rows record
// of the current list is brought up to date (the list scrolled, or became
// current). They are handed over again when it changed, or when `due`.
void RefreshListHotSpots(FormEngine& engine, bool due);

}  // namespace kevul
