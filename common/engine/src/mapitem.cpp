// The decoder of map items.
#include "common/engine/mapitem.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/engine/packedcodes.h"
#include "common/text/numtext.h"
#include "formcycle_steps.h"

namespace kevul {

namespace {

// Digit widths of an item's groups, 0 ends the list; kOptional: when the
// item has ended, stop (the optional places keep their values), otherwise
// read one digit and go on.
constexpr int kOptional = -1;

struct ItemTemplate {
  char letter;
  StatePlace firstSlot;
  int multiplier;  // the first digit picks the set or phase: slot += multiplier * digit
  std::array<int, 16> widths;
};

// C and R items fill the field level; TemplateBase moves them to another.
constexpr std::array<ItemTemplate, 7> kTemplates{{
    {'C', FieldColorSets, colorset::kSize, {2, 2, 2, 2, 2, 2, 2, 2}},
    {'D', ItemFieldNo, 0, {2, 2, 2, 1, 1, 1, 1, 2, 3, 3, 2, kOptional, 2, 2, 1}},
    {'E', RepeatItem.first, 0, {2, 1, 1, 1, 1}},
    {'G', GroupItem.first, 0, {2, 2, 2, 2, 1, 1, 2, 2, 4, 4}},
    {'M', FormNumber, 0, {2, 2, 1, 2, 2, 2, 2, 2, 2, 1}},
    {'P', RepeatItem.first, 0, {1, 3, 3, 1}},  // never decoded by the engine
    {'R', FieldRoutines, 1, {3}},
}};

const ItemTemplate* TemplateOf(char letter) {
  for (const ItemTemplate& t : kTemplates)
    if (t.letter == letter) return &t;
  return nullptr;
}

// Copies n places from one level to another.
void CopyPlaces(FormState& s, StatePlace to, StatePlace from, int n) {
  for (int i = 0; i < n; ++i) s[to + i] = s[from + i];
}
constexpr int kLevelPlaces = colorset::kSets * colorset::kSize + kRoutinePhases;  // 42

class Decoder {
 public:
  Decoder(FormState& s, const std::string& key, const std::string& t) : s_(s), key_(key), t_(t) {}

  // One call: search, decode the item found and its chain (steps 1 to 9).
  void Run() {
    s_[RoutineCode] = 0;
    s_[RecordFileNo] = 0;
    s_[ItemChainedColors] = 0;
    s_[ItemChainedRoutines] = 0;
    s_[ItemCommaCrossed] = 0;
    s_[PreviousItemFound] = s_[ItemFound];
    s_[ItemFound] = 0;
    const int scan = s_[ItemScanPos];
    if (scan != 0) {
      int p = Search(scan);
      // P items, and letters without a template, are never decoded.
      while (p != 0 && Skipped(At(p))) p = Search(scan < 0 ? -p : p + 1);
      if (p != 0) Chain(p);
    }
    Finish();
  }

  char letter() const { return firstLetter_; }

 private:
  // The text as far as the decoder reads it: a scan position is a 16-bit
  // place, so items past its last column do not exist.
  int Length() const { return static_cast<int>(std::min<std::size_t>(t_.size(), kLastItemColumn)); }
  char At(int col) const { return col >= 1 && col <= Length() ? t_[static_cast<std::size_t>(col - 1)] : '\0'; }
  static bool IsLetter(char c) { return static_cast<unsigned char>(c) >= 'A'; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool InItem(char c) { return IsDigit(c) || c == '-'; }
  bool Skipped(char letter) const {
    const ItemTemplate* tp = TemplateOf(letter);
    return tp == nullptr || (letter == 'P' && s_[ParseMode] < 1);
  }
  bool MatchAt(int col) const {
    if (key_ == "*") return IsLetter(At(col));
    return !key_.empty() && col >= 1 && col + static_cast<int>(key_.size()) - 1 <= Length() &&
           t_.compare(static_cast<std::size_t>(col - 1), key_.size(), key_) == 0;
  }

  // The column of the key from `from` on (negative: backward from one
  // before -from down to the first item column), or 0.
  int Search(int from) {
    const int len = Length();
    if (from > 0 && key_ != "*") {
      if (key_.empty() || from > len) return 0;
      const std::size_t at = std::string_view(t_).substr(0, static_cast<std::size_t>(len)).find(key_, static_cast<std::size_t>(from - 1));
      return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
    }
    if (from > 0) {
      for (int c = from; c <= len; ++c)
        if (MatchAt(c)) return c;
      return 0;
    }
    for (int c = std::min(-from - 1, len); c >= kFirstItemColumn; --c) {
      if (MatchAt(c)) return c;
      if (At(c) == ',') s_[ItemCommaCrossed] = -1;
    }
    return 0;
  }

  void Chain(int p) {
    s_[ItemFound] = ClampInt16(p);
    bool first = true;
    for (;;) {
      const char letter = At(p);
      if (first) firstLetter_ = letter;
      if (letter == 'M') {
        s_[TemplateBase] = kMapTemplateBase;
        if (first && s_[ParseMode] == kParseDecode) CopyPlaces(s_, MapColorSets, FileColorSets, kLevelPlaces);
      } else if (letter == 'G') {
        s_[TemplateBase] = kGroupTemplateBase;
        if (first) CopyPlaces(s_, GroupColorSets, MapColorSets, kLevelPlaces);
      }
      int next = Skipped(letter) ? SkipDigits(p + 1) : Decode(p, first);
      // Up to the next letter: a "," or ";" on the way ends the chain.
      bool separated = false;
      const int len = Length();
      while (next <= len && !IsLetter(At(next))) {
        if (At(next) == ',' || At(next) == ';') separated = true;
        ++next;
      }
      if (next > len) {
        s_[ItemScanPos] = 0;
        return;
      }
      if (s_[ParseMode] == kParseFindNext) {
        s_[ItemScanPos] = ClampInt16(Search(next));
        return;
      }
      if (separated) {
        s_[ItemScanPos] = ClampInt16(next);
        return;
      }
      p = next;
      first = false;
    }
  }

  int SkipDigits(int col) const {
    while (InItem(At(col))) ++col;
    return col;
  }

  // Decodes the item at column p; returns the column after it.
  int Decode(int p, bool first) {
    const char letter = At(p);
    const ItemTemplate& tp = *TemplateOf(letter);
    if (letter == 'D') {
      // The field level goes back to the group level where the previous
      // field had colours or routines of its own.
      if (s_[FieldHasColors] != 0) CopyPlaces(s_, FieldColorSets, GroupColorSets, colorset::kSets * colorset::kSize);
      if (s_[FieldHasRoutines] != 0) CopyPlaces(s_, FieldRoutines, GroupRoutines, kRoutinePhases);
      decodedD_ = true;
    }
    if (letter == 'G') decodedG_ = true;
    int slot = tp.firstSlot.index;
    if (letter == 'C' || letter == 'R') slot += s_[TemplateBase];
    if (!first && letter == 'C') s_[ItemChainedColors] = -1;
    if (!first && letter == 'R') s_[ItemChainedRoutines] = -1;
    int col = p + 1;
    int selector = 0;
    if (tp.multiplier != 0) {
      if (IsDigit(At(col))) selector = At(col++) - '0';
      slot += tp.multiplier * selector;
    }
    const bool store = !(letter == 'C' && selector >= colorset::kSets);
    const int firstSlot = slot;
    for (int w : tp.widths) {
      if (w == 0) break;
      if (w == kOptional) {
        if (!InItem(At(col))) break;
        w = 1;
      }
      std::int16_t value = 0;
      if (InItem(At(col))) {
        const int start = col;
        while (col - start < w && InItem(At(col))) ++col;
        // At most four characters: the value always fits.
        value = ClampInt16(static_cast<long long>(
            ReadDecimal(std::string_view(t_).substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(col - start)))));
      }
      if (store) s_.At(slot) = value;
      ++slot;
    }
    if (letter == 'C' && store && s_[MonoFlag] != 0) {
      int fg = s_.At(firstSlot), bg = s_.At(firstSlot + 1);
      MonoColors(fg, bg);
      s_.At(firstSlot) = ClampInt16(fg);
      s_.At(firstSlot + 1) = ClampInt16(bg);
    }
    if (letter == 'R') {
      std::int16_t& routine = s_.At(firstSlot);
      routine = RoutineNumber{selector, routine}.Code();
      if (s_[RoutineCode] == 0) s_[RoutineCode] = routine;
    }
    return SkipDigits(col);
  }

  void Finish() {
    s_[TemplateBase] = 0;
    s_[ParseMode] = 0;
    if (decodedG_ && s_[ListRows] >= 2) {
      if (s_[EntryCount] == 0) s_[EntryCount] = kUnboundedEntryCount;
      if (s_[FirstEntry] == 0) s_[FirstEntry] = 1;
    }
    if (decodedD_) {
      s_[RecordFileNo] = s_[ItemFile];
      s_[RecordTypeArg] = s_[ItemRecordType];
      s_[RecordNoArg] = s_[ItemRecordNo];
      s_[FieldHasColors] = s_[ItemChainedColors];
      s_[FieldHasRoutines] = s_[ItemChainedRoutines];
    }
  }

  FormState& s_;
  const std::string& key_;
  const std::string& t_;
  char firstLetter_ = '\0';
  bool decodedD_ = false, decodedG_ = false;
};

// A map begins: the levels below the map start from it, and the row groups
// of its M line are registered.
void SetUpMap(FormState& s, FormText& text) {
  s[GroupCount] = 0;
  s[LastShownField] = kMaxField;
  s[ClearScreenFlag] = s[MapKind] >= 0 && s[MapKind] <= mapkind::kLastFullPage ? -1 : 0;
  s[ScrollingGroup] = 0;
  CopyPlaces(s, GroupColorSets, MapColorSets, kLevelPlaces);
  CopyPlaces(s, FieldColorSets, MapColorSets, kLevelPlaces);
  s.Clear(GroupTables);
  // The group of the map shown before is no group of this map.
  s[GroupTableBase] = ClampInt16(GroupTable(0).index);

  // What the M item's decoding leaves is kept through the group searches.
  constexpr StatePlace kKept[] = {RoutineCode, RecordFileNo, ItemChainedColors, ItemChainedRoutines,
                                  ItemCommaCrossed, PreviousItemFound, ItemFound, ItemScanPos};
  std::int16_t kept[std::size(kKept)];
  for (std::size_t i = 0; i < std::size(kKept); ++i) kept[i] = s[kKept[i]];
  const std::string groupKey = "G";
  s[ItemScanPos] = kFirstItemColumn;
  for (int g = 1; g <= grouptable::kGroups && s[ItemScanPos] != 0; ++g) {
    s[ParseMode] = kParseFindNext;
    Decoder(s, groupKey, text[ParseText]).Run();
    if (s[ItemFound] == 0) break;
    s[GroupCount] = ClampInt16(g);
    s[GroupTable(g, grouptable::kFirstField)] = s[GroupFirstField];
    s[GroupTable(g, grouptable::kLastField)] = s[GroupLastField];
    s[GroupTable(g, grouptable::kListOffset)] = 0;
    s[GroupTable(g, grouptable::kFirstEntry)] = s[FirstEntry];
    if (s[ListRows] > 1 && s[ScrollStep] != 0) s[ScrollingGroup] = -1;
  }
  for (std::size_t i = 0; i < std::size(kKept); ++i) s[kKept[i]] = kept[i];
  s[GroupSwitched] = 0;
  s.Clear(GroupItem);
}

// Screen row and column of a field as its field word gives them.
int FieldRow(const FormState& s, int f) { return FieldWordCode::Of(s, f).line; }
int FieldColumn(const FormState& s, int f) { return FieldWordCode::Of(s, f).column; }

// Leaves the current row group: its place in the list is kept in its
// table entry, and the fields that follow belong to no group. While the
// page is first drawn the list offset is the row being drawn, not the
// group's place: the entry keeps the offset it has (0 from the M line, or
// the one a go-to gave it).
void LeaveGroup(FormState& s) {
  const bool drawing = s[PageDrawn] == 0;
  if (drawing) s[ListOffset] = 0;
  const StatePlace entry{s[GroupTableBase]};
  if (entry.index >= GroupTable(1).index) {
    if (!drawing) s[entry + grouptable::kListOffset] = s[ListOffset];
    s[entry + grouptable::kFirstEntry] = s[FirstEntry];
    s[entry + grouptable::kLastListColumn] = s[ListAreaRight];
  }
  s[CurrentGroup] = 0;
  s[ListOffset] = 0;
  s[FirstShownField] = 1;
  s[LastShownField] = kMaxField;
  s[FieldHasColors] = -1;
  s[FieldHasRoutines] = -1;
  s[GroupTableBase] = ClampInt16(GroupTable(0).index);
  s.Clear(GroupItem);
  CopyPlaces(s, GroupColorSets, MapColorSets, kLevelPlaces);
  s[GroupSwitched] = -1;
}

// Makes the row group that holds field nn current, or leaves the current
// one when nn lies outside it and no group holds it.
void SwitchGroup(FormState& s, FormText& text, int nn, const RoutineRunner& runRoutine) {
  const StatePlace current{s[GroupTableBase]};
  if (current.index >= GroupTable(1).index && nn >= s[current + grouptable::kFirstField] &&
      nn <= s[current + grouptable::kLastField])
    return;
  if (s[GroupSwitched] == 0) LeaveGroup(s);
  s.Clear(ListArea);
  const int groups = std::min<int>(s[GroupCount], grouptable::kGroups);
  for (int g = 1; g <= groups; ++g) {
    const int first = s[GroupTable(g, grouptable::kFirstField)];
    const int last = s[GroupTable(g, grouptable::kLastField)];
    if (nn < first || nn > last) continue;
    // The group's G item, decoded again for its chained colours and routines.
    constexpr StatePlace kKept[] = {ItemScanPos, TemplateBase, ParseMode, ItemFound, PreviousItemFound};
    std::int16_t kept[std::size(kKept)];
    for (std::size_t i = 0; i < std::size(kKept); ++i) kept[i] = s[kKept[i]];
    const std::string key = "G" + std::string(1, static_cast<char>('0' + first / 10 % 10)) +
                            static_cast<char>('0' + first % 10);  // the G item of its first field
    s[ItemScanPos] = kFirstItemColumn;
    s[TemplateBase] = 0;
    s[ParseMode] = kParseDecode;
    Decoder(s, key, text[MapLines(1)]).Run();
    const int routine = s[RoutineCode];
    for (std::size_t i = 0; i < std::size(kKept); ++i) s[kKept[i]] = kept[i];
    s[GroupSwitched] = 0;
    s[CurrentGroup] = ClampInt16(g);
    s[ListOffset] = s[GroupTable(g, grouptable::kListOffset)];
    s[FirstEntry] = s[GroupTable(g, grouptable::kFirstEntry)];
    s[GroupTableBase] = ClampInt16(GroupTable(g).index);
    if (s[EngineStep] > formcycle::Number(formcycle::Step::kDrawFields)) {
      // The page is drawn: the list area is the group's.
      const int firstColumn = s[GroupTable(g, grouptable::kFirstColumn)];
      const int lastColumn = s[GroupTable(g, grouptable::kLastListColumn)];
      s[ListAreaTop] = ClampInt16(FieldRow(s, first));
      s[ListAreaLeft] = ClampInt16(firstColumn != 0 ? firstColumn : FieldColumn(s, first));
      s[ListAreaBottom] = ClampInt16(FieldRow(s, last));
      s[ListAreaRight] = ClampInt16(lastColumn != 0 ? lastColumn : s[GroupTable(g, grouptable::kLastColumn)]);
      FitListToScreen(s, FieldRow(s, last));
    }
    if (RoutineNumber::IsPhaseZero(routine) && runRoutine) {
      s[RoutineCode] = ClampInt16(routine);
      runRoutine(s, text);
    }
    return;
  }
}

// "D" and two digits: the field number, else -1.
int FieldOfKey(const std::string& key) {
  if (key.size() != 3 || key[0] != 'D' || key[1] < '0' || key[1] > '9' || key[2] < '0' || key[2] > '9') return -1;
  return (key[1] - '0') * 10 + (key[2] - '0');
}

}  // namespace

int ItemRecordWidth(const FormState& s) { return std::max<int>(s[ItemLength], 0); }

int ItemInputWidth(const FormState& s) {
  return s[ItemInputLength] != 0 ? std::max<int>(s[ItemInputLength], 0) : ItemRecordWidth(s);
}

void FitListToScreen(FormState& s, int lastLine) {
  const int spacing = s[RowSpacing];
  if (s[ListRows] < 2 || spacing < 1 || lastLine < 1 || lastLine > kMapLines) return;
  const int fit = (kMapLines - lastLine) / spacing + 1;
  if (s[ListRows] > fit) s[ListRows] = ClampInt16(std::max(fit, 1));
}

FormState DecodeApart(const FormState& state, std::string_view key, const std::string& line) {
  // The decoder alone: no row group switch, no map set up.
  FormState apart = state;
  apart[ItemScanPos] = kFirstItemColumn;
  apart[TemplateBase] = 0;
  apart[ParseMode] = kParseDecode;
  Decoder(apart, std::string(key), line).Run();
  return apart;
}

void ParseMapItem(FormState& state, FormText& text, const RoutineRunner& runRoutine) {
  if (state[EngineStep] >= kGroupSwitchStep) {
    const int nn = FieldOfKey(text[ParseKey]);
    if (nn >= 0) SwitchGroup(state, text, nn, runRoutine);
  }
  const bool decoding = state[ParseMode] == kParseDecode;
  Decoder decoder(state, text[ParseKey], text[ParseText]);
  decoder.Run();
  if (decoding && state[ItemFound] != 0 && decoder.letter() == 'M') SetUpMap(state, text);
}

}  // namespace kevul
