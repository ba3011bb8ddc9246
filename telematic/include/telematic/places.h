// The FormState and FormText places of the operations program's own
// routines. Places that other programs read too are in forms/places.h.
#pragma once

#include <array>

#include "common/engine/formstate.h"
#include "forms/places.h"

namespace kevul {

// The result of an operation of the operations list: 100 success, 90-122
// the reasons of a failure, 199 the text is already in MessageText, 0
// nothing to show. The operations program's own use of place 40, which the
// form engine calls FieldError while it edits a field.
inline constexpr StatePlace LinkResultCode = FieldError;

// The operations program's own places in the programs' range (none yet
// beside the shared ones); the check keeps them clear of the shared places.
inline constexpr std::array<PlaceSpan, 0> kOperationsStatePlaces{};
inline constexpr std::array<PlaceSpan, 0> kOperationsTextPlaces{};
static_assert(OwnStatePlacesFit(kOperationsStatePlaces) && OwnTextPlacesFit(kOperationsTextPlaces));

}  // namespace kevul

// ---- Telematic registers and the VAT telematic files ----
namespace kevul {

// The kind of telematic file of the operation run: 2 the VAT return, 1 the
// VAT data communication (the register kind's place).
inline constexpr StatePlace TelematicFileKind = RegisterKind;
// -1: a filer page was just opened, for the page-entry routine; 0 after an
// error or a key other than Enter.
inline constexpr StatePlace FreshFilerPage = JobKind;
// The filer record while the filer pages are edited.
inline constexpr TextPlace FilerRecordText = KeptListRecord;

}  // namespace kevul
