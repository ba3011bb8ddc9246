// The FormState and FormText places of the forms program's own routines.
// Places that other programs read too are in forms/places.h.
#pragma once

#include <array>

#include "common/engine/formstate.h"
#include "forms/places.h"

namespace kevul {

// The key that Esc on an empty field gives next: 19 (on to the next field)
// or 18 (back).
inline constexpr StatePlace EscEmptyKey{497};
// The page calculator's requests: CalcContinue lets the guarded part of a
// calculation run; CalcRequest 0 normal, a map number: that page now, -1
// normal in row mode, -2 release the page cache. Both are 0 after a call.
inline constexpr StatePlace CalcContinue{523};
inline constexpr StatePlace CalcRequest{524};
inline constexpr StatePlace CalcFileOpen{525};  // -1 once KEVULDAT is open

inline constexpr std::array kFormsStatePlaces{PlaceSpan{EscEmptyKey.index, 1}, PlaceSpan{CalcContinue.index, 3}};
inline constexpr std::array<PlaceSpan, 0> kFormsTextPlaces{};
static_assert(OwnStatePlacesFit(kFormsStatePlaces) && OwnTextPlacesFit(kFormsTextPlaces));

}  // namespace kevul
