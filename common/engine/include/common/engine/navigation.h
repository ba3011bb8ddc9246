// The navigation keys of the form engine: after a field is left, the key
// that left it picks the next field, the row of a list, the page of a list
// or the neighbouring map.
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct FormEngine;

// The key that goes to the last field on the line of the current one.
inline constexpr int kLastOnLineKey = 20;

// Acts on a key code (Home 13, Up 14, PgUp 15, Left 17, 18, Right 19, 20,
// End 21, Down 22, PgDn 23; other keys do not move): sets CurrentField,
// ListOffset, CursorStart, and for a page key FirstEntry with NextStep 4 (a
// scrolling list) or TargetMapPos (the map before or after, as MapKind
// allows). Returns true when a list was scrolled (its marker is then due).
//
// Fields that cannot be reached (FieldWord below 1000) are passed over in
// the direction of travel; when none is left the field stays the current
// one. A page key scrolls the row group that holds the current field when
// the map has a scrolling group; with no group current it does nothing.
// End reads the map's first line for the G item of a list that is not the
// current group.
bool NavigateKey(FormState& state, const FormText& text, int key);

// The same on the engine, showing the list marker after a scroll.
void NavigateKey(FormEngine& engine, int key);

}  // namespace kevul
