// The FormState places that the routines of the payment forms and of the
// instructions window give their answers in. They share places of the
// accounting product's settings (forms/places.h), which these routines
// never read: each role keeps its name, defined as the place it shares.
#pragma once

#include "forms/places.h"
#include "forms/programplaces.h"

namespace kevul {

// R7034 answers in OfficeCodeRequired and ActCodeRequired (places.h).
// R5012 leaves here 300 + the last field of the page's first line, which
// R6903 takes up once.
inline constexpr StatePlace FirstLineField = ActivityDigit;
inline constexpr int kFirstLineMark = 300;
// The instructions window: its text rows (twice), and the two constants
// the window's row group reads.
inline constexpr StatePlace GuideRows = ActivityDigit;
inline constexpr StatePlace GuideRowsAgain = PopupListRows;
inline constexpr StatePlace GuideEntryCount = PopupListEntries;
inline constexpr StatePlace GuideStep = RedrawLimits;
// The instructions window: -1 once its file is open and its index read;
// the pop-up's closing (R9901) clears it with the key bar's mark, whose
// place it shares.
inline constexpr StatePlace GuideOpen = KeyBarShown;
// The guide print's arguments: -1 the whole guide, 0 an extract; the
// start and end positions in thousands and units.
inline constexpr StatePlace GuideWhole = FieldSelector;
inline constexpr StatePlace GuideStartHigh{461};
inline constexpr StatePlace GuideStartLow{462};
inline constexpr StatePlace GuideEndHigh{463};
inline constexpr StatePlace GuideEndLow{464};

// The payment lines of a company's F24: the arguments of WritePaymentLines
// (the operations program gives them too).
inline constexpr StatePlace PayerKind = FieldSelector;      // 0 monthly, 1 to 4 quarterly (the VAT type code)
inline constexpr StatePlace PaymentYear = DescColumn;       // two digits
inline constexpr StatePlace PaymentPeriod = DescWidth;      // 1-12 a month, 13 the annual balance, 14 the advance
inline constexpr StatePlace PaymentListEntry = DescRecord;  // the company's list entry
inline constexpr TextPlace PaymentCompanyCode = FieldValueText;
inline constexpr TextPlace PaymentPeriodText{73};  // four characters, then the carried amount
inline constexpr TextPlace PaymentDueText{74};
inline constexpr TextPlace PaymentReturnText = FieldShowText;  // 75
inline constexpr TextPlace PaymentPartText{76};
inline constexpr TextPlace PaymentDate{77};  // empty: asked; "*": the stored one kept
inline constexpr TextPlace PaymentInstalment = SearchField;  // 79
inline constexpr std::array kPaymentTextPlaces{PlaceSpan{PaymentPeriodText.index, 2},
                                               PlaceSpan{PaymentPartText.index, 2}};
static_assert(OwnTextPlacesFit(kPaymentTextPlaces) && Disjoint(kPaymentTextPlaces, kFormsTextPlaces));

}  // namespace kevul
