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
//
// The driver gives a line again when a step fails. So that it then spools as
// it would have at first, a failed call puts the state back as it was before
// the line: the header rewritten on the way holds the same page again at
// the next try. Only the end of a full file cannot be undone: from there on
// the line goes on from its next file's first marker.
#include <algorithm>
#include <string>
#include <string_view>

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/printing/printer.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "spoolname.h"

namespace kevul {

namespace {

using namespace std::string_view_literals;

constexpr int kSpoolChannel = kPrintChannel;
constexpr int kRecordLength = 140;
constexpr std::size_t kHeaderLength = 126;
constexpr std::size_t kNameLength = 12;
constexpr std::size_t kPageColumn = 120, kPageWidth = 5;    // header columns 121-125
constexpr std::size_t kLinesColumn = 137, kLinesWidth = 3;  // header columns 138-140
constexpr std::size_t kMarkerNumber = 4, kMarkerNumberWidth = 6;  // in "@T #000001_066"
// FixedWidthNumber's codes: the page count, the marker's page number.
constexpr std::int16_t kPageCountCode = 305, kMarkerCode = 106;
// The page limits: a file holds one page less than its limit.
constexpr int kShortPageLimit = 501, kLongPageLimit = 201, kLongPage = 66;

std::string Fixed(double value, std::int16_t code) { return FixedWidthNumber(value, code); }

int Err(DosError e) { return static_cast<int>(e); }

// Line ends become LF alone; condensed print and ESC sequences go. A text
// cleaned once is left as it is.
std::string Clean(std::string_view line) {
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
  return clean;
}

// One call of SpoolLine, with the state to go back to when a step fails.
class SpoolCall {
 public:
  explicit SpoolCall(Library& lib)
      : lib_(lib), st_(lib.printer->spoolState), files_(lib.platform.files), restore_(st_) {}

  FileTable& files() { return files_; }

  // Back to the state before the line; a channel 10 left closed is opened
  // again at the next call.
  int Fail(int error) {
    st_ = restore_;
    st_.reopen = !files_.IsOpen(kSpoolChannel);
    return error;
  }
  // The full file is finished: a failure from here on goes back to the
  // state after it.
  void Commit() { restore_ = st_; }
  // What the job's first header says stays taken at the next try: the
  // header holds the pages this line has begun by then.
  void KeepJobValues() {
    restore_.jobValuesTaken = true;
    restore_.linesText = st_.linesText;
    restore_.linesPerPage = st_.linesPerPage;
    restore_.page = st_.page;
    restore_.pageLimit = st_.pageLimit;
  }

  // Reads the header record and, when the page is still below the limit,
  // writes the new page into it and opens the file again for appending.
  int UpdateHeader(std::string& header, bool& full) {
    files_.Close(kSpoolChannel);
    std::string record;
    if (const DosError e = files_.Open(kSpoolChannel, st_.fileName,
                                       OpenSpec{FileMode::Random, Access::ReadWrite, Share::Compatibility, kRecordLength});
        e != DosError::None)
      return Err(e);
    files_.BindRecord(kSpoolChannel, &record);
    auto closed = [&](DosError e) {
      files_.Close(kSpoolChannel);
      return Err(e);
    };
    if (const DosError e = files_.Get(kSpoolChannel, 1); e != DosError::None) return closed(e);
    record.resize(kRecordLength, ' ');
    header = record.substr(0, kHeaderLength);
    if (st_.linesText.empty()) st_.linesText = record.substr(kLinesColumn, kLinesWidth);
    if (!st_.jobValuesTaken) {
      st_.jobValuesTaken = true;
      st_.linesPerPage = static_cast<int>(ReadDecimal(st_.linesText));
      st_.page = static_cast<int>(ReadDecimal(record.substr(kPageColumn, kPageWidth)));
      if (st_.pageLimit == 0) st_.pageLimit = st_.linesPerPage < kLongPage ? kShortPageLimit : kLongPageLimit;
      KeepJobValues();
    }
    ++st_.page;
    full = st_.page >= st_.pageLimit;
    if (full) return closed(DosError::None);
    record.replace(kPageColumn, kPageWidth, Fixed(st_.page, kPageCountCode));
    if (const DosError e = files_.Put(kSpoolChannel, 1); e != DosError::None) return closed(e);
    files_.Close(kSpoolChannel);
    return Err(files_.Open(kSpoolChannel, st_.fileName, OpenSpec{FileMode::Append}));
  }

  // Ends the full file with the text before the new marker and goes on in
  // the next file of the job, which starts with the header; the full file
  // is delivered. `given` is the line as SpoolLine was given it.
  int RollOver(std::string& work, std::size_t marker, std::string header, const std::string& given) {
    const std::string next = NextSpoolFileName(st_.fileName);
    header.replace(kPageColumn, kPageWidth, Fixed(1, kPageCountCode));
    // The next file, made anew at every try.
    const int number = files_.FreeNumber();
    if (number == 0) return Err(DosError::TooManyFiles);
    if (const DosError e = files_.Open(number, next, OpenSpec{FileMode::Output}); e != DosError::None) return Err(e);
    const DosError headed = files_.WriteText(number, header);
    const DosError closed = files_.Close(number);
    if (headed != DosError::None || closed != DosError::None) return Err(headed != DosError::None ? headed : closed);
    // The end of the full file.
    if (const DosError e = files_.Open(kSpoolChannel, st_.fileName, OpenSpec{FileMode::Append}); e != DosError::None)
      return Err(e);
    const DosError written = files_.WriteText(kSpoolChannel, work.substr(0, marker));
    files_.Close(kSpoolChannel);
    if (written != DosError::None) return Err(written);
    work.erase(0, marker);
    work.replace(kMarkerNumber, kMarkerNumberWidth, Fixed(1, kMarkerCode));
    st_.fileName = next;
    st_.page = 1;
    st_.lineCount = 0;
    st_.resume = {true, given, work};
    Commit();
    lib_.editor.FieldText = next;
    DeliverPrintFile(lib_);
    return Err(files_.Open(kSpoolChannel, next, OpenSpec{FileMode::Append}));
  }

  void ShowProgress() {
    TextScreen& screen = lib_.platform.screen;
    const std::string marker = Fixed(st_.page, kMarkerCode);
    screen.SetColor(0, 7);
    screen.PrintAt(6, 64, st_.fileName.substr(std::min<std::size_t>(1, st_.fileName.size())) + " " + marker.substr(3));
    screen.SetColor(7, 0);
  }

 private:
  Library& lib_;
  SpoolState& st_;
  FileTable& files_;
  SpoolState restore_;
};

}  // namespace

int SpoolLine(Library& lib, std::string& line) {
  SpoolState& st = lib.printer->spoolState;
  EditorBlock& e = lib.editor;
  if (line.empty() && e.SpoolPath.starts_with('@')) {
    // A job starts; the caller has opened its first file as channel 10.
    e.SpoolPath.erase(0, 1);
    st.fileName.clear();
    st.lineCount = 0;
    st.linesPerPage = 0;
    st.page = 0;
    st.jobValuesTaken = false;
    st.reopen = false;
    st.resume = {};
  }
  if (st.fileName.empty()) {
    st.progress = e.EditOption != 0;
    st.fileName = std::string(text::Right(e.SpoolPath, kNameLength));
  }
  SpoolCall call(lib);
  FileTable& files = call.files();
  if (st.reopen) {
    if (!files.IsOpen(kSpoolChannel))
      if (const DosError err = files.Open(kSpoolChannel, st.fileName, OpenSpec{FileMode::Append}); err != DosError::None)
        return call.Fail(Err(err));
    st.reopen = false;
  }
  // The rest of a line that finished a file takes the line's place when the
  // line comes again, and goes before any other line.
  std::string work = Clean(!st.resume.active ? line : line == st.resume.line ? st.resume.rest : st.resume.rest + line);

  for (std::size_t pos = 0;;) {
    const std::size_t ff = work.find('\f', pos);
    const std::size_t end = ff == std::string::npos ? work.size() : ff;
    // An "@" (a marker line) makes what came before it in the stretch count
    // for nothing.
    for (std::size_t i = pos; i < end; ++i) {
      if (work[i] == '\n') ++st.lineCount;
      if (work[i] == '@') st.lineCount = -1;
    }
    if (ff == std::string::npos) break;
    std::string header;
    bool full = false;
    if (const int err = call.UpdateHeader(header, full); err != 0) return call.Fail(err);
    // A page longer than the lines per page gets no padding.
    const int padding = std::max(st.linesPerPage - st.lineCount, 0);
    const std::string marker = "@T #" + Fixed(st.page, kMarkerCode) + "_" + st.linesText + "\n";
    work.replace(ff, 1, std::string(static_cast<std::size_t>(padding), '\n') + marker);
    st.lineCount = 0;
    const std::size_t markerAt = ff + static_cast<std::size_t>(padding);
    pos = markerAt + marker.size();
    if (full) {
      if (const int err = call.RollOver(work, markerAt, header, line); err != 0) return call.Fail(err);
      pos = 0;
    }
    if (st.progress) call.ShowProgress();
  }
  st.resume = {};
  if (lib.shared.LastMessageCode == printstate::kJobEnd && work.ends_with("\0\0"sv)) work.resize(work.size() - 2);
  line = std::move(work);
  return 0;
}

}  // namespace kevul
