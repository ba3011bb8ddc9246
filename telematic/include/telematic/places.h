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

// ---- The operations list and its dispatcher.
// The routine arguments of a dispatch: the operation number and sub-kind in,
// the list offset the cursor is to stand on out (RunLinkOperation); after a
// cursor move, minus the map number and the list place in 460-464.
inline constexpr StatePlace OperationNumber = FieldSelector;      // 460
inline constexpr StatePlace OperationSubKind{461};
inline constexpr StatePlace CursorTargetOffset{463};
inline constexpr StateRange OperationPlace{OperationNumber, {464}};
// The sub-kind as the operations read it (2 VAT return, 1 ENT communication
// for the telematic files): the place the forms program's register routines
// read too.
inline constexpr StatePlace OperationVariant = RegisterKind;      // 499
// The record buffer of file 3, the operations list's row (OperationLine).
inline constexpr TextPlace OperationLineText = FileBuffers(3);

// ---- The printed lists.
// A company's code and name as the lists print them (FormatListField), in
// the places the forms program keeps the field texts aside.
inline constexpr TextPlace ListCodeText = SavedEntryTexts;                  // 81
inline constexpr TextPlace ListNameText{SavedEntryTexts.index + 1};        // 82

// ---- The pages the operations program edits (the filer pages).
// The filer record being edited, in the place the forms program keeps the
// company-list record while it updates the F24.
inline constexpr TextPlace EditedFilerRecord = KeptListRecord;  // 87
// 0 once a filer page was entered blank or its field 3 reached.
inline constexpr StatePlace FilerPageMark{485};

}  // namespace kevul
