/*
 * Builds a whole archive file in memory from a text description. WriteArchiveFile first reads the
 * lines into tables and list rows and gathers the problems it meets, then lays out the directory,
 * one marker record, the list and one block of tables for each list row. Bytes are produced only
 * when no problem was found. The order of the parts must match the directory, because readers find
 * a record by adding up the row counts given there.
 */
#include "forms/archivewriter.h"

#include <algorithm>
#include <map>
#include <utility>

#include "common/base/textutil.h"
#include "descriptionlines.h"
#include "forms/archive.h"

namespace kevul {

namespace {

constexpr int kFirstBlockTable = 10, kLastBlockTable = 69;
constexpr int kMaxRows = 999;
constexpr int kMaxActivities = 7;
constexpr int kDescriptionLength = 15;
constexpr int kFirstDataColumn = 14;
constexpr int kFirstFormColumn = 32;
constexpr int kGroupsPerRecord = 13;
constexpr std::int32_t kLargestBase = 32767;
constexpr char kIndexMark = 'X';
constexpr char kPartner = 'S';

// One row of the list with what goes into its block. The kind is blank for a company, a digit from
// '1' for an activity and 'S' for a partner; letters go by column of the list record, fields into
// the tables.
struct ListRow {
  std::string description;
  char kind = ' ';
  std::map<int, char> letters;
  std::vector<std::pair<FieldLocation, std::string>> fields;
};

// The value is cut to its last three digits before padding, so list row 1001 carries "001" and row
// 1000 "000".
std::string Digits(long long value, int n) {
  std::string s = std::to_string(value % 1000);
  while (static_cast<int>(s.size()) < n) s.insert(0, 1, '0');
  return s.substr(s.size() - static_cast<std::size_t>(n));
}

std::string Record(int table, long long row, bool indexed) {
  std::string r(kArchiveRecordLength, ' ');
  if (indexed) r[0] = kIndexMark;
  // Columns 9 to 13 hold table and row, as in "20075" for table 20, row 75; ReadTableRowOf
  // compares them with the row it wanted.
  r.replace(8, 5, Digits(table, 2) + Digits(row, 3));
  return r;
}

// TT/RRR/CC:LL
bool ParsePlace(std::string_view word, FieldLocation& out) {
  // A separator that was not found passes its npos on to the next search, which then fails too, so
  // one test below covers the three.
  const std::size_t s1 = word.find('/'), s2 = word.find('/', s1 == word.npos ? s1 : s1 + 1),
                    c = word.find(':', s2 == word.npos ? s2 : s2 + 1);
  if (s1 == word.npos || s2 == word.npos || c == word.npos) return false;
  long long t = 0, r = 0, col = 0, len = 0;
  // Accepts the form only; whether the place lies inside the given tables and columns is for the
  // caller to check.
  if (!description::Number(word.substr(0, s1), t) || !description::Number(word.substr(s1 + 1, s2 - s1 - 1), r) ||
      !description::Number(word.substr(s2 + 1, c - s2 - 1), col) || !description::Number(word.substr(c + 1), len))
    return false;
  out = {static_cast<int>(t), static_cast<int>(r), static_cast<int>(col), static_cast<int>(len)};
  return true;
}

}  // namespace

ArchiveFileResult WriteArchiveFile(std::string_view source) {
  ArchiveFileResult result;
  std::vector<std::pair<int, int>> tables;  // in the order given
  std::map<int, int> rowsOf;
  std::vector<ListRow> rows;
  // -1 stands for no "list" line; the list then has as many rows as were described.
  long long listRows = -1;
  int listLine = 0, activities = 0;
  for (const description::Line& line : description::Lines(source, result.problems)) {
    const auto problem = [&](const std::string& what) { result.problems.push_back(description::AtLine(line.number, what)); };
    const std::vector<std::string>& w = line.words;
    const std::string& what = w.front();
    const auto named = [&](const std::string& name) {
      if (name.size() > kDescriptionLength) {
        problem("nome \"" + name + "\" oltre 15 caratteri");
        return false;
      }
      if (text::AllBlank(name)) {
        problem("nome vuoto");
        return false;
      }
      return true;
    };
    if (what == "table") {
      long long t = 0, n = 0;
      if (w.size() != 3 || !description::Number(w[1], t) || !description::Number(w[2], n) || t < kFirstBlockTable ||
          t > kLastBlockTable || n < 1 || n > kMaxRows) {
        problem("\"table T R\" con T da 10 a 69 e R da 1 a 999");
      } else if (rowsOf.count(static_cast<int>(t)) != 0) {
        problem("tabella " + w[1] + " gia' data");
      } else {
        tables.emplace_back(static_cast<int>(t), static_cast<int>(n));
        rowsOf[static_cast<int>(t)] = static_cast<int>(n);
      }
    } else if (what == "list") {
      if (w.size() != 2 || !description::Number(w[1], listRows)) problem("\"list N\"");
      listLine = line.number;
    } else if (what == "company") {
      if (w.size() != 2) {
        problem("\"company NOME\"");
      } else if (named(w[1])) {
        rows.push_back({w[1], ' ', {}, {}});
        // The next activity starts again at '1'.
        activities = 0;
      }
    } else if (what == "companies") {
      long long n = 0;
      if (w.size() != 3 || !description::Number(w[1], n) || n < 1 || n > kLargestBase) {
        problem("\"companies N PREFISSO\"");
      } else if (named(w[2] + " " + std::to_string(n))) {
        for (long long i = 1; i <= n; ++i) rows.push_back({w[2] + " " + std::to_string(i), ' ', {}, {}});
        activities = 0;
      }
    } else if (what == "activity" || what == "partner") {
      const bool partner = what == "partner";
      // Activities must stand before the partners of their company; a partner may follow a
      // company, an activity or another partner.
      if (rows.empty() || (rows.back().kind == kPartner && !partner)) {
        problem(partner ? "socio senza ditta" : "attivita' senza ditta, o dopo un socio");
      } else if (w.size() != (partner ? 2U : 1U)) {
        problem(partner ? "\"partner NOME\"" : "\"activity\"");
      } else if (!partner && activities >= kMaxActivities) {
        problem("oltre 7 attivita'");
      } else if (partner && named(w[1])) {
        rows.push_back({w[1], kPartner, {}, {}});
      } else if (!partner) {
        // The activities take the company's name and follow it.
        std::size_t company = rows.size() - 1;
        while (company > 0 && rows[company].kind != ' ') --company;
        // The kind counts from '1' in column 31, the unbroken numbering by which readers recognise
        // activities.
        rows.push_back({rows[company].description, static_cast<char>('1' + activities), {}, {}});
        ++activities;
      }
    } else if (what == "field") {
      FieldLocation f;
      if (w.size() < 2 || !ParsePlace(w[1], f)) {
        problem("\"field TT/RRR/CC:LL TESTO\"");
      } else if (rows.empty()) {
        problem("campo senza ditta");
      } else if (rowsOf.count(f.table) == 0 || f.row < 1 || f.row > rowsOf[f.table]) {
        // The count test comes first, so the lookup after it does not add an unknown table to the
        // map.
        problem("campo " + w[1] + " fuori dalle tabelle date");
      } else if (f.column < kFirstDataColumn || f.length < 1 || f.column + f.length - 1 > kArchiveRecordLength) {
        // Data starts at column 14 because the columns before it hold the record's mark and its
        // table and row.
        problem("campo " + w[1] + " fuori dalle colonne 14-80");
      } else {
        std::string value;
        // The line was split into words, so the text is joined again with single spaces.
        for (std::size_t i = 2; i < w.size(); ++i) value += (i > 2 ? " " : "") + w[i];
        if (static_cast<int>(value.size()) > f.length) {
          problem("testo oltre la lunghezza del campo " + w[1]);
        } else {
          rows.back().fields.emplace_back(f, value);
        }
      }
    } else if (what == "status") {
      long long column = 0;
      if (w.size() != 3 || !description::Number(w[1], column) || column < kFirstFormColumn ||
          column > kArchiveRecordLength || w[2].size() != 1) {
        problem("\"status C L\" con C da 32 a 80");
      } else if (rows.empty()) {
        problem("stato senza ditta");
      } else {
        // A second letter for the same column replaces the first.
        rows.back().letters[static_cast<int>(column)] = w[2][0];
      }
    } else {
      problem("\"" + what + "\" non previsto");
    }
  }
  if (listRows < 0) listRows = static_cast<long long>(rows.size());
  // The list may be longer than what was described: the surplus rows stay without a name but still
  // get a number and a block.
  if (listRows < static_cast<long long>(rows.size()))
    result.problems.push_back(description::AtLine(listLine, "l'elenco ha meno righe delle ditte"));
  if (tables.empty()) result.problems.push_back("nessuna tabella delle ditte");
  int blockSize = 0;
  for (const auto& [t, n] : tables) blockSize += n;
  // The groups of the directory.
  std::vector<std::pair<int, int>> groups{{1, 1}};
  // A group's count has three digits, so a long list takes several groups of table 2: 2500 rows
  // give 999, 999 and 502. An empty list still gets one group, which the line after the loop sets
  // to 0.
  for (long long left = std::max(listRows, 1LL); left > 0; left -= kMaxRows)
    groups.emplace_back(2, static_cast<int>(std::min<long long>(left, kMaxRows)));
  if (listRows == 0) groups.back().second = 0;
  for (int t = 3; t < kFirstBlockTable; ++t) groups.emplace_back(t, 0);
  const int highest = tables.empty() ? kFirstBlockTable : std::max_element(tables.begin(), tables.end())->first;
  std::vector<std::pair<int, int>> blockTables = tables;
  std::sort(blockTables.begin(), blockTables.end());
  // Table numbers that were not given get a group of 0 rows, so that they too have a base.
  for (int t = kFirstBlockTable; t <= highest; ++t) groups.emplace_back(t, rowsOf.count(t) ? rowsOf[t] : 0);
  // The directory counts its own group as well, rounded up to whole records. If the highest table
  // is 20 and the list fits one group, there are 20 groups and this one: 21 in 2 records of 13.
  const int directoryRecords = static_cast<int>((groups.size() + 1 + kGroupsPerRecord - 1) / kGroupsPerRecord);
  groups.insert(groups.begin(), {0, directoryRecords});
  const long long beforeBlocks = directoryRecords + 1 + listRows;
  // Bases are 16-bit numbers, so the first block must end by record 32767. Later blocks may lie
  // beyond, as they are reached by adding the block size.
  if (beforeBlocks + blockSize > kLargestBase)
    result.problems.push_back("le tabelle superano il record 32767 del primo blocco");
  if (!result.ok()) return result;

  std::string& out = result.bytes;
  out.reserve(static_cast<std::size_t>((beforeBlocks + listRows * blockSize) * kArchiveRecordLength));
  for (int d = 0; d < directoryRecords; ++d) {
    std::string r = Record(0, d + 1, true);
    for (int g = 0; g < kGroupsPerRecord; ++g) {
      const std::size_t at = static_cast<std::size_t>(d * kGroupsPerRecord + g);
      // The places left over stay blank, and a blank group is where ReadArchiveIndex stops reading
      // the record.
      if (at >= groups.size()) break;
      r.replace(static_cast<std::size_t>(kFirstDataColumn - 1 + 5 * g), 5,
                Digits(groups[at].first, 2) + Digits(groups[at].second, 3));
    }
    out += r;
  }
  out += Record(1, 1, true);
  for (long long n = 1; n <= listRows; ++n) {
    std::string r = Record(2, n, true);
    // The number of the row's block, low byte first: row 300 gives the bytes 44 and 1.
    r[13] = static_cast<char>(n & 0xFF);
    r[14] = static_cast<char>(n >> 8 & 0xFF);
    if (n <= static_cast<long long>(rows.size())) {
      const ListRow& row = rows[static_cast<std::size_t>(n - 1)];
      text::Overlay(r, 16, text::LeftIn(row.description, kDescriptionLength));
      r[30] = row.kind;
      for (const auto& [column, letter] : row.letters) r[static_cast<std::size_t>(column - 1)] = letter;
    }
    out += r;
  }
  // The blocks: tables in the order of their bases (by number).
  for (long long n = 1; n <= listRows; ++n) {
    // Block n belongs to list row n; a surplus row has no description and gets records with
    // nothing but their table and row.
    const ListRow* row = n <= static_cast<long long>(rows.size()) ? &rows[static_cast<std::size_t>(n - 1)] : nullptr;
    // Sorted by number and not in the order given, because the directory adds up its counts by
    // table number.
    for (const auto& [t, count] : blockTables)
      for (int r = 1; r <= count; ++r) {
        std::string rec = Record(t, r, false);
        if (row != nullptr)
          for (const auto& [f, value] : row->fields)
            if (f.table == t && f.row == r) text::Overlay(rec, f.column, value);
        out += rec;
      }
  }
  return result;
}

}  // namespace kevul
