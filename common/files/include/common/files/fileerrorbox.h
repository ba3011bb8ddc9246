// The operator's retry box for a file that cannot be opened: a framed box
// under the message place that names the file and the error (or, for a
// diskette, asks to check its write protection), with Enter to retry and
// Esc to give up.
#pragma once

#include <string_view>

namespace kevul {

struct Library;

// What the box keeps for the run of the program: where it stands (fixed at
// its first use).
struct FileErrorBoxState {
  bool placed = false;
  int top = 0, left = 0;
  bool shadow = false;
};

// Shows the box and waits for Enter (KeyCode -1, retry), Esc (11) or F5 (5);
// other keys are ignored. The screen under it is restored.
void FileErrorBox(Library& lib, std::string_view name, int error);
// The box as FileErrorBox draws it (the screen under it is not saved).
void DrawFileErrorBox(Library& lib, std::string_view name, int error);

}  // namespace kevul
