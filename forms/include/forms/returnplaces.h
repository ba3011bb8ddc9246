// The FormState and FormText places of the routines of the annual return's
// pages (the return, its frontispiece, the data communication and the
// code-table lists). Several of them are roles of places that other
// routines use otherwise; each role is named here as the place it shares.
#pragma once

#include <array>

#include "common/engine/formstate.h"
#include "forms/places.h"
#include "forms/programplaces.h"

namespace kevul {

// -1: the company row is an activity other than the first, and the page is
// open only on the first activity (the page-entry routines read it); it
// shares the place that the accounting product's archive reads as its
// request for the office letter, so a routine that opens that archive
// keeps it aside.
inline constexpr StatePlace ActivityRestriction = RedrawLimits;

// The code-table pop-up that F10 opens on a field: the table's number, the
// screen row of the field, and up to three descriptors of six values each
// (screen column, input length, archive table, record, position, length)
// of the fields the pop-up fills.
inline constexpr StatePlace CodeTableNumber{473};
inline constexpr StatePlace CodeTableRow{474};
inline constexpr int kCodeFieldDescriptorValues = 6;
inline constexpr int kCodeFieldDescriptorCount = 3;
inline constexpr StateRange CodeFieldDescriptors{{475}, {492}};
// The rule of the pop-up, kept for the pick list: its pop-up map, go-to
// field and pop-up key.
inline constexpr StatePlace CodeRulePopupMap = DescFormat;
inline constexpr StatePlace CodeRuleGotoField = SignMode;
inline constexpr StatePlace CodeRulePopupKey = KeepEntryTexts;
// The pick list over the open code table: the records of the table, and
// the list geometry that the pick list's map start copies.
inline constexpr StatePlace CodeTableRecords{493};
inline constexpr StatePlace PickListRows{491};
inline constexpr StatePlace PickScrollStep{492};
inline constexpr StatePlace PickEntryCount = CodeTableRecords;
// The search of a code field on a pick list.
inline constexpr StatePlace PickSearchOn{487};
inline constexpr StatePlace PickFirstEntry{488};
inline constexpr StatePlace PickLength{489};
inline constexpr StatePlace PickOffset{490};
// What a code field's search takes: the length of the search text, and the
// input length of the field.
inline constexpr StatePlace SearchLength{476};
inline constexpr StatePlace SearchFieldLength{480};
// The map line that the arrow glyphs go into outside the map's reading.
inline constexpr StatePlace GlyphLine{477};

// The refund page's reason string: one position a field of the page.
inline constexpr TextPlace RefundReasons{90};

// The status codes of an open form (FormStatusCode).
namespace formstatus {
inline constexpr int kRecalculation = 67;  // "q"
inline constexpr int kFromAccounting = 68; // "r"
inline constexpr int kPrinted = 69;        // "s"
inline constexpr int kTransmitted = 70;    // "t"
}  // namespace formstatus

inline constexpr std::array kReturnTextPlaces{PlaceSpan{RefundReasons.index, 1}};
static_assert(OwnTextPlacesFit(kReturnTextPlaces) && Disjoint(kReturnTextPlaces, kFormsTextPlaces));

}  // namespace kevul
