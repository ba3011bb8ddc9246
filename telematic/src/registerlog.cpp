/*
 * Appends one fixed-column line to a register file, giving a file name, the current date and time,
 * and the counts written and discarded. RegisterLogLine only builds the text;
 * AppendRegisterLogLine takes the time from the clock and does the file work.
 */
#include "telematic/registerlog.h"

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/text/dates.h"

namespace kevul {

namespace {
constexpr std::size_t kNameLength = 8, kCountWidth = 3, kClockLength = 5;
constexpr std::string_view kCrLf = "\r\n";
}  // namespace

std::string RegisterLogLine(std::string_view fileName, std::string_view dateText, std::string_view timeText,
                            int written, int discarded) {
  std::string line = text::LeftIn(fileName, kNameLength);
  line += ' ';
  line += ShowDate(dateText);
  line += ' ';
  line += text::LeftIn(timeText, kClockLength);
  line += ' ';
  line += text::RightEndIn(std::to_string(written), kCountWidth);
  // No blank is added between the counts: 12 and 3 give " 12  3".
  line += text::RightEndIn(std::to_string(discarded), kCountWidth);
  line += kCrLf;
  return line;
}

DosError AppendRegisterLogLine(Library& lib, std::string_view registerFile, std::string_view fileName, int written,
                               int discarded) {
  FileTable& files = lib.platform.files;
  const int number = files.FreeNumber();
  if (number == 0) return DosError::TooManyFiles;
  Clock& clock = lib.platform.clock();
  const std::string line = RegisterLogLine(fileName, clock.DateText(), clock.TimeText(), written, discarded);
  if (const DosError e =
          files.Open(number, registerFile, OpenSpec{FileMode::Binary, Access::ReadWrite, Share::DenyWrite, 1});
      e != DosError::None)
    return e;
  // Positions count from 1, so an empty file is written from byte 1.
  const DosError wrote = files.WriteBytes(number, files.Lof(number) + 1, line);
  // The number is released even after a failed write, whose error is reported first.
  const DosError closed = files.Close(number);
  return wrote != DosError::None ? wrote : closed;
}

}  // namespace kevul
