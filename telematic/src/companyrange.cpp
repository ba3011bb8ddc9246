// The list entries of one company: a company with several activities has
// one entry each, their column 31 numbering them 1, 2, 3 ...
#include <string>

#include "common/base/blocks.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "forms/companydirectory.h"
#include "telematic/yearchange.h"

namespace kevul {

namespace {

constexpr int kActivityColumn = 31;

// The activity number of list entry k: 0 for a company of one activity (or
// a partner row), the digit of column 31 for an activity.
int ActivityOf(Library& lib, FormState& state, FormText& text, int entry) {
  state[FieldSelector] = directory::kEntry;
  state[DescColumn] = static_cast<std::int16_t>(entry);
  CompanyDirectory(lib.ProgramModule<CompanyDirectoryState>(), lib, state, text);
  const std::string column = text::FieldOf(text[DirectoryRecord], kActivityColumn, 1);
  return text::IsDigit(column[0]) ? column[0] - '0' : 0;
}

}  // namespace

void FindCompanyEntryRange(Library& lib, FormState& state, FormText& text) {
  const int from = state[EntryRangeFrom];
  const int count = lib.shared.CompanyCount;
  int activity = from >= 1 && from <= count ? ActivityOf(lib, state, text, from) : 0;
  int first = from, last = from;
  if (activity != 0) {
    int entry = from + 1;
    for (; entry <= count; ++entry) {
      const int next = ActivityOf(lib, state, text, entry);
      if (next != activity + 1) break;
      activity = next;
    }
    first = entry - activity;
    last = first + activity - 1;
    if (first < 1) first = 1;
  }
  state[EntryRangeFirst] = static_cast<std::int16_t>(first);
  state[EntryRangeLast] = static_cast<std::int16_t>(last);
}

}  // namespace kevul
