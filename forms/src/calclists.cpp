/*
 * Reads the numbered item lists of a form page from KEVULDAT, one item at a time. The page's
 * directory gives the first record of each list, and a list runs on through the records after it.
 * CalcLists holds the file number, the directory of the current map and the reading position, so
 * only one list is in progress at a time. StartCalcList must come before NextCalcItem;
 * ReadCalcList does both for callers that pass their request and get their items through the form
 * state.
 */
#include "forms/calclists.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "forms/programplaces.h"

namespace kevul {

namespace {

constexpr int kDirectoryRecordsPerForm = 8;
constexpr int kPagesPerDirectoryRecord = 4;
constexpr int kDirectoryBytesPerPage = 20;
constexpr char kApostrophe = '\'';
constexpr char kComma = ',';

// The place of item n (1-9) of a read.
constexpr StatePlace ItemPlace(int n) { return FieldSelector + n; }

// A data fault of KEVULDAT, shown with what it is.
void ReportListFault(Library& lib, const std::string& what) {
  lib.shared.MessageText = "*" + std::string(kCalcListFile) + ": " + what;
  ShowMessage(lib);
}

// The file number may have been closed and given to another file since, so the DOS name must match
// too.
bool HandleOnCalcLists(const CalcLists& lists, const FileTable& files) {
  return lists.fileNumber != 0 && files.IsOpen(lists.fileNumber) && files.DosName(lists.fileNumber) == lists.openedAs;
}

// Opens KEVULDAT on the highest free file number, read-only and shared.
// Missing: the message, and nothing is opened.
bool EnsureOpen(CalcLists& lists, Library& lib, FormState& state) {
  FileTable& files = lib.platform.files;
  if (HandleOnCalcLists(lists, files)) return true;
  lists.fileNumber = 0;
  lists.directoryMap = -1;  // whatever was read before is read again
  lists.list = -1;
  int number = FileTable::kMaxNumber;
  while (number >= 1 && files.IsOpen(number)) --number;
  const OpenSpec spec{FileMode::Random, Access::Read, Share::DenyNone, kCalcRecordLength};
  if (number < 1 || files.Open(number, kCalcListFile, spec) != DosError::None) {
    lib.shared.MessageText = "*File " + std::string(kCalcListFile) + " non trovato";
    ShowMessage(lib);
    return false;
  }
  // Each Get fills lists.buffer, so the CalcLists object must stay in place while the file is
  // open.
  files.BindRecord(number, &lists.buffer);
  lists.fileNumber = number;
  lists.openedAs = files.DosName(number);
  state[CalcFileOpen] = -1;
  return true;
}

// Record n of KEVULDAT; false beyond the end of the file.
bool ReadRecord(CalcLists& lists, Library& lib, int record, std::string& out) {
  FileTable& files = lib.platform.files;
  if (record < 1 || files.Get(lists.fileNumber, record) != DosError::None || files.Eof(lists.fileNumber))
    return false;
  out = lists.buffer;
  return true;
}

// The directory of MapNumber, read when the map changed: every list
// restarts.
void LoadDirectory(CalcLists& lists, Library& lib, FormState& state) {
  const int map = state[MapNumber];
  if (map == lists.directoryMap) return;
  lists.starts = {};
  // Noted before the read, so that a page without a directory is not looked up again on each call.
  // Its starts stay 0, which Select takes as empty lists.
  lists.directoryMap = map;
  lists.list = -1;
  int record = 0, column = 0;
  std::string directory;
  if (!PageDirectoryPlace(map, record, column)) return;
  if (!ReadRecord(lists, lib, record, directory)) return;  // a short file: the page has no lists
  lists.starts = PageListStarts(directory, column);
}

// The record is set one before the start because NextCalcItem counts up before reading. A list
// number out of range, a start of 0 or a negative start gives a list that has already ended, not a
// fault.
void Select(CalcLists& lists, int list) {
  lists.list = list;
  const int start = list >= 1 && list <= kCalcListsPerPage ? lists.starts[static_cast<std::size_t>(list - 1)] : 0;
  lists.record = start - 1;
  lists.nextRecord = true;
  lists.ended = start < kFirstListRecord;
}

}  // namespace

bool PageDirectoryPlace(int map, int& record, int& column) {
  record = column = 0;
  const int form = map / 100, page = map % 100;
  if (form < kFirstListForm || page < 1 || page > kPagesPerForm) return false;
  // Page 6 of the first form: (6 - 1) / 4 + 1 gives record 2, and its bytes begin at 5 * 20 + 1 =
  // 101, wrapped to the line length. The wrap works because four pages of 20 bytes fill one line.
  record = (form - kFirstListForm) * kDirectoryRecordsPerForm + (page - 1) / kPagesPerDirectoryRecord + 1;
  column = ((page - 1) * kDirectoryBytesPerPage + 1) % kCalcLineLength;
  return true;
}

std::array<std::int16_t, kCalcListsPerPage> PageListStarts(std::string_view record, int column) {
  std::array<std::int16_t, kCalcListsPerPage> starts{};
  for (int i = 0; i < kCalcListsPerPage; ++i) {
    const std::string pair = text::FieldOf(record, column + 2 * i, 2);
    if (pair == "  ") continue;
    // Low byte first: 0x2C 0x01 is 300. The unsigned casts keep bytes from 0x80 up from spreading
    // their sign; a start above 32767 wraps to a negative one.
    const auto lo = static_cast<std::uint8_t>(pair[0]), hi = static_cast<std::uint8_t>(pair[1]);
    starts[static_cast<std::size_t>(i)] = WrapInt16(lo | hi << 8);
  }
  return starts;
}

// An apostrophe opens a remark. If a comma stands before it, the list still goes on in the next
// record.
std::string_view ItemText(std::string_view record) {
  std::string_view items = text::Mid(record, kCalcFirstItemColumn, kCalcLastItemColumn - kCalcFirstItemColumn + 1);
  if (const std::size_t apostrophe = items.find(kApostrophe); apostrophe != std::string_view::npos)
    items = items.substr(0, apostrophe);
  return items;
}

bool DecodeCalcItem(std::string_view itemText, CalcListItem& out) {
  out = {};
  const double value = ReadDecimal(itemText);
  if (std::abs(value) <= kLargestPlainItem) {
    out.kind = CalcListItem::Kind::Plain;
    out.value = ClampInt16(static_cast<long long>(std::nearbyint(value)));
    return true;
  }
  const double magnitude = std::trunc(std::abs(value));
  if (magnitude >= 1e12) return false;
  const auto digits = static_cast<long long>(magnitude);
  // Takes n digits at position from, counted in a number filled up to 12 digits with leading
  // zeros. 50301204008 is read as 05 03 012 040 08: operation 5, table 3, record 12, column 40,
  // length 8.
  const auto part = [digits](int from, int n) {
    long long d = digits;
    for (int i = 0; i < kReferenceDigits - from - n; ++i) d /= 10;
    long long m = 1;
    for (int i = 0; i < n; ++i) m *= 10;
    return static_cast<int>(d % m);
  };
  out.kind = CalcListItem::Kind::Reference;
  out.operation = part(0, 2);
  out.negative = value < 0;
  out.table = part(2, 2);
  out.record = part(4, 3);
  out.column = part(7, 3);
  out.length = part(10, 2);
  return true;
}

// False only when the file can't be opened. A page without the list gives true, and the first
// NextCalcItem returns the end.
bool StartCalcList(CalcLists& lists, Library& lib, FormState& state, int list) {
  if (!EnsureOpen(lists, lib, state)) return false;
  LoadDirectory(lists, lib, state);
  Select(lists, list);
  return true;
}

CalcListItem NextCalcItem(CalcLists& lists, Library& lib, FormState& state) {
  const CalcListItem end{};
  if (lists.list < 1 || !EnsureOpen(lists, lib, state)) return end;
  for (;;) {
    if (lists.ended) {
      lists.list = -1;
      return end;
    }
    if (lists.nextRecord) {
      lists.nextRecord = false;
      std::string record;
      if (!ReadRecord(lists, lib, ++lists.record, record)) {
        ReportListFault(lib, "lista " + std::to_string(lists.list) + "/" + std::to_string(lists.directoryMap) +
                                 " oltre la fine");
        lists.list = -1;
        return end;
      }
      lists.text = ItemText(record);
      lists.next = 0;
    }
    std::string_view rest = std::string_view(lists.text).substr(std::min(lists.next, lists.text.size()));
    const std::size_t comma = rest.find(kComma);
    std::string_view item = rest.substr(0, comma);
    if (comma == std::string_view::npos) {
      // No comma follows, so this is the last item. It is still returned; the end comes with the
      // next call.
      lists.ended = true;
      lists.next = lists.text.size();
    } else {
      lists.next += comma + 1;
    }
    item = text::TrimLeft(item);
    // Blanks after a final comma mean that the list continues, so the end set above is taken back.
    // An empty item between two commas does the same and drops the rest of its record.
    if (item.empty()) {  // go on at column 8 of the next record
      lists.ended = false;
      lists.nextRecord = true;
      continue;
    }
    CalcListItem decoded;
    if (!DecodeCalcItem(item, decoded)) {
      ReportListFault(lib, "voce errata nel record " + std::to_string(lists.record));
      lists.list = -1;
      return end;
    }
    return decoded;
  }
}

// The request is list * 10 + count, negative to restart the list. -43 reads the first three items
// of list 4, a further 43 the next three, and 3 goes on with whatever list is in progress. A count
// of 0 only selects.
void ReadCalcList(CalcLists& lists, Library& lib, FormState& state, FormText&) {
  if (!EnsureOpen(lists, lib, state)) {
    state[ItemPlace(1)] = kEndOfList;
    return;
  }
  LoadDirectory(lists, lib, state);
  int request = state[FieldSelector];
  if (request < 0) {
    request = -request;
    lists.list = -1;
  }
  state[FieldSelector] = ClampInt16(request);
  const int list = request / 10, count = request % 10;
  if (list != 0 && list != lists.list) Select(lists, list);
  for (int n = 1; n <= 9; ++n) state[ItemPlace(n)] = 0;
  for (int n = 1; n <= count; ++n) {
    const CalcListItem item = NextCalcItem(lists, lib, state);
    // The end mark replaces the first item even if this call has already read some: asking for
    // three when two are left loses the first of them.
    if (item.kind == CalcListItem::Kind::End) {
      state[ItemPlace(1)] = kEndOfList;
      return;
    }
    if (item.kind == CalcListItem::Kind::Reference) {
      // A reference also takes the first place and stops the read. Operation 5 arrives as 500, or
      // -500 when negative.
      state[ItemPlace(1)] = ClampInt16(item.negative ? -item.operation * 100 : item.operation * 100);
      state[ItemPlace(2)] = 0;
      state[DescTable] = ClampInt16(item.table);
      state[DescRecord] = ClampInt16(item.record);
      state[DescPosition] = ClampInt16(item.column);
      state[DescLength] = ClampInt16(item.length);
      return;
    }
    state[ItemPlace(n)] = item.value;
  }
}

// Closes the number only while it still belongs to KEVULDAT, so a file opened on it since stays
// open.
void CloseCalcLists(CalcLists& lists, Library& lib, FormState& state) {
  if (HandleOnCalcLists(lists, lib.platform.files)) lib.platform.files.Close(lists.fileNumber);
  lists = CalcLists{};
  state[CalcFileOpen] = 0;
}

}  // namespace kevul
