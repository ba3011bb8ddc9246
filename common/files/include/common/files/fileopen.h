// Opening the shared data files: OpenWithRetry opens a file by number with
// the access and sharing an OpenModeCode chooses, with actions before and
// after the open, tries, and the operator's retry box.
//
// OpenModeCode = sign x (T x 1000 + H x 100 + D x 10 + U):
//   sign  negative: after the last try the retry box lets the operator retry
//   T     tries for file and device errors (0 and 1: one)
//   H     before: 1 close the number first, 2 lock the file of that number,
//         8 build the calendar-year extract of a journal and open it instead
//   D     open: 1 random shared, 2 random exclusive, 3 random deny write,
//         4 random deny read, 5 text input shared, 6 text output
//         (compatibility), 7 binary shared, 8 binary exclusive, 9 binary
//         deny write; 0 opens nothing
//   U     after: 1 test and release, 2 lock, 3 unlock, 8 an empty file
//         counts as missing, 9 empty the file
//
// StatusCode afterwards: 0 open; 51-79 the error of the failed open; 100 + D
// the file was created by the open, or (U 8) was empty and is removed; 106
// (D 6) an existing file was replaced; 202, 203, 205, 206, 207 the year
// extract failed and nothing is open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kevul {

struct Library;

// What the module keeps for the run of the program: where the retry box
// stands (fixed at its first use).
struct FileOpenState {
  bool placed = false;
  int top = 0, left = 0;
  bool shadow = false;
};

// name, mode, number and length are the caller's variables: mode and number
// come back positive, number 0 becomes the next free number, length 0 the
// default (128 for random files, 2048 for the others); with H 8 the name
// becomes the extract's. A negative number turns the one-second pauses off.
void OpenWithRetry(Library& lib, std::string& name, std::int16_t& mode, std::int16_t& number, std::int16_t& length);

// The year extract of OpenWithRetry's H 8: name is the journal's name (no
// extension) followed by "@", the fiscal year as two six-digit dates and the
// wanted calendar year as two digits. Writes name + ".ANN"; leaves the
// status in StatusCode and its message in MessageText.
void YearExtract(Library& lib, std::string& name, std::int16_t number);

// The operator's retry box for a file that cannot be opened: KeyCode -1
// Enter (retry), 11 Esc, 5 F5. The screen under it is restored.
void FileErrorBox(Library& lib, std::string_view name, int error);
// The box as FileErrorBox draws it (the screen under it is not saved).
void DrawFileErrorBox(Library& lib, std::string_view name, int error);

// A pause of the library: ends after the seconds, or earlier when a key is
// pressed (the key is taken). True when a key ended it.
bool PauseOrKey(Library& lib, double seconds);
// The same pause; returns the key that ended it ("" when the time ran out).
std::string PauseForKey(Library& lib, double seconds);

}  // namespace kevul
