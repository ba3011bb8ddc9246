// The spool back-end of the printer driver.
//
// A spool file is a byte stream that is also read as a file of 140-byte
// records: record 1 is the header (columns 121-125 the number of the last
// page begun, 138-140 the lines per page), then the pages, lines ended by LF
// alone, with a marker line "@T #" + page + "_" + lines per page at every
// page break. A file holds at most 500 pages (200 with 66 lines a page or
// more); the next file of the job has the number in the last three
// characters of its name one higher, and the full one is delivered
// (delivery.cpp).
#include <string>
#include <string_view>
#include <vector>

#include "common/base/dosfiles.h"
#include "common/base/textutil.h"
#include "common/files/filecopy.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/printing/printer.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"

namespace kevul {

namespace {

using namespace std::string_view_literals;
using text::IsDigit;

constexpr int kSpoolChannel = kPrintChannel;
constexpr int kRecordLength = 140;
constexpr std::size_t kHeaderLength = 126;
constexpr std::size_t kNameLength = 12;

std::string Fixed(double value, std::int16_t code) { return FixedWidthNumber(value, code); }

int Err(DosError e) { return static_cast<int>(e); }

// Reads and, when the page is still below the limit, rewrites the header
// record; reopens the file for appending in that case.
int UpdateHeader(Library& lib, std::string& header, bool& full) {
  SpoolState& st = lib.printer->spoolState;
  FileTable& files = lib.platform.files;
  files.Close(kSpoolChannel);
  std::string record;
  if (const DosError e = files.Open(kSpoolChannel, st.fileName, OpenSpec{FileMode::Random, Access::ReadWrite,
                                                                         Share::Compatibility, kRecordLength});
      e != DosError::None)
    return Err(e);
  files.BindRecord(kSpoolChannel, &record);
  auto fail = [&](DosError e) {
    files.Close(kSpoolChannel);
    return Err(e);
  };
  if (const DosError e = files.Get(kSpoolChannel, 1); e != DosError::None) return fail(e);
  record.resize(kRecordLength, ' ');
  header = record.substr(0, kHeaderLength);
  if (st.linesText.empty()) st.linesText = record.substr(137, 3);
  if (!st.jobValuesTaken) {
    st.jobValuesTaken = true;
    st.linesPerPage = static_cast<int>(ReadDecimal(st.linesText));
    st.page = static_cast<int>(ReadDecimal(record.substr(120, 5)));
  }
  if (st.pageLimit == 0) st.pageLimit = st.linesPerPage < 66 ? 501 : 201;
  ++st.page;
  full = st.page >= st.pageLimit;
  if (full) return fail(DosError::None);
  record.replace(120, 5, Fixed(st.page, 305));
  if (const DosError e = files.Put(kSpoolChannel, 1); e != DosError::None) return fail(e);
  files.Close(kSpoolChannel);
  return Err(files.Open(kSpoolChannel, st.fileName, OpenSpec{FileMode::Append}));
}

// Ends a full file with the text before the new marker, and starts the next
// file of the job with the header.
int RollOver(Library& lib, std::string& line, std::size_t marker, std::string header) {
  SpoolState& st = lib.printer->spoolState;
  FileTable& files = lib.platform.files;
  st.page = 1;
  if (const DosError e = files.Open(kSpoolChannel, st.fileName, OpenSpec{FileMode::Append}); e != DosError::None)
    return Err(e);
  const DosError written = files.WriteText(kSpoolChannel, line.substr(0, marker));
  files.Close(kSpoolChannel);
  if (written != DosError::None) return Err(written);
  line.erase(0, marker);
  line.replace(4, 6, "000001");
  header.replace(120, 5, "    1");
  const std::size_t n = st.fileName.size();
  const std::string number = n >= 3 ? st.fileName.substr(n - 3) : st.fileName;
  st.fileName = st.fileName.substr(0, n - number.size()) + Fixed(ReadDecimal(number) + 1, 103);
  lib.editor.FieldText = st.fileName;
  DeliverPrintFile(lib);
  if (const DosError e = files.Open(kSpoolChannel, st.fileName, OpenSpec{FileMode::Output}); e != DosError::None)
    return Err(e);
  return Err(files.WriteText(kSpoolChannel, header));
}

void ShowProgress(Library& lib) {
  const SpoolState& st = lib.printer->spoolState;
  TextScreen& screen = lib.platform.screen;
  const std::string marker = Fixed(st.page, 106);
  screen.SetColor(0, 7);
  screen.PrintAt(6, 64, st.fileName.substr(std::min<std::size_t>(1, st.fileName.size())) + " " + marker.substr(3));
  screen.SetColor(7, 0);
}

}  // namespace

int SpoolLine(Library& lib, std::string& line) {
  SpoolState& st = lib.printer->spoolState;
  EditorBlock& e = lib.editor;
  if (line.empty() && e.SpoolPath.starts_with('@')) {
    e.SpoolPath.erase(0, 1);
    st.fileName.clear();
    st.lineCount = 0;
    st.linesPerPage = 0;
    st.page = 0;
    st.jobValuesTaken = false;
  }
  if (st.fileName.empty()) {
    st.progress = e.EditOption != 0;
    st.fileName = std::string(text::Right(e.SpoolPath, kNameLength));
  }

  // Line ends become LF alone; condensed print and ESC sequences go.
  std::string clean;
  clean.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\r') {
      clean += '\n';
      if (i + 1 < line.size() && line[i + 1] == '\n') ++i;
    } else if (c == 27) {
      ++i;
    } else if (c != 15 && c != 18) {
      clean += c;
    }
  }
  line = std::move(clean);

  for (std::size_t pos = 0;;) {
    const std::size_t ff = line.find('\f', pos);
    const std::size_t end = ff == std::string::npos ? line.size() : ff;
    for (std::size_t i = pos; i < end; ++i) {
      if (line[i] == '\n') ++st.lineCount;
      if (line[i] == '@') st.lineCount = -1;
    }
    if (ff == std::string::npos) break;
    std::string header;
    bool full = false;
    if (const int err = UpdateHeader(lib, header, full); err != 0) return err;
    // A page longer than the lines per page gets no padding.
    const int padding = std::max(st.linesPerPage - st.lineCount, 0);
    const std::string marker = "@T #" + Fixed(st.page, 106) + "_" + st.linesText + "\n";
    line.replace(ff, 1, std::string(static_cast<std::size_t>(padding), '\n') + marker);
    st.lineCount = 0;
    const std::size_t markerAt = ff + static_cast<std::size_t>(padding);
    pos = markerAt + marker.size();
    if (full) {
      if (const int err = RollOver(lib, line, markerAt, header); err != 0) return err;
      pos = 0;
    }
    if (st.progress) ShowProgress(lib);
  }
  if (lib.shared.LastMessageCode == printstate::kJobEnd && line.ends_with("\0\0"sv)) line.resize(line.size() - 2);
  return 0;
}

}  // namespace kevul
