// The boxes of a group exclude each other: marking one empties the others,
// and emptying one empties them all. The groups of a page come from list 4
// of its calculation lists: a page mark starts a group of the page, the
// items below 100 are its fields, an item of 100 or more its exit code (the
// field to go on to, MOD 100).
#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/frame/library.h"
#include "forms/calclists.h"
#include "forms/fieldanswers.h"
#include "forms/fieldvalues.h"
#include "forms/formsprogram.h"
#include "forms/formstatus.h"
#include "forms/programplaces.h"
#include "forms/returnfieldroutines.h"

namespace kevul {

namespace {

constexpr int kFirstPageMark = 2000, kLastPageMark = 9998;
constexpr int kFirstExitCode = 100;
constexpr std::size_t kMostGroupItems = 16;
constexpr int kExitFieldModulo = 100;

bool IsPageMark(int item) { return item >= kFirstPageMark && item <= kLastPageMark; }

bool OnMap(FormState& s, FormText& t, int field) {
  s[FieldSelector] = ClampInt16(field);
  s[DescLine] = 0;
  FindFieldDescriptor(s, t);
  s[FieldSelector] = 0;
  return s[DescColumn] != 0;
}

std::vector<int> ListItems(FormsProgram& program, FormState& s) {
  std::vector<int> items;
  if (!StartCalcList(program.lists, program.lib, s, calclist::kBoxGroups)) return items;
  for (;;) {
    const CalcListItem item = NextCalcItem(program.lists, program.lib, s);
    if (item.kind != CalcListItem::Kind::Plain) break;
    items.push_back(item.value);
  }
  return items;
}

void LoadGroups(FormsProgram& program, FormState& s, FormText& t, FieldRoutineState& memory) {
  memory.groups.clear();
  const std::int16_t map = s[MapNumber];
  int page = map;
  std::vector<int> items = ListItems(program, s);
  if (items.size() >= 2 && IsPageMark(items[1])) {
    // The groups of another page.
    page = items[1];
    s[MapNumber] = ClampInt16(page);
    items = ListItems(program, s);
    s[MapNumber] = map;
  }
  FieldRoutineState::BoxGroup* group = nullptr;
  for (const int item : items) {
    if (IsPageMark(item)) {
      if (item > page) break;
      if (item == page) {
        memory.groups.emplace_back();
        group = &memory.groups.back();
      } else {
        group = nullptr;
      }
    } else if (group == nullptr) {
      continue;
    } else if (item >= kFirstExitCode) {
      group->exit = item;
    } else if (group->fields.size() < kMostGroupItems && OnMap(s, t, item)) {
      group->fields.push_back(item);
    }
  }
}

// A box of the group other than the edited one, emptied.
void EmptyBox(FormsProgram& program, FormState& s, FormText& t, int field) {
  if (!OnMap(s, t, field)) return;
  t[FieldValueText] = " ";
  t[FieldShowText] = t[EntryBlank];
  WriteFieldBack(program.fields, s, t);
  t[FieldValueText].clear();
  const std::int16_t current = s[CurrentField], editError = s[LastEditError];
  s[CurrentField] = ClampInt16(field);
  s[LastEditError] = status::kEmpty;
  UpdateFormStatus(program.fields, s, t);
  s[CurrentField] = current;
  s[LastEditError] = editError;
}

}  // namespace

void R8011(FormsProgram& program, FormState& s, FormText& t) {
  if (s[ItemInputLength] != 1) return;
  R8008(program, s, t);
  if (s[FieldError] > status::kEmpty) return;
  FieldRoutineState& memory = program.lib.ProgramModule<FieldRoutineState>();
  if (memory.groupsActivity != s[CurrentActivity] || memory.groupsMap != s[MapNumber]) {
    LoadGroups(program, s, t, memory);
    memory.groupsActivity = s[CurrentActivity];
    memory.groupsMap = s[MapNumber];
  }
  const int field = s[CurrentField];
  for (const FieldRoutineState::BoxGroup& group : memory.groups) {
    if (std::find(group.fields.begin(), group.fields.end(), field) == group.fields.end()) continue;
    const bool marked = t[EntryText] == "X";
    if (marked || s[FieldChanged] != 0)
      for (const int other : group.fields)
        if (other != field) EmptyBox(program, s, t, other);
    if (marked && group.exit != 0 && s[FieldKey] < 1) s[TargetField] = ClampInt16(group.exit % kExitFieldModulo);
    return;
  }
}

}  // namespace kevul
