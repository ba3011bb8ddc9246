// The line reader.
#include "common/engine/viewline.h"

#include <algorithm>
#include <cmath>

#include "common/frame/library.h"
#include "platform/files.h"

namespace kevul {

namespace {

constexpr char kFormFeed = '\x0c';

// A byte position given as a double: whole, at least 1, and within what a
// file can be (a damaged or foolish value cannot wrap around).
std::int64_t BytePosition(double value) {
  const double v = std::fabs(value);
  if (!(v >= 1)) return 1;
  if (v > 1e15) return static_cast<std::int64_t>(1e15);
  return static_cast<std::int64_t>(v);
}

std::string Bytes(FileTable& files, int fileNo, std::int64_t position, std::int64_t count) {
  std::string out;
  if (count <= 0 || files.ReadBytes(fileNo, position, out, static_cast<std::size_t>(count)) != DosError::None)
    out.clear();
  return out;
}

void MarkEnd(LineReaderState& r, std::string& raw) {
  raw.assign(1, kEndOfFileMark);
  r.position = r.length;
  r.hasCurrent = false;
  r.atEnd = true;
}

// One line forward: past the current line, then the line at the position.
void Forward(FileTable& files, LineReaderState& r, std::string& raw) {
  if (r.atEnd) {
    MarkEnd(r, raw);
    return;
  }
  if (r.hasCurrent) r.position += r.currentSpan;
  r.hasCurrent = false;
  const std::string chunk = Bytes(files, r.fileNo, r.position, std::min<std::int64_t>(kViewChunk, r.length - r.position + 1));
  // A Ctrl-Z ends a DOS text wherever it stands.
  const std::size_t eof = std::min(chunk.find(kEndOfFileMark), chunk.size());
  if (eof == 0) {
    MarkEnd(r, raw);
    return;
  }
  std::size_t lf = chunk.find('\n');
  std::size_t span = 0;
  if (lf < eof) {
    span = lf + 1;
    if (lf > 0 && chunk[lf - 1] == '\r') --lf;
    raw = chunk.substr(0, lf);
  } else if (eof < chunk.size() || r.position + static_cast<std::int64_t>(chunk.size()) > r.length) {
    // The last line of the file, without a line end.
    span = eof;
    raw = chunk.substr(0, eof);
  } else {
    // Longer than a chunk: cut, and the next read goes on after the cut part.
    span = chunk.size() - 1;
    raw = chunk.substr(0, span);
  }
  r.currentSpan = static_cast<std::int64_t>(span);
  r.hasCurrent = true;
}

// One line back: the line that ends just before the current one.
void Back(FileTable& files, LineReaderState& r, std::string& raw) {
  const std::int64_t old = r.atEnd ? r.length + 1 : r.position;
  r.atEnd = false;
  if (old <= 1) {
    // Nothing lies before the first line: it is read again.
    r.position = 1;
    r.hasCurrent = false;
    Forward(files, r, raw);
    return;
  }
  const std::int64_t start = std::max<std::int64_t>(1, old - kViewChunk);
  const std::string chunk = Bytes(files, r.fileNo, start, old - start);
  std::size_t end = chunk.size();
  while (end > 0 && chunk[end - 1] == kEndOfFileMark) --end;
  if (end > 0 && chunk[end - 1] == '\n') --end;
  if (end > 0 && chunk[end - 1] == '\r') --end;
  const std::size_t lf = end == 0 ? std::string::npos : chunk.rfind('\n', end - 1);
  const std::size_t begin = lf == std::string::npos ? 0 : lf + 1;
  raw = chunk.substr(begin, end - begin);
  r.position = start + static_cast<std::int64_t>(begin);
  r.currentSpan = old - r.position;
  r.hasCurrent = true;
}

}  // namespace

void ReadViewLine(FileTable& files, LineReaderState& r, std::int16_t& count, double& position, std::string& line) {
  if (position < 0) {
    r.fileNo = count;
    r.length = std::max<std::int64_t>(files.Lof(count), 0);
    r.position = BytePosition(position);
    r.hasCurrent = !line.empty();
    r.currentSpan = static_cast<std::int64_t>(line.size()) + 2;
    r.atEnd = false;
    position = static_cast<double>(r.position);
    return;
  }
  if (position > 0 && BytePosition(position) != r.position) {
    r.position = BytePosition(position);
    r.hasCurrent = false;
    r.atEnd = false;
  }
  std::string raw;
  if (count == 0) {
    if (!line.empty()) {
      r.hasCurrent = false;  // at the end, the end is read again
      Forward(files, r, raw);
    }
  } else {
    const int steps = count > 0 ? count : -static_cast<int>(count);
    for (int i = 0; i < steps; ++i) {
      if (count > 0)
        Forward(files, r, raw);
      else
        Back(files, r, raw);
      if (r.atEnd) break;
    }
  }
  std::erase(raw, kFormFeed);
  line = std::move(raw);
  position = static_cast<double>(r.position);
}

void ReadViewLine(Library& lib, std::int16_t& count, double& position, std::string& line) {
  ReadViewLine(lib.platform.files, *lib.lineReader, count, position, line);
}

}  // namespace kevul
