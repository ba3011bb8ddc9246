// The plain-text line filter of the printer driver: PlainTextLine turns a
// print line for a dot-matrix printer into plain text for a file (page
// breaks, line ends, control codes removed).
#include <algorithm>
#include <string>
#include <string_view>

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/printing/printer.h"

namespace kevul {

namespace {

using namespace std::string_view_literals;
using text::Code;

constexpr char kEsc = 27;
constexpr char kFormFeed = 12;
constexpr char kMarkerChar = static_cast<char>(135);
constexpr char kCondensedOn = 15, kCondensedOff = 18;  // SI, DC2
constexpr char kDel = 127;

}  // namespace

void PlainTextLine(Library& lib, std::string& line) {
  PlainTextState& st = lib.printer->plainState;
  // Marker records: two characters 135, FF, the mode, two characters 135;
  // four characters 135 end the job and reset the modes.
  if (line.size() >= 2 && line[0] == kMarkerChar && line[1] == kMarkerChar) {
    if (line.size() >= 4 && line[2] == kMarkerChar && line[3] == kMarkerChar) {
      st.mode = 0;
    } else if (line.size() >= 4 && line[2] == kFormFeed) {
      st.mode = Code(line[3]);
    }
    return;
  }
  const bool keepFormFeeds = st.mode == 28 || st.mode == 29 || st.mode == 30;
  if (st.mode != 27) {
    const FileTable& files = lib.platform.files;
    if (files.IsOpen(kPrintChannel) && files.Lof(kPrintChannel) == 0) line.insert(0, "\r\n");
    // With form feeds kept, the end mark drops the text after the last form
    // feed together with itself: the file ends with the page break.
    if (keepFormFeeds && line.ends_with("\0\0"sv)) {
      const std::size_t ff = line.rfind(kFormFeed);
      if (ff != std::string::npos) line.resize(ff + 1);
    }
    std::string out;
    out.reserve(line.size() + 90);
    for (char c : line) {
      if (c != kFormFeed) {
        out += c;
        continue;
      }
      out += "\r\n";
      if (keepFormFeeds)
        out += kFormFeed;
      else
        out.append(80, static_cast<char>(196));
      out += "\r\n\r\n";
    }
    line = std::move(out);
  }
  // The steps one after the other: what one of them leaves is what the next
  // one sees (ESC "3" CR X: the CR gets its LF, then ESC "3" CR goes).
  std::string out;
  out.reserve(line.size() + 8);
  for (std::size_t i = 0; i < line.size(); ++i) {
    out += line[i];
    if (line[i] == '\r' && (i + 1 >= line.size() || line[i + 1] != '\n')) out += '\n';
  }
  std::erase_if(out, [](char c) { return c == kCondensedOn || c == kCondensedOff; });
  line = std::move(out);
  out.clear();
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != kEsc) {
      out += line[i];
      continue;
    }
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    i += next == '3' || next == 'C' ? 2 : 1;
  }
  std::replace(out.begin(), out.end(), kDel, kEsc);
  if (st.mode == 28 && out.ends_with(" \r\n"sv)) {
    std::size_t end = out.size() - 2;
    while (end > 0 && out[end - 1] == ' ') --end;
    out.erase(end, out.size() - 2 - end);
  }
  line = std::move(out);
}

}  // namespace kevul
