#include "common/text/tablecode.h"

#include "common/base/colors.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/text/numtext.h"

namespace kevul {

using text::IsLower;

namespace {

// Entry k at characters 2k + 1 and 2k + 2: for k below 100 the province of
// the postal codes beginning with k; 100 to 106 the provinces that share a
// prefix; 109 abroad.
constexpr std::string_view kProvinces =
    "RMVTRIFRLTTRPGSSNUCA"
    "TOAOCNVCATALGESVIMSP"
    "MIVACOSOBGBSCRPVNOPC"
    "VETVBLUDTSPDVIVRTNBZ"
    "BOMOREPRFEROMNFORA  "
    "FIPTARSIMSLUPILIGR  "
    "ANPUMCAPTEPECHAQ    "
    "BAFGBRLETAMT        "
    "NACEBNAVSAPZCBCSCZRC"
    "PATPAGCLENCTSRRGME  "
    "ORPNGOISMBLCLO    EE";
static_assert(kProvinces.size() == 220);

// Prefixes whose postal codes from a digit on belong to another province.
struct SharedPrefix {
  int prefix;
  std::size_t digit;  // 0-based position of the deciding digit
  char from;
  int entry;
};
constexpr SharedPrefix kSharedPrefixes[] = {
    {9, 3, '7', 100},  {33, 3, '7', 101}, {34, 3, '7', 102}, {86, 3, '7', 103},
    {20, 2, '8', 104}, {23, 2, '8', 105}, {26, 2, '8', 106},
};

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

std::int16_t ProvinceCodeStatus(std::string_view code) {
  if (code.size() != 2) return status::kErrorShown;
  for (std::size_t at = kProvinces.find(code); at != std::string_view::npos; at = kProvinces.find(code, at + 1))
    if (at % 2 == 0) return status::kOk;  // a match that starts an entry
  return status::kErrorShown;
}

std::string ProvinceOfCap(std::string_view cap) {
  const std::string blank(2, ' ');
  if (cap.size() != 5) return blank;
  const double lead = ReadDecimal(cap.substr(0, 2));
  if ((lead == 0 && cap.substr(0, 2) != "00") || !text::IsDigit(cap[1]) || lead < 0 || lead > 99) return blank;
  auto k = static_cast<int>(lead);
  for (const auto& s : kSharedPrefixes)
    if (k == s.prefix && text::Code(cap[s.digit]) >= s.from) k = s.entry;
  return std::string(kProvinces.substr(static_cast<std::size_t>(k) * 2, 2));
}

void CheckProvinceCap(SharedBlock& shared, EditorBlock& editor) {
  const std::string& t = editor.FieldText;
  if (t.size() != 2 && t.size() != 5) return;
  if (text::AllBlank(t)) {
    shared.StatusCode = status::kEmpty;
    return;
  }
  if (t.size() == 2) shared.StatusCode = ProvinceCodeStatus(t);
  else editor.FieldDisplay = ProvinceOfCap(t);
}

}  // namespace kevul
