// The year's data of one company blanked field by field as the map file
// names them: the file is read from its first line, and every D item of
// file 2 on a page whose table the archive holds is a field to blank.
#include <string>
#include <vector>

#include "archiverows.h"
#include "common/base/blocks.h"
#include "common/base/textutil.h"
#include "common/engine/mapfile.h"
#include "common/engine/viewline.h"
#include "common/frame/library.h"
#include "forms/archive.h"
#include "platform/files.h"
#include "telematic/yearchange.h"

namespace kevul {

namespace {

// An M item starts a page, G items describe its groups of rows, a D item is a field and an E item
// repeats the D item before it.
constexpr char kMapItem = 'M', kGroupItem = 'G', kFieldItem = 'D', kRepeatItem = 'E';
constexpr std::size_t kItemsFrom = 80;     // column 81
constexpr int kFirstFormPage = 109;        // form and part below: pages of the company list
constexpr int kFirstCompanyTable = 10;
constexpr int kMasterDataMode = 5;         // display modes 5 and up: master data
constexpr int kFirstStatusColumn = 32;     // status letters of the company list from column 32
constexpr int kCompanyColumn = 14;         // the list row's company block, two-byte integer
constexpr int kRecordEnd = 80;
// Further G items of a page are ignored.
constexpr std::size_t kMostGroups = 4;
constexpr int kRepeatDistance = 2;         // an E item within two characters after its D item
constexpr int kCounterRow = 1, kCounterColumn = 76;
constexpr int kMapFileDigits = 4;

// start is the index of the letter and end the index after its last digit; Lines measures the gap
// between a D and an E item with them.
struct Item {
  char letter = 0;
  std::string digits;
  std::size_t start = 0, end = 0;
};

// An item is an upper-case letter with the digits and minus signs that follow; other characters
// only separate. From index 80, "M0109 D01" gives M with "0109" (start 80, end 85) and D with "01"
// (start 86, end 89).
std::vector<Item> ItemsOf(const std::string& line) {
  std::vector<Item> items;
  for (std::size_t i = kItemsFrom; i < line.size();) {
    const char c = line[i];
    if (!text::IsUpper(c)) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < line.size() && (text::IsDigit(line[j]) || line[j] == '-')) ++j;
    items.push_back({c, line.substr(i + 1, j - i - 1), i, j});
    i = j;
  }
  return items;
}

// The digit groups of an item by their widths; a missing group reads 0.
template <std::size_t N>
std::array<int, N> Groups(const std::string& digits, const std::array<int, N>& widths) {
  // Widths 2, 1, 1, 1, 1 cut "030110" into 3, 0, 1, 1, 0. A minus sign takes up a place of its
  // group, so "-1" in a group of two is -1.
  std::array<int, N> out{};
  std::size_t at = 0;
  for (std::size_t g = 0; g < N; ++g) {
    const std::string part = at < digits.size() ? digits.substr(at, static_cast<std::size_t>(widths[g])) : "";
    at += static_cast<std::size_t>(widths[g]);
    int value = 0;
    bool negative = false;
    for (char c : part) {
      if (c == '-') negative = true;
      else value = value * 10 + (c - '0');
    }
    out[g] = negative ? -value : value;
  }
  return out;
}

// StartPage uses groups 0, 1, 2, 5 and 6: first field, last field, rows, row step and position
// step. The others only hold their places in the digits.
constexpr std::array<int, 10> kGroupWidths{2, 2, 2, 2, 1, 1, 2, 2, 4, 4};
// Field uses groups 0, 3 and 6 to 10: field number, mode, file, table, row, position and length.
// Changing a width shifts all groups after it.
constexpr std::array<int, 11> kFieldWidths{2, 2, 2, 1, 1, 1, 1, 2, 3, 3, 2};
// Group 0 is the number of repeats, group 3 the row increment and group 4 the position increment.
constexpr std::array<int, 5> kRepeatWidths{2, 1, 1, 1, 1};

// Fields numbered firstField to lastField are repeated on so many rows, each time moved by rowStep
// rows and positionStep columns.
struct RowGroup {
  int firstField = 0, lastField = 0, rows = 0, rowStep = 0, positionStep = 0;
};

// counts is set when the page's form has a positive base in QuadroBases; without it the page's
// fields are skipped.
struct Page {
  bool counts = false;
  bool companyList = false;
  std::vector<RowGroup> groups;
};

// Carries what stays the same over the whole run. errors counts rows that could not be read; such
// a row does not stop the run.
struct Blanker {
  Library& lib;
  FormState& state;
  FormText& text;
  std::int16_t subKind;
  int block;
  int errors = 0;

  bool DeletesMasterData() const {
    return subKind == yearop::kDeleteAllData || subKind == yearop::kDeleteCompany;
  }

  // The field's new text, or the text itself when it is to stay.
  std::string NewValue(const std::string& old, bool statusLetters) const {
    // Outside the status letters a field becomes blanks of its own length. Status letters change
    // instead: s becomes c, other letters go to lower case, other visible characters become i and
    // blanks stay, so "sR 5" turns into "cr i".
    if (!statusLetters) return std::string(old.size(), ' ');
    std::string out = old;
    for (char& c : out) {
      if (c == 's') c = 'c';
      else if (text::IsLetter(c)) c = text::Lower(c);
      else if (static_cast<unsigned char>(c) > ' ') c = 'i';
    }
    return out;
  }

  void Field(const Page& page, const std::array<int, 11>& d, const Item* repeat) {
    const int field = d[0], mode = d[3], file = d[6], table = d[7], row = d[8], position = d[9], length = d[10];
    if (file != kArchiveFile || length <= 0 || position < 1 || position > kRecordEnd) return;
    // Only a change of year treats the list's columns from 32 on as status letters, and only for
    // master-data fields; they are then rewritten although master data otherwise stays.
    const bool statusLetters = subKind == yearop::kChangeOfYear && table < kFirstCompanyTable &&
                               mode >= kMasterDataMode && position >= kFirstStatusColumn;
    if (mode >= kMasterDataMode && !statusLetters && !DeletesMasterData()) return;
    // A field outside all groups stands on one row without steps; where groups overlap, the first
    // match counts.
    RowGroup rows{0, 0, 1, 0, 0};
    for (const RowGroup& g : page.groups)
      if (field >= g.firstField && field <= g.lastField) {
        rows = g;
        break;
      }
    int count = 1, rowInc = 0, positionInc = 0;
    if (repeat != nullptr) {
      const auto e = Groups(repeat->digits, kRepeatWidths);
      count = std::max(e[0], 1);
      rowInc = e[3];
      positionInc = e[4];
    }
    // Group rows and repeats multiply. Row 5 with three group rows of step 1, and two repeats 10
    // columns apart from position 20, gives rows 5, 6 and 7 with positions 20 and 30 on each.
    for (int g = 0; g < std::max(rows.rows, 1); ++g)
      for (int k = 0; k < count; ++k) {
        const int r = row + g * rows.rowStep + k * rowInc;
        const int p = position + g * rows.positionStep + k * positionInc;
        // Leaves the repeats of this group row only; the next group row is still tried.
        if (p < 1 || p > kRecordEnd) break;
        if (!ReadOperationRow(lib, state, text, table, r)) {
          ++errors;
          break;
        }
        std::string& rec = text[RecordText];
        rec.resize(kArchiveRecordLength, ' ');
        if (page.companyList) {
          const auto lo = static_cast<unsigned char>(rec[kCompanyColumn - 1]);
          const auto hi = static_cast<unsigned char>(rec[kCompanyColumn]);
          // On the company list the rows of all companies are passed over, and only the one
          // carrying this block is changed. The low byte comes first: 2C 01 hexadecimal is 300.
          if ((lo | (hi << 8)) != block) break;
        }
        // The field is cut at column 80: position 78 with length 10 takes three characters.
        const std::string old = text::FieldOf(rec, p, std::min(length, kRecordEnd + 1 - p));
        const std::string value = NewValue(old, statusLetters);
        // An unchanged field costs no write, so a second run over blanked data writes nothing for
        // it.
        if (value == old) continue;
        text::Overlay(rec, p, value, kRecordEnd);
        WriteOperationRow(lib, state, text);
      }
  }

  // The line's first item must be the M item. Its first two digits are the form, its first four
  // the map key compared with kFirstFormPage.
  Page StartPage(const std::vector<Item>& items) {
    Page page;
    const Item& m = items.front();
    const int form = text::TwoDigitValue(m.digits);
    const int mapKey = m.digits.size() >= kMapFileDigits ? std::stoi(m.digits.substr(0, kMapFileDigits)) : 0;
    std::int16_t base = 0;
    const std::string& bases = lib.shared.QuadroBases;
    const auto at = static_cast<std::size_t>(2 * form);
    // Each form has a two-byte base, low byte first, at twice its number: form 12 uses bytes 24
    // and 25. A form beyond the end of the text keeps base 0.
    if (form >= 0 && at + 1 < bases.size())
      base = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(bases[at]) |
                                                                  (static_cast<unsigned char>(bases[at + 1]) << 8)));
    page.counts = base > 0;
    page.companyList = mapKey < kFirstFormPage;
    for (const Item& item : items) {
      if (item.letter != kGroupItem || page.groups.size() == kMostGroups) continue;
      const auto g = Groups(item.digits, kGroupWidths);
      RowGroup group{g[0], g[1], g[2], g[5], g[6]};
      // The list has rows for all companies, so its first group is stretched to the company count;
      // Field then picks out the company's own row.
      if (page.companyList && page.groups.empty()) group.rows = lib.shared.CompanyCount;
      page.groups.push_back(group);
    }
    return page;
  }

  // An E item belongs to a D item only when it is the very next item and starts at most two
  // characters after its end.
  void Lines(const std::vector<Item>& items, const Page& page) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].letter != kFieldItem) continue;
      const Item* repeat = nullptr;
      if (i + 1 < items.size() && items[i + 1].letter == kRepeatItem &&
          items[i + 1].start - items[i].end <= kRepeatDistance)
        repeat = &items[i + 1];
      Field(page, Groups(items[i].digits, kFieldWidths), repeat);
    }
  }
};

}  // namespace

// Gives the number of rows that could not be read, or -1 with MessageText set when the map file
// does not open. In that case nothing has been blanked.
int BlankCompanyData(Library& lib, FormState& state, FormText& text, std::int16_t subKind) {
  FileTable& files = lib.platform.files;
  const int fileNo = files.FreeNumber();
  if (fileNo == 0 || files.Open(fileNo, lib.shared.ProgramDir + "KEVULMAP",
                                {FileMode::Binary, Access::Read, Share::DenyNone, 1}) != DosError::None) {
    lib.shared.MessageText = "*File delle maschere KEVULMAP non accessibile";
    return -1;
  }
  Blanker blanker{lib, state, text, subKind, state[CurrentActivity]};
  LineReaderState reader;
  // The first reader call carries the file number in count and position -1; the calls in the loop
  // carry count 1. The first call's line is not evaluated.
  std::int16_t count = static_cast<std::int16_t>(fileNo);
  double position = -1;
  std::string line;
  ReadViewLine(files, reader, count, position, line);
  Page page;
  int pages = 0;
  for (;;) {
    count = 1;
    line.clear();
    ReadViewLine(files, reader, count, position, line);
    if (line.size() == 1 && line[0] == kEndOfFileMark) break;
    CutComment(line);
    if (line.size() <= kItemsFrom) continue;
    const std::vector<Item> items = ItemsOf(line);
    // A page stays in force until the next M item in column 81, so the lines below it add fields
    // to it. G items count only on the M line itself.
    if (line[kItemsFrom] == kMapItem && !items.empty()) {
      page = blanker.StartPage(items);
      if (page.counts) {
        ++pages;
        lib.platform.screen.PrintAt(kCounterRow, kCounterColumn, " " + std::to_string(pages));
      }
    }
    // Also runs for the M line, which may carry D items of its own. Before the first M item counts
    // is false and nothing is touched.
    if (page.counts) blanker.Lines(items, page);
  }
  files.Close(fileNo);
  return blanker.errors;
}

}  // namespace kevul
