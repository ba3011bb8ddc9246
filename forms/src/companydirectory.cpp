/*
 * Loads the company list rows from the archive into memory and either answers for one row or
 * rearranges the rows and writes them back. CompanyDirectory chooses by the mode in FieldSelector,
 * while DescColumn and DescWidth give the row and the count. Single-row questions reuse rows
 * already loaded; the rearranging modes load them afresh and drop them at the end. Writing back
 * relies on the rows filling consecutive records from firstRecord on.
 */
#include "forms/companydirectory.h"

#include <algorithm>
#include <numeric>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/text/numtext.h"
#include "forms/archive.h"
#include "forms/keyboardpoll.h"
#include "forms/places.h"

namespace kevul {

using text::FieldOf;

namespace {

constexpr int kFirstListTable = 2, kLastListTable = 9;
constexpr int kTableColumn = 9, kRowColumn = 11, kRowLength = 3;
constexpr int kBlockColumn = 14;
constexpr int kDescriptionColumn = 16, kDescriptionLength = 15;
constexpr int kKindColumn = 31;
constexpr std::size_t kCodeLength = 7;  // "ddd.ddd"
constexpr std::size_t kCodeLetterWithin = 8;
// Strings compare their characters as unsigned, so a key made of this character comes after keys
// made of digits and letters.
constexpr char kEmptyKeyCharacter = static_cast<char>(255);
constexpr int kRowDigits = 5;

int TableOf(std::string_view record) { return text::TwoDigitValue(FieldOf(record, kTableColumn, 2)); }

std::string Description(std::string_view record) { return FieldOf(record, kDescriptionColumn, kDescriptionLength); }

// The accounting code at the start of a description: three digits, a
// point, three digits.
bool HasAccountingCode(std::string_view description) {
  if (description.size() < kCodeLength || description[3] != '.') return false;
  for (std::size_t i : {0U, 1U, 2U, 4U, 5U, 6U})
    if (!text::IsDigit(description[i])) return false;
  return true;
}

bool Empty(std::string_view record) { return text::AllBlank(Description(record)); }

// Loads the list rows from the archive: the records after the directory up
// to the first table above 09, at most CompanyCount of them.
void Load(CompanyDirectoryState& d, Library& lib) {
  d = {};
  FileTable& files = lib.platform.files;
  const std::string* buffer = files.RecordBuffer(kArchiveFile);
  const std::int64_t records = files.Lof(kArchiveFile) / kArchiveRecordLength;
  for (std::int64_t r = 1; r <= records && buffer != nullptr; ++r) {
    if (files.Get(kArchiveFile, r) != DosError::None) break;
    const int table = TableOf(*buffer);
    // Tables 00 and 01 are passed over; a negative number or one above 09 ends the list.
    if (table >= 0 && table < kFirstListTable) continue;
    if (table < kFirstListTable || table > kLastListTable) break;
    if (d.records.empty()) d.firstRecord = static_cast<std::int32_t>(r);
    if (static_cast<int>(d.records.size()) >= lib.shared.CompanyCount) break;
    d.records.push_back(*buffer);
  }
  // Set even when no row was found, so that an empty list is not read again for each single-row
  // question.
  d.loaded = true;
}

// Answers for the row in DescColumn, counted from 1. The results are cleared first, so a row
// outside the list gives empty texts and zeros. FieldSelector brought the mode in and takes the
// block number out. A description "123.456ALFA" gives the code "123456" and the name "ALFA".
void Entry(const CompanyDirectoryState& d, FormState& state, FormText& text) {
  const int k = state[DescColumn];
  text[DirectoryRecord].clear();
  text[DirectoryCode].clear();
  text[DirectoryName].clear();
  state[FieldSelector] = state[DescTable] = state[DescRecord] = 0;
  if (k < 1 || k > static_cast<int>(d.records.size())) return;
  const std::string& r = d.records[static_cast<std::size_t>(k - 1)];
  const std::string block = FieldOf(r, kBlockColumn, 2);
  // Low byte first: bytes 44 and 1 make 300. From 32768 up the result turns negative.
  state[FieldSelector] = WrapInt16(static_cast<std::uint8_t>(block[0]) | static_cast<std::uint8_t>(block[1]) << 8);
  state[DescTable] = ClampInt16(std::max(0, TableOf(r)));
  state[DescRecord] = ClampInt16(static_cast<long long>(ReadDecimal(FieldOf(r, kRowColumn, kRowLength))));
  text[DirectoryRecord] = r;
  std::string description = Description(r);
  if (HasAccountingCode(description)) {
    text[DirectoryCode] = description.substr(0, 3) + description.substr(4, 3);
    description.erase(0, kCodeLength);
  }
  text[DirectoryName] = std::string(text::Trim(description));
}

// Writes the rows back from the first list row on, renumbered.
void WriteBack(const CompanyDirectoryState& d, Library& lib, FormState& state, FormText& text) {
  // R2001 takes its record number and text from these places, so the caller's values are set aside
  // and put back.
  const std::int16_t high = state[RecordHigh], low = state[RecordLow];
  const std::string kept = text[RecordText];
  for (std::size_t i = 0; i < d.records.size(); ++i) {
    std::string r = text::LeftIn(d.records[i], kArchiveRecordLength);
    // The 1000 keeps leading zeros: the seventh row gives 1007, whose last three digits are "007".
    // The table digits in front are not rewritten.
    const std::string row = DecimalText(static_cast<double>(i + 1 + 1000));
    text::Overlay(r, kRowColumn, row.substr(row.size() - kRowLength));
    text[RecordText] = r;
    RecordNumberCode::Decode(d.firstRecord + static_cast<std::int32_t>(i)).Into(state);
    R2001(lib, state, text, {});
  }
  state[RecordHigh] = high;
  state[RecordLow] = low;
  text[RecordText] = kept;
}

// Sorts the rows by their keys, merging runs that double each pass and
// looking at the keyboard between passes; false when Esc stopped it.
bool SortRows(CompanyDirectoryState& d, Library& lib, const std::vector<std::string>& keys) {
  // Only indices are merged, so the rows stand untouched until the last pass is done and an Esc
  // leaves them as they were. Equal keys keep their old order through the index comparison. Five
  // rows take three passes, with runs of 1, 2 and 4.
  std::vector<std::size_t> order(d.records.size()), merged(order.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto less = [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b] || (keys[a] == keys[b] && a < b); };
  for (std::size_t width = 1; width < order.size(); width *= 2) {
    if (EscPressed(lib)) return false;
    for (std::size_t lo = 0; lo < order.size(); lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, order.size()), hi = std::min(lo + 2 * width, order.size());
      std::merge(order.begin() + static_cast<std::ptrdiff_t>(lo), order.begin() + static_cast<std::ptrdiff_t>(mid),
                 order.begin() + static_cast<std::ptrdiff_t>(mid), order.begin() + static_cast<std::ptrdiff_t>(hi),
                 merged.begin() + static_cast<std::ptrdiff_t>(lo), less);
    }
    order.swap(merged);
  }
  std::vector<std::string> sorted;
  sorted.reserve(order.size());
  for (std::size_t i : order) sorted.push_back(std::move(d.records[i]));
  d.records = std::move(sorted);
  return true;
}

std::string BlockKey(std::string_view record) {
  const std::string block = FieldOf(record, kBlockColumn, 2);
  const int value = WrapInt16(static_cast<std::uint8_t>(block[0]) | static_cast<std::uint8_t>(block[1]) << 8);
  // Keys are compared as text: 300 gives 100300, while -1 gives 99999, which comes after it.
  // Negative blocks thus sort behind the positive ones, as their unsigned values would.
  std::string key = DecimalText(value + 100000.0);
  return key;
}

}  // namespace

// Builds one key per row, in row order: 15 characters of description, 5 digits of company row and
// the kind. A row of kind 1 to 9 or S borrows the description and row number of the company above
// it, so a sort keeps it there, and the row number keeps apart companies with equal descriptions.
// Empty rows get a key of the same 21 characters that sorts last.
std::vector<std::string> DirectoryKeys(const std::vector<std::string>& records, bool byName) {
  std::vector<std::string> keys;
  keys.reserve(records.size());
  std::string companyDescription;
  std::size_t companyRow = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string& r = records[i];
    if (Empty(r)) {
      keys.emplace_back(kDescriptionLength + 1 + kRowDigits, kEmptyKeyCharacter);
      continue;
    }
    const char kind = FieldOf(r, kKindColumn, 1)[0];
    const bool belongs = (kind >= '1' && kind <= '9') || kind == 'S';
    if (!belongs || i == 0) {
      companyDescription = Description(r);
      companyRow = i + 1;
    }
    std::string key;
    // Characters below '0', such as blanks and points, are left out: "123.456ALFA" becomes
    // "123456ALFA". By name, what precedes the first letter goes too, leaving "ALFA", unless the
    // first eight characters hold no letter.
    for (char c : companyDescription)
      if (text::Code(c) >= text::Code('0')) key += c;
    if (byName) {
      const std::size_t within = std::min(key.size(), kCodeLetterWithin);
      for (std::size_t j = 0; j < within; ++j)
        if (text::IsLetter(key[j])) {
          key.erase(0, j);
          break;
        }
    }
    key = text::LeftIn(key, kDescriptionLength);
    const std::string row = DecimalText(static_cast<double>(companyRow + 100000));
    key += row.substr(row.size() - kRowDigits);
    key += kind;
    keys.push_back(std::move(key));
  }
  return keys;
}

void CompanyDirectory(CompanyDirectoryState& d, Library& lib, FormState& state, FormText& text) {
  const int mode = state[FieldSelector];
  if (mode == directory::kRelease) {
    d = {};
    return;
  }
  if (mode != directory::kEntry || !d.loaded) Load(d, lib);
  if (mode == directory::kEntry) {
    Entry(d, state, text);
    return;
  }
  std::vector<std::string>& rows = d.records;
  const int first = std::max(1, static_cast<int>(state[DescColumn]));
  const int count = std::max(0, static_cast<int>(state[DescWidth]));
  // Rows count from 1; a row past the end gives the end, so a range may reach beyond the list.
  const auto at = [&rows](int row) {
    return rows.begin() + std::min<std::ptrdiff_t>(row - 1, static_cast<std::ptrdiff_t>(rows.size()));
  };
  bool write = true;
  switch (mode) {
    case directory::kByBlock:
    case directory::kByName:
    case directory::kByKey: {
      std::vector<std::string> keys;
      if (mode == directory::kByBlock) {
        for (const std::string& r : rows) keys.push_back(BlockKey(r));
      } else {
        keys = DirectoryKeys(rows, mode == directory::kByName);
      }
      state[FieldError] = directory::kSorting;
      // The rows in the archive stay as they are after an interrupted sort, because nothing is
      // written then.
      if (SortRows(d, lib, keys)) {
        state[FieldError] = 0;
      } else {
        state[FieldError] = directory::kInterrupted;
        write = false;
      }
      break;
    }
    case directory::kEmptyLast: {
      const auto from = at(first), to = at(first + count);
      std::stable_partition(from, to, [](const std::string& r) { return !Empty(r); });
      break;
    }
    case directory::kInsertEmpty: {
      // The inserted rows are taken from the end, so the last count rows must be empty. With six
      // rows, count 2 and first 3, the two empty rows move in front of row 3, and rows 3 and 4
      // become 5 and 6.
      const auto tail = rows.end() - std::min<std::ptrdiff_t>(count, static_cast<std::ptrdiff_t>(rows.size()));
      if (static_cast<int>(rows.size()) < count || !std::all_of(tail, rows.end(), Empty) ||
          first > static_cast<int>(rows.size())) {
        state[FieldError] = directory::kNoEmptyRows;
        write = false;
        break;
      }
      std::rotate(at(first), tail, rows.end());
      break;
    }
    default:
      write = false;
      break;
  }
  if (write) WriteBack(d, lib, state, text);
  d = {};
}

}  // namespace kevul
