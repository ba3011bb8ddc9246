// The FormState and FormText places of the print program. The print job
// comes from the forms program in the hand-over file: most of its places
// are named in forms/places.h by what the forms program puts there; where
// the print program reads a place in a role of its own, the role keeps its
// name here, defined as the place it shares. Only the places that no other
// program uses are the print program's own, checked at compile time.
#pragma once

#include <array>

#include "common/engine/formstate.h"
#include "forms/places.h"

namespace kevul {

// Place 0 of the hand-over file: the job. The form engine's RoutineCode.
inline constexpr StatePlace PrintJob = RoutineCode;
namespace printjob {
inline constexpr int kControlLists = -1;
inline constexpr int kForms = -2;
}  // namespace printjob

// 40: 99 stops the job (no map, nothing printed); 0 lets a file job go on
// to the office program.
inline constexpr StatePlace JobStop = FieldError;
inline constexpr int kJobStopped = 99;
// 41: 5 the job is given up (printer not ready, a file missing); -1 while
// the control lists print; 10 once the operator answered the printer with
// F10 (the control lists then print their map columns as they stand).
inline constexpr StatePlace JobState = FieldKey;
namespace jobstate {
inline constexpr int kGivenUp = 5;
inline constexpr int kListing = -1;
inline constexpr int kShowMapColumns = 10;
}  // namespace jobstate

// Fields 3 and 4 of the options page were offered: the page length and
// the printer port may be set up.
inline constexpr StatePlace PageLengthOffered = FieldWord(3);
inline constexpr StatePlace PortOffered = FieldWord(4);

// A second status-letter column that must hold "c" too for a company with
// one activity (0 none).
inline constexpr StatePlace SecondLetterColumn = PlainPrinter;
// 481: the list file's name (20 "IVALISTA", 23 "CDALISTA"); the form
// printer uses it as the mark that the preparation message was shown.
inline constexpr StatePlace ListFileSelector = RequestFromForm;
inline constexpr StatePlace PreparationShown = RequestFromForm;
// 482: the map set (above 5 the second, 5 the accounting product's maps);
// the control lists' selection (3 companies marked "i", 4 marked "c").
inline constexpr StatePlace MapSet = RequestField;
namespace mapset {
inline constexpr int kAccounting = 5;
inline constexpr int kMarkedStarted = 3;
inline constexpr int kMarkedComplete = 4;
}  // namespace mapset
// 483, 484: the form whose maps are looked up; the part printed per
// activity.
inline constexpr StatePlace LocateForm = OptionWords;
inline constexpr StatePlace PartPerActivity = OptionWords + 1;
// 492, 493: the test form's flag and its value.
inline constexpr StatePlace TestFormFlag = ActivitiesOfCompany;
inline constexpr StatePlace TestFormValue = ActivityOfEntry;
// 502: the status-letter column of the form (the letter at column 31 +
// this value of the company's list record).
inline constexpr StatePlace LetterColumn = PrintList;
inline constexpr int kStatusLetterBase = 31;

// The print program's own places: the map row being printed, and the byte
// position (thousands and units) where the reading of the layout resumes.
inline constexpr StatePlace MapRow{505};
inline constexpr StatePlace ResumeHigh{506};
inline constexpr StatePlace ResumeLow{507};
inline constexpr StateRange ResumePosition{ResumeHigh, ResumeLow};

// The D item of the map row found by PrepareFormData, in the field
// services' argument places (461-471).
inline constexpr StatePlace RowField = DescColumn;
inline constexpr StatePlace RowColumn = DescWidth;
inline constexpr StatePlace RowPrintLength = DescTable;
inline constexpr StatePlace RowDisplayMode = DescRecord;
inline constexpr StatePlace RowValueType = DescPosition;
inline constexpr StatePlace RowSubType = DescLength;
inline constexpr StatePlace RowDataFile = DescLine;
inline constexpr StatePlace RowTable = DescMap;
inline constexpr StatePlace RowRecord = DescField;
inline constexpr StatePlace RowRecordColumn = DescFormat;
inline constexpr StatePlace RowLength = SignMode;
inline constexpr StateRange RowItem{RowField, RowLength};

// The laser side text of the page (forms 20 to 26).
inline constexpr TextPlace SideText{79};

inline constexpr std::array kPrintStatePlaces{PlaceSpan{MapRow.index, 3}};
inline constexpr std::array kPrintTextPlaces{PlaceSpan{SideText.index, 1}};
static_assert(OwnStatePlacesFit(kPrintStatePlaces) && OwnTextPlacesFit(kPrintTextPlaces));

}  // namespace kevul
