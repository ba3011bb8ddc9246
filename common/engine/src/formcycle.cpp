// The form engine's cycle: its entry, the loop over its steps and the
// routine calls that the steps share.
#include "common/engine/formcycle.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/formengine.h"
#include "common/engine/mapfile.h"
#include "common/engine/mapitem.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/editor.h"
#include "common/text/picture.h"
#include "formcycle_steps.h"

namespace kevul {

namespace formcycle {

// Runs the form engine on a map file: RunFormMap reads the header when the file changes or a
// negative start map asks for it, sets the target map, loads the index and starts a Cycle. The
// cycle goes from step to step, each one naming the next, until kLeave comes up or the engine has
// ended. Steps and routines pass values through the shared FormState and FormText places. The text
// helpers cut and place values in lines by columns counted from 1.
std::string ZeroFilled(int value, int width) {
  std::string s = std::to_string(std::abs(value));
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

std::string Fit(std::string s, int length) { return text::LeftIn(s, static_cast<std::size_t>(std::max(length, 0))); }

// Overwrites in place and pads a shorter line with blanks first, so the columns after the value do
// not move. A column below 1 leaves the line as it was.
void PutAt(std::string& line, int column, const std::string& value) {
  if (column < 1) return;
  const std::size_t at = static_cast<std::size_t>(column - 1);
  if (line.size() < at + value.size()) line.resize(at + value.size(), ' ');
  line.replace(at, value.size(), value);
}

// Cuts the value at column 80, because the map's items start at column 81 and must stay readable:
// five characters at column 78 have room for three.
void PutOnScreenColumns(std::string& mapLine, int column, const std::string& value) {
  if (column < 1 || column > TextScreen::kCols) return;
  const std::size_t room = static_cast<std::size_t>(TextScreen::kCols - column + 1);
  PutAt(mapLine, column, value.size() > room ? value.substr(0, room) : value);
}

std::string Columns(const std::string& text, int from, int length) {
  if (from < 1 || length < 1) return Fit({}, length);
  return Fit(std::string(text::Mid(text, static_cast<std::size_t>(from), static_cast<std::size_t>(length))), length);
}

void ToMonochrome(FormState& s, StatePlace level) {
  for (int c = 0; c < colorset::kSets; ++c) {
    int fg = s[ColorSet(level, c, colorset::kForeground)], bg = s[ColorSet(level, c, colorset::kBackground)];
    if (fg == 0 && bg == 0) continue;  // a set not in force stays so
    MonoColors(fg, bg);
    s[ColorSet(level, c, colorset::kForeground)] = ClampInt16(fg);
    s[ColorSet(level, c, colorset::kBackground)] = ClampInt16(bg);
  }
}

void Cycle::Run() {
  Step step = Step::kLocateMap;
  while (step != Step::kLeave && !e_.ended) {
    // Set before the step runs, since ParseMapItem switches row groups by this place and the
    // missing-routine text shows it.
    s_[EngineStep] = Number(step);
    step = Do(step);
  }
}

Step Cycle::Do(Step step) {
  switch (step) {
    case Step::kLeave: return Step::kLeave;
    case Step::kLocateMap: return LocateMap();
    case Step::kReadLines: return ReadLines();
    case Step::kDrawPageText: return DrawText();
    case Step::kDrawFields: return DrawFields();
    case Step::kEnterPage: return EnterPage();
    case Step::kFindField: return FindField();
    case Step::kPaintPromptZone:
    case Step::kPaintInputField: return Paint();
    case Step::kPrepareInput: return PrepareInput();
    case Step::kBeforeInput: return BeforeInput();
    case Step::kEdit: return Edit();
    case Step::kAfterInput: return AfterInput();
    case Step::kShowChangedValue: return ShowChangedValue();
    case Step::kStoreValue: return StoreValue();
    case Step::kLeaveField: return LeaveField();
    case Step::kChangeMap: return ChangeMap();
    case Step::kNavigate: return Navigate();
    case Step::kRepaintFieldLeft:
    case Step::kRepaintRowLeft: break;
  }
  return EndOfField();  // the two repaints, then the end of the cycle
}

bool Cycle::Call(int code) {
  s_[RoutineCode] = ClampInt16(code);
  return CallRoutine(e_);
}

// The routines of phase p: the row group's first (when it differs from the
// field's and is a p9nn routine), then the field's.
bool Cycle::RunPhase(int phase) {
  const int group = s_[Routine(GroupRoutines, phase)];
  const int own = s_[Routine(FieldRoutines, phase)];
  // A group routine equal to the field's runs once only, as the field's. In phase 3, 3901 counts
  // as the group's own and 3100 does not. A failed group routine keeps the field's from running.
  if (group != own && RoutineNumber::Decode(group).IsGroupRoutineOf(phase) && !Call(group)) return false;
  if (own != 0 && !Call(own)) return false;
  return true;
}

bool Cycle::TargetsZero() const { return s_[TargetMap] == 0 && s_[TargetMapPos] == 0; }

bool Cycle::SamePlace() const { return s_[TargetMap] == s_[MapNumber] && s_[TargetMapPos] == s_[MapPos]; }

bool Cycle::EditAgain() const { return s_[FieldError] > status::kEmpty; }

int Cycle::InputLengthOfItem() const { return ItemInputWidth(s_); }

// A tax identifier is handled as upper-case text; other types pass unchanged.
int Cycle::EntryType() const {
  return s_[ItemValueType] == kTaxIdentifierType ? kUpperTextType : s_[ItemValueType];
}

// An item without a sub-type (0) takes its entry type, so the tax identifier rule applies here
// too.
int Cycle::SubType() const {
  if (s_[CurrentField] == 0) return kNoInputSubType;
  const int type = EntryType();
  return s_[ItemSubType] == 0 ? type : s_[ItemSubType];
}

// Sets all the inputs of ParseMapItem on each call, so nothing left from an earlier search counts.
// A negative `at` searches backward.
bool Cycle::DecodeItemAt(const char* key, const std::string& line, int at, int mode) {
  t_[ParseKey] = key;
  t_[ParseText] = line;
  s_[ItemScanPos] = ClampInt16(at);
  s_[TemplateBase] = 0;
  s_[ParseMode] = ClampInt16(mode);
  return ParseMapItem(e_);
}

void Cycle::Picture(int code) {
  FormatPicture(ClampInt16(code), PictureBlock(&t_.At(EntryText.index), 5), lib_.platform.clock());
}

}  // namespace formcycle

void RunFormMap(FormEngine& engine, std::int16_t& fileNo, std::int16_t& startMap) {
  // The engine sets the message place of a drawn page at every call.
  constexpr std::int16_t kMessageRow = 1, kMessageColumn = 30;
  // Page text and data fields start light grey.
  constexpr std::int16_t kStartForeground = 7;
  FormState& s = engine.state;
  FormCycleState& c = engine.cycle;
  // Tested before the signs are dropped below. The kept number is signed, so going from file 5 to
  // -5 also starts afresh.
  if (fileNo != c.lastFileNo || startMap < 0) c.initialised = false;
  c.oneShot = fileNo < 0;
  c.lastFileNo = fileNo;
  // Both arguments are references: the caller gets them back without their signs.
  fileNo = ClampInt16(std::abs(static_cast<int>(fileNo)));
  startMap = ClampInt16(std::abs(static_cast<int>(startMap)));
  if (!c.initialised) {
    s.Clear();
    engine.text.Clear();
    engine.map = MapFileState{};
    s[FileRecordLength(fileNo)] = -1;
    s[ColorSet(FileColorSets, colorset::kPageText)] = kStartForeground;
    s[ColorSet(FileColorSets, colorset::kDataFields)] = kStartForeground;
    ReadMapHeader(engine, fileNo);
    // Leaves `initialised` false, so the next call reads the header again.
    if (engine.ended) return;
    c.initialised = true;
    c.hotSpotsMap = 0;
  }
  // Equal positions make FindMap search by number; start map 0 replaces the position with 1 below.
  s[TargetMapPos] = s[MapPos];
  s[TargetMap] = startMap;
  // Start map 0 is the first map of the file, by position, on every call
  // (also when that map is the one shown).
  c.startByPosition = startMap == 0;
  if (startMap == 0) s[TargetMapPos] = 1;
  s[MessageRowDefault] = kMessageRow;
  s[MessageColDefault] = kMessageColumn;
  engine.lib.shared.MessageRow = 0;
  // Runs on each call, also when the header was not read again.
  LoadMapIndex(engine);
  if (engine.ended) return;
  // Comes after the header, whose C items may have set the file's colours.
  if (s[MonoFlag] != 0) formcycle::ToMonochrome(s, FileColorSets);
  c.signEntry = engine.lib.shared.KeyCode == editcmd::kEngineMarker;
  // The marker is used up here, so that it is not taken for a key later.
  if (c.signEntry) engine.lib.shared.KeyCode = 0;
  formcycle::Cycle(engine).Run();
}

}  // namespace kevul
