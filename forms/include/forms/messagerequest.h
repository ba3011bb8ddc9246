// A request for a message of the message archive KEVULMSG, as the routines
// leave it in MessageText: two digits of the file number to use (09), the
// window kind ("C" colour, "M" the monochrome window), the archive's name,
// "@@" and the record number.
#pragma once

#include <string>

namespace kevul {

inline std::string ArchiveMessage(int number, bool mono = false) {
  return std::string(mono ? "09MKEVULMSG@@" : "09CKEVULMSG@@") + std::to_string(number);
}

// Whether a MessageText is such a request: the character after the archive
// name is its "@".
inline bool IsArchiveMessage(const std::string& message) { return message.size() > 11 && message[11] == '@'; }

}  // namespace kevul
