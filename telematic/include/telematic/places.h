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

namespace kevul {

// ---- The F24 telematic file and the VAT payment lines of all companies
//
// The F24 filer record while the F24 pages and the build use it (the
// company-list record's place of the forms program, which the operations
// program does not keep), the record of the telematic file being built, and
// the arguments of FormatF24Field in the field services' places.
inline constexpr TextPlace F24FilerText = KeptListRecord;
inline constexpr TextPlace F24RecordText{92};
inline constexpr TextPlace F24FieldDescription = SearchText;  // "" = the value is not required
inline constexpr TextPlace F24FieldText = EntryText;          // the formatted text
inline constexpr StatePlace F24ValueTable = RecordTypeArg;    // 0 = the record read last
inline constexpr StatePlace F24ValueRow = RecordNoArg;
inline constexpr StatePlace F24ValueColumn = DescColumn;
inline constexpr StatePlace F24ValueLength = DescWidth;
inline constexpr StatePlace F24FieldPosition = DescTable;
inline constexpr StatePlace F24FieldWidth = DescRecord;
inline constexpr StatePlace F24FieldKind = DescPosition;
inline constexpr StatePlace F24MissingWindow = FieldSelector;  // in: a window to show, 0 none; out: -1 missing
// A freshly opened filer page for the page-entry routine; the build clears it.
inline constexpr StatePlace FilerPageFresh = JobKind;
// The period request of the VAT payment lines: the period typed on its page
// and the operations-list line chosen, kept across the page.
inline constexpr TextPlace VatPeriodText = FieldValueText;
inline constexpr TextPlace KeptOperationLine = OneCompanyMark;
inline constexpr std::array kF24FileTextPlaces{PlaceSpan{F24RecordText.index, 1}};
static_assert(OwnTextPlacesFit(kF24FileTextPlaces) && Disjoint(kF24FileTextPlaces, kOperationsTextPlaces));

}  // namespace kevul
