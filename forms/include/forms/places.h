// The FormState and FormText places that belong to the programs' routines
// (places 475-542, texts 70-189 and 193-199; the form engine leaves them
// alone) and that more than one program reads: the forms program writes the
// print job that the print program loads from the hand-over file, and the
// operations program runs routines of the forms program. Each is named here
// once; a place that only one program uses is named in that program's own
// places header, which checks at compile time that it takes none of these.
#pragma once

#include <array>
#include <cstddef>

#include "common/engine/formstate.h"

namespace kevul {

// The company's settings that the accounting product's archive gives
// (OpenAccountingArchive).
inline constexpr StatePlace ClosingRecorded{488};   // -1: a closing is recorded
inline constexpr StatePlace VatPeriodLetter{489};   // the regime letter's place in the alphabet (+ flat rate)
inline constexpr StatePlace VatPeriodKind{490};
inline constexpr StatePlace ActivityDigit{491};
inline constexpr StatePlace ActivitiesOfCompany{492};
inline constexpr StatePlace ActivityOfEntry{493};
// AskVatTypeCode notes here (-1) that the operator gave the VAT type.
inline constexpr StatePlace VatTypeAsked = ActivityOfEntry;
inline constexpr int kAccountingSettings = 6;  // 488 to 493
// Above 10000, digits 1aabb: fields aa to bb that the page calculator
// writes but does not draw again. The accounting product's archive gives
// back here the letter of the company's VAT office when asked with -1.
inline constexpr StatePlace RedrawLimits{494};
inline constexpr StatePlace VatOfficeLetter = RedrawLimits;
inline constexpr StatePlace LastEditError{495};    // FieldError of the last input on a form; 2 = emptied
inline constexpr StatePlace LastEditKey{496};      // FieldKey of the last input on a form
inline constexpr StatePlace CurrentActivity{500};  // company being printed
inline constexpr StatePlace ActivityCount{501};
// Ten places kept in ParameterRecord columns 89 to 108 between programs;
// the last three of them say where the open form's status letter stands.
inline constexpr StatePlace SavedListPosition{508};
inline constexpr int kSavedListPositionPlaces = 10;
inline constexpr StatePlace ListRecordHigh{515};    // record of the company-list row of the open form
inline constexpr StatePlace ListRecordLow{516};
inline constexpr StatePlace FormStatusColumn{517};  // column of the form's status letter in that row
inline constexpr StatePlace ChangedPage{518};       // part number of the page of the form changed last
inline constexpr StatePlace OpenedFormMap{521};     // first map of the form opened from the list
inline constexpr StatePlace ChangedFormMap{522};    // takes OpenedFormMap once a page of it was written
inline constexpr StatePlace RegisterKind{499};      // the telematic register in use: 2 VAT return, else ENT
inline constexpr StatePlace TaxYear{530};           // two digits
inline constexpr StatePlace CompanyTypeCode{536};
inline constexpr StatePlace UserNo{538};
inline constexpr StatePlace VatRegime{539};         // the company's VAT type code 0-4, -1 undetermined
inline constexpr int kVatRegimeUndetermined = -1;   // VatRegime before the company's type is looked up
inline constexpr StatePlace InterestRate{540};      // quarterly payers' interest, hundredths of a percent
inline constexpr StatePlace Currency{541};          // -2 euro, -1 lire
inline constexpr StatePlace ProRata{542};           // pro-rata percentage of the accounting product

// The print job that the forms program leaves for the print program in the
// hand-over file, and that the options page of both programs fills in.
inline constexpr StatePlace FirstPrintEntry{498};   // first and last entry of the company list
// The last entry shares its place with the register kind of R7025, which
// reads it as such.
inline constexpr StatePlace LastPrintEntry = RegisterKind;
inline constexpr StatePlace PrintList{502};         // control list 1-8, or the form index of the list column
inline constexpr StatePlace PrintForm{503};         // form code of the form chosen (0: none)
inline constexpr StatePlace PrintFormPage{504};
inline constexpr StatePlace PlainPrinter{480};      // 3: the form prints as plain text
inline constexpr StatePlace RequestFromForm{481};   // -1: asked from inside a form (map 203)
inline constexpr StatePlace RequestField{482};      // the field of the request page
inline constexpr StatePlace OptionWords{483};       // 483, 484: field words 3 and 4 of the options page
inline constexpr StatePlace JobKind{485};           // -1 control list, -2 form print
inline constexpr StatePlace PrintLines{531};        // print options: lines per page
inline constexpr StatePlace PrintPrinter{532};      // 1 to 3
inline constexpr StatePlace PrintKind{533};         // printer kind code
inline constexpr StatePlace PrintFormRow{534};
inline constexpr StatePlace PrintCopies{535};       // negative: fewer than the most; a laser sub-kind
inline constexpr int kPrintOptions = 5;
// Set by the request page for the options page: the routine it runs on
// confirmation, the file of its list (0 none, 3 the forms list), and -5 so
// that the list's form description returns at once. They share the field
// services' argument places.
inline constexpr StatePlace PrintRoutine = DescFormat;
inline constexpr StatePlace OptionsListFile = SignMode;
inline constexpr StatePlace DescriptionOff = KeepEntryTexts;
// The rows and entries of the list of a pop-up page, as the page keys read
// them; and on the F24's section pages the marks that an office code or an
// act code is required.
inline constexpr StatePlace PopupListRows = ActivitiesOfCompany;
inline constexpr StatePlace PopupListEntries = ActivityOfEntry;
inline constexpr StatePlace OfficeCodeRequired = ActivityDigit;
inline constexpr StatePlace ActCodeRequired = ActivitiesOfCompany;

// The field services' texts.
inline constexpr TextPlace FieldValueText{71};   // text to write into a field, or the text read
inline constexpr TextPlace FieldShowText{75};    // display text of the field written
inline constexpr TextPlace SavedEntryTexts{81};  // 81-85: EntryText to EntryDisplay kept aside
inline constexpr int kSavedEntryTexts = 5;
// "*": the payment lines are for the company of the open list row only
// (the mark is consumed).
inline constexpr TextPlace OneCompanyMark = SavedEntryTexts + 2;
inline constexpr TextPlace KeptListRecord{87};  // the company-list record while the F24 is updated
// The company directory's entry (mode 1): the record, the accounting code,
// the name.
inline constexpr TextPlace DirectoryRecord{70};
inline constexpr TextPlace DirectoryCode = FieldValueText;
inline constexpr TextPlace DirectoryName{72};
// The accounting product's company code that OpenAccountingArchive opens.
inline constexpr TextPlace AccountingCode = FieldValueText;
// The options page's title while it is drawn, and the period of the print
// (characters 1-2 the period, 3-4 the year) once its fields are checked.
inline constexpr TextPlace OptionsTitle = FieldValueText;
inline constexpr TextPlace PrintPeriod = FieldValueText;

// Every shared place, with the places it spans.
struct PlaceSpan {
  int first;
  int count;
};
inline constexpr std::array kSharedStatePlaces{
    PlaceSpan{ClosingRecorded.index, kAccountingSettings},
    PlaceSpan{RedrawLimits.index, 1},   PlaceSpan{LastEditError.index, 1},  PlaceSpan{LastEditKey.index, 1},   PlaceSpan{CurrentActivity.index, 1},
    PlaceSpan{ActivityCount.index, 1},  PlaceSpan{SavedListPosition.index, kSavedListPositionPlaces},
    PlaceSpan{ChangedPage.index, 1},    PlaceSpan{OpenedFormMap.index, 1}, PlaceSpan{ChangedFormMap.index, 1},
    PlaceSpan{UserNo.index, 1},         PlaceSpan{Currency.index, 1},
    PlaceSpan{RegisterKind.index, 1},   PlaceSpan{TaxYear.index, 1},     PlaceSpan{CompanyTypeCode.index, 1},
    PlaceSpan{VatRegime.index, 2},      PlaceSpan{ProRata.index, 1},
    PlaceSpan{FirstPrintEntry.index, 1}, PlaceSpan{PrintList.index, 3}, PlaceSpan{PlainPrinter.index, 6},
    PlaceSpan{PrintLines.index, kPrintOptions}};
inline constexpr std::array kSharedTextPlaces{PlaceSpan{DirectoryRecord.index, 1}, PlaceSpan{FieldValueText.index, 1},
                                              PlaceSpan{DirectoryName.index, 1},   PlaceSpan{FieldShowText.index, 1},
                                              PlaceSpan{SavedEntryTexts.index, kSavedEntryTexts},
                                              PlaceSpan{KeptListRecord.index, 1}};

constexpr bool Overlap(PlaceSpan a, PlaceSpan b) { return a.first < b.first + b.count && b.first < a.first + a.count; }
constexpr bool InStateRange(PlaceSpan a) {
  return a.count >= 1 && a.first >= FirstProgramPlace.index && a.first + a.count - 1 <= LastProgramPlace.index;
}
constexpr bool InTextRange(PlaceSpan a) {
  const int last = a.first + a.count - 1;
  return a.count >= 1 && ((a.first >= FirstProgramText.index && last <= LastProgramText.index) ||
                          (a.first >= FirstLateProgramText.index && last <= LastLateProgramText.index));
}
// Whether no two spans of a list overlap, and none overlaps a span of
// `taken`.
template <std::size_t N, std::size_t M>
constexpr bool Disjoint(const std::array<PlaceSpan, N>& own, const std::array<PlaceSpan, M>& taken) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j)
      if (Overlap(own[i], own[j])) return false;
    for (const PlaceSpan b : taken)
      if (Overlap(own[i], b)) return false;
  }
  return true;
}
template <std::size_t N, typename InRange>
constexpr bool AllIn(const std::array<PlaceSpan, N>& spans, InRange inRange) {
  for (const PlaceSpan a : spans)
    if (!inRange(a)) return false;
  return true;
}

// A program's own places: in the programs' range, apart from each other
// and from the shared places.
template <std::size_t N>
constexpr bool OwnStatePlacesFit(const std::array<PlaceSpan, N>& own) {
  return AllIn(own, InStateRange) && Disjoint(own, kSharedStatePlaces);
}
template <std::size_t N>
constexpr bool OwnTextPlacesFit(const std::array<PlaceSpan, N>& own) {
  return AllIn(own, InTextRange) && Disjoint(own, kSharedTextPlaces);
}

static_assert(AllIn(kSharedStatePlaces, InStateRange) && Disjoint(kSharedStatePlaces, std::array<PlaceSpan, 0>{}));
static_assert(AllIn(kSharedTextPlaces, InTextRange) && Disjoint(kSharedTextPlaces, std::array<PlaceSpan, 0>{}));

}  // namespace kevul
