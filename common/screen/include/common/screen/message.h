// The message line and the message archive.
//
// ShowMessage shows MessageText (or the fixed text of a field status code)
// on the message line and rates it into StatusCode: a text beginning with
// "-" is a warning (10), any other an error (99). A warning is not repeated:
// the same code again passes as 0, so the operator confirms it by trying
// once more. A text beginning with a digit asks for a message of the message
// archive, which may be a framed window with fields and a key line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kevul {

struct Library;

// The message archive: fixed records of this length; columns 1-80 hold the
// text, the last two bytes (a line end) are not read.
inline constexpr int kMessageRecordLength = 82;

// A framed message window as its header records describe it.
struct WindowDefinition {
  // Line 0: top, left, bottom, right, style, tones.
  std::array<int, 6> frame{};
  // Line -1: accepted keys (key codes, field codes, -2 any key, -3 close
  // after the key, -4 any field of the window, 0 ends the list).
  std::vector<int> keys;
  bool hasKeys = false;
  // Lines 1-25: stretches in groups of four values (column within the
  // window, length, foreground, background); a column of 0 ends them.
  std::array<std::vector<int>, 26> lines{};
  std::array<bool, 26> lineDefined{};
};

// Key-list entry that accepts a click on any field of the window (codes 101
// and up, which do not fit the two-character values of a header).
inline constexpr int kAnyWindowField = -4;

// Carries the selected line and the count of its values from one header
// record to the next.
struct WindowParseState {
  bool selected = false;
  int line = 0;
  int count = 0;
};

// Reads one header record into the definition. Returns the column (from 1)
// where the record's own body text begins, or 0 when the whole record is
// header.
int ParseWindowHeader(std::string_view record, WindowDefinition& def, WindowParseState& state);

// Default window before the header is read: a one-row window at the message
// place, black on light grey.
WindowDefinition DefaultWindow(int messageRow, int messageColumn);

// What the message line keeps for the run of the program.
struct MessageState {
  bool textShown = false;  // position of the text now on the message line
  int textRow = 0, textCol = 0;
  int openWindows = 0;  // message windows left open (one saved region each)
  // The archive remembered by a request without a message number.
  std::string archiveName;
  int archiveNumber = 0;
  char archiveLetter = 'C';
  // Set by a message window that returned its accepted key in KeyCode
  // (this call only).
  bool acceptedKey = false;
  // Set when an archive request gave a one-line message (this call only).
  bool oneLineResult = false;
};

void ShowMessage(Library& lib);
void ShowArchiveMessage(Library& lib);

// The fixed text of a status code (1-9, 999); empty for other codes.
std::string FixedMessageText(int code, int messageColumn);

// Opens the message archive named by its DOS name as a shared random file
// of 82-byte records, as file `number`, through the retries of the shared
// files. Returns 0 when open, else the status of the open (the number is
// then closed; an archive that was missing is not left behind empty).
int OpenMessageArchive(Library& lib, int number, std::string_view dosName);


}  // namespace kevul
