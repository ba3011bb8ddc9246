// The installer's command runners: the file work done by commands of the
// operating system and of the archiver, run through the command
// interpreter and judged by what they leave: the archiver by the words of
// its answer file, ATTRIB, XCOPY and FORMAT by what they write on the
// screen. A command is shown at row 10 and its screen output follows from
// row 11.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kevul {
struct Library;
}

namespace kevul::install {

// The answer files the commands are sent to, in the current folder.
inline constexpr std::string_view kArchiverAnswer = "ARJMSG";
inline constexpr std::string_view kXcopyOutput = "NULMSG";
inline constexpr std::string_view kXcopyAnswer = "XCOMSG";
inline constexpr std::string_view kFormatOutput = "ZLVMSG";
inline constexpr std::string_view kFormatKeys = "KEVULDPF";

inline constexpr int kCommandRow = 10;
inline constexpr int kOutputRow = 11;

// StatusCode on entry to RunArjCommand that makes a skipped file a failure
// (the installer's own update), and the result it then leaves.
inline constexpr std::int16_t kSkippedFails = -9;
inline constexpr std::int16_t kSkippedResult = -1;
// StatusCode of XcopyFiles when XCOPY wrote an error.
inline constexpr std::int16_t kXcopyFailed = 99;
// StatusCode on entry to XcopyFiles that keeps the message line as it is.
inline constexpr std::int16_t kKeepMessageLine = -5;

// What the runners keep for the run of the program.
struct CommandRunnerState {
  bool lastWasCopy = false;    // the command shown last began with "COPY"
  bool attribMissing = false;  // no ATTRIB program was found: SetReadOnly does nothing
};

// Clears rows 10 to 24 in white on black and shows the command at row 10
// (light red when it ends in "!"); the cursor goes to row 11. After a
// "COPY" command a second passes first (a key cuts it short).
void ShowCommandLine(Library& lib, std::string_view command);

// How one line of the archiver's answer reads.
struct ArchiverLine {
  bool skipped = false;
  bool ok = false;
  bool invalid = false;
  bool failure = false;
  bool mapInUse = false;    // "CAN'T OPEN KEVULMAP": another user has the suite open
  bool unknownHf2 = false;  // an older archiver that does not know -HF2
  bool ignored = false;     // the "FOUND ... 1 " line after "0 FILE"
};
// The line as judged; afterZeroFiles says the line before began with
// "0 FILE" (without leading blanks).
ArchiverLine JudgeArchiverLine(std::string_view line, bool afterZeroFiles);
// The progress display cut out of a line: the text before the first
// backspace and the last two characters of the line without trailing
// blanks.
std::string WithoutProgress(std::string_view line);

// Runs an archiver command with its answer sent to "ARJMSG" and judges the
// answer: StatusCode 0, or 309 (409 during a media preparation, EditOption
// -1), or 394 when another user has the map file open. StatusCode -9 on
// entry makes a skipped file a failure of its own (-1). A command the
// archiver refuses for its switch -HF2 is run again without it. During an
// installation a failure shows panel 3.
void RunArjCommand(Library& lib, std::string command);

// Runs ATTRIB with the switches and files of the text ("-S -H -R *.*",
// "+R KEVUL*.EXE"); StatusCode 0, or 321 when the attributes could not be
// changed. The text is left holding only the switches.
void SetReadOnly(Library& lib, std::string& arguments);

// Copies a file (CopyFile), or several through XcopyFiles when the names
// hold wildcards or the target ends in a lower-case letter; StatusCode 0
// or the copy's code.
void CopyWithCheck(Library& lib, std::string_view source, std::string_view target);

// Runs XCOPY quietly ("/Q/Y" added to the target, ">NUL" sent to
// "NULMSG"); StatusCode 0, or 99 when it wrote an error on the screen. The
// target text is changed.
void XcopyFiles(Library& lib, std::string_view source, std::string& target);

// The command that prepares a diskette by the DOS version: DEL of all its
// files below 4, FORMAT below 5, a quick FORMAT from 5 on.
std::string PrepareDiskCommand(double dosVersion, char drive);
// Formats or empties the diskette; StatusCode 0 or 405.
void PrepareTargetDisk(Library& lib, std::string_view drive);

}  // namespace kevul::install
