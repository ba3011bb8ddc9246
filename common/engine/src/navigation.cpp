// The navigation keys of the form engine.
#include "common/engine/navigation.h"

#include <algorithm>
#include <cstdlib>

#include "common/base/int16.h"
#include "common/engine/formengine.h"
#include "common/engine/formpage.h"
#include "common/engine/mapitem.h"
#include "common/engine/packedcodes.h"
#include "common/screen/input.h"
#include "formcycle_steps.h"

namespace kevul {

namespace {

// Carries out one navigation key on the caller's form state: Key picks a move, and the move writes
// the new position straight into that state. In a row group the position is a pair, the field and
// the row offset in ListOffset, so Up, Down, Left and Right look for a neighbouring row before
// they fall back on a plain field move. Plain moves end in Go, which drops the offset once the
// target lies outside the current list.
class Navigator {
 public:
  Navigator(FormState& s, const FormText& t) : s_(s), t_(t), count_(std::min<int>(s[FieldCount], kMaxField)) {}

  bool Key(int key) {
    const int field = s_[CurrentField];
    if (field == 0 && key != keycode::kPgUp && key != keycode::kPgDn) return false;
    switch (key) {
      case keycode::kHome:
        // Go keeps the offset when field 1 is in the current list, so it is cleared first to land
        // on the top row.
        s_[ListOffset] = 0;
        Go(1, +1);
        break;
      case keycode::kEnd: End(); break;
      case keycode::kUp: Up(); break;
      case keycode::kDown: Down(); break;
      case keycode::kPgUp: Page(-1); break;
      case keycode::kPgDn: Page(+1); break;
      case keycode::kLeft: case keycode::kBackspace:
        Left();
        s_[CursorStart] = key == keycode::kLeft ? -1 : 0;
        break;
      case keycode::kRight: Right(); break;
      case kLastOnLineKey: LastOnLine(); break;
      default: break;
    }
    return scrolled_;
  }

 private:
  // The range test comes first, so no field word outside 1 to count_ is looked up; Line and Column
  // have no such test, and their callers check Reachable before them.
  bool Reachable(int f) const { return f >= 1 && f <= count_ && FieldWordCode::Of(s_, f).Reachable(); }
  int Line(int f) const { return FieldWordCode::Of(s_, f).line; }
  int Column(int f) const { return FieldWordCode::Of(s_, f).column; }
  int GroupFirst() const { return s_[GroupTable(s_[CurrentGroup], grouptable::kFirstField)]; }
  int GroupLast() const { return s_[GroupTable(s_[CurrentGroup], grouptable::kLastField)]; }
  // GroupFirst and GroupLast index the group table with CurrentGroup, so this range test must come
  // before them.
  bool InList() const {
    return s_[CurrentGroup] >= 1 && s_[CurrentGroup] <= grouptable::kGroups && s_[ListRows] >= 2;
  }
  bool InCurrentGroup(int f) const { return InList() && f >= GroupFirst() && f <= GroupLast(); }

  // Field f, or the next reachable one in the direction; none: stay.
  void Go(int f, int direction) {
    while (f >= 1 && f <= count_ && !Reachable(f)) f += direction;
    if (!Reachable(f)) return;
    if (!InCurrentGroup(f)) s_[ListOffset] = 0;
    s_[CurrentField] = ClampInt16(f);
  }

  // The last field of the map; when the map ends with a list, the list's
  // first field on its last row that holds an entry. From outside the list
  // the row is handed to the list's table entry, which the group switch
  // takes it from.
  void End() {
    const int g = std::min<int>(s_[GroupCount], grouptable::kGroups);
    if (g > 0 && s_[GroupTable(g, grouptable::kLastField)] >= count_) {
      const int first = s_[GroupTable(g, grouptable::kFirstField)];
      int rows = s_[ListRows], entries = s_[EntryCount], firstEntry = s_[FirstEntry];
      // ListRows, EntryCount and FirstEntry describe the current group only; for another group
      // they are decoded into a separate state, which leaves the current one untouched.
      if (s_[CurrentGroup] != g) {
        const FormState item = DecodeApart(s_, "G" + TwoDigits(first), t_[MapLines(1)]);
        rows = item[ListRows];
        entries = item[EntryCount] != 0 ? item[EntryCount] : kUnboundedEntryCount;
        firstEntry = s_[GroupTable(g, grouptable::kFirstEntry)];
      }
      if (rows >= 2) {
        // With 4 rows and 5 entries, first entry 1 gives min(4, 5) - 1 = 3, and first entry 5
        // gives min(4, 1) - 1 = 0. A list without entries would give a negative row, which the
        // clamp turns into 0.
        const int offset = std::clamp(std::min(rows, entries - firstEntry + 1) - 1, 0, rows - 1);
        s_[ListOffset] = ClampInt16(offset);
        s_[GroupTable(g, grouptable::kListOffset)] = ClampInt16(offset);
        for (int f = first; f <= s_[GroupTable(g, grouptable::kLastField)]; ++f)
          if (Reachable(f)) {
            // Set directly, since Go would clear the offset just stored when the list is not yet
            // the current group.
            s_[CurrentField] = ClampInt16(f);
            return;
          }
      }
    }
    Go(count_, -1);
  }

  static std::string TwoDigits(int n) {
    return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
  }

  // The field on the nearest line above (-1) or below (+1) with the nearest column.
  void Nearest(int direction) {
    const int from = s_[CurrentField];
    const int line = Reachable(from) ? Line(from) : 0;
    const int column = Reachable(from) ? Column(from) : 0;
    int target = 0, targetLine = 0, best = 1 << 30;
    for (int f = from + direction; f >= 1 && f <= count_; f += direction) {
      if (!Reachable(f)) continue;
      // The first reachable field on another line fixes the target line; the scan ends at the next
      // reachable field off that line, so it relies on fields being numbered line by line.
      if (targetLine == 0) {
        if (Line(f) == line) continue;
        targetLine = Line(f);
      }
      if (Line(f) != targetLine) break;
      const int distance = std::abs(Column(f) - column);
      // On a tie the field met first stays: from column 20, with fields at 10 and 30, Down takes
      // the lower-numbered one and Up the higher.
      if (distance < best) {
        best = distance;
        target = f;
      }
    }
    if (target != 0) Go(target, direction);
  }

  void Up() {
    if (InCurrentGroup(s_[CurrentField])) {
      if (s_[ListOffset] > 0) {
        --s_[ListOffset];
        return;
      }
      // Scroll changes the state, so it is called last. With 4 rows and a step of 4, going up from
      // entry 5 makes entry 1 the first, and offset 3 then stands on entry 4.
      if (s_[FirstEntry] > 1 && Scroll(-1)) {
        s_[ListOffset] = ClampInt16(s_[ListRows] - 1);
        return;
      }
    }
    Nearest(-1);
  }

  void Down() {
    if (InCurrentGroup(s_[CurrentField])) {
      const int next = s_[ListOffset] + 1;
      // The next row must exist and hold an entry: with first entry 5 of 5, next is 1 and 5 + 1
      // exceeds 5, so the cursor leaves the list instead.
      if (next < s_[ListRows] && s_[FirstEntry] + next <= s_[EntryCount]) {
        s_[ListOffset] = ClampInt16(next);
        return;
      }
      if (next == s_[ListRows] && Scroll(+1)) {
        s_[ListOffset] = 0;
        return;
      }
    }
    Nearest(+1);
  }

  void Left() {
    const int f = s_[CurrentField];
    // Left of a row's first field comes the last field of the row above; on the top row the cursor
    // leaves the list, as Left never scrolls.
    if (InCurrentGroup(f) && f == GroupFirst() && s_[ListOffset] > 0) {
      --s_[ListOffset];
      s_[CurrentField] = ClampInt16(GroupLast());
      if (!Reachable(GroupLast())) Go(GroupLast(), -1);
      return;
    }
    Go(f - 1, -1);
  }

  void Right() {
    const int f = s_[CurrentField];
    if (InCurrentGroup(f) && f == GroupLast()) {
      const int next = s_[ListOffset] + 1;
      if (next < s_[ListRows] && s_[FirstEntry] + next <= s_[EntryCount]) {
        s_[ListOffset] = ClampInt16(next);
        s_[CurrentField] = ClampInt16(GroupFirst());
        if (!Reachable(GroupFirst())) Go(GroupFirst(), +1);
        return;
      }
    }
    Go(f + 1, +1);
  }

  void LastOnLine() {
    const int from = s_[CurrentField];
    if (!Reachable(from)) return;
    int last = from;
    // Unreachable fields are passed over whatever their line; the first reachable one on another
    // line ends the search.
    for (int f = from + 1; f <= count_ && (!Reachable(f) || Line(f) == Line(from)); ++f)
      if (Reachable(f)) last = f;
    s_[CurrentField] = ClampInt16(last);
  }

  // A scrolling list one page back or on; false when it cannot move.
  bool Scroll(int direction) {
    // A step of 0 or less is refused, as it would not move the list in the direction asked.
    if (s_[ScrollingGroup] == 0 || !InList() || s_[ScrollStep] <= 0) return false;
    const int first = s_[FirstEntry];
    int moved = first;
    if (direction < 0)
      moved = std::max(1, first - s_[ScrollStep]);
    else if (first + s_[ListRows] <= s_[EntryCount])
      moved = first + s_[ScrollStep];
    if (moved == first) return false;
    s_[FirstEntry] = ClampInt16(moved);
    s_[NextStep] = formcycle::Number(formcycle::Step::kDrawFields);
    scrolled_ = true;
    return true;
  }

  void Page(int direction) {
    // A scrolling list takes the page keys even when it cannot move, so the map is not turned
    // then. Paging from entry 1 to 5 of 5 at offset 3 would point at entry 8, so the offset drops
    // to 0.
    if (s_[ScrollingGroup] != 0) {
      // The row kept must still hold an entry on the new page.
      if (Scroll(direction) && s_[FirstEntry] + s_[ListOffset] > s_[EntryCount])
        s_[ListOffset] = ClampInt16(std::max(s_[EntryCount] - s_[FirstEntry], 0));
      return;
    }
    const int kind = s_[MapKind] % mapkind::kPaging;
    const bool allowed = direction > 0 ? (kind == mapkind::kNextOnly || kind == mapkind::kBoth)
                                       : (kind == mapkind::kBoth || kind == mapkind::kPreviousOnly);
    // Only the wanted position is stored, and never one below 1; MapPos itself stays unchanged
    // here.
    if (allowed && s_[MapPos] + direction >= 1) s_[TargetMapPos] = ClampInt16(s_[MapPos] + direction);
  }

  FormState& s_;
  const FormText& t_;
  int count_;
  bool scrolled_ = false;
};

}  // namespace

bool NavigateKey(FormState& state, const FormText& text, int key) { return Navigator(state, text).Key(key); }

void NavigateKey(FormEngine& engine, int key) {
  // The marker is shown again only after a list has scrolled, not after a plain cursor move.
  if (NavigateKey(engine.state, engine.text, key)) ShowListMarker(engine, key == keycode::kPgDn);
}

}  // namespace kevul
