/*
 * Builds the bytes of a calculation list file from a text description. A first pass turns the
 * lines into ListSpecs and gathers every problem it meets; only a source without problems goes on
 * to the second, which lays out blank directory records, appends the records of each list and
 * enters its start for each of its pages. The layout must match what calclists.cpp reads, down to
 * byte order and item columns.
 */
#include "forms/calclistwriter.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "common/base/textutil.h"
#include "forms/calclists.h"
#include "descriptionlines.h"

namespace kevul {

namespace {

constexpr int kItemWidth = kCalcLastItemColumn - kCalcFirstItemColumn + 1;
constexpr int kLabelWidth = kCalcFirstItemColumn - 1;
// Two blanks in the place of a start read as 0: no list may start there.
constexpr int kBlankStart = 0x2020;
// The reader takes starts as signed 16-bit numbers: 32768 would come back negative and count as no
// list.
constexpr int kLargestStart = 32767;

// One "list" line with the items of the lines after it. All its maps share the same records.
struct ListSpec {
  int line = 0;
  int list = 0;
  std::vector<int> maps;
  std::vector<std::string> items;  // as written into the file
};

// The file text of an item token; false (and the problem) when it is none.
bool ItemToken(std::string_view token, std::string& out, std::string& problem) {
  const bool negative = token.starts_with('-');
  const std::string_view body = negative ? token.substr(1) : token;
  if (body.find(':') == std::string_view::npos) {
    long long value = 0;
    if (!description::Number(body, value) || value > kLargestPlainItem) {
      problem = "voce \"" + std::string(token) + "\": un numero da -9999 a 9999 o un riferimento OO:TT/RRR/CCC:LL";
      return false;
    }
    // "-0" is written as 0.
    out = (negative && value != 0 ? "-" : "") + std::to_string(value);
    return true;
  }
  // OO:TT/RRR/CCC:LL
  long long op = 0, table = 0, record = 0, column = 0, length = 0;
  const std::size_t colon = body.find(':'), slash1 = body.find('/', colon + 1);
  const std::size_t slash2 = slash1 == std::string_view::npos ? slash1 : body.find('/', slash1 + 1);
  const std::size_t colon2 = slash2 == std::string_view::npos ? slash2 : body.find(':', slash2 + 1);
  const auto part = [&](std::size_t from, std::size_t to, std::size_t digits, long long& v) {
    // A missing mark is npos, and npos + 1 wraps to 0. The piece that ends at the missing mark is
    // tested first and fails here, so the wrapped start never counts.
    if (from == std::string_view::npos || to == std::string_view::npos || to < from) return false;
    const std::string_view p = body.substr(from, to - from);
    return p.size() <= digits && description::Number(p, v);
  };
  if (!part(0, colon, 2, op) || !part(colon + 1, slash1, 2, table) || !part(slash1 + 1, slash2, 3, record) ||
      !part(slash2 + 1, colon2, 3, column) || !part(colon2 + 1, body.size(), 2, length)) {
    problem = "riferimento \"" + std::string(token) + "\": OO:TT/RRR/CCC:LL";
    return false;
  }
  // Fixed widths of 2, 2, 3, 3 and 2 digits, as DecodeCalcItem splits them: 12:04/007/021:30
  // becomes 120400702130.
  const long long value = (((op * 100 + table) * 1000 + record) * 1000 + column) * 100 + length;
  // DecodeCalcItem tells the two kinds apart by size alone: 0:0/0/12:5 gives 1205, a plain item.
  if (value <= kLargestPlainItem) {
    problem = "riferimento \"" + std::string(token) + "\": si leggerebbe come una voce semplice";
    return false;
  }
  out = (negative ? "-" : "") + std::to_string(value);
  return true;
}

// The records of one list: items packed, each record but the last ending
// with a comma.
std::vector<std::string> ListRecords(const ListSpec& spec) {
  std::vector<std::string> records;
  // The label is for human readers, as reading starts after it. It is cut to its width: with seven
  // columns "L10 2005" loses its last digit. Needs at least one map.
  std::string label = "L" + std::to_string(spec.list) + " " + std::to_string(spec.maps.front());
  label = text::LeftIn(label, kLabelWidth);
  std::string current;
  for (std::size_t i = 0; i < spec.items.size(); ++i) {
    // The comma belongs to the item before it, so a record broken after any item but the last ends
    // with one, which sends NextCalcItem to the next record.
    const std::string piece = spec.items[i] + (i + 1 < spec.items.size() ? "," : "");
    const std::size_t needed = current.empty() ? piece.size() : current.size() + 1 + piece.size();
    if (needed > static_cast<std::size_t>(kItemWidth)) {
      records.push_back(label + text::LeftIn(current, kItemWidth + 1));
      current.clear();
    }
    current += (current.empty() ? "" : " ") + piece;
  }
  records.push_back(label + text::LeftIn(current, kItemWidth + 1));
  return records;
}

void PutStart(std::string& directory, int column, int list, int start) {
  // Columns and lists count from 1: list 4 of a page at column 21 goes to index 20 + 6 = 26.
  const auto at = static_cast<std::size_t>(column - 1 + 2 * (list - 1));
  directory[at] = static_cast<char>(start & 0xFF);
  directory[at + 1] = static_cast<char>(start >> 8 & 0xFF);
}

}  // namespace

CalcListFileResult WriteCalcListFile(std::string_view source) {
  CalcListFileResult result;
  std::vector<ListSpec> lists;
  std::set<std::pair<int, int>> named;  // (map, list)
  for (const description::Line& line : description::Lines(source, result.problems)) {
    const auto problem = [&](const std::string& what) { result.problems.push_back(description::AtLine(line.number, what)); };
    if (line.words.front() == "list") {
      ListSpec spec;
      spec.line = line.number;
      long long list = 0;
      if (line.words.size() < 4 || !description::Number(line.words[1], list) || list < 1 ||
          list > kCalcListsPerPage || line.words[2] != "pages") {
        problem("\"list L pages M ...\" con L da 1 a 10");
        // The refused line adds no list, so its items join the list before or are reported
        // themselves. Either way no file is built.
        continue;
      }
      spec.list = static_cast<int>(list);
      for (std::size_t i = 3; i < line.words.size(); ++i) {
        long long map = 0;
        int record = 0, column = 0;
        // The limit is checked before the cast to int. PageDirectoryPlace only tests the map here;
        // its place is worked out again when the starts are entered.
        if (!description::Number(line.words[i], map) || map > 9999 ||
            !PageDirectoryPlace(static_cast<int>(map), record, column)) {
          problem("mappa " + line.words[i] + " senza elenco: modulo da 20, pagina da 1 a 32");
          continue;
        }
        // A second start for the same map and list would overwrite the first in the directory.
        if (!named.insert({static_cast<int>(map), spec.list}).second)
          problem("la lista " + std::to_string(spec.list) + " della mappa " + line.words[i] + " e' gia' data");
        spec.maps.push_back(static_cast<int>(map));
      }
      lists.push_back(std::move(spec));
      continue;
    }
    if (lists.empty()) {
      problem("voci prima di una riga \"list\"");
      continue;
    }
    for (const std::string& word : line.words) {
      std::string item, what;
      if (ItemToken(word, item, what))
        lists.back().items.push_back(std::move(item));
      else
        problem(what);
    }
  }
  // A list whose maps were all refused has been reported already.
  for (const ListSpec& spec : lists)
    if (spec.items.empty() && !spec.maps.empty())
      result.problems.push_back(description::AtLine(spec.line, "lista senza voci"));
  if (!result.ok()) return result;

  int highestForm = kFirstListForm;
  for (const ListSpec& spec : lists)
    for (int map : spec.maps) highestForm = std::max(highestForm, map / 100);
  // Eight directory records for each form from the first to the highest used, even for forms
  // without lists, since the place of a page is computed from its form number.
  std::vector<std::string> records(static_cast<std::size_t>((highestForm - kFirstListForm + 1) * 8),
                                   std::string(kCalcLineLength, ' '));
  // Stops when the next record to be added is the first one meant for lists. A longer directory
  // pushes the lists further back.
  while (records.size() + 1 < static_cast<std::size_t>(kFirstWrittenListRecord))
    records.emplace_back(kCalcLineLength, ' ');
  for (const ListSpec& spec : lists) {
    if (spec.maps.empty()) continue;
    while (records.size() + 1 == static_cast<std::size_t>(kBlankStart)) records.emplace_back(kCalcLineLength, ' ');
    // Record numbers count from 1, so the next record is the size plus one. It must be taken
    // before the list's own records are added.
    const int start = static_cast<int>(records.size()) + 1;
    if (start > kLargestStart) {
      result.problems.push_back(description::AtLine(spec.line, "le liste superano il record 32767"));
      return result;
    }
    for (int map : spec.maps) {
      int record = 0, column = 0;
      PageDirectoryPlace(map, record, column);
      PutStart(records[static_cast<std::size_t>(record - 1)], column, spec.list, start);
    }
    for (std::string& r : ListRecords(spec)) records.push_back(std::move(r));
  }
  // Records are fetched by number, so each must have the same length, line end included.
  for (const std::string& r : records) result.bytes += r + "\r\n";
  return result;
}

}  // namespace kevul
