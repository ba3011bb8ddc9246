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

namespace kevul {

// ---- The F24 telematic file and the VAT payment lines of all companies
//
// The record of the telematic file being built (the filer record is the
// pages' EditedFilerRecord), and the arguments of FormatF24Field in the
// field services' places.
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
// The period request of the VAT payment lines: the period typed on its page
// and the operations-list line chosen, kept across the page.
inline constexpr TextPlace VatPeriodText = FieldValueText;
inline constexpr TextPlace KeptOperationLine = OneCompanyMark;
inline constexpr std::array kF24FileTextPlaces{PlaceSpan{F24RecordText.index, 1}};
static_assert(OwnTextPlacesFit(kF24FileTextPlaces) && Disjoint(kF24FileTextPlaces, kOperationsTextPlaces));

}  // namespace kevul

// ---- The accounting link.
namespace kevul {
// The causal code of the journal entry handed to the extraction (700 its
// closing record, 0 the end of the run).
inline constexpr StatePlace ExtractionCausal = FieldSelector;
// The VAT period kind that ReadAccountingVatPeriod gives (-1 none).
inline constexpr StatePlace AccountingVatPeriod = FieldSelector;
}  // namespace kevul

// ---- Archive save, restore and change of year; archive field query
namespace kevul {

inline constexpr StatePlace EntryRangeFrom = FieldSelector;  // FindCompanyEntryRange: list index in
inline constexpr StatePlace EntryRangeFirst = DescColumn;    // ... first entry of the company out
inline constexpr StatePlace EntryRangeLast = DescWidth;      // ... last entry out
// The saved list position's first entry and offset: their sum is the list
// entry of the company the operations work on.
inline constexpr StatePlace KeptListFirstEntry{SavedListPosition.index + 4};
inline constexpr StatePlace KeptListOffset{SavedListPosition.index + 5};
inline constexpr TextPlace CompanyAccountingCode = SavedEntryTexts;  // of the company being blanked
// -1: a row that the change of year carried into the new year held an
// amount.
inline constexpr StatePlace CarriedRowAmount{479};
inline constexpr std::array kArchiveOpStatePlaces{PlaceSpan{CarriedRowAmount.index, 1}};
static_assert(OwnStatePlacesFit(kArchiveOpStatePlaces));

}  // namespace kevul
