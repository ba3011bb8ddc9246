// The steps of the form engine's cycle and the class that runs them, one
// group of steps a file:
//   formcycle.cpp          the entry, the loop over the steps, the routine calls
//   formcycle_map.cpp      locate the map, read its lines, draw its text
//   formcycle_fields.cpp   draw the fields
//   formcycle_field.cpp    reach the field and prepare its input
//   formcycle_input.cpp    edit, check, show, store and leave the field
//   formcycle_move.cpp     map change and pop-ups, navigation, repaint
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "common/engine/formengine.h"
#include "common/engine/formstate.h"
#include "common/engine/mapitem.h"

namespace kevul {

struct Library;

namespace formcycle {

// The steps, numbered as EngineStep and NextStep hold them: the routines
// read the step being run and may name the step to go on at.
enum class Step : std::int16_t {
  kLeave = 0,  // the engine returns to its caller
  kLocateMap = 1,
  kReadLines = 2,
  kDrawPageText = 3,
  kDrawFields = 4,
  kEnterPage = 5,
  kFindField = 6,
  kPaintPromptZone = 7,
  kPaintInputField = 8,
  kPrepareInput = 9,
  kBeforeInput = 10,
  kEdit = 11,
  kAfterInput = 12,
  kShowChangedValue = 13,
  kStoreValue = 14,
  kLeaveField = 15,
  kChangeMap = 16,  // and the pop-ups, and the return
  kNavigate = 17,
  kRepaintFieldLeft = 18,
  kRepaintRowLeft = 19,
};
inline constexpr Step kLastResumableStep = Step::kRepaintFieldLeft;

constexpr std::int16_t Number(Step step) { return static_cast<std::int16_t>(step); }

static_assert(Number(Step::kDrawFields) == kGroupSwitchStep);

// What a field's routines answer in RoutineResult while the field is drawn
// (1 to 3 print it).
namespace drawn {
inline constexpr int kFromRecord = 1;  // the value again from RecordText, without the list's column offset
inline constexpr int kShown = 3;       // the display is in EntryDisplay
inline constexpr int kSkipField = 4;
inline constexpr int kSkipEntry = 5;   // the rest of this list entry
inline constexpr int kSkipLine = 6;    // the rest of the map line
inline constexpr int kEndFields = 7;
inline constexpr int kDrawAgain = 8;
inline constexpr int kLocateAgain = 9;  // locate the map again
}  // namespace drawn

// A G item's rows shown have two digits.
inline constexpr int kMaxListRows = 100;

// A phase-1 routine that answers this or more in RoutineResult keeps the
// value out of RecordText.
inline constexpr int kRecordKept = 2;

// A D item's display mode counts mod kDisplayModes; mode 0 shows the field
// without input.
inline constexpr int kDisplayModes = 5;
// A sub-type from this one on takes no input: the editor waits for a key.
inline constexpr int kNoInputSubType = 9;
// Value types: text below kFirstNumberType, numbers from it on; types from
// kFirstPictureType on take their picture from the sub-type.
inline constexpr int kFirstNumberType = 3;
inline constexpr int kFirstPictureType = 5;
// A tax identifier is edited as upper-case text.
inline constexpr int kTaxIdentifierType = 9, kUpperTextType = 1;

// Small text pieces of the steps.
std::string ZeroFilled(int value, int width);  // the digits of |value|
std::string Fit(std::string s, int length);    // cut or padded with blanks
// Puts `value` into `line` at column `column` (from 1), growing the line.
void PutAt(std::string& line, int column, const std::string& value);
// The same into the screen columns of a map line: what would pass column
// 80 is cut, so that the line's items are never overwritten.
void PutOnScreenColumns(std::string& mapLine, int column, const std::string& value);
// `length` columns of a text from column `from`; blanks where it has none.
std::string Columns(const std::string& text, int from, int length);

// The four colour sets of a level turned to their monochrome pairs.
void ToMonochrome(FormState& s, StatePlace level);

class Cycle {
 public:
  explicit Cycle(FormEngine& e) : e_(e), s_(e.state), t_(e.text), lib_(e.lib) {}

  void Run();

 private:
  Step Do(Step step);

  // The routines (formcycle.cpp). Each gives false once the program is
  // ended: the step stops there.
  bool Call(int code);
  bool RunPhase(int phase);
  bool TargetsZero() const;
  bool SamePlace() const;
  // A field whose check left an error above "empty" is edited again.
  bool EditAgain() const;
  int InputLengthOfItem() const;
  // The sub-type of the current field's input, from its D item (0 is the
  // value type); with no current field the editor only waits for a key.
  // The field's value type as the editor and the store take it: a tax
  // identifier is upper-case text.
  int EntryType() const;
  int SubType() const;
  // Decodes the first `key` item of a line from column `at` on; false when
  // a routine run by a row group switch ended the program.
  bool DecodeItemAt(const char* key, const std::string& line, int at = kFirstItemColumn, int mode = kParseDecode);
  void Picture(int code);

  // Locate the map, read its lines, draw its text (formcycle_map.cpp).
  Step LocateMap();
  void RestartReaderOnMapFile();
  void TakeMap(int indexPos, int number, double linePosition);
  void NoteFormStart();
  Step ReadLines();
  Step DrawText();

  // Draw the fields (formcycle_fields.cpp).
  Step DrawFields();
  int TakeGoTo();
  void RestoreListArea();
  int DrawAllFields(bool listAreaOnly);
  int DrawEntries(int line, int field, bool first);
  int TypeAhead(bool first, bool inList);
  void NoteListDrawn(int line, int column, int length, int held);
  void ClearRowsPastLists();
  bool FetchRecord();
  int DrawField(int line, int field, bool first);
  void GrowListArea(int row, int column, int length);

  // Reach the field and prepare its input (formcycle_field.cpp).
  Step EnterPage();
  Step FindField();
  Step Paint();
  Step PrepareInput();
  Step BeforeInput();

  // Edit, check, show, store and leave the field (formcycle_input.cpp).
  Step Edit();
  void KeepEmptyCents();
  Step AfterInput();
  Step ShowChangedValue();
  Step StoreValue();
  std::int32_t RecordOfEntry() const;
  Step LeaveField();

  // Map change and pop-ups, navigation, repaint (formcycle_move.cpp).
  Step ChangeMap();
  void AfterPopup();
  Step Navigate();
  Step EndOfField();
  Step Resume(int step);
  void RepaintLeft();
  void RepaintZoneFields(int row, int zoneColumn, int zoneLength);
  bool PromptInForce() const;
  bool PromptRange(int field) const;

  // A list's rows drawn in this drawing of the fields: where its entry
  // lies on its first row, how many rows it shows and how many hold an
  // entry, and its page colours. The rows past the last entry are cleared
  // once the lines are drawn.
  struct ListDrawn {
    int top = 0, bottom = 0, left = 0, right = 0;
    int rows = 0, spacing = 0, held = 0;
    int foreground = 0, background = 0;
  };

  FormEngine& e_;
  FormState& s_;
  FormText& t_;
  Library& lib_;
  double linePosition_ = 0;  // of the map shown
  bool pageEntry_ = false;   // the phase-5 routines are due: once a drawing
  std::array<ListDrawn, grouptable::kGroups + 1> listsDrawn_{};
  // Entries of the current list whose rest a field's verdict skipped.
  std::bitset<kMaxListRows> entriesSkipped_;
  int entriesGroup_ = 0;
};

}  // namespace formcycle
}  // namespace kevul
