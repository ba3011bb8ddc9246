// The message archive: a file of fixed records, each a one-line message or
// the header records and body lines of a message window. ShowMessage asks
// it for a message when MessageText begins with a digit:
//   nnLNAME@@m[@@fields]  message m of archive NAME on file nn (00: a free
//                         number), L the letter ("M" monochrome); the fields
//                         after a second "@@" override the window's header
//   nnLNAME               remembers the archive, shows nothing
//   m[@@fields]           message m of the remembered archive
#pragma once

#include <string_view>

namespace kevul {

struct Library;

// Fixed records of this length; columns 1-80 hold the text, the last two
// bytes (a line end) are not read.
inline constexpr int kMessageRecordLength = 82;

// Takes the request in MessageText: a one-line message comes back in
// MessageText, a window is shown (messagewindow.h). StatusCode 999
// (status::kMessageArchiveUnavailable) when the archive cannot be read.
void ShowArchiveMessage(Library& lib);

// Opens the message archive named by its DOS name as a shared random file
// of 82-byte records, as file `number`, with one try. Returns 0 when open,
// else the status of the open (the number is then closed; an archive that
// was missing is not left behind empty).
int OpenMessageArchive(Library& lib, int number, std::string_view dosName);

}  // namespace kevul
