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

// The company list and the open form.
inline constexpr StatePlace FirstEntryDone{519};   // cleared when a form is opened
inline constexpr StatePlace OpenFormEntry{520};    // the list entry of the open form
inline constexpr StatePlace KeyBarShown{526};
inline constexpr StatePlace FormStatusCode{527};   // the form's status letter's code - 46
inline constexpr StatePlace AccountingLinkOn{529};
inline constexpr StatePlace RequestedMap{537};     // a form page a later key opens
// The form of the list cell described last: its index (list field - 3),
// its code and page share the print job's places.
inline constexpr StatePlace CellFormIndex = PrintList;
inline constexpr StatePlace CellForm = PrintForm;
inline constexpr StatePlace CellFormPage = PrintFormPage;

// Texts: the search field of the search page, the page's key bar (eight
// characters a function key).
inline constexpr TextPlace SearchField{79};
inline constexpr TextPlace KeyBar{80};

inline constexpr std::array kFormsStatePlaces{PlaceSpan{EscEmptyKey.index, 1}, PlaceSpan{CalcContinue.index, 3},
                                              PlaceSpan{FirstEntryDone.index, 2}, PlaceSpan{KeyBarShown.index, 2},
                                              PlaceSpan{AccountingLinkOn.index, 1}, PlaceSpan{RequestedMap.index, 1}};
inline constexpr std::array kFormsTextPlaces{PlaceSpan{SearchField.index, 2}};
static_assert(OwnStatePlacesFit(kFormsStatePlaces) && OwnTextPlacesFit(kFormsTextPlaces));

}  // namespace kevul
