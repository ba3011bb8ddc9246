// The message line.
//
// ShowMessage shows MessageText (or the fixed text of a field status code)
// on the message line and rates it into StatusCode: a text beginning with
// "-" is a warning (10), any other an error (99). A warning is not repeated:
// the same code again passes as 0, so the operator confirms it by trying
// once more. A text beginning with a digit asks for a message of the message
// archive (messagearchive.h), which may be a framed window with fields and a
// key line (messagewindow.h).
#pragma once

#include <string>

namespace kevul {

struct Library;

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

// The fixed text of a status code (the field conditions 1-9 and 999); empty
// for other codes.
std::string FixedMessageText(int code, int messageColumn);

}  // namespace kevul
