// The form engine's two arrays and the meaning of their places.
//
// FormState (16-bit integers, places 0 to 542) and FormText (CP437 texts,
// places 0 to 199) hold all the engine's state and all that it shares with
// the programs' routines: every routine receives both and answers through
// fixed places in them, and the print program gets both through the
// hand-over file. Every place that has a meaning is named here, and only
// here, so that code reads state[CurrentField], never state[52].
//
// A place is a StatePlace or a TextPlace, so that a text place cannot index
// the integers by mistake. Places that come in rows (file d, field f, map
// line r, colour set c) are functions of their number; places that belong
// together (a go-to, a list area) are named one by one and as a range.
// Where the routines use one place in several roles, each role keeps its
// name, defined as the other one, and the sharing is told there.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kevul {

struct StatePlace {
  int index;
  friend constexpr StatePlace operator+(StatePlace p, int n) { return {p.index + n}; }
  friend constexpr bool operator==(StatePlace, StatePlace) = default;
};
struct TextPlace {
  int index;
  friend constexpr TextPlace operator+(TextPlace p, int n) { return {p.index + n}; }
  friend constexpr bool operator==(TextPlace, TextPlace) = default;
};

inline constexpr int kFormStatePlaces = 543;
inline constexpr int kFormTextPlaces = 200;

// The places first to last.
template <typename Place>
struct PlaceRange {
  Place first;
  Place last;
  constexpr int Count() const { return last.index - first.index + 1; }
  // The n-th place of the range, from 0.
  constexpr Place operator[](int n) const { return first + n; }
};
using StateRange = PlaceRange<StatePlace>;
using TextRange = PlaceRange<TextPlace>;

// A place outside the array reads as 0 and keeps nothing written to it: a
// slip in a computed place cannot reach other memory.
template <typename Value, int N, typename Place>
class FormArray {
 public:
  Value& operator[](Place p) { return At(p.index); }
  const Value& operator[](Place p) const { return At(p.index); }
  // By number, for the places copied as a block (pop-up copies, hand-over).
  Value& At(int index) {
    if (index < 0 || index >= N) {
      outside_ = Value{};
      return outside_;
    }
    return values_[static_cast<std::size_t>(index)];
  }
  const Value& At(int index) const {
    static const Value kNone{};
    return index < 0 || index >= N ? kNone : values_[static_cast<std::size_t>(index)];
  }
  static constexpr int size() { return N; }
  void Clear() { values_.fill(Value{}); }
  void Clear(PlaceRange<Place> range) {
    for (int i = 0; i < range.Count(); ++i) (*this)[range[i]] = Value{};
  }
  // The places of `to` take the values of the places of `from`, in order.
  void Copy(PlaceRange<Place> to, PlaceRange<Place> from) {
    for (int i = 0; i < to.Count() && i < from.Count(); ++i) (*this)[to[i]] = (*this)[from[i]];
  }

 private:
  std::array<Value, N> values_{};
  Value outside_{};
};

using FormState = FormArray<std::int16_t, kFormStatePlaces, StatePlace>;
using FormText = FormArray<std::string, kFormTextPlaces, TextPlace>;

// ---- FormState: the engine's places

inline constexpr StatePlace RoutineCode{0};  // routine to run next: phase * 1000 + case
// Record length of data file d (1-9) declared by an F header line; negative
// = declared, opened by the program; the map file's own place holds -1; 0 =
// not declared, or closed by the engine.
inline constexpr int kDataFiles = 9;
constexpr StatePlace FileRecordLength(int d) { return {d}; }
constexpr bool IsDataFile(int d) { return d >= 1 && d <= kDataFiles; }
inline constexpr StatePlace RecordFileNo{10};  // data file of the record to read or write
inline constexpr StatePlace RecordHigh{11};    // current record number / 1000
inline constexpr StatePlace RecordLow{12};     // and its remainder (RecordNumberCode)
inline constexpr StatePlace IndexCount{13};    // entries in the in-memory map index
inline constexpr StatePlace MapPos{14};        // index position of the map shown
inline constexpr StatePlace TargetMapPos{15};  // index position to go to (= MapPos: stay)
inline constexpr StatePlace MapNumber{16};     // map shown: form * 100 + part
inline constexpr StatePlace TargetMap{17};     // map to go to; with TargetMapPos 0 too: leave
inline constexpr StatePlace PreviousMap{18};
inline constexpr StatePlace RoutineResult{19};  // verdict of a routine
inline constexpr StatePlace InputColor{20};     // field being edited: foreground * 100 + background
inline constexpr StatePlace InputRow{21};
inline constexpr StatePlace InputCol{22};
inline constexpr StatePlace InputLength{23};      // 0 = display only: wait for one key
inline constexpr StatePlace InputAttributes{24};
inline constexpr StatePlace PendingField{25};     // field to go to after the before-input routines
inline constexpr StatePlace JumpCode{26};         // editor key above 99; above 10000 list offset * 100 + field
inline constexpr StatePlace CursorStart{30};      // -1 = end of the field
inline constexpr StatePlace MessageRowDefault{35};
inline constexpr StatePlace MessageColDefault{36};
inline constexpr StatePlace FieldChanged{39};     // -1 when the display changed in editing
// The StatusCode of the field after input: above 2 (status::kEmpty) the
// field is edited again; a negative value survives to the next field. The
// operations program keeps the result of an operation in the same place
// (LinkResultCode, telematic/places.h).
inline constexpr StatePlace FieldError{40};
inline constexpr StatePlace FieldKey{41};
inline constexpr StatePlace LastMessageShown{43};
inline constexpr StatePlace StoreFlag{45};        // -1 = write the field's value to its data file
inline constexpr StatePlace EngineStep{46};       // step 1-19 of the engine cycle
inline constexpr StatePlace LineCount{47};        // lines of the current map (at most 25)
inline constexpr StatePlace CurrentLine{48};
inline constexpr StatePlace GroupCount{49};       // row groups of the map (at most 4)
inline constexpr StatePlace CurrentGroup{50};     // 0 = none
inline constexpr StatePlace ListOffset{51};       // entry offset in the group's visible list
inline constexpr StatePlace CurrentField{52};
inline constexpr StatePlace PreviousListOffset{53};
inline constexpr StatePlace PreviousField{54};
inline constexpr StatePlace PreviousRow{55};
// The field's key and results, the map's line and group counts, the current
// field and the field left: cleared when a map is located.
inline constexpr StateRange MapCyclePlaces{FieldKey, PreviousRow};

// Colour sets: 8 values each, in this order; a set is in force when its
// foreground or background is not 0; a range whose last value is 0 is not
// limited.
namespace colorset {
inline constexpr int kForeground = 0, kBackground = 1, kFirstColumn = 2, kLength = 3;
inline constexpr int kFirstField = 4, kLastField = 5, kFirstRow = 6, kLastRow = 7;
inline constexpr int kSize = 8;
inline constexpr int kSets = 4;
inline constexpr int kPageText = 0, kDataFields = 1, kPromptZone = 2, kInputField = 3;  // C0 to C3
}  // namespace colorset
inline constexpr int kRoutinePhases = 10;

inline constexpr StatePlace GroupColorSets{56};   // of the current row group
inline constexpr StatePlace GroupRoutines{88};    // + phase
inline constexpr StatePlace FieldColorSets{98};   // in force for the current field
inline constexpr StatePlace FieldRoutines{130};   // + phase
inline constexpr StatePlace MapColorSets{208};    // of the current map
inline constexpr StatePlace MapRoutines{240};     // + phase
inline constexpr StatePlace FileColorSets{258};   // of the map file's header
inline constexpr StatePlace FileRoutines{290};    // + phase
inline constexpr StatePlace LineRoutine{290};     // run for every map line read
// Set c (0-3) of a level's colour sets, value v of the set.
constexpr StatePlace ColorSet(StatePlace level, int c, int v = 0) { return level + colorset::kSize * c + v; }
constexpr StatePlace Routine(StatePlace level, int phase) { return level + phase; }

// M item.
inline constexpr StatePlace FormNumber{140};
inline constexpr StatePlace PartNumber{141};
inline constexpr StatePlace MapKind{142};
namespace mapkind {
inline constexpr int kLastFullPage = 3;     // kinds 0 to 3 clear the screen first
inline constexpr int kOneFieldWindow = 4;   // a window, left after its first field
inline constexpr int kWindow = 9;
// MapKind mod kPaging: which page keys go to the map before or after.
inline constexpr int kPaging = 5;
inline constexpr int kNextOnly = 1, kBoth = 2, kPreviousOnly = 3;
}  // namespace mapkind
inline constexpr StatePlace WindowTop{143};
inline constexpr StatePlace WindowBottom{144};
inline constexpr StatePlace WindowLeft{145};
inline constexpr StatePlace WindowWidth{146};
inline constexpr StatePlace FirstShownField{147};
inline constexpr StatePlace LastShownField{148};
inline constexpr StatePlace ClearScreenFlag{149};
// G item.
inline constexpr StatePlace GroupFirstField{150};
inline constexpr StatePlace GroupLastField{151};
inline constexpr StatePlace ListRows{152};
inline constexpr StatePlace ScrollStep{153};
inline constexpr StatePlace RowSpacing{154};
inline constexpr StatePlace RecordsPerEntry{155};
inline constexpr StatePlace ColumnsPerEntry{156};
inline constexpr StatePlace EntryNumberField{157};
inline constexpr StatePlace EntryCount{158};
inline constexpr StatePlace FirstEntry{159};
inline constexpr StateRange GroupItem{GroupFirstField, FirstEntry};
// A G item that shows two rows or more and gives no entry count has this
// many entries.
inline constexpr int kUnboundedEntryCount = 32767;
// E item: count, then the field, column, record and position increments.
// The engine never decodes a P item; its template would fill these places.
inline constexpr StatePlace RepeatCount{160};
inline constexpr StatePlace RepeatFieldStep{161};
inline constexpr StatePlace RepeatColumnStep{162};
inline constexpr StatePlace RepeatRecordStep{163};
inline constexpr StatePlace RepeatPositionStep{164};
inline constexpr StateRange RepeatItem{RepeatCount, RepeatPositionStep};

inline constexpr StatePlace ItemChainedColors{165};    // -1: the item found had a chained C item
inline constexpr StatePlace ItemChainedRoutines{166};  // -1: ... a chained R item
inline constexpr StatePlace ItemCommaCrossed{167};     // -1: a backward search crossed a ","
inline constexpr StatePlace PreviousItemFound{168};
inline constexpr StatePlace ItemFound{169};            // column where the item was found, 0 none
inline constexpr StatePlace ItemScanPos{170};          // search start (negative: backward); 0 at the end
// D item.
inline constexpr StatePlace ItemFieldNo{171};
inline constexpr StatePlace ItemCol{172};
inline constexpr StatePlace ItemInputLength{173};
inline constexpr StatePlace ItemDisplayMode{174};
inline constexpr StatePlace ItemValueType{175};
inline constexpr StatePlace ItemSubType{176};
inline constexpr StatePlace ItemFile{177};
inline constexpr StatePlace ItemRecordType{178};
inline constexpr StatePlace ItemRecordNo{179};
inline constexpr StatePlace ItemPosition{180};  // first column in the record
inline constexpr StatePlace ItemLength{181};    // length in the record
inline constexpr StatePlace ItemExtraDigit{182};   // optional, decoded, not used
inline constexpr StatePlace ItemExtraNumber{183};  // optional, decoded, not used
inline constexpr StatePlace ColorToReplace{184};
inline constexpr StatePlace ReplacementColor{185};

inline constexpr StatePlace TypeAheadOff{190};     // non-zero: no look for page keys while drawing
inline constexpr StatePlace ListMarkerPos{191};    // column * 10 + first character of the marker
inline constexpr StatePlace RecordWritten{192};
inline constexpr StatePlace RecordTypeArg{193};    // record type and number for the record routines
inline constexpr StatePlace RecordNoArg{194};
inline constexpr StatePlace FieldHasColors{195};
inline constexpr StatePlace FieldHasRoutines{196};
inline constexpr StatePlace ScrollingGroup{197};
inline constexpr StatePlace TemplateBase{198};     // added to the first slot of C and R items
inline constexpr StatePlace ParseMode{199};        // 0 decode; -1 find the next occurrence only

// Pending go-to (GotoMap 0: none).
inline constexpr StatePlace GotoMap{200};
inline constexpr StatePlace GotoGroup{201};
inline constexpr StatePlace GotoFirstEntry{202};
inline constexpr StatePlace GotoListOffset{203};
inline constexpr StatePlace GotoField{204};
inline constexpr StateRange GotoTarget{GotoMap, GotoField};
inline constexpr StatePlace TargetField{205};
// Map and field of the last map shown outside a pop-up.
inline constexpr StatePlace MainMap{206};
inline constexpr StatePlace MainField{207};
inline constexpr StateRange MainMapField{MainMap, MainField};
// Position before the last map change, in the order of a go-to.
inline constexpr StatePlace SavedMap{250};
inline constexpr StatePlace SavedGroup{251};
inline constexpr StatePlace SavedFirstEntry{252};
inline constexpr StatePlace SavedListOffset{253};
inline constexpr StatePlace SavedField{254};
inline constexpr StateRange SavedPosition{SavedMap, SavedField};
inline constexpr StatePlace MonoFlag{255};
// Colours of the current field; -1 = no repaint.
inline constexpr StatePlace CurrentFieldForeground{256};
inline constexpr StatePlace CurrentFieldBackground{257};
inline constexpr StateRange CurrentFieldColors{CurrentFieldForeground, CurrentFieldBackground};

inline constexpr StatePlace FieldCount{300};
// Field f (1-99): map line * 1000 + 100 when it held a value when first
// drawn + column; negative = not reachable; 0 = no such field
// (FieldWordCode).
inline constexpr int kMaxField = 99;
constexpr StatePlace FieldWord(int f) { return FieldCount + f; }
constexpr bool IsFieldNumber(int f) { return f >= 1 && f <= kMaxField; }
inline constexpr StateRange FieldWords{FieldWord(1), FieldWord(kMaxField)};
inline constexpr StatePlace PageDrawn{400};

// Row group g (1-4) at 401 + 7g, seven values.
namespace grouptable {
inline constexpr int kFirstField = 0, kLastField = 1, kListOffset = 2, kFirstEntry = 3;
inline constexpr int kFirstColumn = 4, kLastColumn = 5, kLastListColumn = 6;
inline constexpr int kSize = 7;
inline constexpr int kGroups = 4;
}  // namespace grouptable
constexpr StatePlace GroupTable(int g, int v = 0) { return {401 + grouptable::kSize * g + v}; }
inline constexpr StateRange GroupTables{GroupTable(1), GroupTable(grouptable::kGroups, grouptable::kSize - 1)};
inline constexpr StatePlace GroupTableBase{436};  // 401 + 7g of the current group (401 = none)
// Step to enter after the current field; kNextStepStay + a step also drops
// the pending go-to and stays on the current field.
inline constexpr StatePlace NextStep{437};
inline constexpr int kNextStepStay = 100;
inline constexpr StatePlace PageUpScan{438};
inline constexpr StatePlace PageDownScan{439};
inline constexpr StatePlace GroupSwitched{440};
// When FormStartPos is non-zero: the index position of the first map of
// the current form, and that map's line position split into its digits
// above the last four and its last four (FormStartLineCode); set again on
// every change of form.
inline constexpr StatePlace FormStartPos{441};
inline constexpr StatePlace FormStartLineHigh{442};
inline constexpr StatePlace FormStartLineLow{443};
inline constexpr StateRange FormStartIndex{FormStartPos, FormStartLineLow};
// First and last screen row holding fields.
inline constexpr StatePlace FirstFieldRow{444};
inline constexpr StatePlace LastFieldRow{445};
inline constexpr StateRange FieldRowRange{FirstFieldRow, LastFieldRow};
// The list area of the current row group.
inline constexpr StatePlace ListAreaTop{446};
inline constexpr StatePlace ListAreaLeft{447};
inline constexpr StatePlace ListAreaBottom{448};
inline constexpr StatePlace ListAreaRight{449};
inline constexpr StateRange ListArea{ListAreaTop, ListAreaRight};
inline constexpr StatePlace PopupMode{450};
namespace popupmode {
inline constexpr int kNone = 0, kCalling = 1, kInside = 2, kReturning = 3;
}  // namespace popupmode
inline constexpr StatePlace PopupMap{451};  // negative: the window region saved under it is not restored
// The key that closes the pop-up (0 and up: when its field ends with that
// key), or when it ends by itself.
inline constexpr StatePlace PopupKey{452};
namespace popupkey {
inline constexpr int kAfterText = -4;    // and below: as soon as its text is drawn
inline constexpr int kAfterFields = -3;  // once its fields are drawn
inline constexpr int kAfterField = -2;   // after one field
}  // namespace popupkey
// How the caller goes on after the pop-up: 1 edits its field again at once,
// 2 passes the map change first; above 2 the step to go on at (NextStep).
inline constexpr StatePlace PopupState{453};
namespace popupstate {
inline constexpr int kEditAgain = 1, kThroughMapChange = 2;
}  // namespace popupstate
inline constexpr StatePlace PopupWindowMap{454};    // map whose screen region was saved
inline constexpr StatePlace PopupWindowSaved{455};  // -1 = a region is saved
inline constexpr StateRange PopupWindow{PopupWindowMap, PopupWindowSaved};
inline constexpr StatePlace CloseFileAfter{456};
inline constexpr StatePlace RefreshLine{457};
inline constexpr StatePlace RequestCode{458};
inline constexpr StatePlace PopupCalled{459};     // set to 0 when a pop-up map is called
// What a pop-up's routines leave here reaches the caller.
inline constexpr StateRange PopupAnswers{PopupMode, PopupCalled};
// While a pop-up map runs, the caller's places below the pop-up's answers
// are kept aside, and its field and map-line texts.
inline constexpr StateRange PopupCallerState{FileRecordLength(1), ListAreaRight};
static_assert(PopupCallerState.last.index + 1 == PopupAnswers.first.index);

// ---- FormState: the shared field services (460-474)
//
// The field services of the forms program take their arguments and give
// their results here. Some services read a place in a role of their own;
// each role keeps its name, defined as the place it shares.

// The field a service works on. The section check answers here (0 none, 1
// some, 2 all of the section filled), and so does a text mark of the
// form-status bookkeeping (-1 when the field was emptied).
inline constexpr StatePlace FieldSelector{460};
inline constexpr StatePlace SectionResult = FieldSelector;
inline constexpr StatePlace MarkEmptied = FieldSelector;
// FieldDescriptor: 461 to 470.
inline constexpr StatePlace DescColumn{461};
inline constexpr StatePlace MarkItem = DescColumn;  // the item of a text mark
inline constexpr StatePlace DescWidth{462};
inline constexpr StatePlace DescTable{463};
inline constexpr StatePlace DescRecord{464};
inline constexpr StatePlace DescPosition{465};
inline constexpr StatePlace DescLength{466};
inline constexpr StatePlace DescLine{467};
// The record write of a form page notes the map and field just stored in
// the places of the descriptor's map and field.
inline constexpr StatePlace DescMap{468};
inline constexpr StatePlace StoredFieldMap = DescMap;
inline constexpr StatePlace DescField{469};
inline constexpr StatePlace StoredField = DescField;
inline constexpr StatePlace DescFormat{470};
inline constexpr StateRange FieldDescriptor{DescColumn, DescFormat};
inline constexpr StatePlace SignMode{471};
// The section check takes its list number in the place of KeepEntryTexts.
inline constexpr StatePlace KeepEntryTexts{472};
inline constexpr StatePlace SectionList = KeepEntryTexts;
inline constexpr StateRange RoutineArgs{FieldSelector, {474}};

// ---- FormState: the programs' places (475-542; the engine leaves them
// alone). They are named in the programs' own headers: forms/places.h holds
// those that several programs read, each program's places.h its own.

inline constexpr StatePlace FirstProgramPlace{475};
inline constexpr StatePlace LastProgramPlace{542};

// ---- FormText

inline constexpr TextPlace SearchText{0};
inline constexpr TextPlace EntryText{1};     // value of the current field
inline constexpr TextPlace EntryBlank{2};    // screen text under the field as drawn
inline constexpr TextPlace EntryMask{3};     // picture of the field
inline constexpr TextPlace EntryAux{4};
inline constexpr TextPlace EntryDisplay{5};  // display text of the value
inline constexpr TextPlace CurrentMapLine{6};
inline constexpr TextPlace RecordText{7};
inline constexpr TextPlace PreviousValue{9};
inline constexpr int kMapLines = 25;
constexpr TextPlace MapLines(int r) { return {10 + r}; }     // r 1-25: as shown, items from column 81
constexpr TextPlace ScreenLines(int r) { return {35 + r}; }  // r 1-25: 80 columns as first drawn
constexpr TextPlace FileBuffers(int d) { return {60 + d}; }  // d 1-9: record buffer of data file d
constexpr bool IsMapLine(int r) { return r >= 1 && r <= kMapLines; }
// The caller's texts kept aside while a pop-up map runs: the field's texts
// and the map lines.
inline constexpr TextRange PopupCallerText{EntryText, ScreenLines(kMapLines)};
// 70-189 and 193-199: the programs' texts, named in the programs' headers.
inline constexpr TextPlace FirstProgramText{70};
inline constexpr TextPlace LastProgramText{189};
inline constexpr TextPlace FirstLateProgramText{193};
inline constexpr TextPlace LastLateProgramText{199};
inline constexpr TextPlace HotSpotText{190};
inline constexpr TextPlace ParseKey{191};
inline constexpr TextPlace ParseText{192};

}  // namespace kevul
