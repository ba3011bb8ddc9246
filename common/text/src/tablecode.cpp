#include "common/text/tablecode.h"

#include "common/base/colors.h"
#include "common/base/textutil.h"
#include "common/text/numtext.h"

namespace kevul {

using text::IsLower;

namespace {

char At(std::string_view s, std::size_t i) { return i < s.size() ? s[i] : '\0'; }

struct Search {
  LineSource& lines;
  TableCodeState& state;
  std::string_view table;
  std::string key;
  TableCodeAnswer answer;
  std::string heading, lastMain, headingAtTake;
  bool mark = false, begun = false, taken = false, takenExact = false;

  enum class Stop { EndOfFile, TableEnd, CodeAbove, SubTableFirst };

  void Take(std::string_view line, bool exact) {
    if (IsLower(At(line, 2))) state.subTable = line[2];
    std::string* values[3] = {&answer.value1, &answer.value2, &answer.value3};
    for (std::size_t v = 0; v < 3; ++v) {
      const std::string_view cols = text::Mid(line, 9 + 5 * v, 4);
      if (!text::AllBlank(cols)) *values[v] = text::LeftIn(cols, 4);
      else if (v == 2 && mark) *values[v] = " *  ";
    }
    answer.description = text::Mid(line, 23);
    headingAtTake = heading;
    taken = true;
    takenExact = takenExact || exact;
  }

  Stop Run() {
    std::string line;
    while (lines.ReadLine(line)) {
      if (text::Code(At(line, 0)) > ' ') {
        if (std::string_view(line).substr(0, table.size()) != table) {
          if (begun) return Stop::TableEnd;
        } else if (IsLower(At(line, 2)) && !IsLower(At(table, 2))) {
          answer.description = std::string(kSubTableFirst) + lastMain;
          return Stop::SubTableFirst;
        } else {
          begun = true;
        }
        if (At(line, 3) == '-') {
          heading = text::Mid(line, 23);
          if (At(line, 2) == '-') lastMain = heading;
          if (At(line, 19) == '-') mark = true;
        }
      }
      if (!begun) continue;
      const std::string_view field = text::Mid(line, 4, key.size());
      if (field > std::string_view(key)) return Stop::CodeAbove;
      const bool exact = field == key;
      if (exact || (At(line, 3) == '#' && !takenExact)) Take(line, exact);
    }
    return Stop::EndOfFile;
  }
};

}  // namespace

void PrepareTableCode(TableCodeState& state, std::string& table) {
  if (table.empty()) return;
  if (!state.haveFirst || table[0] != state.first) {
    state.haveFirst = true;
    state.first = table[0];
    state.subTable = 0;
  }
  // Only a code without its own sub-table letter takes the remembered one.
  if (table.size() == 2 && text::Code(table[1]) > '1' && state.subTable != 0) table.push_back(state.subTable);
}

TableCodeAnswer SearchTableCode(LineSource& lines, TableCodeState& state, std::string_view table, std::string_view code) {
  Search s{lines, state, table, std::string(text::TrimRight(code)) + " ", {}, {}, {}, {}};
  s.answer.description = kNoSuchCode;
  if (table.empty()) return s.answer;
  Search::Stop stop = s.Run();
  // A description still beginning "*C" says the code was not found (also
  // when a default line met on the way gave it): only a default line further
  // on in the same table can still answer, and the operator hears the two
  // warning tones. The lines after the end of the table belong to other
  // tables, so the search resumes only after a code above the one sought.
  if (std::string_view(s.answer.description).starts_with("*C")) {
    s.answer.retried = true;
    s.key = std::string(s.key.size() - 1, 'z') + " ";
    if (stop == Search::Stop::CodeAbove) s.Run();
  }
  if (!s.begun) s.answer.heading.clear();
  else s.answer.heading = s.taken ? s.headingAtTake : s.heading;
  return s.answer;
}

TableCodeAnswer FindTableCode(SharedBlock& shared, TableCodeContext& context, std::string& table, std::string_view code) {
  PrepareTableCode(context.state, table);
  auto lines = context.tables.OpenLines(kPaymentCodeTable);
  if (!lines) {
    shared.MessageText = kCodeTableUnavailable;
    if (context.showMessage) context.showMessage(shared);
    TableCodeAnswer answer;
    answer.description = kNoSuchCode;
    return answer;
  }
  TableCodeAnswer answer = SearchTableCode(*lines, context.state, table, code);
  lines.reset();
  if (answer.retried) WarningTone(context.tones, 2);
  return answer;
}

}  // namespace kevul
