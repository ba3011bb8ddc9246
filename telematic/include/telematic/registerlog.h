// The log of a telematic register: after each file built, one line of 30
// characters and CR LF is appended to the register file (a random file of
// fixed records, so the line is appended as bytes at its end):
//
//   1-8    the file's name
//   10-23  date and time of the build, "dd/mm/yy hh:mm" (a day below 10
//          with a blank for its leading zero)
//   25-27  companies written, 28-30 companies discarded, right-aligned
//   31-32  CR LF
#pragma once

#include <string>
#include <string_view>

#include "platform/doserror.h"

namespace kevul {

struct Library;

inline constexpr std::size_t kRegisterLogLineLength = 32;

// The line; dateText is the system date ("mm-dd-yyyy"), timeText the system
// time ("hh:mm:ss").
std::string RegisterLogLine(std::string_view fileName, std::string_view dateText, std::string_view timeText,
                            int written, int discarded);

// Appends the line of a build at the clock's date and time to the register
// file (in the current folder). A register that cannot be opened is left
// alone and its error returned.
DosError AppendRegisterLogLine(Library& lib, std::string_view registerFile, std::string_view fileName, int written,
                               int discarded);

}  // namespace kevul
