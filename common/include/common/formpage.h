// Pieces of the form engine's page handling: the list marker on a map's last
// line, which tells the operator whether the list goes on, and the mouse
// hot spots of a drawn map (fields, function-key labels, Enter and Esc
// labels, list arrows) handed to GetKey.
#pragma once

#include <vector>

#include "common/formstate.h"
#include "common/input.h"

namespace kevul {

struct FormEngine;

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
// KeyCode gets its value back.
void HandOverHotSpots(FormEngine& engine);

}  // namespace kevul
